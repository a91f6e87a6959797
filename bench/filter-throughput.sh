#!/bin/sh
# Throughput of the CUPS filter on wide RGB raster pages, beside the
# command's own rip of the same picture and, when it is installed, another
# raster driver's filter (Debian's printer-driver-gutenprint, for comparison
# only: `apt-get install printer-driver-gutenprint`; the project never needs
# it). Error diffusion, cached separation tables (the first of two runs warms
# the cache), one job at a time. Two pages: the full-colour sample chart and
# a page with a tenth of its area inked (a drawing, a sign). The filter runs
# with 1, 2, 4, 8 and every core (OSTRANDRIP_THREADS); each rate is given
# with its ratio to the other driver's on the same page. Each rate is the
# best of REPEAT runs (default 3), and the load average is printed with
# each page, since other work on the machine moves these figures.
#
#   [REPEAT=N] bench/filter-throughput.sh [BUILD] [WIDTH_INCHES] [LENGTH_INCHES]
set -eu

BUILD=$(cd "${1:-build}" && pwd)
WIDTH=${2:-60}
LENGTH=${3:-10}
REPEAT=${REPEAT:-3}
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

NOVAJET4="$BUILD/hosts/cli/novajet4"
FILTER="$BUILD/hosts/cups/rastertonovajet4"
OTHER_FILTER=/usr/lib/cups/filter/rastertogutenprint.5.3
OTHER_DRIVER=/usr/lib/cups/driver/gutenprint.5.3
OTHER_MODEL=gutenprint.5.3://pcl-desnj-2500/expert

export OSTRANDRIP_HOME="$WORK/home" OSTRANDRIP_DATA="$WORK/data" OSTRANDRIP_STATUS=quiet
export NOVAJET4_PLUGIN="$BUILD/Drivers/plugin/Novajet_4.so"
mkdir -p "$OSTRANDRIP_HOME" "$OSTRANDRIP_DATA/Profiles"

seconds() { date +%s.%N; }
rate() { echo "scale=1; $1 / ($3 - $2) / 1000000" | bc; }

"$BUILD/tools/samplechart/make-sample-chart" "$WORK/chart.png" $((WIDTH * 30)) $((LENGTH * 30))
"$NOVAJET4" profile build /usr/share/color/icc/FOGRA39L.ti3 -o "$OSTRANDRIP_DATA/Profiles/Generic CMYK.icc" \
    >/dev/null 2>&1

# The sparse page: rows of paper white with every tenth row in colour.
sparse_page() {
    w=$((WIDTH * 30)) h=$((LENGTH * 30))
    head -c $((w * 3)) /dev/zero | tr '\000' '\377' >"$WORK/white.row"
    awk -v w="$w" 'BEGIN { for (x = 0; x < w; ++x) printf "%c%c%c", (x * 7) % 256, (x * 3) % 256, 255 - x % 256 }' \
        >"$WORK/ink.row"
    { printf 'P6\n%d %d\n255\n' "$w" "$h"
      y=0
      while [ $y -lt "$h" ]; do
          if [ $((y % 10)) -eq 0 ]; then cat "$WORK/ink.row"; else cat "$WORK/white.row"; fi
          y=$((y + 1))
      done; } >"$1"
}
sparse_page "$WORK/sparse.ppm"

THREADS="1 2 4 8 $(nproc)"
OTHER=""
if [ -x "$OTHER_FILTER" ] && [ -x "$OTHER_DRIVER" ]; then
    OTHER=yes
    "$OTHER_DRIVER" cat "$OTHER_MODEL" >"$WORK/other.ppd" 2>/dev/null
fi

