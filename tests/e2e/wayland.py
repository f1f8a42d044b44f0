"""Runs the real program in a Wayland session of its own, with no X server at
all: a headless sway, whose windows are found with swaymsg, keys sent with
wtype, screenshots taken with grim, and the pointer driven through the
compositor's virtual-pointer protocol (wayland_pointer.py).

The program gets only WAYLAND_DISPLAY and XDG_RUNTIME_DIR to find the
session, never DISPLAY or QT_QPA_PLATFORM: Qt has to choose its Wayland
platform by itself. The session has no Xwayland, so nothing could fall back
to X, unless a session asks for one (`xwayland`): then the program gets the
session's DISPLAY too, as on a desktop. sway refuses to run as root; when
the tests run as root, sway runs as the user nobody and the program as the
test's user.

A missing tool is an error, never a skip: the test runner installs them all.
"""

import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
from io import BytesIO

from PIL import Image

import harness
from harness import Rect, poll
from wayland_pointer import VirtualPointer

TOOLS = ("sway", "swaymsg", "wtype", "grim")
# With an X display: Xwayland itself, and xhost to let the test's user in.
X_TOOLS = ("Xwayland", "xhost")
OUTPUT_SIZE = (1280, 960)
# Each wtype call makes a new virtual keyboard, which the program needs a
# moment to take in before the first key.
NEW_KEYBOARD_DELAY_MS = 400
START_TIMEOUT = harness.START_TIMEOUT
WINDOW_TIMEOUT = harness.WINDOW_TIMEOUT
STOP_TIMEOUT = 10.0

# Variables that would lead a client to another display or session.
SESSION_VARIABLES = ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                     "SWAYSOCK", "I3SOCK", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP")

CONFIG = """\
# The session of roomplan's end-to-end tests.
{xwayland}
output * resolution {width}x{height} position 0 0
# Keys go where the program's windows take them, wherever the pointer is.
focus_follows_mouse no
{placement}
"""
# Without this sway tiles the main window, which then fills the output.
FLOATING = 'for_window [app_id="^roomplan$"] floating enable'
FLOATING_X11 = 'for_window [class="^roomplan$"] floating enable'
# Xwayland from the start, not on the first X client's call: one started on
# demand ends with its last client, and forgets who may connect. sway has set
# DISPLAY for what it runs by then; the file tells the test which display.
XWAYLAND = """\
xwayland force
exec printf %s "$DISPLAY" > "$XDG_RUNTIME_DIR/x-display.txt"
"""


def require_tools(xwayland=False):
    missing = [tool for tool in TOOLS + (X_TOOLS if xwayland else ()) if shutil.which(tool) is None]
    if missing:
        raise RuntimeError(f"missing for the Wayland session: {', '.join(missing)} (scripts/install-deps --test)")


def unprivileged_user():
    """The (uid, gid) that sway runs as: the test's own, or nobody's when
    the test runs as root."""
    if os.geteuid() != 0:
        return os.geteuid(), os.getegid()
    nobody = pwd.getpwnam("nobody")
    return nobody.pw_uid, nobody.pw_gid


