#!/usr/bin/env bash
# Checks the install rules and the Debian package of a configured and built tree.
#
#   check-install.sh BUILD         installs into a temporary prefix: exactly the program,
#                                  its desktop entry and AppStream metainfo (both valid),
#                                  its manual page (which apropos finds by "bezier"),
#                                  copyright and changelog, and its icon at every size of
#                                  the theme (PNGs of that size) and as SVG
#   check-install.sh --deb BUILD   makes the .deb with CPack into a temporary directory
#                                  and checks its control fields (Recommends: qt6-wayland
#                                  among them) and contents, the program's hardening, and
#                                  lintian's verdict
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

sizes=(16 32 48 64 128 256)
expected=(
  bin/curvatrix
  share/applications/org.example.Curvatrix.desktop
  share/metainfo/org.example.Curvatrix.metainfo.xml
  share/man/man1/curvatrix.1.gz
  share/doc/curvatrix/copyright
  share/doc/curvatrix/changelog.gz
  share/icons/hicolor/scalable/apps/curvatrix.svg
)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/curvatrix.png")
done

need() { # tool package
  command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2)"
}

# The format and size Qt's image reader finds (tests/support/ImageSize.cpp).
image_size=$build/tests/curvatrix_image_size
check_png() { # file size
  local format dims
  [[ -x $image_size ]] || fail "no $image_size: the tree is not built"
  read -r format dims < <("$image_size" "$1") || fail "$1 cannot be read as a picture"
  [[ $format == png ]] || fail "$1 is not a PNG file but ${format:-unreadable}"
  [[ $dims == "$2x$2" ]] || fail "$1 is $dims, not $2x$2"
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
    fail "installed files differ from the program's:"$'\n'"$installed"
  for size in "${sizes[@]}"; do
    check_png "$prefix/share/icons/hicolor/${size}x${size}/apps/curvatrix.png" "$size"
  done
  grep -q '<svg .*viewBox="0 0 256 256"' "$prefix/share/icons/hicolor/scalable/apps/curvatrix.svg" ||
    fail "the scalable icon is no SVG of the icon's square"
  need desktop-file-validate desktop-file-utils
  desktop=$prefix/share/applications/org.example.Curvatrix.desktop
  desktop-file-validate "$desktop"
  grep -qx 'Exec=curvatrix' "$desktop" || fail "the desktop entry does not run curvatrix"
  grep -qx 'Icon=curvatrix' "$desktop" || fail "the desktop entry does not name the curvatrix icon"
  need appstreamcli appstream
  metainfo=$prefix/share/metainfo/org.example.Curvatrix.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
  grep -q '<launchable type="desktop-id">org.example.Curvatrix.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
  need man man-db
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 \
    "$prefix/share/man/man1/curvatrix.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "the manual page has faults:"$'\n'"$warnings"
  zcat "$prefix/share/man/man1/curvatrix.1.gz" | grep -q '^\.SH EXIT STATUS' ||
    fail "the manual page gives no exit status"
  # man-db's index, made from the NAME line, finds the page by the plain spelling too.
  need mandb man-db
  need apropos man-db
  mandb -q "$prefix/share/man" || fail "mandb cannot index the manual page"
  apropos -M "$prefix/share/man" bezier | grep -q '^curvatrix (1)' ||
    fail "apropos bezier does not find the manual page"
  grep -q '^License: MIT$' "$prefix/share/doc/curvatrix/copyright" ||
    fail "the copyright file names no MIT licence"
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

recommends=$(field Recommends)
[[ $recommends =~ (^|, )qt6-wayland( |,|$) ]] || fail "Recommends lacks qt6-wayland: $recommends"

contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | sort)
[[ $contents == "$wanted" ]] || fail "package files differ from the program's:"$'\n'"$contents"

# Built as Debian builds: position independent, relocations read-only and bound at start,
# stack protector and fortified functions.
program="$work/root/usr/bin/curvatrix"
dpkg-deb -x "$package" "$work/root"
readelf -h "$program" | grep -q 'Type: *DYN' || fail "the program is not position independent"
readelf -l "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -d "$program" | grep -q 'BIND_NOW' || fail "the program does not bind at start"
symbols=$(readelf --dyn-syms -W "$program")
[[ $symbols == *__stack_chk_fail* ]] || fail "the program has no stack protector"
[[ $symbols == *_chk@* ]] || fail "the program uses no fortified functions"

need lintian lintian
if ! lintian --fail-on error,warning --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian finds errors or warnings in the package"
fi
echo "package: $(basename "$package"): Depends: $depends; Recommends: $recommends;" \
  "lintian: no errors or warnings"
