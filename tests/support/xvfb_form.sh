#!/bin/sh
# Opens one window of `novajet4 gui` on a private X server and closes it as a
# user would: waits for the window with the given title, gives it the focus
# and presses Escape. Fails when the window never appears or only the guard
# timer closed it.
#   usage: xvfb_form.sh NOVAJET4 FORM "WINDOW TITLE" [FORM ARGS...]
set -eu
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run and xdotool are needed (scripts/install-deps)"; exit 77
fi
exe=$1 form=$2 title=$3
shift 3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export OSTRANDRIP_HOME="$home" XDG_RUNTIME_DIR="$home"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
chmod 700 "$home"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
  exe=$1 form=$2 title=$3; shift 3
  "$exe" gui "$form" --close-after 20000 "$@" 2>"$OSTRANDRIP_HOME/stderr" &
  pid=$!
  win=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
  if [ -z "$win" ]; then
    echo "no window \"$title\" appeared"; cat "$OSTRANDRIP_HOME/stderr"; kill $pid; exit 1
  fi
  xdotool windowfocus --sync "$win" key Escape
  wait $pid || true
  if grep -q "closed after the set delay" "$OSTRANDRIP_HOME/stderr"; then
    echo "Escape did not close \"$title\""; cat "$OSTRANDRIP_HOME/stderr"; exit 1
  fi
' sh "$exe" "$form" "$title" "$@"
