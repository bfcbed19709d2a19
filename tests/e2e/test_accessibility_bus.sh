#!/usr/bin/env bash
# The real program on the accessibility bus, read by a real client: a private session bus
# (dbus-run-session) whose accessibility bus at-spi2-core starts on demand, a virtual X
# display of its own, and Debian's python3 with pyatspi as the client
# (accessibility_client.py does the work and says what it checks).
#
#   test_accessibility_bus.sh PROGRAM OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/lib/checks.sh"
. "$root/scripts/lib/xvfb.sh"
skip_if_asked e2e
require_tools e2e dbus-run-session:dbus-daemon Xvfb:xvfb xdotool:xdotool /usr/bin/python3:python3
if [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
  echo "e2e: missing at-spi-bus-launcher (Debian package at-spi2-core);" \
    "scripts/setup-deps.sh installs it, or CURVATRIX_SKIP=e2e skips this test" >&2
  exit 1
fi
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "e2e: missing pyatspi for /usr/bin/python3 (Debian package python3-pyatspi);" \
    "scripts/setup-deps.sh installs it, or CURVATRIX_SKIP=e2e skips this test" >&2
  exit 1
fi

program=$1 output=$2
# The client reads the screen with curvatrix_screen, by default the one built beside the
# program.
export CURVATRIX_SCREEN=${CURVATRIX_SCREEN:-$(dirname "$program")/../tools/curvatrix_screen}
[[ -x $CURVATRIX_SCREEN ]] || { echo "e2e: no curvatrix_screen at $CURVATRIX_SCREEN" >&2; exit 1; }
mkdir -p "$output"
trap xvfb_stop EXIT
xvfb_start
# The session bus and the accessibility bus live and die with the client.
XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/curvatrix-bus.XXXXXX")
export XDG_RUNTIME_DIR
trap 'xvfb_stop; rm -rf "$XDG_RUNTIME_DIR"' EXIT
dbus-run-session -- /usr/bin/python3 "$here/accessibility_client.py" "$program" "$output" \
  2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon is running' >&2)
