"""KDE's compositor, kwin_wayland, headless with one virtual output, for the
end-to-end tests (desktop.py holds what every desktop's harness shares).

kwin draws the frame itself, with its Breeze decoration (kwin-style-breeze).
It tells where each window stands through a kwin script, loaded over D-Bus,
that prints the windows into kwin's log; it takes pointer and keys through
KDE's fake-input protocol (fake_input.py) and gives screenshots through its
ScreenShot2 D-Bus service, both offered to any client by the two variables
that switch their permission checks off.

kwin 6 offers that screenshot service only while it composites with
OpenGL, which its virtual output does without a GPU's render node only with
QPainter: there kwin runs in a window of an Xvfb of the test's own instead,
which is the whole screen, and a screenshot of the Xvfb is a screenshot of
kwin's output (without the pointer, which the X server draws apart).

Whether the desktop shows no window is asked of kwin too, not read off a
screenshot: kwin 6.7 gives its output's primary layer to the pointer's
cursor when nothing else is on the output (this session has no wallpaper or
panel), and the QPainter output in an X window then shows the cursor's image
stretched over the whole output, where kwin 5.27 and 6.3 show the black of
the empty output.

The installed binary carries a file capability, which a container may
refuse to grant at exec: a plain copy of it runs instead. Its name must stay
kwin_wayland, by which kwin recognises that it is itself.
"""

import itertools
import json
import os
import re
import shutil
import subprocess
import threading

from PIL import Image, ImageGrab

import desktop
import harness
from desktop import Rect
from fake_input import FakeInput
from harness import poll

OUTPUT_SIZE = (800, 600)
SCRIPT_MARK = "roomplan-window"
# kwin's own settings where KDE's defaults do not suit a test: a key that
# repeats while the program has not yet seen its release (which a busy
# machine delays) would type a digit many times.
SETTINGS = {"kcminputrc": "[Keyboard]\nKeyRepeat=nothing\n"}

WINDOWS_SCRIPT = """\
// kwin 6 calls its windows' list windowList; kwin 5 calls it clientList.
var clients = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (var i = 0; i < clients.length; i++) {
    var c = clients[i];
    if (%(pid)d && c.pid != %(pid)d)
        continue;
    print("%(mark)s %(query)d " + JSON.stringify({
        title: c.caption, active: c.active,
        frame: [c.frameGeometry.x, c.frameGeometry.y, c.frameGeometry.width, c.frameGeometry.height],
        client: [c.bufferGeometry.x, c.bufferGeometry.y, c.bufferGeometry.width, c.bufferGeometry.height],
        parent: c.transientFor ? c.transientFor.caption : null, modal: c.modal}));
    if (c.caption == %(close)s)
        c.closeWindow();
}
print("%(mark)s %(query)d end");
"""


