#!/usr/bin/env bash
# The real window under valgrind memcheck in an Xvfb session, over a short scripted run:
# place points, drag one, toggle the markers and the polygon, scroll, redraw, clear, fill
# the store up to the warning, answer it, then EXIT, so that the program ends normally
# and its memory is accounted for.
#
# Passes when valgrind reports no error and no definite leak outside the libraries'
# own (scripts/memcheck.supp: Qt, fontconfig, X and the dynamic loader keep memory for
# the process's lifetime on purpose).
#
#   scripts/memcheck.sh [--program PATH] [--build-dir DIR] [--log FILE]
#
# Without --program the window is built in DIR (default build-memcheck): Debug, no
# sanitizers. Fails when Xvfb, xdotool or valgrind is missing; exit 77 (skipped) only
# when CURVATRIX_SKIP names memcheck (scripts/lib/checks.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root/build-memcheck"
log=
program=

while (($#)); do
  case $1 in
  --build-dir) build_dir=$2; shift 2 ;;
  --log) log=$2; shift 2 ;;
  --program) program=$2; shift 2 ;;
  -h | --help) sed -n '2,16p' "${BASH_SOURCE[0]}"; exit 0 ;;
  *) echo "memcheck: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

. "$root/scripts/lib/checks.sh"
. "$root/scripts/lib/xvfb.sh"
skip_if_asked memcheck
require_tools memcheck Xvfb:xvfb xdotool:xdotool valgrind:valgrind

if [[ -z $program ]]; then
  echo "== building the window in $build_dir (Debug)"
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCURVATRIX_SANITIZE=OFF \
    -DCURVATRIX_BUILD_TESTS=OFF -DCURVATRIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target curvatrix >/dev/null
  program="$build_dir/app/curvatrix"
fi
[[ -x $program ]] || { echo "memcheck: no program at $program" >&2; exit 2; }
log=${log:-$build_dir/memcheck.log}
mkdir -p "$(dirname "$log")"

vg_pid=
cleanup() {
  if [[ -n $vg_pid ]]; then
    kill "$vg_pid" 2>/dev/null || true
    wait "$vg_pid" 2>/dev/null || true
  fi
  xvfb_stop
}
trap cleanup EXIT

xvfb_start
design_scale_env

echo "== running it under valgrind (log: $log)"
QT_XCB_GL_INTEGRATION=none valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=40 --error-exitcode=99 \
  --child-silent-after-fork=yes \
  --suppressions="$root/scripts/memcheck.supp" --gen-suppressions=all \
  --log-file="$log" "$program" &
vg_pid=$!

xdo() { xdotool "$@" 2>/dev/null || true; }
# Under valgrind the first paint takes seconds: the input starts once it is shown.
window=
for _ in $(seq 600); do
  window=$(painted_window Curvatrix) && break
  kill -0 "$vg_pid" 2>/dev/null || break
  sleep 0.2
done
if [[ -z $window ]]; then
  echo "memcheck: the window did not appear" >&2
  kill -0 "$vg_pid" 2>/dev/null || echo "memcheck: the program ended before it showed" >&2
  # Whether the X server still answers tells a server fault from the program's own.
  xdpyinfo >/dev/null 2>&1 && echo "memcheck: $DISPLAY answers" >&2 ||
    echo "memcheck: $DISPLAY does not answer" >&2
  tail -n 30 "$log"
  exit 1
fi
eval "$(xdo getwindowgeometry --shell "$window")"
ox=$X oy=$Y

# Design pixels at 120 dpi, relative to the window's client area.
area() { xdo mousemove $((ox + 7 + $1)) $((oy + 41 + $2)) click 1; sleep 0.6; }
button() {
  local x
  case $1 in
  Start) x=32 ;; Clear) x=86 ;; CtrlPnts) x=140 ;; CtrlLine) x=193 ;; Redraw) x=248 ;;
  Drag) x=303 ;; EXIT) x=656 ;;
  esac
  xdo mousemove $((ox + x)) $((oy + 17)) click 1
  sleep 0.8
}
bar() { xdo mousemove $((ox + 424 + $1)) $((oy + 17)) click 1; sleep 0.6; }

echo "== scripted run"
area 100 300; area 200 80; area 300 320; area 420 90; area 520 300
button Drag
xdo mousemove $((ox + 7 + 200)) $((oy + 41 + 80)) mousedown 1
for step in 1 2 3 4 5 6; do
  xdo mousemove $((ox + 7 + 200 + step * 20)) $((oy + 41 + 80 + step * 25))
  sleep 0.3
done
xdo mousemove $((ox + 7 + 250)) $((oy + 41 + 600)) # beyond the area, still captured
sleep 0.3
xdo mouseup 1
sleep 0.5
button Drag
button CtrlPnts; button CtrlLine; button CtrlPnts; button CtrlLine
bar 130; bar 130; bar 70; bar 70; bar 4; bar 100
button Redraw
button Clear
button Start
for i in $(seq 0 30); do area $((15 + i * 18)) $((60 + (i % 6) * 55)); done
warning=
for _ in $(seq 100); do
  warning=$(xdo search --onlyvisible --name '^Warning$' | head -n1)
  [[ -n $warning ]] && break
  sleep 0.2
done
if [[ -n $warning ]]; then
  xdo key --window "$warning" Return
  for _ in $(seq 100); do
    [[ -z $(xdo search --onlyvisible --name '^Warning$') ]] && break
    sleep 0.2
  done
else
  echo "memcheck: the warning did not come up" >&2
fi
button Redraw
button Clear
button EXIT

code=
for _ in $(seq 1200); do
  if ! kill -0 "$vg_pid" 2>/dev/null; then
    wait "$vg_pid" && code=0 || code=$?
    vg_pid=
    break
  fi
  sleep 0.1
done
[[ -n $code ]] || { echo "memcheck: EXIT did not end the program" >&2; exit 1; }

echo "== summary"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:" \
  "$log" | sed 's/^==[0-9]*== *//'
# Errors and loss records with a frame in one of the program's own source files.
own_files=$(cd "$root" && find app platform components bezmath -maxdepth 1 \
  \( -name '*.cpp' -o -name '*.h' \) -printf '%f\n' | sed 's/\./\\./' | paste -sd'|')
own=$(OWN="$own_files" awk '
  /^==[0-9]+== *$/ { if (rec ~ /(definitely lost in loss record|Invalid|uninitialised|Mismatched)/ &&
                         rec ~ ("\\((" ENVIRON["OWN"] "):[0-9]+\\)")) n++
                     rec = ""; next }
  { rec = rec $0 "\n" }
  END { print n + 0 }' "$log")
echo "records through the program's own code: $own"
if ((code != 0 || own != 0)) || ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
  echo "memcheck: FAILED (exit code $code); see $log"
  exit 1
fi
echo "memcheck: passed, no error and no definite leak (exit code $code)"
