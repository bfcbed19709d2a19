#!/usr/bin/env bash
# Checks the install rules and the Debian package of a configured and built tree.
#
#   check-install.sh BUILD         installs into a temporary prefix: exactly the program,
#                                  its desktop entry (valid) and its icon (a PNG)
#   check-install.sh --deb BUILD   makes the .deb with CPack into a temporary directory
#                                  and checks its control fields and contents
#
# Run by CTest (tests "install" and "package"); CURVATRIX_SKIP=install or package skips
# one (scripts/lib/checks.sh).
set -euo pipefail

deb=0
if [[ ${1:-} == --deb ]]; then
  deb=1
  shift
fi
if (($# != 1)); then
  echo "usage: check-install.sh [--deb] BUILD" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/lib/checks.sh"
if ((deb)); then skip_if_asked package; else skip_if_asked install; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/curvatrix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

expected=(
  bin/curvatrix
  share/applications/curvatrix.desktop
  share/icons/hicolor/32x32/apps/curvatrix.png
)

check_png() { # file
  local signature
  signature=$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')
  [[ $signature == 89504e470d0a1a0a ]] || fail "$1 is not a PNG file"
}

if ((deb == 0)); then
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in "${expected[@]}"; do
    [[ -f $prefix/$f ]] || fail "not installed: $f"
  done
  [[ -x $prefix/bin/curvatrix ]] || fail "bin/curvatrix is not executable"
  installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  wanted=$(printf '%s\n' "${expected[@]}" | sort)
  [[ $installed == "$wanted" ]] ||
    fail "installed files differ from the program's three:"$'\n'"$installed"
  check_png "$prefix/share/icons/hicolor/32x32/apps/curvatrix.png"
  command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
  desktop-file-validate "$prefix/share/applications/curvatrix.desktop"
  grep -qx 'Exec=curvatrix' "$prefix/share/applications/curvatrix.desktop" ||
    fail "the desktop entry does not run curvatrix"
  grep -qx 'Icon=curvatrix' "$prefix/share/applications/curvatrix.desktop" ||
    fail "the desktop entry does not name the curvatrix icon"
  echo "install: ${expected[*]}"
  exit 0
fi

if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") \
  >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
shopt -s nullglob
packages=("$work"/out/*.deb)
((${#packages[@]} == 1)) || fail "expected one .deb, found ${#packages[@]}"
package=${packages[0]}

field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == curvatrix ]] || fail "Package is '$(field Package)'"
[[ $(field Section) == graphics ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
for d in libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2; do
  pattern="(^|, )$d( |,|$)"
  [[ $depends =~ $pattern ]] || fail "Depends lacks $d: $depends"
done

contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | sort)
[[ $contents == "$wanted" ]] || fail "package files differ from the program's three:"$'\n'"$contents"
echo "package: $(basename "$package"): Depends: $depends"