class Sway:
    """A headless sway with one output of a known size.

    With `floating`, the program's windows float at the size they ask for;
    without, the main window is tiled and gets the whole output. With
    `xwayland`, the session has an X display for X clients too."""

    def __init__(self, log_folder, floating=True, output_size=OUTPUT_SIZE, xwayland=False):
        self.log_path = os.path.join(log_folder, "sway.log")
        self.floating = floating
        self.xwayland = xwayland
        self.x_display = None
        self.output_size = output_size
        self.process = None
        self._runtime_dir = self._client_dir = None
        self._pointer = None
        self.display = None
        self.ipc_socket = None

    # ---------------------------------------------------------------- lifetime

    def start(self):
        require_tools(self.xwayland)
        uid, gid = unprivileged_user()
        # In the scratch folder of the test run (TMPDIR, /tmp by default),
        # whose path is short: a socket's path must fit in 108 bytes.
        self._runtime_dir = tempfile.mkdtemp(prefix="roomplan-sway-")
        config = os.path.join(self._runtime_dir, "config")
        with open(config, "w") as f:
            placement = "\n".join([FLOATING, FLOATING_X11] if self.xwayland else [FLOATING]) if self.floating else ""
            f.write(CONFIG.format(width=self.output_size[0], height=self.output_size[1], placement=placement,
                                  xwayland=XWAYLAND if self.xwayland else "xwayland disable"))
        os.chmod(config, 0o644)
        if uid != os.geteuid():
            os.chown(self._runtime_dir, uid, gid)

        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env.update(XDG_RUNTIME_DIR=self._runtime_dir, HOME=self._runtime_dir, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        as_other_user = dict(user=uid, group=gid, extra_groups=[]) if uid != os.geteuid() else {}
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(["sway", "--config", config], cwd=self._runtime_dir, env=env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=harness.die_with_parent, **as_other_user)
        poll(self._sockets, START_TIMEOUT, lambda: f"sway's sockets{self._log_note()}")
        self._client_dir = self._runtime_dir_for_clients(uid)
        poll(self._output_ready, START_TIMEOUT, lambda: f"sway's output of {self.output_size}{self._log_note()}")
        if self.xwayland:
            poll(self._x_display_known, START_TIMEOUT, lambda: f"sway's X display{self._log_note()}")
            if uid != os.geteuid():
                self._let_x_clients_in(uid, gid)
        return self

    def _let_x_clients_in(self, uid, gid):
        """Xwayland lets in only clients of its own user, sway's; on a
        desktop the programs run as that user too. The test's user is let
        in the same way, by name."""
        user = pwd.getpwuid(os.geteuid()).pw_name
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.x_display}
        result = subprocess.run(["xhost", f"+si:localuser:{user}"], env=env, capture_output=True, text=True,
                                timeout=START_TIMEOUT, user=uid, group=gid, extra_groups=[])
        if result.returncode != 0:
            raise RuntimeError(f"xhost on {self.x_display} failed: {result.stderr.strip()}{self._log_note()}")

    def _x_display_known(self):
        self._alive_or_fail()
        try:
            with open(os.path.join(self._runtime_dir, "x-display.txt")) as f:
                self.x_display = f.read().strip() or None
        except OSError:
            return False
        return self.x_display is not None

    def _sockets(self):
        self._alive_or_fail()
        displays = [p for p in glob.glob(os.path.join(self._runtime_dir, "wayland-*")) if not p.endswith(".lock")]
        ipc = glob.glob(os.path.join(self._runtime_dir, f"sway-ipc.*.{self.process.pid}.sock"))
        if not displays or not ipc:
            return False
        self.display = os.path.basename(displays[0])
        self.ipc_socket = ipc[0]
        return True

    def _runtime_dir_for_clients(self, sway_uid):
        """The XDG_RUNTIME_DIR the test's clients get: sway's own, or, when
        sway runs as another user, one of the test's own user with a link to
        sway's socket (Qt warns about a runtime folder of another user)."""
        if sway_uid == os.geteuid():
            return self._runtime_dir
        folder = tempfile.mkdtemp(prefix="roomplan-wl-")
        os.symlink(os.path.join(self._runtime_dir, self.display), os.path.join(folder, self.display))
        return folder

    def _output_ready(self):
        self._alive_or_fail()
        result = subprocess.run(["swaymsg", "--raw", "-t", "get_outputs"], env=self._tool_env(),
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            return False
        outputs = [o for o in json.loads(result.stdout) if o.get("active")]
        return len(outputs) == 1 and (outputs[0]["rect"]["width"], outputs[0]["rect"]["height"]) == self.output_size

    def stop(self):
        """Ends sway, by force if it does not go, and removes its folders."""
        if self._pointer:
            self._pointer.close()
            self._pointer = None
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=STOP_TIMEOUT)
        for folder in {self._runtime_dir, self._client_dir} - {None}:
            shutil.rmtree(folder, ignore_errors=True)

    def _alive_or_fail(self):
        if self.process.poll() is not None:
            raise AssertionError(f"sway ended (exit code {self.process.returncode}){self._log_note()}")
        return True

    def _log_note(self):
        try:
            with open(self.log_path, "rb") as f:
                text = f.read().decode("utf-8", "replace").strip()
        except OSError:
            return ""
        return f"\n--- sway's log, the end ---\n{text[-3000:]}" if text else ""

    # ---------------------------------------------------------------- clients

    def client_environment(self):
        """What a client needs to find the session, and nothing else of it."""
        env = {"XDG_RUNTIME_DIR": self._client_dir, "WAYLAND_DISPLAY": self.display}
        if self.x_display:
            env["DISPLAY"] = self.x_display
        return env

    def _tool_env(self):
        env = {k: v for k, v in os.environ.items() if k not in SESSION_VARIABLES}
        env["SWAYSOCK"] = self.ipc_socket
        if self._client_dir:
            env.update(self.client_environment())
        return env

    def tool(self, *args, timeout=30.0, text=True):
        """Runs a tool as a client of the session and returns its output."""
        result = subprocess.run(args, env=self._tool_env(), capture_output=True, text=text, timeout=timeout)
        if result.returncode != 0:
            error = result.stderr if text else result.stderr.decode("utf-8", "replace")
            raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {error.strip()}{self._log_note()}")
        return result.stdout

    def views(self):
        """Every window on the session, as sway's tree nodes."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.tool("swaymsg", "--raw", "-t", "get_tree")))
        return found

    def screenshot(self):
        """The whole output as an RGB image. The headless output draws the
        pointer's picture into it, wherever the pointer stands."""
        return Image.open(BytesIO(self.tool("grim", "-t", "ppm", "-", text=False))).convert("RGB")

    def keys(self, *wtype_arguments):
        """Sends keys through a new virtual keyboard: wtype's arguments."""
        self.tool("wtype", "-s", str(NEW_KEYBOARD_DELAY_MS), *map(str, wtype_arguments))

    def close_request(self, pid, title):
        """Asks a window to close, as a title bar's close box would."""
        self.tool("swaymsg", f'[pid={pid} title="^{title}$"] kill')

    @property
    def has_pointer(self):
        return self._pointer is not None

    @property
    def pointer(self):
        """The session's one pointer, made on first use."""
        if not self._pointer:
            self._pointer = VirtualPointer(os.path.join(self._runtime_dir, self.display), self.output_size)
        return self._pointer

    def park_pointer(self):
        """Moves the pointer to the output's bottom-right corner, where the
        floating windows do not reach and its picture covers nothing."""
        self.pointer.move_to(self.output_size[0] - 2, self.output_size[1] - 2)


