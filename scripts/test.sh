#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup-deps.sh"

run_suite() {
  local name=$1
  shift
  local build="$root/build/$name"
  echo "== $name build"
  cmake -S "$root" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j"$jobs"
  echo "== $name tests"
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600
}

run_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite asan -DCMAKE_BUILD_TYPE=Debug -DCURVATRIX_SANITIZE=ON -DCURVATRIX_BUILD_BENCH=OFF
