#!/usr/bin/env bash
# What the animation costs: the real window with no input, and beside it on the same
# display the floor a plain Qt program spends on the same motion (bench/baseline), each
# as CPU time over wall time; then the window's timers, allocations and repainted area
# measured in process (bench/probe).
#
#   bash bench/animation_cost.sh [SECONDS]        (default 20; BUILD=dir to choose a build)
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
seconds=${1:-20}
warmup=2

bench_build curvatrix motion_floor showcase_probe
bench_xvfb

"$BUILD/app/curvatrix" 2>/dev/null &
program=$!
"$BUILD/bench/motion_floor" 2>/dev/null &
floor=$!
sleep "$warmup"
p0=$(cpu_ticks $program); f0=$(cpu_ticks $floor); t0=$(date +%s.%N)
sleep "$seconds"
p1=$(cpu_ticks $program); f1=$(cpu_ticks $floor); t1=$(date +%s.%N)
kill $program $floor
wait $program $floor 2>/dev/null || true

hz=$(getconf CLK_TCK)
awk -v p="$((p1 - p0))" -v f="$((f1 - f0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  wall = t1 - t0; pc = p / hz / wall; fc = f / hz / wall
  printf "wall %.1f s, after %d s of start-up\n", wall, '"$warmup"'
  printf "curvatrix     cpu/wall %.4f\n", pc
  printf "motion_floor  cpu/wall %.4f\n", fc
  printf "ratio %.2f (goal at most 1.25)\n", (fc > 0 ? pc / fc : 0)
}'
echo
"$BUILD/bench/showcase_probe" "$seconds" "$warmup" 2>/dev/null
echo
"$BUILD/bench/motion_floor" "$seconds" "$warmup" 2>/dev/null
