#!/usr/bin/env bash
# What the animation costs: the real window with no input, and beside it on the same
# display the floor a plain Qt program spends on the same visible work in a window of
# the same size (bench/baseline), each as CPU time over wall time, in RUNS runs of
# SECONDS each with their median; then the window's timers, allocations and repainted
# area measured in process (bench/probe), and the floor's.
#
#   bash bench/animation_cost.sh [SECONDS [RUNS]]   (defaults 20 and 1; BUILD=dir to choose a build)
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
seconds=${1:-20}
runs=${2:-1}
warmup=2
hz=$(getconf CLK_TCK)

bench_build curvatrix motion_floor showcase_probe
bench_xvfb

# One run: both programs side by side; prints "window floor ratio".
measure() {
  "$BUILD/app/curvatrix" 2>/dev/null &
  local program=$!
  "$BUILD/bench/motion_floor" 2>/dev/null &
  local floor=$!
  sleep "$warmup"
  local p0 f0 t0 p1 f1 t1
  p0=$(cpu_ticks $program); f0=$(cpu_ticks $floor); t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu_ticks $program); f1=$(cpu_ticks $floor); t1=$(date +%s.%N)
  kill $program $floor
  wait $program $floor 2>/dev/null || true
  awk -v p="$((p1 - p0))" -v f="$((f1 - f0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
    wall = t1 - t0; pc = p / hz / wall; fc = f / hz / wall
    printf "%.4f %.4f %.2f\n", pc, fc, (fc > 0 ? pc / fc : 0)
  }'
}

echo "cpu/wall over $seconds s after $warmup s of start-up, $runs run(s)"
echo "run  curvatrix  motion_floor  ratio"
results=()
for run in $(seq "$runs"); do
  read -r pc fc ratio < <(measure)
  printf "%3d  %9s  %12s  %5s\n" "$run" "$pc" "$fc" "$ratio"
  results+=("$ratio")
done
printf '%s\n' "${results[@]}" | sort -g | awk '{ r[NR] = $1 } END {
  m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
  printf "median ratio %.2f (goal at most 1.15)\n", m
}'
echo
"$BUILD/bench/showcase_probe" "$seconds" "$warmup" 2>/dev/null
echo
"$BUILD/bench/motion_floor" "$seconds" "$warmup" 2>/dev/null
