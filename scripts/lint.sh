#!/usr/bin/env bash
# Lints the project's own C++ sources (app, bezmath, components, platform, tools, tests,
# bench; never build directories or Qt).
#
#   lint.sh                  all four checks below
#   lint.sh --format         clang-format --dry-run -Werror (style: .clang-format)
#   lint.sh --cppcheck       cppcheck, suppressions in scripts/lint/cppcheck-suppressions.txt
#   lint.sh --layers [TREE]  includes that get around the build's include folders (see
#                            run_layers); TREE defaults to the repository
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
  # The platform's headers by the paths they are included by ("platform/Canvas.h"), as the
  # build's include folders give them.
  local headers
  headers=$(mktemp -d)
  mkdir "$headers/platform"
  ln -s "$root"/platform/*/*.h "$headers/platform/"
  local sources=() status=0
  for d in "${dirs[@]}"; do
    [[ -d $d ]] && sources+=("$d")
  done
  cppcheck --std=c++20 --language=c++ --quiet --error-exitcode=1 -j "$jobs" \
    --enable=warning,style,performance,portability \
    --library=qt --library=googletest --library=scripts/lint/googletest-extra.cfg \
    --inline-suppr --suppressions-list=scripts/lint/cppcheck-suppressions.txt \
    -I . -I bezmath -I "$headers" -I components -I tools \
    --template='{file}:{line}: {severity} [{id}] {message}' \
    "${sources[@]}" || status=1
  rm -rf "$headers"
  return "$status"
}

# The layers' folders. Each layer's library, and each part of the platform's, finds only
# its own headers and those of the libraries it links (CMakeLists.txt: curvatrix_layer,
# curvatrix_part), so an include up or across fails to build; what follows is what no
# include folder can stop.
layer_dirs=(app bezmath components platform)
# The layers that speak to Qt only through the platform: a Qt header (<QString>,
# <QtGlobal>, <QtWidgets/QWidget>, in either form) in one of them fails, as the platform
# hands Qt on to them.
no_qt_layers=" app "

# Reports the includes of the layers' files that get around the build's include folders:
# a path with ".." in it (the compiler looks beside the including file first, so
# "../controls/Form.h" is found whatever the file's library links), and Qt's headers in
# the layers of no_qt_layers.
run_layers() {
  local tree=${1:-$root}
  echo "== layers"
  local status=0 file layer line number target
  while IFS= read -r file; do
    layer=${file%%/*}
    while IFS= read -r line; do
      number=${line%%:*}
      target=$(sed -E 's/^[^#]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"${line#*:}")
      if [[ /$target/ == */../* ]]; then
        echo "$file:$number: includes $target: a relative path gets around the build's include folders"
        status=1
      elif [[ $no_qt_layers == *" $layer "* && $target =~ ^Q[A-Za-z0-9]*(/|$) &&
        ! -f $tree/$(dirname "$file")/$target ]]; then
        echo "$file:$number: includes Qt's $target: $layer speaks to Qt only through platform"
        status=1
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$tree/$file" || true)
  done < <(cd "$tree" && find "${layer_dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
  return "$status"
}

run_tidy() {
  local build=${1:-$root/build/lint}
  echo "== clang-tidy ($build)"
  if [[ ! -f $build/compile_commands.json ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  fi
  local pattern
  pattern="^$root/($(IFS='|'; echo "${dirs[*]}"))/.*\\.cpp\$"
  # run-clang-tidy (Debian package clang-tidy) reads the database itself and runs one
  # clang-tidy per matching file; it prints each command it runs (after the colour codes
  # that end the output before it), left out here with clang-tidy's counts of what it
  # suppressed.
  run-clang-tidy -p "$build" -quiet -j "$jobs" "$pattern" \
    2> >(grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|NOLINT' >&2) |
    { grep -v -E $'^(\e\\[[0-9;]*m)*(/[^ ]*/)?clang-tidy(-[0-9]+)? ' || true; }
}

if (($# == 0)); then
  set -- --format --cppcheck --layers --tidy
fi
status=0
while (($# > 0)); do
  case $1 in
  --format) run_format || status=1 ;;
  --cppcheck) run_cppcheck || status=1 ;;
  --layers)
    if [[ ${2:-} != "" && ${2:-} != --* ]]; then
      run_layers "$2" || status=1
      shift
    else
      run_layers || status=1
    fi
    ;;
  --tidy)
    if [[ ${2:-} != "" && ${2:-} != --* ]]; then
      run_tidy "$2" || status=1
      shift
    else
      run_tidy || status=1
    fi
    ;;
  *)
    echo "usage: lint.sh [--format] [--cppcheck] [--layers [TREE]] [--tidy [BUILD]]" >&2
    exit 2
    ;;
  esac
  shift
done
if ((status != 0)); then
  echo "lint: findings above" >&2
fi
exit "$status"
