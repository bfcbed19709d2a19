#!/usr/bin/env bash
# Makes the arm64 sysroot the `arm64` preset builds and runs against: Debian's arm64 Qt (the
# host's version, so that the host's moc, rcc and uic fit its headers), GoogleTest, GMP and
# everything they need at run time, unpacked with `dpkg -x`. Nothing is installed: apt runs
# on a private state of its own (DIR/apt: configuration, package lists, downloaded .debs,
# an empty dpkg status) that knows arm64 alone, with the host's Debian archives as sources.
#
#   arm64-sysroot.sh [DIR]   DIR defaults to build/sysroot-arm64; the sysroot is DIR/root
#
# Idempotent: when DIR/root holds what the request asks for, it returns at once and
# fetches nothing; otherwise it downloads only the packages that are missing and unpacks
# the whole closure afresh.
#
# The fonts and the fontconfig configuration are not unpacked: under qemu-user a path that
# is missing in the sysroot is the host's, so the arm64 program reads the host's fonts,
# configuration and font cache, exactly those the x86-64 program reads.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$root/build/sysroot-arm64}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
state=$dir/apt
sysroot=$dir/root

qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
if [[ -z $qt ]]; then
  echo "arm64-sysroot: the host's qt6-base-dev is not installed (scripts/setup-deps.sh)" >&2
  exit 1
fi
# Qt's libraries, headers and CMake files; the offscreen platform is in libqt6gui6; the
# test frameworks and the big integers of the curve's exact model.
request=(
  "qt6-base-dev=$qt" "libqt6widgets6=$qt" "libqt6gui6=$qt" "libqt6core6=$qt" "libqt6test6=$qt"
  libgtest-dev libgmock-dev libgmp-dev
)
# Packages of the closure that are not unpacked (see above).
skip='^(fonts-.*|fontconfig-config)$'

stamp=$sysroot/.curvatrix-sysroot
if [[ -f $stamp ]] && [[ $(head -n1 "$stamp") == "request ${request[*]}" ]]; then
  exit 0
fi

mkdir -p "$state"/{lists/partial,archives/partial,dpkg,etc/parts,etc/preferences.d}
: >"$state/dpkg/status"
# The host's Debian archives (their Release files say so, from the host's lists), for arm64.
debian_archives() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' 'Origin: Debian' | sort -u |
    while read -r uri release component; do
      echo "deb [arch=arm64] $uri $release $component"
    done
}
debian_archives >"$state/etc/sources.list"
if [[ ! -s $state/etc/sources.list ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  debian_archives >"$state/etc/sources.list"
fi
if [[ ! -s $state/etc/sources.list ]]; then
  echo "arm64-sysroot: the host's apt knows no Debian archive" >&2
  exit 1
fi
# Read after the host's apt.conf.d, so that its network settings still apply.
cat >"$state/apt.conf" <<EOF
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
Acquire::Languages "none";
Dir::State "$state";
Dir::State::Lists "$state/lists";
Dir::State::status "$state/dpkg/status";
Dir::Cache "$state";
Dir::Cache::archives "$state/archives";
Dir::Etc::SourceList "$state/etc/sources.list";
Dir::Etc::SourceParts "$state/etc/parts";
Dir::Etc::Preferences "$state/etc/preferences";
Dir::Etc::PreferencesParts "$state/etc/preferences.d";
EOF
export APT_CONFIG=$state/apt.conf

# The closure, as "name version architecture", from a simulated installation onto the
# empty status; the lists are fetched when they are missing or do not hold the request.
closure() {
  apt-get install -s -q "${request[@]}" 2>/dev/null |
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) [^[]*\[\([a-z0-9]*\)\]).*/\1 \2 \3/p'
}
packages=$(closure || true)
if [[ -z $packages ]]; then
  echo "== arm64 sysroot: package lists"
  apt-get update -q
  packages=$(closure || true)
fi
if [[ -z $packages ]]; then
  # For example the host's Qt is not the archive's any more: apt says why.
  echo "arm64-sysroot: apt finds no arm64 packages for ${request[*]}" >&2
  apt-get install -s -q "${request[@]}" >&2 || true
  exit 1
fi
echo "== arm64 sysroot: $(wc -l <<<"$packages") packages into $sysroot"
# Lists older than the archive name .debs it no longer has: fetched again once.
if ! apt-get install --download-only -y -q "${request[@]}" >/dev/null; then
  apt-get update -q
  packages=$(closure)
  apt-get install --download-only -y -q "${request[@]}" >/dev/null
fi

rm -rf "$sysroot.new"
mkdir -p "$sysroot.new"
while read -r name version arch; do
  [[ $name =~ $skip ]] && continue
  deb=$state/archives/${name}_${version//:/%3a}_${arch}.deb
  dpkg -x "$deb" "$sysroot.new"
done <<<"$packages"
rm -rf "$sysroot.new/usr/share/fonts" "$sysroot.new/var/cache/fontconfig"

# Absolute links point into the sysroot, made relative so that they hold from anywhere
# (the linker's search and qemu's loader follow them on the host).
find "$sysroot.new" -type l -lname '/*' -print0 |
  while IFS= read -r -d '' link; do
    target=$sysroot.new$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$target")" "$link"
  done

{
  echo "request ${request[*]}"
  echo "$packages"
} >"$sysroot.new/.curvatrix-sysroot"
rm -rf "$sysroot"
mv "$sysroot.new" "$sysroot"
