#!/usr/bin/env bash
# A drag under the real mouse: under Xvfb, xdotool presses on a point of a 30-point curve
# at smoothness 300, moves it MOVES times, one pixel a step every INTERVAL ms, and
# releases it; in the real window (bench/probe/drag_probe), and in the floor a plain Qt
# program spends drawing the same picture at each motion (bench/baseline/drag_floor),
# taking turns ROUNDS times. Each counts the motions its own handler received and its CPU
# time over the drag; the cost of a motion is given without the share of CPU the program
# spent before the press with no input (the window's animation), and with it. Then the
# parts of a move, measured in process by bench_drawing.
#
#   bash bench/drag_cost.sh [MOVES [INTERVAL_MS [ROUNDS]]]   (defaults 1000, 4 and 7;
#                                                              BUILD=dir to choose a build)
#
# With --ratios, the same drag in the real window at device pixel ratios 1, 1.25, 1.5 and
# 2 (Qt's scale factor; the window keeps its design layout), taking turns in each round,
# and each ratio's cost of a motion against the cost at 1; then a move of the drag in
# process at each ratio (bench_drawing), which a loaded machine moves less. The showcase
# stands still there (drag_probe --still): the animation costs about as much CPU a second
# as the drag, and taking its share out by what it cost before the press left figures
# that moved by half from round to round; STILL=0 keeps it moving and takes its share out:
#
#   bash bench/drag_cost.sh --ratios [MOVES [INTERVAL_MS [ROUNDS]]]
#
# With BASELINE=dir (another build tree, say of an earlier commit), --ratios measures that
# build's drag_probe and bench_drawing too, in the same rounds, taking turns with this one
# at each ratio (the order swapped every round), and gives both builds' figures.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
by_ratio=
if [ "${1:-}" = --ratios ]; then
  by_ratio=1
  shift
fi
moves=${1:-1000}
interval=${2:-4}
rounds=${3:-7} # with 3, one loaded round moved the median ratio by a quarter
idle=3
ratios=(1 1.25 1.5 2)

baseline=${BASELINE:-}
if [ -n "$baseline" ] && [ ! -x "$baseline/bench/drag_probe" ]; then
  echo "BASELINE=$baseline holds no bench/drag_probe (build it first)" >&2
  exit 1
fi
if [ -n "$by_ratio" ]; then
  bench_build drag_probe bench_drawing
  bench_xvfb 2048x1536x24 # the window whole at a ratio of 2
else
  bench_build drag_probe drag_floor bench_drawing
  bench_xvfb
fi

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

