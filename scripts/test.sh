#!/usr/bin/env bash
# Installs what is missing, checks the formatting, runs cppcheck and checks that includes
# point down the layers, then builds everything and runs every test headless (the install
# rules and the Debian package included): once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer. clang-tidy is slower and runs apart:
# scripts/lint.sh --tidy.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup-deps.sh"

bash "$root/scripts/lint.sh" --format --cppcheck --layers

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
