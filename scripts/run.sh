#!/usr/bin/env bash
# Installs what is missing, builds Curvatrix and opens its window. Without a display it
# runs the window under Xvfb, waits for it to be shown and painted, saves a screenshot
# and ends the program; it fails, with the program's output, when the program ends
# before the screenshot is taken or shows no window within 30 s.
#
# CURVATRIX_PROGRAM=PATH runs PATH instead of building the program (the tests point it
# at the build under test or at a stand-in that cannot start), and CURVATRIX_SCREEN=PATH
# the program that reads the screen (curvatrix_screen, by default the one built beside
# PATH); CURVATRIX_SCREENSHOT=FILE saves the picture there instead of build/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$root/scripts/setup-deps.sh" run
program=${CURVATRIX_PROGRAM:-}
if [[ -z $program ]]; then
  build="$root/build/release"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCURVATRIX_BUILD_TESTS=OFF -DCURVATRIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target curvatrix curvatrix_screen -j"$(nproc)"
  program="$build/app/curvatrix"
fi
export CURVATRIX_SCREEN=${CURVATRIX_SCREEN:-$(dirname "$program")/../tools/curvatrix_screen}

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

# No display: show the window on a virtual one and take a picture of it.
[[ -x $CURVATRIX_SCREEN ]] || { echo "run: no curvatrix_screen at $CURVATRIX_SCREEN" >&2; exit 1; }
. "$root/scripts/lib/xvfb.sh"
shot=${CURVATRIX_SCREENSHOT:-$root/build/screenshot.png}
mkdir -p "$(dirname "$shot")"
log=$(mktemp "${TMPDIR:-/tmp}/curvatrix-run.XXXXXX")
app=
cleanup() {
  if [[ -n $app ]]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  xvfb_stop
  rm -f "$log"
}
trap cleanup EXIT
xvfb_start

"$program" >"$log" 2>&1 &
app=$!

failed() {
  echo "run: $*; the program's output:" >&2
  cat "$log" >&2
  exit 1
}
running() { # and not a zombie waiting to be reaped
  local state
  state=$(sed 's/.*) //' "/proc/$app/stat" 2>/dev/null) && [[ $state != Z* ]]
}
stopped() {
  local code=0
  wait "$app" || code=$?
  app=
  rm -f "$shot"
  failed "Curvatrix ended (exit code $code) before its window was captured"
}

window=
for _ in $(seq 300); do
  running || stopped
  window=$(painted_window Curvatrix "$shot") && break
  sleep 0.1
done
[[ -n $window ]] || failed "no painted Curvatrix window within 30 s"
running || stopped
echo "No display: Curvatrix ran under Xvfb; screenshot saved to $shot"