# drag PROGRAM [TREE [ARGS...]]: runs it (from TREE, default BUILD, with ARGS), waits for
# its "ready X Y", leaves it alone for a while, drags, and prints its report.
drag() {
  local out pid x y program=$1 from=${2:-$BUILD}
  shift $(($# < 2 ? $# : 2))
  out=$(mktemp)
  "$from/bench/$program" "$@" >"$out" 2>/dev/null &
  pid=$!
  until grep -q '^ready ' "$out"; do
    kill -0 "$pid" 2>/dev/null || { echo "$program ended before it was ready" >&2; exit 1; }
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

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "%.1f", NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2 }'; }
field() { awk -v key="$1" 'index($0, key) { print $(NF - 1); exit }'; }

echo "moves sent $moves, one every $interval ms; $idle s without input before each press"
if [ -n "$by_ratio" ]; then
  # Each round's ratios against its own ratio 1 as well: a loaded machine moves whole
  # rounds more than it moves one ratio against another within a round.
  still=(--still)
  [ "${STILL:-1}" = 0 ] && still=()
  builds=(new)
  declare -A tree=([new]=$BUILD)
  if [ -n "$baseline" ]; then
    builds=(baseline new)
    tree[baseline]=$baseline
  fi
  declare -A net against first
  for round in $(seq "$rounds"); do
    order=("${builds[@]}")
    if ((round % 2 == 0)) && [ ${#builds[@]} = 2 ]; then order=(new baseline); fi
    line="round $round:"
    for r in "${ratios[@]}"; do
      for b in "${order[@]}"; do
        report=$(QT_SCALE_FACTOR=$r drag drag_probe "${tree[$b]}" "${still[@]}")
        us=$(field 'without the idle' <<<"$report")
        net[$b,$r]+="$us "
        [ "$r" = 1 ] && first[$b]=$us
        against[$b,$r]+="$(awk -v a="$us" -v b="${first[$b]}" 'BEGIN { printf "%.3f", a / b }') "
        line+=" $r $b: $us us ($(grep -o 'handled [0-9]*' <<<"$report"))"
      done
    done
    echo "$line"
  done
  for b in "${builds[@]}"; do
    [ ${#builds[@]} = 2 ] && echo "$b (${tree[$b]}):"
    base=$(tr ' ' '\n' <<<"${net[$b,1]}" | grep . | median)
    for r in "${ratios[@]}"; do
      m=$(tr ' ' '\n' <<<"${net[$b,$r]}" | grep . | median)
      q=$(tr ' ' '\n' <<<"${against[$b,$r]}" | grep . | sort -n |
        awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "%.2f", NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2 }')
      awk -v r="$r" -v m="$m" -v b="$base" -v q="$q" 'BEGIN {
        printf "ratio %-4s median per motion %7.1f us without the idle share, %.2f x the ratio 1; median of the rounds %s x%s\n", r, m, m / b, q, r == 1 ? "" : " (goal at most 1.4)"
      }'
    done
  done
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  echo "a drag move shown, in process (bench_drawing, offscreen, medians of 5), by ratio:"
  for b in "${builds[@]}"; do
    [ -x "${tree[$b]}/bench/bench_drawing" ] || continue
    [ ${#builds[@]} = 2 ] && echo "$b:"
    for r in "${ratios[@]}"; do
      QT_SCALE_FACTOR=$r "${tree[$b]}/bench/bench_drawing" --benchmark_filter='BM_DragMoveShown$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        awk -v r="$r" '/_median / { print r, $2 }'
    done | awk '{ t[NR] = $2; r[NR] = $1 } END {
      for (i = 1; i <= NR; ++i)
        printf "ratio %-4s %7.1f us, %.2f x the ratio 1\n", r[i], t[i], t[i] / t[1]
    }'
  done
  exit 0
fi
net_p=() net_f=() gross_p=() gross_f=()
for round in $(seq "$rounds"); do
  program=$(drag drag_probe)
  floor=$(drag drag_floor)
  if [ "$round" = 1 ]; then printf '\n%s\n\n%s\n\n' "$program" "$floor"; fi
  net_p+=("$(field 'without the idle' <<<"$program")")
  net_f+=("$(field 'without the idle' <<<"$floor")")
  gross_p+=("$(field 'cpu per motion ' <<<"$program")")
  gross_f+=("$(field 'cpu per motion ' <<<"$floor")")
  echo "round $round: window ${net_p[-1]} us, floor ${net_f[-1]} us a motion ($(grep -o 'handled [0-9]*' <<<"$program"), $(grep -o 'handled [0-9]*' <<<"$floor"))"
done
np=$(printf '%s\n' "${net_p[@]}" | median); nf=$(printf '%s\n' "${net_f[@]}" | median)
gp=$(printf '%s\n' "${gross_p[@]}" | median); gf=$(printf '%s\n' "${gross_f[@]}" | median)
awk -v np="$np" -v nf="$nf" -v gp="$gp" -v gf="$gf" 'BEGIN {
  printf "median per motion: window %.1f us, floor %.1f us, ratio %.2f (goal at most 1.3)\n", np, nf, np / nf
  printf "with the animation the window runs meanwhile: window %.1f us, ratio %.2f\n", gp, gp / gf
}'

echo
echo "the parts of a move in process (bench_drawing, offscreen, medians of 5):"
"$BUILD/bench/bench_drawing" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='BM_Part|BM_DragMoveShown|BM_PixelConversions' 2>/dev/null | awk '
  /_median / { name = $1; sub(/_median$/, "", name); sub(/^BM_(Part)?/, "", name); t[name] = $2; order[++n] = name }
  END {
    m = t["DragMoveShown"]
    for (i = 1; i <= n; ++i)
      if (order[i] !~ /^(DragMoveShown|PixelConversions)/) { printf "  %-20s %7.1f us %5.1f %%\n", order[i], t[order[i]], 100 * t[order[i]] / m; sum += t[order[i]] }
    printf "  %-20s %7.1f us (the parts add up to %.1f us)\n", "full move", m, sum
    printf "  the 660 pixel conversions alone %.1f us, in extended precision %.1f us\n",
      t["PixelConversions"], t["PixelConversionsExtendedBaseline"]
  }'
