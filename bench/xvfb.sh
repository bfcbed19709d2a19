# Shared by the bench scripts: a build of the programs measured, and a private Xvfb.
# Source it; it sets BUILD and DISPLAY and stops the server on exit.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$root/build/bench}

# Configures and builds a Release tree when the programs are missing or out of date.
bench_build() {
  [ -f "$BUILD/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCURVATRIX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target "$@" >/dev/null
}

# Starts Xvfb on a free display of its own choosing at the design resolution of the
# window's tests.
bench_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 1; }
  xvfb_display=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_display" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$xvfb_display"' EXIT
  for _ in $(seq 200); do [ -s "$xvfb_display" ] && break; sleep 0.05; done
  [ -s "$xvfb_display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$xvfb_display")" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=120
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}

# CPU time of a process so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