# rate_of PIXELS COMMAND...: the command's best rate in MP/s over REPEAT runs.
rate_of() {
    pixels=$1
    shift
    best=""
    n=0
    while [ $n -lt "$REPEAT" ]; do
        t0=$(seconds)
        "$@"
        t1=$(seconds)
        r=$(rate "$pixels" "$t0" "$t1")
        if [ -z "$best" ] || [ "$(echo "$r > $best" | bc)" -eq 1 ]; then best=$r; fi
        n=$((n + 1))
    done
    echo "$best"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

# raster_pixels FILE: the pixels of a one-page 8-bit RGB CUPS raster, without
# its sync word and page header.
raster_pixels() { echo $(( ($(stat -c %s "$1") - 4 - 1796) / 3 )); }

run_filter() {
    OSTRANDRIP_THREADS=$1 PPD="$SRC/hosts/cups/ppd/novajet4.ppd" "$FILTER" 1 bench page 1 \
        "ProfileName=Custom.Generic\\ CMYK.icc DitherMethod=0" "$2" >"$WORK/page.prn" 2>/dev/null
}

# The other filter takes its page size from the job's options, not from the
# raster: without PageSize it shrinks the raster onto its default page and
# halftones a sixth of the dots.
run_other() {
    PPD="$WORK/other.ppd" "$OTHER_FILTER" 1 bench page 1 \
        "PageSize=Custom.${WIDTH}x${LENGTH}in Resolution=300dpi ColorModel=RGB StpDitherAlgorithm=Floyd" "$1" \
        >"$WORK/other.prn" 2>/dev/null
}

# printed_dots FILE: width times height of the raster the other filter
# printed, from its start-of-raster width and height commands.
printed_dots() {
    esc=$(printf '\033')
    width=$(grep -aoE "${esc}\\*r[0-9]+S" "$1" | head -n 1 | tr -dc 0-9)
    height=$(grep -aoE "${esc}\\*r[0-9]+T" "$1" | head -n 1 | tr -dc 0-9)
    echo $((width * height))
}

for picture in chart.png sparse.ppm; do
    cupsfilter -p "$SRC/hosts/cups/ppd/novajet4.ppd" -m application/vnd.cups-raster \
        -o PageSize=Custom.${WIDTH}x${LENGTH}in -o PrintMode=NORMAL "$WORK/$picture" >"$WORK/page.ras" 2>/dev/null
    PIXELS=$(raster_pixels "$WORK/page.ras")
    echo "page $picture: ${WIDTH} x ${LENGTH} in at 300 dpi, $PIXELS RGB pixels (load average $(load))"
    OTHER_RATE=""
    if [ -n "$OTHER" ]; then
        cupsfilter -p "$WORK/other.ppd" -m application/vnd.cups-raster -o PageSize=Custom.${WIDTH}x${LENGTH}in \
            -o Resolution=300dpi -o ColorModel=RGB "$WORK/$picture" >"$WORK/other.ras" 2>/dev/null
        OTHER_PIXELS=$(raster_pixels "$WORK/other.ras")
        OTHER_RATE=$(rate_of "$OTHER_PIXELS" run_other "$WORK/other.ras")
        OTHER_DOTS=$(printed_dots "$WORK/other.prn")
        [ "$OTHER_DOTS" -ge "$OTHER_PIXELS" ] ||
            echo "  warning: the other filter printed $OTHER_DOTS dots of $OTHER_PIXELS pixels" >&2
        echo "  rastertogutenprint (DesignJet 2500CP, Floyd-Steinberg): $OTHER_RATE MP/s" \
             "($OTHER_PIXELS pixels, $OTHER_DOTS dots printed; its page is capped at the model's widest medium)"
    fi
    run_filter 1 "$WORK/page.ras"  # warms the table cache
    for t in $THREADS; do
        r=$(rate_of "$PIXELS" run_filter "$t" "$WORK/page.ras")
        ratio=""
        [ -n "$OTHER_RATE" ] && ratio=" ($(echo "scale=1; $r / $OTHER_RATE" | bc)x the other driver)"
        echo "  rastertonovajet4, $t threads: $r MP/s$ratio"
    done
done
[ -n "$OTHER" ] || echo "rastertogutenprint: not installed (apt-get install printer-driver-gutenprint to compare)"

"$NOVAJET4" settings set "ProfileName=Generic CMYK.icc" DitherMethod=0 >/dev/null
RIP_PIXELS=$((WIDTH * 300 * LENGTH * 300))
rip_chart() {
    OSTRANDRIP_THREADS=$1 "$NOVAJET4" rip "$WORK/chart.png" --source-dpi 30 -o "$WORK/rip.prn" 2>/dev/null
}
for t in 1 $(nproc); do
    r=$(rate_of "$RIP_PIXELS" rip_chart "$t")
    echo "novajet4 rip of the chart, $t threads: $r MP/s ($RIP_PIXELS output dots, picture decoding included;" \
         "load average $(load))"
done
