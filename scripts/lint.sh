#!/usr/bin/env bash
# Lints the project's own C++ sources (app, bezmath, components, platform, tools, tests,
# bench; never build directories or Qt).
#
#   lint.sh                  all three checks below
#   lint.sh --format         clang-format --dry-run -Werror (style: .clang-format)
#   lint.sh --cppcheck       cppcheck, suppressions in scripts/lint/cppcheck-suppressions.txt
#   lint.sh --tidy [BUILD]   clang-tidy (checks: .clang-tidy) over the project's files in
#                            BUILD/compile_commands.json; BUILD defaults to build/lint,
#                            configured when missing
#
# Exits non-zero on any finding. Fix the finding, or suppress noise with a reason: in
# the cppcheck suppressions file, in .clang-tidy, or as NOLINT(check) with a comment.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)
dirs=(app bezmath components platform tools tests bench)

# The project's C++ files, relative to the root: tracked and new (not ignored) ones in a
# git checkout, else whatever the source folders hold.
project_files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "${dirs[@]}" |
      grep -E '\.(cpp|h)$' | while read -r f; do [[ -f $f ]] && echo "$f"; done | sort -u
  else
    find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
  fi
}

run_format() {
  echo "== clang-format"
  project_files | xargs -r clang-format --dry-run -Werror
}

run_cppcheck() {
  echo "== cppcheck"
  local sources=()
  for d in "${dirs[@]}"; do
    [[ -d $d ]] && sources+=("$d")
  done
  cppcheck --std=c++20 --language=c++ --quiet --error-exitcode=1 -j "$jobs" \
    --enable=warning,style,performance,portability \
    --library=qt --library=googletest --library=scripts/lint/googletest-extra.cfg \
    --inline-suppr --suppressions-list=scripts/lint/cppcheck-suppressions.txt \
    -I . -I bezmath -I platform -I components -I tools \
    --template='{file}:{line}: {severity} [{id}] {message}' \
    "${sources[@]}"
}

run_tidy() {
  local build=${1:-$root/build/lint}
  echo "== clang-tidy ($build)"
  if [[ ! -f $build/compile_commands.json ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  fi
  local pattern
  pattern="^$root/($(IFS='|'; echo "${dirs[*]}"))/.*\\.cpp\$"
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
    grep -E "$pattern" | sort -u |
    xargs -r -P "$jobs" -n 2 clang-tidy -p "$build" --quiet 2> >(grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|NOLINT' >&2)
}

if (($# == 0)); then
  set -- --format --cppcheck --tidy
fi
status=0
while (($# > 0)); do
  case $1 in
  --format) run_format || status=1 ;;
  --cppcheck) run_cppcheck || status=1 ;;
  --tidy)
    if [[ ${2:-} != "" && ${2:-} != --* ]]; then
      run_tidy "$2" || status=1
      shift
    else
      run_tidy || status=1
    fi
    ;;
  *)
    echo "usage: lint.sh [--format] [--cppcheck] [--tidy [BUILD]]" >&2
    exit 2
    ;;
  esac
  shift
done
if ((status != 0)); then
  echo "lint: findings above" >&2
fi
exit "$status"