class KWin(desktop.Session):
    name = "kwin"
    tools = ("kwin_wayland", "Xvfb")
    output_size = OUTPUT_SIZE

    def __init__(self, log_folder, scale=1):
        super().__init__(log_folder, scale)
        self._bus = None
        self._input = None
        self._queries = itertools.count(1)
        self.x_display = None  # the Xvfb that kwin runs in, where it runs in one

    def session_environment(self):
        env = super().session_environment()
        env.update(KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                   XDG_CONFIG_HOME=os.path.join(self.runtime_dir, "config"))
        return env

    def start_compositor(self):
        config = os.path.join(self.runtime_dir, "config")
        os.mkdir(config)
        for name, text in SETTINGS.items():
            with open(os.path.join(config, name), "w") as f:
                f.write(text)
        folder = os.path.join(self.runtime_dir, "bin")
        os.mkdir(folder)
        binary = os.path.join(folder, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), binary)  # without its extended attributes
        os.chmod(binary, 0o755)
        if self._major_version(binary) >= 6:
            self._start_xvfb()
            output = ["--x11-display", self.x_display]
            # There --scale tells how large kwin's window is, in X pixels for
            # each of the output's; the output's own scale is kwin's stored
            # output setting, which kwin takes in at its start.
            with open(os.path.join(config, "kwinoutputconfig.json"), "w") as f:
                json.dump(self._output_setting(), f)
        else:
            output = ["--virtual"]
        # The size in logical pixels; at a scale of 2 the output has four
        # device pixels for each.
        self.spawn(self.name, [binary, *output, "--no-lockscreen", "--width", str(OUTPUT_SIZE[0]),
                               "--height", str(OUTPUT_SIZE[1]), "--scale", str(self.scale),
                               "--socket", "wayland-test"])
        self.wait_socket("wayland-test")
        import dbus
        self._bus = dbus.bus.BusConnection(self.bus_address)
        services = ["org.kde.KWin"] + ([] if self.x_display else ["org.kde.KWin.ScreenShot2"])
        poll(lambda: self.alive_or_fail() and all(self._bus.name_has_owner(name) for name in services),
             harness.START_TIMEOUT, lambda: f"kwin's D-Bus services{self.log_note()}")
        self._input = FakeInput(os.path.join(self.runtime_dir, self.display), OUTPUT_SIZE)

    def _major_version(self, binary):
        result = subprocess.run([binary, "--version"], env=self.session_environment(), capture_output=True,
                                text=True, timeout=60)
        match = re.search(r"kwin\S* (\d+)\.", result.stdout + result.stderr)
        if not match:
            raise RuntimeError(f"kwin_wayland --version told no version: {result.stdout!r} {result.stderr!r}")
        return int(match.group(1))

    def _output_setting(self):
        """kwin's stored setting (kwinoutputconfig.json) for its one output
        in an X window: its size in device pixels and its scale."""
        mode = {"width": OUTPUT_SIZE[0] * self.scale, "height": OUTPUT_SIZE[1] * self.scale, "refreshRate": 60000}
        return [{"name": "outputs", "data": [{"connectorName": "X11-0", "mode": mode, "scale": self.scale,
                                             "transform": "Normal"}]},
                {"name": "setups", "data": [{"lidClosed": False, "outputs": [
                    {"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]

    def _start_xvfb(self):
        """An X display as large as the output in device pixels."""
        self.x_display = self.start_xvfb(OUTPUT_SIZE[0] * self.scale, OUTPUT_SIZE[1] * self.scale)

    def stop_clients(self):
        if self._input:
            self._input.close()
            self._input = None
        if self._bus is not None:
            self._bus.close()
            self._bus = None

    # ---------------------------------------------------------------- windows

    def program_windows(self, pid, close=None):
        """kwin's view of the program's windows, each a dict (see
        WINDOWS_SCRIPT), or with `pid` None of every client's; with `close`,
        the window of that title is asked to close as its close box would."""
        query = next(self._queries)
        script = os.path.join(self.runtime_dir, f"query-{query}.js")
        with open(script, "w") as f:
            f.write(WINDOWS_SCRIPT % {"pid": pid or 0, "mark": SCRIPT_MARK, "query": query,
                                      "close": json.dumps(close)})
        plugin = f"roomplan-query-{query}"
        # loadScript has two forms; the signature tells which.
        self._scripting("loadScript", "ss", script, plugin)
        self._scripting("start", "")
        prefix = f"js: {SCRIPT_MARK} {query} "
        answer = poll(lambda: self._script_output(prefix), harness.WINDOW_TIMEOUT,
                      lambda: f"the answer of kwin's script{self.log_note()}", interval=0.05)
        self._scripting("unloadScript", "s", plugin)
        os.remove(script)
        return [json.loads(line) for line in answer[:-1]]

    def _scripting(self, method, signature, *args):
        return self._bus.call_blocking("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, signature,
                                       args, timeout=60)

    def _script_output(self, prefix):
        """The script's whole answer, its closing "end" included, or None
        while it has not ended. A window that kwin has not mapped yet is not
        in the answer, which then holds "end" alone: the caller asks again."""
        self.alive_or_fail()
        with open(os.path.join(self.log_folder, f"{self.name}.log"), "rb") as f:
            lines = [line[len(prefix):] for line in f.read().decode("utf-8", "replace").splitlines()
                     if line.startswith(prefix)]
        return lines if lines and lines[-1] == "end" else None

    def find_frame(self, program, window):
        for seen in self.program_windows(program.process.pid):
            # kwin adds " <2>" to a title that another window has already.
            if seen["title"].split(" <")[0] == window.title():
                window.client = Rect(*seen["client"])
                window.kwin = seen
                return Rect(*seen["frame"])
        return None

    def window_settled(self, program, window):
        pass

    def wait_desktop_empty(self):
        """Waits until kwin knows no window of any client any more (see the
        module's text for why its output's picture does not tell)."""
        poll(lambda: not self.program_windows(None), harness.WINDOW_TIMEOUT,
             lambda: f"kwin to have no window left (it has {self.program_windows(None)})")

    def close_request(self, program):
        """Asks the main window to close, as Breeze's close box does."""
        self.program_windows(program.process.pid, close="Form1")

    # ---------------------------------------------------------------- pictures

    def screenshot(self):
        """The output as an RGB image in device pixels, without the pointer."""
        import dbus
        self.alive_or_fail()
        if self.x_display:
            # kwin's window, at the X screen's corner, fills it.
            return ImageGrab.grab(bbox=(0, 0, OUTPUT_SIZE[0] * self.scale, OUTPUT_SIZE[1] * self.scale),
                                  xdisplay=self.x_display).convert("RGB")
        read_end, write_end = os.pipe()
        data = []

        def read():
            with os.fdopen(read_end, "rb") as pipe:
                data.append(pipe.read())
        reader = threading.Thread(target=read)
        reader.start()
        try:
            result = self._bus.get_object("org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2").CaptureArea(
                0, 0, dbus.UInt32(OUTPUT_SIZE[0]), dbus.UInt32(OUTPUT_SIZE[1]), {"native-resolution": True},
                dbus.types.UnixFd(write_end), dbus_interface="org.kde.KWin.ScreenShot2", timeout=60)
        finally:
            os.close(write_end)
            reader.join(timeout=60)
        width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
        # QImage's 32-bit formats, little-endian in memory: blue, green, red, alpha.
        return Image.frombuffer("RGBA", (width, height), data[0], "raw", "BGRA", stride, 1).convert("RGB")

    # ---------------------------------------------------------------- input

    def move_to(self, x, y):
        self._input.move_to(x, y)

    def press(self):
        self._input.button(True)

    def release(self):
        self._input.button(False)

    def key_event(self, keysym, pressed):
        self._input.key_event(keysym, pressed)


class KWinTestCase(desktop.DesktopTestCase):
    session_class = KWin
