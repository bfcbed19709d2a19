"""The real program as a screen reader meets it: through the accessibility bus.

Run by test_accessibility_bus.sh inside dbus-run-session, on an X display of its own,
with Debian's python3 (pyatspi). It starts the program with accessibility on, finds the
toolbar's buttons and the drawing area by their names, works them through the bus (the
buttons' actions) and the keyboard alone (xdotool), and reads back what the program did:
the count, the drawing area's state and points, the markers on the screen. It also
listens to the events the program sends: one per point placed or cleared, none from the
marquee however long it scrolls.

Usage: accessibility_client.py PROGRAM SCREENSHOT_DIR
"""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT = 20.0  # seconds a wait polls before it gives up; a passing run never waits it out

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump():
    """Delivers the events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(condition, what):
    end = time.monotonic() + TIMEOUT
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            check(False, what + " (gave up waiting)")
            return value
        time.sleep(0.05)


def fresh(obj):
    Atspi.Accessible.clear_cache(obj)
    return obj


def name(obj):
    return fresh(obj).name


def walk(obj):
    yield obj
    for child in fresh(obj):
        if child is not None:
            yield from walk(child)


# ---- Events ------------------------------------------------------------------------------

events = []


def on_event(event):
    try:
        source = event.source.name
        role = event.source.getRoleName()
    except Exception:  # the source may be gone already
        source, role = "?", "?"
    events.append((event.type, source, role))


def count(kind, role=None, source=None):
    return sum(1 for t, s, r in events
               if t.startswith(kind) and (role is None or r == role)
               and (source is None or s == source))


# ---- The program -------------------------------------------------------------------------

def start(program, **extra):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ENABLE_HIGHDPI_SCALING="0", QT_FONT_DPI="120")
    env.update(extra)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)

    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "curvatrix":
                for frame in app:
                    if frame is not None and frame.name == "Curvatrix":
                        return frame
        return None

    return process, wait_until(window, "the window on the bus")


def keys(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def screenshot(path):
    """The screen as its width and its bytes r, g, b row by row: saved as the binary PPM
    file path (a byte a sample) by curvatrix_screen, the reading of the screen the other
    end-to-end tests make, which CURVATRIX_SCREEN names."""
    subprocess.run([os.environ["CURVATRIX_SCREEN"], "shot", path], check=True,
                   stderr=subprocess.DEVNULL)
    with open(path, "rb") as f:
        ppm = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width = int(header.group(1))
    return width, ppm[header.end():]


def red_pixels(shot, extents):
    width, data = shot
    n = 0
    for y in range(extents.y, extents.y + extents.height):
        row = y * width * 3
        for x in range(extents.x, extents.x + extents.width):
            i = row + x * 3
            n += data[i] == 255 and data[i + 1] == 0 and data[i + 2] == 0
    return n


def scaled_extents(program):
    """At 120 dpi with Qt's scaling on (a device pixel ratio of 1.25), Qt 6.4's AT-SPI bridge
    hands on every object's extents in device-independent pixels, as QAccessibleInterface
    gives them, not in the screen's pixels: Qt's own objects (the window, the scroll bar) as
    much as the program's (the drawing area). This documents it: should the bridge come to
    give screen pixels, this fails and the docs change with it."""
    process, frame = start(program, QT_ENABLE_HIGHDPI_SCALING="1")
    if not frame:
        return
    info = subprocess.run(["xwininfo", "-name", "Curvatrix"], capture_output=True,
                          text=True).stdout
    shown = [int(re.search(key + r":\s+(-?\d+)", info).group(1))
             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    ratio = 1.25

    def on_screen(obj):
        e = fresh(obj).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [round(v * ratio) for v in (e.x, e.y, e.width, e.height)]

    e = fresh(frame).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(all(abs(a - b) <= 1 for a, b in zip(on_screen(frame), shown)),
          "Qt's bridge gives the window's extents in device-independent pixels: %r times %g "
          "is the window's %r on the screen" % ([e.x, e.y, e.width, e.height], ratio, shown))
    for role, label in (("scroll bar", "Smoothness"), ("canvas", "Drawing area")):
        obj = next((o for o in walk(frame) if o.getRoleName() == role and o.name == label), None)
        inside = obj is not None and on_screen(obj)
        check(inside and shown[0] <= inside[0] and shown[1] <= inside[1] and
              inside[0] + inside[2] <= shown[0] + shown[2] + 1 and
              inside[1] + inside[3] <= shown[1] + shown[3] + 1,
              "the %s's extents are in the same pixels: %r" % (role, inside))
    process.kill()
    process.wait()


def main():
    program, shots = sys.argv[1], sys.argv[2]
    pyatspi.Registry.registerEventListener(
        on_event, "object:property-change:accessible-name", "object:children-changed",
        "object:state-changed:checked", "focus:")
    process, frame = start(program)
    if not frame:
        return 1

    everything = list(walk(frame))

    def find(role, label):
        for obj in everything:
            if obj.getRoleName() == role and obj.name == label:
                return obj
        check(False, "a %s named %r" % (role, label))
        return None

    buttons = {}
    for label, role, key in [("Start", "check box", "Alt+S"), ("Clear", "check box", "Alt+C"),
                             ("Ctrl.Pnts", "check box", "Alt+P"),
                             ("Ctrl.Line", "check box", "Alt+L"),
                             ("Redraw", "push button", "Alt+R"), ("Drag", "check box", "Alt+D"),
                             ("Exit", "push button", "Alt+X")]:
        button = find(role, label)
        if not button:
            return 1
        action = button.queryAction()
        check(action.nActions == 1 and key in action.getKeyBinding(0),
              "%s: one action, key binding %s (%r)" % (label, key, action.getKeyBinding(0)))
        buttons[label] = button
    area = find("canvas", "Drawing area")
    counter = find("label", "Number of control points: 0")
    marquee = find("label", "Marquee")
    if not (area and counter and marquee):
        return 1

    # The showcase reads as what a user sees, not as its class names.
    classy = [(o.name, o.description) for o in everything
              if re.search(r"\bT[A-Z]\w+|\bcomponent\b", (o.name or "") + " " + (o.description or ""))]
    check(not classy, "no name or description reads as a class name: %r" % classy)
    ball = find("image", "Moving ball")
    check(ball is not None and ball.description == "A red ball bouncing in the strip",
          "the ball is described as it shows: %r" % (ball.description if ball else None))

    def checked(label):
        return fresh(buttons[label]).getState().contains(pyatspi.STATE_CHECKED)

    def click(label):
        fresh(buttons[label]).queryAction().doAction(0)

    def points():
        return [name(c) for c in fresh(area)]

    def cursor():
        found = re.search(r"cursor at (\d+), (\d+)", name(area))
        return (int(found.group(1)), int(found.group(2))) if found else None

    def cursor_to(x, y):
        """The arrow keys that take the keyboard's cursor to (x, y), as a user presses them."""
        at = cursor()
        presses = []
        for delta, less, more in ((x - at[0], "Left", "Right"), (y - at[1], "Up", "Down")):
            key = more if delta > 0 else less
            presses += ["shift+" + key] * (abs(delta) // 10) + [key] * (abs(delta) % 10)
        if presses:
            keys(*presses)
        wait_until(lambda: cursor() == (x, y), "the cursor at %d, %d" % (x, y))

    def counted(n):
        return wait_until(lambda: name(counter) == "Number of control points: %d" % n,
                          "the count reads %d" % n)

    # ---- The smoothness read as it shows: a label's name and text. ----
    keys("Right")  # the bar has the focus from the start

    def smoothness():
        for obj in walk(frame):
            if obj.getRoleName() == "label" and obj.name == "Smoothness: 11":
                return obj
        return None

    value = wait_until(smoothness, "the smoothness label read as 'Smoothness: 11'")
    check(value is not None and value.queryText().getText(0, -1) == "11",
          "the smoothness label says its number in its name and its text")
    check(fresh(counter).queryText().getText(0, -1) == "0", "the count label offers its text")

    # ---- From the keyboard alone: Tab to the drawing area, place three points. ----
    before = len(events)
    keys("Tab")
    check(wait_until(lambda: fresh(area).getState().contains(pyatspi.STATE_FOCUSED),
                     "the drawing area focused"), "Tab gives the drawing area the focus")
    # One object, one announcement: Qt's of the panel around the area would come first.
    wait_until(lambda: any(t.startswith("focus") and r == "canvas" for t, s, r in events[before:]),
               "the drawing area's focus event")
    focused = [(s, r) for t, s, r in events[before:] if t.startswith("focus")]
    check(len(focused) == 1 and focused[0][1] == "canvas",
          "Tab into the drawing area sends one focus event, the area's: %r" % focused)
    pane = find("panel", "Drawing area")
    check(pane is not None and not fresh(pane).getState().contains(pyatspi.STATE_FOCUSED),
          "the panel around the drawing area does not say it has the focus")
    check(wait_until(lambda: "0 points, Start down, Drag up" in name(area), "its state"),
          "the drawing area reads its state: %r" % name(area))
    centre = cursor()
    placed = [(centre[0] - 150, centre[1] + 80), (centre[0], centre[1] - 120),
              (centre[0] + 150, centre[1] + 80)]
    for x, y in placed:
        cursor_to(x, y)
        keys("space")
    counted(3)
    expected = ["Point %d: %d, %d" % (i + 1, x, y) for i, (x, y) in enumerate(placed)]
    check(wait_until(lambda: points() == expected, "the points read back") is True,
          "the points read back: %r" % points())

    # ---- Drag one from the keyboard: Drag's key, Space on it, arrows, Space. ----
    keys("alt+d")
    wait_until(lambda: checked("Drag"), "Drag down after Alt+D")
    cursor_to(placed[1][0] + 2, placed[1][1] - 3)
    keys("space", "Down", "Down", "shift+Right", "space")
    moved = "Point 2: %d, %d" % (placed[1][0] + 10, placed[1][1] + 2)
    check(wait_until(lambda: points()[1] == moved, "the dragged point") is True,
          "the keyboard drags point 2: %r" % points()[1])
    keys("alt+d")
    wait_until(lambda: not checked("Drag"), "Drag up after Alt+D")

    # ---- Each action does what the same click does. ----
    # Ctrl.Pnts up hides the markers, and Redraw keeps them hidden.
    extents = fresh(area).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    shown = wait_until(lambda: red_pixels(screenshot(shots + "/bus-markers.ppm"), extents) > 0,
                       "markers on the screen")
    check(shown, "markers show before Ctrl.Pnts")
    click("Ctrl.Pnts")
    wait_until(lambda: not checked("Ctrl.Pnts"), "Ctrl.Pnts up")
    check(wait_until(lambda: red_pixels(screenshot(shots + "/bus-no-markers.ppm"),
                                        extents) == 0, "markers gone") is True,
          "Ctrl.Pnts's action hides the markers")
    click("Redraw")
    check(red_pixels(screenshot(shots + "/bus-redrawn.ppm"), extents) == 0 and
          len(points()) == 3, "Redraw's action draws again without markers")
    click("Ctrl.Pnts")
    wait_until(lambda: checked("Ctrl.Pnts"), "Ctrl.Pnts down")
    check(wait_until(lambda: red_pixels(screenshot(shots + "/bus-markers-again.ppm"),
                                        extents) > 0, "markers back") > 0,
          "Ctrl.Pnts's action shows the markers again")
    click("Ctrl.Line")
    wait_until(lambda: not checked("Ctrl.Line"), "Ctrl.Line up")
    click("Ctrl.Line")
    check(wait_until(lambda: checked("Ctrl.Line"), "Ctrl.Line down"), "Ctrl.Line toggles")

    # Clear: the count goes to 0, Start comes up (never both down), the points go.
    click("Clear")
    check(counted(0), "Clear's action clears the count")
    check(wait_until(lambda: points() == [], "no points") is True and not checked("Start")
          and checked("Clear"), "after Clear: no points, Start up, Clear down")
    # With Start up, Space places nothing: once the arrow key after it has moved the
    # cursor, the Space has been handled.
    at = cursor()
    keys("space", "Right")
    wait_until(lambda: cursor() == (at[0] + 1, at[1]), "the cursor moved after Space")
    check(name(counter) == "Number of control points: 0" and points() == [],
          "with Start up no point is placed")
    click("Start")
    wait_until(lambda: checked("Start"), "Start down")
    check(not checked("Clear"), "Start's action pulls Clear up")
    keys("space")
    check(counted(1), "with Start down Space places a point again")

    # Drag's action puts it down: a mouse drag at the point's place moves the point.
    for x, y in [(centre[0] + 100, centre[1] + 100), (centre[0] - 100, centre[1] + 100)]:
        cursor_to(x, y)
        keys("space")
    counted(3)
    click("Drag")
    wait_until(lambda: checked("Drag"), "Drag down")
    point = fresh(area)[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    px, py = point.x + point.width // 2, point.y + point.height // 2
    subprocess.run(["xdotool", "mousemove", str(px), str(py), "mousedown", "1", "mousemove",
                    str(px + 7), str(py + 5), "mousemove", str(px + 15), str(py + 10),
                    "mouseup", "1"], check=True)
    first = "Point 1: %d, %d" % (placed[1][0] + 11 + 15, placed[1][1] + 2 + 10)
    check(wait_until(lambda: points()[0] == first, "the point dragged") is True,
          "after Drag's action the mouse drags point 1: %r" % points()[0])

    # ---- What the screen reader heard. ----
    click("Redraw")
    wait_until(lambda: count("object:children-changed:add", "canvas") >= 6, "the adds")
    pump()
    check(count("object:children-changed:add", "canvas") == 6,
          "one child added per point placed: %d" % count("object:children-changed:add",
                                                         "canvas"))
    check(count("object:children-changed:remove", "canvas") == 3,
          "one child removed per point cleared: %d" % count("object:children-changed:remove",
                                                            "canvas"))
    check(count("object:property-change:accessible-name", source="Marquee") == 0,
          "no name changes from the marquee: %d" %
          count("object:property-change:accessible-name", source="Marquee"))

    # ---- EXIT's action ends the program as its click does. ----
    try:
        click("Exit")
    except Exception:  # the program may end before it answers
        pass
    try:
        code = process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    check(code == 0, "EXIT's action ends the program with 0 (%r)" % code)

    scaled_extents(program)

    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
