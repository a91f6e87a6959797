#!/bin/sh
# Runs a GoogleTest program of window tests on a private X server (Qt's xcb
# platform) in a fresh OSTRANDRIP_HOME. Skipped when xvfb-run is missing.
#   usage: xvfb_gtest.sh PROGRAM [GTEST ARGS...]
set -eu
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is needed (scripts/install-deps)"; exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 700 "$home"
export OSTRANDRIP_HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb OSTRANDRIP_SWITCHES= PRINTER= LPDEST=
unset WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
