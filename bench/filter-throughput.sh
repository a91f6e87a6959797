#!/bin/sh
# Throughput of the CUPS filter on one wide RGB raster page, beside the
# command's own rip of the same picture and, when it is installed, another
# raster driver's filter (Debian's printer-driver-gutenprint, for comparison
# only: `apt-get install printer-driver-gutenprint`; the project never needs
# it). Error diffusion, cached separation tables (the first of two runs warms
# the cache), one job at a time.
#
#   bench/filter-throughput.sh [BUILD] [WIDTH_INCHES] [LENGTH_INCHES]
set -eu

BUILD=$(cd "${1:-build}" && pwd)
WIDTH=${2:-60}
LENGTH=${3:-10}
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

cupsfilter -p "$SRC/hosts/cups/ppd/novajet4.ppd" -m application/vnd.cups-raster \
    -o PageSize=Custom.${WIDTH}x${LENGTH}in -o PrintMode=NORMAL "$WORK/chart.png" >"$WORK/page.ras" 2>/dev/null
PIXELS=$(( $(stat -c %s "$WORK/page.ras") / 3 ))
echo "page: ${WIDTH} x ${LENGTH} in at 300 dpi, $PIXELS RGB pixels"

run_filter() {
    PPD="$SRC/hosts/cups/ppd/novajet4.ppd" "$FILTER" 1 bench page 1 \
        "ProfileName=Custom.Generic\\ CMYK.icc DitherMethod=0" "$WORK/page.ras" >"$WORK/page.prn" 2>/dev/null
}
run_filter
t0=$(seconds); run_filter; t1=$(seconds)
echo "rastertonovajet4: $(rate "$PIXELS" "$t0" "$t1") MP/s"

"$NOVAJET4" settings set "ProfileName=Generic CMYK.icc" DitherMethod=0 >/dev/null
t0=$(seconds)
"$NOVAJET4" rip "$WORK/chart.png" --source-dpi 30 -o "$WORK/rip.prn" 2>/dev/null
t1=$(seconds)
RIP_PIXELS=$((WIDTH * 300 * LENGTH * 300))
echo "novajet4 rip:     $(rate "$RIP_PIXELS" "$t0" "$t1") MP/s ($RIP_PIXELS output dots)"

if [ -x "$OTHER_FILTER" ] && [ -x "$OTHER_DRIVER" ]; then
    "$OTHER_DRIVER" cat "$OTHER_MODEL" >"$WORK/other.ppd" 2>/dev/null
    cupsfilter -p "$WORK/other.ppd" -m application/vnd.cups-raster -o PageSize=Custom.${WIDTH}x${LENGTH}in \
        -o Resolution=300dpi -o ColorModel=RGB "$WORK/chart.png" >"$WORK/other.ras" 2>/dev/null
    OTHER_PIXELS=$(( $(stat -c %s "$WORK/other.ras") / 3 ))
    t0=$(seconds)
    PPD="$WORK/other.ppd" "$OTHER_FILTER" 1 bench page 1 "StpDitherAlgorithm=Floyd" "$WORK/other.ras" \
        >/dev/null 2>&1
    t1=$(seconds)
    echo "rastertogutenprint (DesignJet 2500CP, Floyd-Steinberg): $(rate "$OTHER_PIXELS" "$t0" "$t1") MP/s" \
         "($OTHER_PIXELS pixels; its page is capped at the model's widest medium)"
else
    echo "rastertogutenprint: not installed (apt-get install printer-driver-gutenprint to compare)"
fi
