#!/bin/sh
# What the status window costs a whole rip: the same job ripped with the
# terminal view and with the status window on a private X server (xvfb-run),
# alternately, RUNS times each; the fastest run of each is reported with the
# window's overhead in per cent (Qt's start-up included), and beside it the
# least processor time (user + system, all threads) a run of each took, which
# other load on the machine disturbs less than the elapsed time. The job is a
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

export OSTRANDRIP_HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home" TMPDIR="$WORK/home"
export OSTRANDRIP_SWITCHES=default-profile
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

echo "load average before: $(cut -d" " -f1-3 /proc/loadavg)"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
    exe=$1 work=$2 runs=$3
    # "window" as an empty OSTRANDRIP_STATUS: the status window on the display, the
    # driver'"'"'s other messages on stderr (no box waiting for an answer).
    rip() {
        /usr/bin/time -f "%e %U %S" -o "$work/time" env OSTRANDRIP_STATUS=$([ "$1" = window ] || echo "$1") \
            "$exe" rip "$work/ramp.ppm" --source-dpi 1 -o "$work/ramp.prn" 2>"$work/stderr" ||
            { cat "$work/stderr"; exit 1; }
        read -r elapsed user system <"$work/time"
        ms=$(echo "$elapsed * 1000 / 1" | bc) cpu=$(echo "($user + $system) * 1000 / 1" | bc)
    }
    rip terminal  # builds the separation tables once
    for view in terminal window; do eval "best_$view= cpu_$view="; done
    i=0
    while [ $i -lt "$runs" ]; do
        for view in terminal window; do
            rip $view
            echo "  run $((i + 1)), $view: $ms ms elapsed, $cpu ms processor time"
            eval "b=\$best_$view c=\$cpu_$view"
            { [ -z "$b" ] || [ "$ms" -lt "$b" ]; } && eval "best_$view=$ms"
            { [ -z "$c" ] || [ "$cpu" -lt "$c" ]; } && eval "cpu_$view=$cpu"
        done
        i=$((i + 1))
    done
    pct() { echo "scale=1; 100 * ($2 - $1) / $1" | bc; }
    echo "fastest of $runs: terminal view $best_terminal ms, status window $best_window ms," \
         "overhead $(pct $best_terminal $best_window) %"
    echo "least processor time: terminal view $cpu_terminal ms, status window $cpu_window ms," \
         "overhead $(pct $cpu_terminal $cpu_window) %"
' sh "$BUILD/hosts/cli/novajet4" "$WORK" "$RUNS"
echo "load average after: $(cut -d" " -f1-3 /proc/loadavg)"
