#!/usr/bin/env bash
# Start-up under Xvfb: the time from exec to the window's first paint shown, median of
# RUNS (the window built and shown as the program does, timed in process by
# showcase_probe --first-paint), the same for the real program up to its window being
# viewable (found by polling xdotool, so a few ms coarser), and the program's peak
# memory.
#
#   bash bench/startup.sh [RUNS]        (default 10; BUILD=dir to choose a build)
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"
runs=${1:-10}

bench_build curvatrix showcase_probe
bench_xvfb

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); printf "%.1f", NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2 }'; }

paint=()
for _ in $(seq "$runs"); do
  paint+=("$(timeout 20 "$BUILD/bench/showcase_probe" --first-paint "$(date +%s%N)" 2>/dev/null)")
done
echo "exec to first paint (ms): ${paint[*]}"
echo "median $(printf '%s\n' "${paint[@]}" | median) ms (goal under 300)"

mapped=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$BUILD/app/curvatrix" 2>/dev/null &
  pid=$!
  # Polls until the window is viewable; a program that dies or never maps ends the run.
  until xdotool search --onlyvisible --name '^Curvatrix$' >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || { echo "curvatrix ended before its window showed" >&2; exit 1; }
    (($(date +%s%N) - t0 < 20000000000)) || { echo "no window within 20 s" >&2; kill $pid; exit 1; }
    sleep 0.002
  done
  t1=$(date +%s%N)
  kill $pid
  wait $pid 2>/dev/null || true
  mapped+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
done
echo "curvatrix exec to window viewable (ms): ${mapped[*]}"
echo "median $(printf '%s\n' "${mapped[@]}" | median) ms"

out=$(mktemp)
/usr/bin/time -v -o "$out" timeout -s TERM 3 "$BUILD/app/curvatrix" 2>/dev/null || true
echo "curvatrix peak memory: $(awk -F': ' '/Maximum resident/ { printf "%.1f MiB", $2 / 1024 }' "$out") (max RSS over 3 s of running)"
rm -f "$out"
