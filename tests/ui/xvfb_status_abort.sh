#!/bin/sh
# The status window on a private X server: `novajet4 rip --gui` of a large
# job shows "Printer Status..."; Abort is clicked with the mouse and "Abort
# Printing?" answered Yes with Return; the job must stop with no printer file.
#   usage: xvfb_status_abort.sh NOVAJET4
set -eu
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run and xdotool are needed (scripts/install-deps)"; exit 77
fi
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export OSTRANDRIP_HOME="$home" XDG_RUNTIME_DIR="$home"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
chmod 700 "$home"
# A 60 x 40 pixel picture at 1 pixel per inch: 60 x 40 inches of rows.
printf 'P6\n60 40\n255\n' > "$home/big.ppm"
head -c 7200 /dev/urandom >> "$home/big.ppm"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c '
  exe=$1 home=$2
  "$exe" rip "$home/big.ppm" --source-dpi 1 -o "$home/big.prn" --gui 2>"$home/stderr" &
  pid=$!
  # Without a profile the driver warns first: OK.
  box=$(timeout 20 xdotool search --sync --onlyvisible --name "^NovaJet 4\$" | head -n 1) || true
  [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Printer Status...\$" | head -n 1) || true
  if [ -z "$win" ]; then echo "no status window appeared"; cat "$home/stderr"; kill $pid; exit 1; fi
  eval $(xdotool getwindowgeometry --shell "$win")
  xdotool mousemove $((X + 40)) $((Y + 68)) click 1   # the Abort button
  question=$(timeout 10 xdotool search --sync --onlyvisible --name "^NovaJet 4\$" | head -n 1) || true
  if [ -z "$question" ]; then echo "Abort asked nothing"; kill $pid; exit 1; fi
  xdotool windowfocus --sync "$question" key Return   # Yes
  status=0
  wait $pid || status=$?
  if [ $status -eq 0 ]; then echo "the job was not aborted"; cat "$home/stderr"; exit 1; fi
  if [ -e "$home/big.prn" ]; then echo "the aborted job left its printer file"; exit 1; fi
  grep -q "aborted" "$home/stderr" || { echo "no word of the abort"; cat "$home/stderr"; exit 1; }
' sh "$exe" "$home"
