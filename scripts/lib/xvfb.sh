# The one way the project starts a virtual X server: Xvfb picks a free display itself
# (-displayfd), so any number of sessions can run side by side, and says which one it
# took once it accepts clients.
#
# Executed, it becomes the server and prints its display number (say "57") on a line of
# its standard output when the server is ready; the end-to-end tests start it so:
#
#   bash scripts/lib/xvfb.sh [SCREEN]        SCREEN is WIDTHxHEIGHTxDEPTH, default 1024x768x24
#
# Sourced, it gives a script the same server in the background:
#
#   . scripts/lib/xvfb.sh
#   xvfb_start [SCREEN]   starts it, waits for it (10 s at most) and exports DISPLAY;
#                         fails when the server does not come up
#   xvfb_stop             stops it (call it from the script's exit trap)
#   painted_window NAME [SHOT]
#                         prints the id of the viewable window named NAME once the
#                         screen shows it painted (its part of the screen holds more than
#                         the one colour of an empty window; only what lies on the screen
#                         counts), and saves that screen as the PNG file SHOT; prints
#                         nothing and fails before. The screen is read by curvatrix_screen
#                         (tools/screen.cpp, the reading the end-to-end tests make), which
#                         CURVATRIX_SCREEN names
#   design_scale_env      exports the Qt settings the window's tests are written for:
#                         the xcb platform at 120 dpi with no high-DPI scaling

xvfb_screen_default=1024x768x24

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  # -noreset: a server resets when its last client leaves, and a program that connects
  # during the reset (a slow start under valgrind, while a poll of the screen has just left)
  # is refused.
  exec Xvfb -displayfd 1 -screen 0 "${1:-$xvfb_screen_default}" -nolisten tcp -noreset \
    </dev/null 2>/dev/null
fi

XVFB_PID=

xvfb_start() {
  local screen=${1:-$xvfb_screen_default} out display=
  command -v Xvfb >/dev/null || {
    echo "Xvfb is missing (Debian package xvfb; scripts/setup-deps.sh installs it)" >&2
    return 1
  }
  out=$(mktemp "${TMPDIR:-/tmp}/curvatrix-xvfb.XXXXXX")
  bash "${BASH_SOURCE[0]}" "$screen" >"$out" &
  XVFB_PID=$!
  for _ in $(seq 200); do
    display=$(sed -n '1{/^[0-9][0-9]*$/p}' "$out")
    [[ -n $display ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$out"
  if [[ -z $display ]]; then
    echo "Xvfb did not start" >&2
    xvfb_stop
    return 1
  fi
  export DISPLAY=":$display"
}

xvfb_stop() {
  if [[ -n $XVFB_PID ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
  return 0
}

painted_window() {
  "${CURVATRIX_SCREEN:?names curvatrix_screen}" painted "$1" ${2:+"$2"} 2>/dev/null
}

design_scale_env() {
  export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=120
}
