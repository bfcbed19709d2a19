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

# Starts the project's Xvfb (scripts/lib/xvfb.sh: a free display of its own, of the
# screen size given or its default) with the window's test settings.
bench_xvfb() {
  . "$root/scripts/lib/xvfb.sh"
  xvfb_start "$@" || exit 1
  trap xvfb_stop EXIT
  design_scale_env
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}

# CPU time of a process so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
