#!/bin/sh
# What the status window costs a whole rip: the same job ripped with the
# terminal view and with the status window on a private X server (xvfb-run),
# alternately, RUNS times each; the fastest run of each is reported with the
# window's overhead in per cent (Qt's start-up included). The job is a
# 60 x 40 pixel ramp at 1 pixel per inch: 18000 x 12000 dots at 300 dpi,
# error diffusion, the default separation tables (warmed by a first run).
#
#   bench/status-window-overhead.sh [BUILD] [RUNS] [WIDTH_INCHES] [LENGTH_INCHES]
set -eu

BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-5}
WIDTH=${3:-60}
LENGTH=${4:-40}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (scripts/install-deps)"; exit 1; }

export OSTRANDRIP_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home" OSTRANDRIP_SWITCHES=default-profile
export NOVAJET4_PLUGIN="$BUILD/Drivers/plugin/Novajet_4.so"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$OSTRANDRIP_HOME"
chmod 700 "$OSTRANDRIP_HOME"

# The ramp: red across, green down, blue against red.
awk -v w="$WIDTH" -v h="$LENGTH" 'BEGIN {
    printf "P6\n%d %d\n255\n", w, h
    for (y = 0; y < h; ++y) for (x = 0; x < w; ++x)
        printf "%c%c%c", int(255 * x / (w - 1)), int(255 * y / (h - 1)), 255 - int(255 * x / (w - 1))
}' >"$WORK/ramp.ppm"

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
    exe=$1 work=$2 runs=$3
    # "window" as an empty OSTRANDRIP_STATUS: the status window on the display, the
    # driver'"'"'s other messages on stderr (no box waiting for an answer).
    rip() { OSTRANDRIP_STATUS=$([ "$1" = window ] || echo "$1") "$exe" rip "$work/ramp.ppm" --source-dpi 1 -o "$work/ramp.prn" 2>"$work/stderr" ||
            { cat "$work/stderr"; exit 1; }; }
    ms() { echo $(( $(date +%s%N) / 1000000 )); }
    rip terminal  # builds the separation tables once
    best_terminal="" best_window=""
    i=0
    while [ $i -lt "$runs" ]; do
        for view in terminal window; do
            t0=$(ms); rip $view; t=$(( $(ms) - t0 ))
            echo "  run $((i + 1)), $view: $t ms"
            if [ $view = terminal ]; then
                [ -z "$best_terminal" ] || [ $t -lt $best_terminal ] && best_terminal=$t
            else
                [ -z "$best_window" ] || [ $t -lt $best_window ] && best_window=$t
            fi
        done
        i=$((i + 1))
    done
    echo "fastest of $runs: terminal view $best_terminal ms, status window $best_window ms," \
         "overhead $(echo "scale=1; 100 * ($best_window - $best_terminal) / $best_terminal" | bc) %"
' sh "$BUILD/hosts/cli/novajet4" "$WORK" "$RUNS"
