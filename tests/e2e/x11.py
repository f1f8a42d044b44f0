"""The X display as a person at it would use it: windows found with
xdotool/xwininfo/xprop, pointer and keyboard driven through XTEST with
xdotool, and screenshots of the root window.

Every wait polls with a deadline; nothing sleeps longer than a moment, so
callers stay correct on a slow, loaded machine and only as slow as it is.
"""

import os
import re
import shutil
import subprocess
import time
from collections import Counter
from io import BytesIO
from typing import NamedTuple

from PIL import Image, ImageGrab

WINDOW_TIMEOUT = 30.0
# Generous, because an X server and a window manager started just before the
# program, or a sanitizer build, come up slowly on two busy cores.
START_TIMEOUT = 60.0

TOOLS = ("xdotool", "xwininfo", "xprop", "xmodmap")


class Rect(NamedTuple):
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        """One past the last column."""
        return self.x + self.width

    @property
    def bottom(self):
        """One past the last row."""
        return self.y + self.height

    def contains(self, x, y):
        return self.x <= x < self.right and self.y <= y < self.bottom

    def box(self):
        """The (left, upper, right, lower) box PIL's crop takes."""
        return (self.x, self.y, self.right, self.bottom)


class Extents(NamedTuple):
    left: int
    right: int
    top: int
    bottom: int


def poll(probe, timeout, what, interval=0.05):
    """Calls probe until it returns something truthy, and returns that.

    Raises AssertionError naming `what` when the deadline passes; `what` may be
    a function, called then to describe the state in the message."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            detail = what() if callable(what) else what
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {detail}")
        time.sleep(interval)


def stepped_path(points, steps):
    """The points a pointer passes through from the first of `points` to the
    last, `steps` even steps between each two, the first point left out."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for i in range(1, steps + 1):
            yield x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps


def run_tool(*args, timeout=20.0, check=True):
    """Runs a command-line tool and returns its standard output."""
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def xdotool(*args, timeout=20.0):
    return run_tool("xdotool", *map(str, args), timeout=timeout)


def map_keys_for(text):
    """Gives every character of text that the keyboard map lacks a key of its
    own, for as long as the display runs.

    For such a character (any Chinese one) xdotool would map a key just for
    the moment of the key press and take it away again; a program that looks
    the key up after that, as a busy one does, sees no character. A key that
    stays mapped has no such race: the program learns of the new map from an
    event that reaches it before the key press. The keys come from the top of
    the free keycodes.

    Every change of the map makes the window manager let go of all its key
    bindings and take them anew, one after another, and every program on
    the display reload its key map; a key pressed meanwhile (Alt+F4) may
    miss its binding, or be handled seconds late. That is why the map is
    changed only on the display of the test that types, which no other test
    uses, and before the keys are pressed."""
    wanted = {f"U{ord(c):04X}" for c in text if not 0x20 <= ord(c) < 0x7F}
    if not wanted:
        return
    free = []
    for line in run_tool("xmodmap", "-pke").splitlines():
        code, _, keysyms = line.partition("=")
        keysyms = keysyms.split()
        wanted.difference_update(keysyms)
        if not keysyms:
            free.append(int(code.split()[1]))
    for keysym in sorted(wanted):
        if not free:
            raise RuntimeError(f"no free keycode left for {keysym}")
        run_tool("xmodmap", "-e", f"keycode {free.pop()} = {keysym} {keysym}")


def require_tools(others=()):
    """Fails loudly unless every tool that drives the display, and the
    `others`, are on PATH."""
    missing = [tool for tool in (*TOOLS, *others) if shutil.which(tool) is None]
    if missing:
        raise RuntimeError(f"missing tools: {', '.join(missing)} (scripts/install-deps --test)")


def grab_screen():
    """The whole root window as an RGB image."""
    try:
        return ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    except OSError:
        # A PIL without XCB support: let ImageMagick read the root window.
        data = subprocess.run(["import", "-silent", "-window", "root", "png:-"],
                              capture_output=True, check=True, timeout=30).stdout
        return Image.open(BytesIO(data)).convert("RGB")


def click_screen(x, y, button=1, repeat=1):
    """Clicks at a screen point; with `repeat`, that many clicks in quick
    succession (2: a double-click)."""
    xdotool("mousemove", x, y, "sleep", 0.05, "click", "--repeat", repeat, "--delay", 80, button)


def park_pointer():
    """Moves the pointer to the screen's corner, away from every window, so no
    hover highlight shows in a screenshot."""
    xdotool("mousemove", 0, 0)


def background_colour(image):
    """The most frequent colour of an image."""
    return Counter(image.getdata()).most_common(1)[0][0]


class Window:
    """A top-level client window, as the window manager sees it."""

    def __init__(self, window_id):
        self.id = int(window_id)

    def __repr__(self):
        return f"Window(0x{self.id:x} {self.title()!r})"

    def _info(self):
        return run_tool("xwininfo", "-id", str(self.id), check=False)

    def exists(self):
        return "Absolute upper-left X" in self._info()

    def viewable(self):
        return "Map State: IsViewable" in self._info()

    def title(self):
        out = run_tool("xprop", "-id", str(self.id), "_NET_WM_NAME", "WM_NAME", check=False)
        match = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', out) or \
            re.search(r'WM_NAME\(\w+\) = "(.*)"', out)
        return match.group(1) if match else None

    def client_rect(self):
        """The client area in screen coordinates."""
        info = self._info()
        fields = {}
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            match = re.search(rf"^\s*{key}:\s*(-?\d+)", info, re.M)
            if not match:
                raise AssertionError(f"window 0x{self.id:x} is gone (xwininfo: {info.strip()!r})")
            fields[key] = int(match.group(1))
        return Rect(fields["Absolute upper-left X"], fields["Absolute upper-left Y"],
                    fields["Width"], fields["Height"])

    def frame_extents(self):
        """The window manager's frame around the client: borders and title bar."""
        out = run_tool("xprop", "-id", str(self.id), "_NET_FRAME_EXTENTS", check=False)
        match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return Extents(*map(int, match.groups())) if match else None

    def frame_rect(self):
        """The outer rectangle: client area plus the window manager's frame."""
        client, ext = self.client_rect(), self.frame_extents() or Extents(0, 0, 0, 0)
        return Rect(client.x - ext.left, client.y - ext.top,
                    client.width + ext.left + ext.right, client.height + ext.top + ext.bottom)

    def close_box(self):
        """Screen point of the title bar's close button.

        openbox's title layout ends with the close button (NLIMC), a square as
        high as the title bar less its padding, at the frame's top-right."""
        frame, ext = self.frame_rect(), self.frame_extents()
        half = ext.top // 2
        return (frame.right - ext.right - half, frame.y + half)

    def wait_settled(self, timeout=WINDOW_TIMEOUT):
        """Waits until the frame is drawn and the geometry stops changing.

        A new window is mapped, framed and possibly moved again by the program
        once it knows the frame size; three equal readings in a row end that."""
        readings = []

        def stable():
            if not self.viewable() or self.frame_extents() is None:
                readings.clear()
                return False
            readings.append(self.frame_rect())
            return len(readings) >= 3 and readings[-1] == readings[-2] == readings[-3]

        poll(stable, timeout, lambda: f"{self!r} to settle (last: {readings[-3:]})", interval=0.1)
        return readings[-1]
