"""weston, the reference compositor, for the end-to-end tests (desktop.py
holds what every desktop's harness shares).

Its headless backend takes no input at all, so weston runs on its X11
backend instead, as one window that fills an Xvfb of the test's own: xdotool
moves the X pointer and presses keys in that window, which weston turns into
its seat's input, and a screenshot of the Xvfb is a screenshot of weston's
output. weston draws no frame around a window: Qt draws its own.

weston has no request of its own to close a window (its desktop shell's
Super+K kills the client instead), so its tests close the program with the
Close button and Qt's close box only.
"""

import os
import subprocess

from PIL import ImageGrab

import desktop
import harness
from harness import poll

OUTPUT_SIZE = (800, 600)
# weston draws its pointer into its output; parked in the bottom-right
# corner, only its tip shows, in the corner that the comparisons leave out.
PARKING_CORNER = 4
CONFIG = """\
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
[input-method]
path=
[keyboard]
# A key that repeats while the program has not yet seen its release, which
# a busy machine delays, would type a digit many times.
repeat-rate=0
"""


class Weston(desktop.Session):
    name = "weston"
    tools = ("weston", "Xvfb", "xdotool", "xset")
    output_size = OUTPUT_SIZE
    ignored_area = desktop.Rect(OUTPUT_SIZE[0] - PARKING_CORNER, OUTPUT_SIZE[1] - PARKING_CORNER,
                                PARKING_CORNER, PARKING_CORNER)

    def __init__(self, log_folder, scale=1):
        if scale != 1:
            raise NotImplementedError("this harness runs its output at scale 1 only")
        super().__init__(log_folder)
        self.x_display = None

    def session_environment(self):
        env = super().session_environment()
        if self.x_display:
            env["DISPLAY"] = self.x_display
        return env

    def start_compositor(self):
        self.x_display = self.start_xvfb(*OUTPUT_SIZE)
        self._x_tool("xset", "r", "off")  # no autorepeat on the X side either
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as f:
            f.write(CONFIG)
        self.spawn(self.name, ["weston", "--backend=x11-backend.so", "--socket=wayland-test",
                               f"--width={OUTPUT_SIZE[0]}", f"--height={OUTPUT_SIZE[1]}", f"--config={config}"])
        self.wait_socket("wayland-test")
        # The shell's background is up once the output shows its colour.
        poll(lambda: self.alive_or_fail() and self.screenshot().getpixel((OUTPUT_SIZE[0] // 2, 1)) == (32, 64, 96),
             harness.START_TIMEOUT, lambda: f"weston's desktop{self.log_note()}")
        # The keys go to weston's window wherever the X pointer is.
        window = poll(lambda: self._x_tool("xdotool", "search", "--class", "^Weston Compositor$",
                                           check=False).split(), harness.START_TIMEOUT, "weston's X window")
        self._x_tool("xdotool", "windowfocus", "--sync", window[0])
        # weston's pointer stands in the output's middle until the X pointer
        # moves in its window.
        self.park_pointer()
        poll(lambda: self.screenshot().getpixel((OUTPUT_SIZE[0] // 2, OUTPUT_SIZE[1] // 2)) == (32, 64, 96),
             harness.START_TIMEOUT, "weston's pointer to go to its corner")

    def _x_tool(self, *args, check=True):
        result = subprocess.run(args, env=self.session_environment(), capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    # ---------------------------------------------------------------- pictures

    def screenshot(self):
        """weston's output, its pointer drawn in wherever it stands."""
        self.alive_or_fail()
        return ImageGrab.grab(bbox=(0, 0, *OUTPUT_SIZE), xdisplay=self.x_display).convert("RGB")

    # ---------------------------------------------------------------- input

    def move_to(self, x, y):
        self._x_tool("xdotool", "mousemove", str(round(x)), str(round(y)), "sleep", "0.02")

    def press(self):
        self._x_tool("xdotool", "mousedown", "1", "sleep", "0.05")

    def release(self):
        self._x_tool("xdotool", "mouseup", "1", "sleep", "0.05")

    def keys(self, *names):
        self._x_tool("xdotool", "key", "--delay", "50", *names)

    def type_text(self, text):
        self._x_tool("xdotool", "type", "--delay", "40", "--", text)


class WestonTestCase(desktop.DesktopTestCase):
    session_class = Weston
