#!/usr/bin/env bash
# Installs the Debian packages Curvatrix needs, with sudo when not root.
#
#   setup-deps.sh run   what building the program and opening its window take: the
#                       compiler, CMake, Qt, the fonts, and Xvfb and xcb's headers for the
#                       headless run's screenshot (scripts/run.sh builds curvatrix_screen,
#                       which reads the screen through xcb)
#   setup-deps.sh       all of that and everything the tests need (scripts/test.sh)
#
# Idempotent: only packages that are missing are installed.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb libxcb1-dev
)
# googletest and Google Benchmark for the test and benchmark programs; GMP for the exact
# model the curve tests compare against; xdotool drives the window in the end-to-end
# tests, the soak and memcheck, and x11-utils (xwininfo, xprop, xdpyinfo) reads the
# windows' properties there; gdb reads the soak's counters; valgrind runs memcheck;
# the package test validates the desktop entry, the metainfo (appstreamcli), the manual
# page (man) and the .deb (lintian); the format check and cppcheck run first, and
# clang-tidy ships run-clang-tidy, which scripts/lint.sh --tidy runs. The
# desktop tests run the window under a real window manager (openbox), a headless Wayland
# compositor (weston, with Qt's Wayland plugin) and the accessibility bus (at-spi2-core
# under dbus-run-session, read by python3-pyatspi), and under a dark desktop theme (GTK's
# through qt6-gtk-platformtheme). clang builds the tree a second time;
# the cross compilers and qemu-user build and run the curve tests for arm64 and riscv64.
# The clipboard tests read what the program copies with the real clients of X (xclip) and
# Wayland (wl-clipboard), and render its SVG with librsvg's rsvg-convert (librsvg2-bin).
# The presets of CMakePresets.json, which scripts/test.sh builds, generate for Ninja.
test_packages=(
  ninja-build
  googletest libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  xdotool x11-utils gdb valgrind
  desktop-file-utils appstream lintian man-db
  clang-format clang-tidy cppcheck clang
  openbox weston qt6-wayland qt6-gtk-platformtheme
  dbus dbus-daemon at-spi2-core python3-pyatspi
  g++-aarch64-linux-gnu g++-riscv64-linux-gnu qemu-user
  xclip wl-clipboard librsvg2-bin
)

case ${1:-} in
run) packages=("${run_packages[@]}") ;;
"") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
  echo "usage: setup-deps.sh [run]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