class Toplevel:
    """A window of the program as sway sees it, known by sway's id for it."""

    def __init__(self, session, node):
        self.session = session
        self.id = node["id"]
        self.pid = node["pid"]
        self.node = node

    def __repr__(self):
        return f"Toplevel({self.id} {self.node.get('name')!r})"

    def refresh(self):
        """Reads the window's node again; None once the window is gone."""
        for node in self.session.views():
            if node["id"] == self.id:
                self.node = node
                return node
        return None

    def exists(self):
        return self.refresh() is not None

    def title(self):
        return self.node.get("name")

    def focused(self):
        node = self.refresh()
        return bool(node and node.get("focused"))

    def client_rect(self):
        """The window's content, without sway's title bar and borders, in
        output coordinates."""
        node = self.refresh()
        if node is None:
            raise AssertionError(f"{self!r} is gone")
        outer, inner = node["rect"], node["window_rect"]
        return Rect(outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"])

    def wait_settled(self, timeout=WINDOW_TIMEOUT):
        """Waits until the window has keyboard focus and its place stops
        changing (sway may place and size a new window more than once)."""
        readings = []

        def stable():
            if not self.focused():
                readings.clear()
                return False
            readings.append(self.client_rect())
            return len(readings) >= 3 and readings[-1] == readings[-2] == readings[-3]
        poll(stable, timeout, lambda: f"{self!r} to take the focus and settle (last: {readings[-3:]})", interval=0.1)
        return readings[-1]


class WaylandProgram(harness.Program):
    """One run of the program in the Wayland session."""

    def __init__(self, session, workdir, **options):
        super().__init__(workdir, **options)
        self.session = session

    def environment(self):
        env = {k: v for k, v in os.environ.items()
               if k not in harness.QT_VARIABLES_TO_DROP and k not in SESSION_VARIABLES}
        env.update(self.session.client_environment())
        # Checked for leaks at exit, as in the leak test under X.
        env.update(harness.leak_checking(os.environ.get("ASAN_OPTIONS")))
        return env

    def park_pointer(self):
        if self.session.has_pointer:
            self.session.park_pointer()

    # ---------------------------------------------------------------- windows

    def windows(self, title=None):
        return [Toplevel(self.session, node) for node in self.session.views()
                if node["pid"] == self.process.pid and (title is None or node.get("name") == title)]

    def wait_window_gone(self, window, timeout=WINDOW_TIMEOUT):
        poll(lambda: not window.exists(), timeout, f"{window!r} to close")

    def activate(self, window=None):
        """Waits for the window (default: the main window) to have the keys:
        the compositor gives it them, the program cannot take them."""
        window = window or self.main_window
        poll(window.focused, WINDOW_TIMEOUT, f"{window!r} to have the keyboard focus")

    # ---------------------------------------------------------------- input

    def key(self, *keys):
        """Presses keys (xkb names: space, Return, Tab) one after another."""
        arguments = []
        for key in keys:
            arguments += ["-k", key]
        self.session.keys(*arguments)

    def type_text(self, text):
        self.session.keys("--", text)

    def client_to_screen(self, x, y, window=None):
        client = (window or self.main_window).client_rect()
        return client.x + x, client.y + y

    def move_client(self, x, y, window=None):
        self.session.pointer.move_to(*self.client_to_screen(x, y, window))

    def click_client(self, x, y, button=1, window=None, repeat=1):
        """Clicks the left button at a point of a window's client area, then
        takes the pointer away again."""
        if button != 1 or repeat != 1:
            raise NotImplementedError("only single left clicks")
        self.move_client(x, y, window)
        self.session.pointer.press()
        self.session.pointer.release()
        self.park_pointer()

    def press_client(self, x, y, button=1):
        if button != 1:
            raise NotImplementedError("only the left button")
        self.move_client(x, y)
        self._held_buttons.add(button)
        self.session.pointer.press()

    def release_button(self, button=1):
        self.session.pointer.release()
        self._held_buttons.discard(button)

    def drag_client(self, start, path, release_at=None, steps=6, pause=None):
        """Presses the left button at `start`, moves through the points of
        `path` in small steps, releases at the last one, and takes the
        pointer away. Points are in main-window client coordinates."""
        if release_at is not None:
            raise NotImplementedError("releases at the path's end")
        points = [self.client_to_screen(*start)] + [self.client_to_screen(*p) for p in path]
        self.press_client(*start)
        for x, y in harness.stepped_path(points, steps):
            self.session.pointer.move_to(x, y)
        self.release_button()
        self.park_pointer()

    def wait_pointer_seen(self, button_rect):
        """Waits until the program follows the session's pointer.

        A new pointer device reaches the program only once it has asked the
        seat for it, so the pointer is held over a button until the button
        lights up; its left part is compared, which the pointer's own
        picture, drawn right of and below its tip, does not cover."""
        self.session.park_pointer()
        compared = Rect(button_rect.x + 2, button_rect.y + 2, button_rect.width // 2, button_rect.height - 4)
        unlit = self.screenshot_client().crop(compared.box()).tobytes()
        tip = (button_rect.right - 6, button_rect.bottom - 6)
        nudge = [0]

        def lit():
            # A pointer that stands still tells a late listener nothing: move it a little.
            nudge[0] ^= 1
            self.move_client(tip[0] - nudge[0], tip[1])
            return self.screenshot_client(settle=False).crop(compared.box()).tobytes() != unlit
        poll(lit, WINDOW_TIMEOUT, f"the program to follow the pointer over the button at {button_rect}", interval=0.2)
        self.session.park_pointer()

    # ---------------------------------------------------------------- pictures

    def screenshot_client(self, window=None, settle=True):
        """The client area of a window (default: main window) as an RGB image;
        with `settle`, once two screenshots in a row agree."""
        window = window or self.main_window
        last = [None]

        def steady():
            shot = self.session.screenshot().crop(window.client_rect().box())
            same = last[0] is not None and shot.tobytes() == last[0].tobytes()
            last[0] = shot
            return shot if same or not settle else None
        return poll(steady, WINDOW_TIMEOUT, "the window's picture to stop changing", interval=0.1)


class WaylandTestCase(harness.SessionTestCase):
    """A test case with a Wayland session of its own for each test, ended
    with the test whatever happens; `floating` and `xwayland` as for Sway."""

    floating = True
    xwayland = False

    @classmethod
    def check_environment(cls, accessibility_bus=False):
        if accessibility_bus:
            raise RuntimeError("the Wayland tests read no accessible texts")
        harness.require_program_files()
        require_tools()

    def make_session(self):
        return Sway(self.workdir, floating=self.floating, xwayland=self.xwayland)

    def make_program(self, folder, **options):
        return WaylandProgram(self.session, folder, **options)
