#!/usr/bin/env bash
# scripts/run.sh without a display, on a program given through its CURVATRIX_PROGRAM seam:
#
#   test_run_script.sh dies PROGRAM   PROGRAM is ignored: a stand-in that prints a line and
#                                     ends at once; run.sh must fail and show that line
#   test_run_script.sh shows PROGRAM  the real program: run.sh must pass and save a
#                                     screenshot that holds the painted window
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/lib/checks.sh"
skip_if_asked run

work=$(mktemp -d "${TMPDIR:-/tmp}/curvatrix-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test_run_script: $*"
  echo "-- run.sh printed:"
  cat "$work/out"
  exit 1
}

program=$2
if [[ $1 == dies ]]; then
  program=$work/stand-in
  printf '#!/bin/sh\necho "stand-in: cannot open the display" >&2\nexit 3\n' >"$program"
  chmod +x "$program"
fi

code=0
env -u DISPLAY -u WAYLAND_DISPLAY CURVATRIX_PROGRAM="$program" \
  CURVATRIX_SCREENSHOT="$work/shot.png" bash "$root/scripts/run.sh" >"$work/out" 2>&1 || code=$?

case $1 in
dies)
  ((code != 0)) || fail "run.sh passed although the program ended at once"
  grep -q '^stand-in: cannot open the display$' "$work/out" || fail "the program's output is not shown"
  grep -q 'screenshot saved' "$work/out" && fail "run.sh claims a screenshot"
  [[ ! -e $work/shot.png ]] || fail "run.sh saved a screenshot of no window"
  ;;
shows)
  ((code == 0)) || fail "run.sh failed (exit code $code) on the real program"
  grep -q "screenshot saved to $work/shot.png" "$work/out" || fail "run.sh does not say where the screenshot is"
  colours=$("${CURVATRIX_SCREEN:?names curvatrix_screen}" colours "$work/shot.png")
  ((colours > 10)) || fail "the screenshot holds $colours colours, not a painted window"
  ;;
*)
  echo "usage: test_run_script.sh dies|shows PROGRAM" >&2
  exit 2
  ;;
esac
echo "test_run_script $1: passed"
