#!/usr/bin/env bash
# Installs what is missing, checks the formatting, runs cppcheck and checks that includes
# point down the layers, then builds everything and runs every test headless (the install
# rules and the Debian package included): once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Then it builds everything again in
# Release and with Clang and runs every test there but the endurance runs (the soak and
# memcheck, which exercise the same program once more at length: the test presets
# exclude them by name, ^(soak|memcheck), so every other test, new ones included, runs
# in all four builds). Last, the whole program and its tests are built for arm64 with
# Debian's cross compiler against Debian's arm64 Qt, unpacked into a sysroot of its own
# (scripts/arm64-sysroot.sh, once), and the tests that run in the process on Qt's offscreen
# platform run under qemu-user; bezmath and its tests alone are built for riscv64 and run
# there too. Both compare the curve bytes of seeded random curves with x86-64's
# (tests/bezmath/curve-bytes.txt), arm64 the digests of the window's pictures as well
# (tests/app/picture-digests.txt). The tests of a real window, the installed program and
# the sources run natively only (the summary names them). Each build is a preset of
# CMakePresets.json (build/<preset>), with warnings as errors. clang-tidy is slower and runs
# apart: scripts/lint.sh --tidy.
#
# No test skips unless asked: a missing tool fails the test that needs it, and
# CURVATRIX_SKIP names the tests to skip (e2e, soak, memcheck, install, package, run;
# for example CURVATRIX_SKIP=soak,memcheck). The run ends with a summary of every build
# that names every skipped test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup-deps.sh"

bash "$root/scripts/lint.sh" --format --cppcheck --layers

# One line per build run: "name|tests failures|skipped-names...", from ctest's JUnit file.
results=()
record() { # name junit-file
  local line
  line=$(python3 - "$2" <<'EOF'
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
suite = root if root.tag == "testsuite" else root.find("testsuite")
skipped = [case.get("name").split("  # GetParam() = ")[0]
           for case in suite.iter("testcase") if case.get("status") in ("notrun", "disabled")]
print(f'{suite.get("tests")} {suite.get("failures")}|{"|".join(skipped)}')
EOF
  )
  results+=("$1|$line")
}

summary() {
  ((${#results[@]})) || return 0
  local line name counts skipped tests failures passed
  local total_passed=0 total_failed=0 total_skipped=0 all_skipped=()
  echo "== summary"
  for line in "${results[@]}"; do
    IFS='|' read -r name counts skipped <<<"$line"
    read -r tests failures <<<"$counts"
    local names=()
    [[ -n $skipped ]] && IFS='|' read -r -a names <<<"$skipped"
    passed=$((tests - failures - ${#names[@]}))
    echo "$name build: $passed passed, $failures failed, ${#names[@]} skipped"
    for n in "${names[@]}"; do
      all_skipped+=("$name: $n")
    done
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failures))
    total_skipped=$((total_skipped + ${#names[@]}))
  done
  if ((${#all_skipped[@]})); then
    echo "skipped (${#all_skipped[@]}):"
    printf '  %s\n' "${all_skipped[@]}"
  else
    echo "skipped: none"
  fi
  echo "natively only, not under qemu: $native_only"
  echo "summary: $total_passed passed, $total_failed failed, $total_skipped skipped"
}
# What the arm64 build leaves out (tests/CMakeLists.txt, CMakeLists.txt): they need an X or
# Wayland server, the installed program or the sources.
native_only="tests/e2e (the real window under Xvfb, openbox and weston, the soak, memcheck,
  the accessibility bus, the command line and run script), install, package, lint_layers,
  lint_layers_check, configure_without_benchmark"
trap summary EXIT

run_suite() { # preset
  local name=$1 build="$root/build/$1" status=0
  local fresh=()
  # A tree configured by hand or before the presets, with another generator, starts afresh.
  if [[ -f $build/CMakeCache.txt ]] &&
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  echo "== $name build"
  (cd "$root" && cmake --preset "$name" "${fresh[@]}" >/dev/null)
  (cd "$root" && cmake --build --preset "$name" -j"$jobs")
  echo "== $name tests"
  rm -f "$build/ctest-junit.xml"
  (cd "$root" && ctest --preset "$name" -j"$jobs" --output-junit "$build/ctest-junit.xml") ||
    status=$?
  [[ -f $build/ctest-junit.xml ]] && record "$name" "$build/ctest-junit.xml"
  return "$status"
}

run_suite plain
run_suite asan
run_suite release
run_suite clang
bash "$root/scripts/arm64-sysroot.sh" "$root/build/sysroot-arm64"
run_suite arm64
run_suite riscv64
