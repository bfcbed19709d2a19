#!/usr/bin/env bash
# Installs what is missing, builds Curvatrix and opens its window. Without a display it
# runs the window under Xvfb for a few seconds and saves a screenshot instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"

bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCURVATRIX_BUILD_TESTS=OFF -DCURVATRIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target curvatrix -j"$(nproc)"
program="$build/app/curvatrix"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

# No display: show the window on a virtual one and take a picture of it.
shot="$root/build/screenshot.png"
display=99
while [[ -e /tmp/.X${display}-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
DISPLAY=":$display" "$program" &
app=$!
sleep 4
DISPLAY=":$display" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "No display: Curvatrix ran under Xvfb; screenshot saved to $shot"
