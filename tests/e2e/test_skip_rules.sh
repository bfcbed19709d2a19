#!/usr/bin/env bash
# A test skips only when CURVATRIX_SKIP names it; a tool it needs that is missing fails it.
#
#   test_skip_rules.sh E2E_TESTS PROGRAM
#
# Each case runs one test's command with CURVATRIX_SKIP set, or on a PATH that lacks one
# tool, and checks its exit code: 77 is CTest's skip here, 1 a failure (for the
# GoogleTest program: non-zero and no test reported skipped).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
e2e=$1 program=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/curvatrix-skip-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A PATH of the tools the e2e tests, the soak and memcheck use, less the one named.
path_without() {
  local dir=$work/path-$1 tool
  mkdir -p "$dir"
  for tool in bash sh dirname sed awk mktemp seq sleep kill rm cat Xvfb xdotool xwininfo gdb \
    valgrind; do
    [[ $tool == "$1" ]] || ln -sf "$(command -v "$tool")" "$dir/$tool"
  done
  echo "$dir"
}

failures=0
check() { # name expected-code command...
  local name=$1 expected=$2 code=0
  shift 2
  "$@" >"$work/out" 2>&1 || code=$?
  if [[ $expected == nonzero ]] && ((code != 0 && code != 77)) &&
    ! grep -q '\[  SKIPPED \]' "$work/out"; then
    echo "ok: $name (exit code $code, no test skipped)"
  elif [[ $expected != nonzero && $code == "$expected" ]]; then
    echo "ok: $name (exit code $code)"
  else
    echo "FAIL: $name: exit code $code, expected $expected; it printed:"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  fi
}

soak=(bash "$root/scripts/soak.sh" 1 --program "$program")
memcheck=(bash "$root/scripts/memcheck.sh" --program "$program")
e2e_one=("$e2e" --gtest_filter=EndToEnd.PausingOverTheTurningLabelShowsItsHint)

check "soak asked to skip" 77 env CURVATRIX_SKIP=e2e,soak "${soak[@]}"
check "memcheck asked to skip" 77 env CURVATRIX_SKIP="memcheck run" "${memcheck[@]}"
check "install asked to skip" 77 env CURVATRIX_SKIP=install \
  bash "$root/scripts/check-install.sh" "$work"
check "a name that only contains soak" 1 env CURVATRIX_SKIP=soak_short \
  PATH="$(path_without gdb)" "${soak[@]}"
check "soak without gdb" 1 env -u CURVATRIX_SKIP PATH="$(path_without gdb)" "${soak[@]}"
check "soak without xdotool" 1 env -u CURVATRIX_SKIP PATH="$(path_without xdotool)" "${soak[@]}"
check "memcheck without valgrind" 1 env -u CURVATRIX_SKIP PATH="$(path_without valgrind)" \
  "${memcheck[@]}"
check "e2e asked to skip" 0 env CURVATRIX_SKIP=e2e "${e2e_one[@]}"
grep -q '\[  SKIPPED \] 1 test' "$work/out" || {
  echo "FAIL: CURVATRIX_SKIP=e2e did not skip the end-to-end test"
  failures=$((failures + 1))
}
check "e2e without xdotool" nonzero env -u CURVATRIX_SKIP PATH="$(path_without xdotool)" \
  "${e2e_one[@]}"
check "e2e without xwininfo" nonzero env -u CURVATRIX_SKIP PATH="$(path_without xwininfo)" \
  "${e2e_one[@]}"

((failures == 0)) || exit 1
echo "test_skip_rules: passed"
