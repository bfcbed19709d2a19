#!/usr/bin/env bash
# The real window under valgrind memcheck; usage below says what it does and how to call it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  cat <<'EOF'
The real window under valgrind memcheck in an Xvfb session, over a short scripted run
(curvatrix_drive script, tests/e2e/drive.cpp: places from the form description, each
step waiting for its effect): place points, drag one, toggle the markers and the
polygon, scroll, redraw, clear, fill the store up to the warning, answer it, then EXIT,
so that the program ends normally and its memory is accounted for.

Passes when valgrind's exit code says it found no error and no definite leak outside
the libraries' own (scripts/memcheck.supp: Qt, fontconfig, X and the dynamic loader
keep memory for the process's lifetime on purpose); its log is shown otherwise.

  scripts/memcheck.sh [--program PATH] [--driver PATH] [--build-dir DIR] [--log FILE]

Without --program the window and the driver are built in DIR (default build-memcheck):
Debug, no sanitizers; the driver and curvatrix_screen, which reads the screen
(CURVATRIX_SCREEN), default to the ones built beside the program. Fails
when Xvfb, xdotool or valgrind is missing; exit 77 (skipped) only when CURVATRIX_SKIP
names memcheck (scripts/lib/checks.sh).
EOF
}
build_dir="$root/build-memcheck"
log=
program=
driver=

while (($#)); do
  case $1 in
  --build-dir) build_dir=$2; shift 2 ;;
  --log) log=$2; shift 2 ;;
  --program) program=$2; shift 2 ;;
  --driver) driver=$2; shift 2 ;;
  -h | --help) usage; exit 0 ;;
  *) echo "memcheck: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

. "$root/scripts/lib/checks.sh"
. "$root/scripts/lib/xvfb.sh"
skip_if_asked memcheck
require_tools memcheck Xvfb:xvfb xdotool:xdotool valgrind:valgrind

if [[ -z $program ]]; then
  echo "== building the window and its driver in $build_dir (Debug)"
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCURVATRIX_SANITIZE=OFF \
    -DCURVATRIX_BUILD_TESTS=ON -DCURVATRIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j"$(nproc)" --target curvatrix curvatrix_drive curvatrix_screen \
    >/dev/null
  program="$build_dir/app/curvatrix"
fi
driver=${driver:-$(dirname "$program")/../tests/e2e/curvatrix_drive}
export CURVATRIX_SCREEN=${CURVATRIX_SCREEN:-$(dirname "$program")/../tools/curvatrix_screen}
[[ -x $program ]] || { echo "memcheck: no program at $program" >&2; exit 2; }
[[ -x $driver ]] || { echo "memcheck: no driver at $driver" >&2; exit 2; }
[[ -x $CURVATRIX_SCREEN ]] || { echo "memcheck: no curvatrix_screen at $CURVATRIX_SCREEN" >&2; exit 2; }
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

echo "== scripted run"
if ! "$driver" --display "$DISPLAY" script; then
  echo "memcheck: FAILED: the scripted run did not have its effects" >&2
  tail -n 30 "$log"
  exit 1
fi

# The window is gone; valgrind accounts for the memory before the program ends.
code=
for _ in $(seq 1200); do
  if ! kill -0 "$vg_pid" 2>/dev/null; then
    wait "$vg_pid" && code=0 || code=$?
    vg_pid=
    break
  fi
  sleep 0.1
done
[[ -n $code ]] || { echo "memcheck: the program did not end after EXIT" >&2; exit 1; }
if ((code != 0)); then
  tail -n 100 "$log"
  echo "memcheck: FAILED (exit code $code, 99 when valgrind found errors or definite leaks)"
  exit 1
fi
echo "memcheck: passed, no error and no definite leak (exit code $code); log: $log"
