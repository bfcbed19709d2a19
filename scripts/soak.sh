#!/usr/bin/env bash
# A soak run of the real window; usage below says what it does and how to call it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  cat <<'EOF'
Soak run: the real window under Xvfb for a long time, fed random mouse input as a user
would give it (clicks and drags in the drawing area, the toolbar, the scroll bar; any
warning box answered with Return), sampled at a fixed interval for resident memory,
live timer objects, system timers held and live font handles. The input comes from
curvatrix_drive (tests/e2e/drive.cpp), which takes every place from the form
description and fails when an input step does; the run ends with its EXIT, which must
end the program normally.

The program has no switches and prints nothing, so the counters are read from the
running process with gdb in batch mode (TTimer::LiveTimers(), TTimer::SystemTimersInUse(),
Gdi::LiveFontCount()); that needs a build with symbols (RelWithDebInfo by default).

Fails (exit 1) when the window dies, when resident memory grows by more than the
tolerance over its value at the end of the warm-up, or when the timers or fonts do not
stay flat, or when Xvfb, xdotool or gdb is missing. Exit 77 (skipped) only when
CURVATRIX_SKIP names soak (scripts/lib/checks.sh).

  scripts/soak.sh [SECONDS] [--interval N] [--warmup N] [--rss-tolerance KB]
                  [--program PATH] [--driver PATH] [--build-dir DIR] [--seed N]
                  [--csv FILE]

SECONDS defaults to 3600, the interval to 60 s, the warm-up to two intervals, the
tolerance to 8192 kB. Without --program the window and the driver are built in
--build-dir (default build-soak); the driver and curvatrix_screen, which reads the
screen (CURVATRIX_SCREEN), default to the ones built beside the program.
EOF
}

duration=3600
interval=60
warmup=
tolerance_kb=8192
program=
driver=
build_dir="$root/build-soak"
seed=1
csv=

while (($#)); do
  case $1 in
  --interval) interval=$2; shift 2 ;;
  --warmup) warmup=$2; shift 2 ;;
  --rss-tolerance) tolerance_kb=$2; shift 2 ;;
  --program) program=$2; shift 2 ;;
  --driver) driver=$2; shift 2 ;;
  --build-dir) build_dir=$2; shift 2 ;;
  --seed) seed=$2; shift 2 ;;
  --csv) csv=$2; shift 2 ;;
  -h | --help) usage; exit 0 ;;
  [0-9]*) duration=$1; shift ;;
  *) echo "soak: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
warmup=${warmup:-$((2 * interval))}

. "$root/scripts/lib/checks.sh"
. "$root/scripts/lib/xvfb.sh"
skip_if_asked soak
require_tools soak Xvfb:xvfb xdotool:xdotool gdb:gdb

if [[ -z $program ]]; then
  echo "== building the window and its driver in $build_dir (RelWithDebInfo)"
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCURVATRIX_BUILD_TESTS=ON -DCURVATRIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target curvatrix curvatrix_drive curvatrix_screen \
    >/dev/null
  program="$build_dir/app/curvatrix"
fi
driver=${driver:-$(dirname "$program")/../tests/e2e/curvatrix_drive}
export CURVATRIX_SCREEN=${CURVATRIX_SCREEN:-$(dirname "$program")/../tools/curvatrix_screen}
[[ -x $program ]] || { echo "soak: no program at $program" >&2; exit 2; }
[[ -x $driver ]] || { echo "soak: no driver at $driver" >&2; exit 2; }
[[ -x $CURVATRIX_SCREEN ]] || { echo "soak: no curvatrix_screen at $CURVATRIX_SCREEN" >&2; exit 2; }

# ---- X session and the window -------------------------------------------------------------

app_pid=
drive_pid=
cleanup() {
  local pid
  for pid in $drive_pid $app_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  xvfb_stop
  rm -f "${app_log:-}" "${drive_log:-}"
  return 0
}
trap cleanup EXIT

xvfb_start
design_scale_env

app_log=$(mktemp /tmp/curvatrix-soak.XXXXXX)
drive_log=$(mktemp /tmp/curvatrix-soak-drive.XXXXXX)
"$program" >"$app_log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 200); do
  window=$(painted_window Curvatrix) && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $window ]] || { echo "soak: the window did not appear" >&2; cat "$app_log" >&2; exit 1; }

# ---- Samples ----------------------------------------------------------------------------

alive() { kill -0 "$app_pid" 2>/dev/null && [[ -r /proc/$app_pid/status ]]; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }

# "timers system fonts" from the running process.
counters() {
  gdb -p "$app_pid" -batch -nx -iex 'set debuginfod enabled off' \
    -ex 'print (int)TTimer::LiveTimers()' \
    -ex 'print (int)TTimer::SystemTimersInUse()' \
    -ex 'print (int)Gdi::LiveFontCount()' 2>/dev/null |
    awk '/^\$[0-9]+ = / { v[++n] = $3 } END { if (n == 3) print v[1], v[2], v[3] }'
}

# A paint may hold a font for a moment: a reading that differs from the steady one is
# taken again before it counts.
# The first, steady reading is the one with the fewest fonts of a few taken apart: a
# paint in progress only ever adds its turned font.
steady_counters() {
  local c best=
  for _ in 1 2 3; do
    c=$(counters)
    if [[ -n $base_counters ]]; then
      [[ $c == "$base_counters" ]] && break
    elif [[ -n $c ]] && { [[ -z $best ]] || ((${c##* } < ${best##* })); }; then
      best=$c
    fi
    sleep 0.3
  done
  [[ -z $base_counters && -n $best ]] && c=$best
  echo "$c"
}

failures=()
fail() { failures+=("$1"); echo "soak: FAIL: $1"; }

completed=0
base_counters=
base_rss=
max_rss=0
start=$SECONDS
next_sample=$start
[[ -n $csv ]] && echo "seconds,rss_kb,timers,system_timers,fonts" >"$csv"
printf '%8s %10s %7s %7s %6s\n' seconds rss_kb timers system fonts

"$driver" --display "$DISPLAY" random "$duration" "$seed" >"$drive_log" 2>&1 &
drive_pid=$!

while :; do
  now=$SECONDS
  if ((now >= next_sample)); then
    if ! alive; then
      fail "the window died after $((now - start)) s"
      break
    fi
    elapsed=$((now - start))
    rss=$(rss_kb)
    read -r timers system fonts <<<"$(steady_counters)" || true
    printf '%8d %10d %7s %7s %6s\n' "$elapsed" "$rss" "${timers:-?}" "${system:-?}" \
      "${fonts:-?}"
    [[ -n $csv ]] && echo "$elapsed,$rss,$timers,$system,$fonts" >>"$csv"
    if [[ -z $timers ]]; then
      fail "could not read the counters with gdb at $elapsed s"
    elif [[ -z $base_counters ]]; then
      base_counters="$timers $system $fonts"
      ((timers == 5 && system == 5)) || fail "expected 5 timers running, found $timers ($system held)"
    elif [[ "$timers $system $fonts" != "$base_counters" ]]; then
      fail "timers/fonts not flat at $elapsed s: $timers $system $fonts, at start $base_counters"
    fi
    if ((elapsed >= warmup)); then
      if [[ -z $base_rss ]]; then
        base_rss=$rss
      elif ((rss > base_rss + tolerance_kb)); then
        fail "resident memory grew from $base_rss kB to $rss kB at $elapsed s"
      fi
    fi
    ((rss > max_rss)) && max_rss=$rss
    ((${#failures[@]} == 0)) || break
    if ((elapsed >= duration)); then
      completed=1
      break
    fi
    next_sample=$((next_sample + interval))
  fi
  # Until the next sample, while the input goes on.
  while ((SECONDS < next_sample)) && kill -0 "$drive_pid" 2>/dev/null; do sleep 0.2; done
  if ! kill -0 "$drive_pid" 2>/dev/null && ((SECONDS - start < duration)); then
    fail "the input stopped after $((SECONDS - start)) s"
    break
  fi
done

# ---- End: the input must have had its effect, and EXIT must end the program normally ------

if ((${#failures[@]} == 0)); then
  wait "$drive_pid" && code=0 || code=$?
  drive_pid=
  ((code == 0)) || fail "the input failed (exit code $code)"
fi
if alive && ((${#failures[@]} == 0)); then
  if "$driver" --display "$DISPLAY" exit >>"$drive_log" 2>&1; then
    for _ in $(seq 200); do alive || break; sleep 0.1; done
    if alive; then
      fail "EXIT closed the window but did not end the program"
    else
      wait "$app_pid" && code=0 || code=$?
      app_pid=
      ((code == 0)) || fail "the program ended with exit code $code"
    fi
  else
    fail "EXIT did not end the program"
  fi
fi

cat "$drive_log"
echo "soak: resident memory ${base_rss:-?} kB after warm-up, at most $max_rss kB;" \
  "counters (timers system fonts) ${base_counters:-?}"
((completed)) || ((${#failures[@]})) || fail "the run stopped before its end"
if ((${#failures[@]})); then
  [[ -s $app_log ]] && { echo "-- program output"; tail -n 40 "$app_log"; }
  exit 1
fi
echo "soak: passed"
