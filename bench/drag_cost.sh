#!/usr/bin/env bash
# A drag under the real mouse: under Xvfb, xdotool presses on a point of a 30-point curve
# at smoothness 300, moves it MOVES times, one pixel a step every INTERVAL ms, and
# releases it; first in the real window (bench/probe/drag_probe), then in the floor a
# plain Qt program spends drawing the same picture at each motion
# (bench/baseline/drag_floor). Each counts the motions its own handler received and its
# CPU time over the drag; the cost of a motion is given as is and without the share of
# CPU the program spent before the press with no input (the window's animation).
#
#   bash bench/drag_cost.sh [MOVES [INTERVAL_MS]]     (defaults 1500 and 4; BUILD=dir to
#                                                       choose a build)
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
moves=${1:-1500}
interval=${2:-4}
idle=3

bench_build drag_probe drag_floor
bench_xvfb

# The driver's commands: to the point, press, the moves (a slow zigzag around the point,
# so that every step moves the mouse), release.
steps() {
  local x=$1 y=$2 i dx dy pause
  pause=$(awk -v ms="$interval" 'BEGIN { printf "%.3f", ms / 1000 }')
  printf '%s\n' mousemove "$x" "$y" mousedown 1
  for ((i = 1; i <= moves; i++)); do
    dx=$((i % 40 < 20 ? i % 40 : 40 - i % 40))
    dy=$((i % 30 < 15 ? i % 30 : 30 - i % 30))
    printf '%s\n' sleep "$pause" mousemove $((x + dx)) $((y + dy))
  done
  printf '%s\n' mouseup 1
}

# drag PROGRAM: runs it, waits for its "ready X Y", leaves it alone for a while, drags,
# and prints its report.
drag() {
  local out pid x y
  out=$(mktemp)
  "$BUILD/bench/$1" >"$out" 2>/dev/null &
  pid=$!
  until grep -q '^ready ' "$out"; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended before it was ready" >&2; exit 1; }
    sleep 0.05
  done
  read -r _ x y < <(grep '^ready ' "$out")
  sleep "$idle"
  mapfile -t commands < <(steps "$x" "$y")
  xdotool "${commands[@]}"
  wait "$pid"
  grep -v '^ready ' "$out"
  rm -f "$out"
}

echo "moves sent $moves, one every $interval ms; $idle s without input before each press"
echo
drag drag_probe | tee /tmp/drag_cost.$$.program
echo
drag drag_floor | tee /tmp/drag_cost.$$.floor
echo
awk '
  FNR == 1 { which = FILENAME ~ /program$/ ? "p" : "f" }
  /cpu per motion without/ { net[which] = $(NF - 1) }
  /cpu per motion [0-9]/ { gross[which] = $(NF - 1) }
  END {
    printf "per motion: window %.1f us, floor %.1f us, ratio %.2f (goal at most 1.3)\n",
      net["p"], net["f"], net["p"] / net["f"]
    printf "with the animation the window runs meanwhile: window %.1f us, ratio %.2f\n",
      gross["p"], gross["p"] / gross["f"]
  }' /tmp/drag_cost.$$.program /tmp/drag_cost.$$.floor
rm -f /tmp/drag_cost.$$.program /tmp/drag_cost.$$.floor
