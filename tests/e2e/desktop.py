"""What the harnesses of the desktops' own compositors (mutter.py, ...) share:
a session of its own for each test, made in the same steps whatever the
compositor.

1. A runtime folder (XDG_RUNTIME_DIR, also the session's HOME) and a private
   session bus, which activates nothing, for the compositor and its helpers.
2. The compositor, headless, with one output of a known size.
3. The accessibility bus (accessibility.py), started by the program's run
   before the program itself: the program registers its windows there, and
   the test reads their titles, sizes and texts from it.
4. The program, with only WAYLAND_DISPLAY and XDG_RUNTIME_DIR to find the
   session.

Such a compositor says nothing about where it puts a window (on Wayland
every window reports (0, 0) as its place), so a window is found on a
screenshot: the main window, alone on the desktop, is where the picture
differs from the desktop's own picture taken before the program started.

A missing tool is an error, never a skip: the test runner installs them all.
"""

import os
import shutil
import signal
import subprocess
import tempfile

from PIL import Image, ImageChops

import harness
from accessibility import BUS_CONFIG
from harness import Rect, poll
import keysyms

STOP_TIMEOUT = 10.0
# A mark in a title bar (a button's symbol) stands out from the bar by this
# much in brightness; columns farther apart than MARK_GAP are two marks.
MARK_CONTRAST = 40
MARK_GAP = 3
FRAME_OUTLINE = 3  # how far in from its edge a frame may draw its outline
# Colour channels that differ by less than this are the same picture: a
# desktop's gradient comes out a little differently from frame to frame.
SAME_COLOUR = 24

# Variables that would lead a client to another display or session, or tell
# it of the desktop that the tests run from: Qt takes the name of the
# desktop from XDG_CURRENT_DESKTOP, else from KDE_FULL_SESSION,
# GNOME_DESKTOP_SESSION_ID or DESKTOP_SESSION, and Qt 6.8 draws another
# title bar where that name is GNOME (mutter.py).
SESSION_VARIABLES = ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR",
                     "SWAYSOCK", "I3SOCK", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION",
                     "DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_REMOTE", "HOME")


def require_tools(tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise RuntimeError(f"missing for the desktop session: {', '.join(missing)} (scripts/install-deps --test)")


def differs(picture, reference, ignored=None):
    """The box (left, top, right, lower) of where two pictures differ, or
    None; a difference inside `ignored` (a Rect) does not count."""
    mask = ImageChops.difference(picture, reference).convert("L").point(lambda v: 255 if v > SAME_COLOUR else 0)
    if ignored:
        mask.paste(0, ignored.box())
    return mask.getbbox()


class Session:
    """A headless compositor with its private bus and runtime folder.

    Subclasses start the compositor (start_compositor) and give the input
    and the screenshots (move_to, press, release, key_event, screenshot)."""

    name = "compositor"
    tools = ()
    output_size = (1280, 1024)
    # Where the screen may change without a window (the pointer's parking place).
    ignored_area = None
    # Screen coordinates (of windows, the pointer) to a logical pixel, the
    # unit of what the accessibility bus tells.
    screen_scale = 1

    def __init__(self, log_folder, scale=1):
        self.log_folder = log_folder
        self.scale = scale  # device pixels to a logical pixel on the output
        self.runtime_dir = None
        self.display = None
        self.bus_address = None
        self._processes = []  # (name, process), in the order they started
        self._bus_stdout = None
        self.desktop_picture = None

    # ---------------------------------------------------------------- lifetime

    def start(self):
        require_tools(("dbus-daemon",) + tuple(self.tools))
        # Short, since a socket's path must fit in 108 bytes.
        self.runtime_dir = tempfile.mkdtemp(prefix=f"roomplan-{self.name}-")
        self._start_bus()
        self.start_compositor()
        self.desktop_picture = self.screenshot()
        return self

    def _start_bus(self):
        config = os.path.join(self.runtime_dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG)
        process = self.spawn("session-bus", ["dbus-daemon", f"--config-file={config}", "--nofork",
                                             "--print-address=1"], stdout=subprocess.PIPE)
        self._bus_stdout = process.stdout
        self.bus_address = process.stdout.readline().decode().strip()
        if not self.bus_address:
            raise RuntimeError(f"dbus-daemon gave no address{self.log_note('session-bus')}")

    def session_environment(self):
        """The environment of the compositor and its helpers."""
        env = {k: v for k, v in os.environ.items()
               if k not in SESSION_VARIABLES and k not in harness.QT_VARIABLES_TO_DROP}
        env.update(XDG_RUNTIME_DIR=self.runtime_dir, HOME=self.runtime_dir,
                   # Settings are the schemas' defaults and are written nowhere.
                   GSETTINGS_BACKEND="memory")
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def spawn(self, name, args, env=None, stdout=None, **options):
        """Starts a process of the session, logging to <name>.log; it is
        ended with the session, the last started first."""
        log = open(os.path.join(self.log_folder, f"{name}.log"), "ab")
        try:
            process = subprocess.Popen(args, cwd=self.runtime_dir, env=env or self.session_environment(),
                                       stdin=subprocess.DEVNULL, stdout=stdout or log, stderr=log,
                                       preexec_fn=harness.die_with_parent, **options)
        finally:
            log.close()
        self._processes.append((name, process))
        return process

    def stop(self):
        """Ends the session's processes, the last started first, by force
        if they do not go, and removes its folder."""
        self.stop_clients()
        for _, process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=STOP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=STOP_TIMEOUT)
        self._processes.clear()
        if self._bus_stdout:
            self._bus_stdout.close()
            self._bus_stdout = None
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def stop_clients(self):
        """Ends what the harness itself keeps connected to the session."""

    def alive_or_fail(self):
        for name, process in self._processes:
            if process.poll() is not None:
                raise AssertionError(f"{name} ended (exit code {process.returncode}){self.log_note(name)}")
        return True

    def log_note(self, name=None):
        name = name or self.name
        try:
            with open(os.path.join(self.log_folder, f"{name}.log"), "rb") as f:
                text = f.read().decode("utf-8", "replace").strip()
        except OSError:
            return ""
        return f"\n--- {name}'s log, the end ---\n{text[-3000:]}" if text else ""

    def start_xvfb(self, width, height):
        """Starts an X display of this size for the session (the compositor
        shows in a window on it) and returns its name; Xvfb picks a free
        display number itself and tells it."""
        read_end, write_end = os.pipe()
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                            "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise AssertionError(f"Xvfb told no display number{self.log_note('xvfb')}")
        return f":{number}"

    def wait_socket(self, socket_name):
        path = os.path.join(self.runtime_dir, socket_name)
        poll(lambda: self.alive_or_fail() and os.path.exists(path), harness.START_TIMEOUT,
             lambda: f"{self.name}'s socket {path}{self.log_note()}")
        self.display = socket_name

    # ---------------------------------------------------------------- clients

    def client_environment(self):
        """What a client needs to find the session, and nothing else of it."""
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": self.display}

    # ---------------------------------------------------------------- windows

    def wait_desktop_empty(self):
        """Waits until no window shows on the screen any more."""
        poll(lambda: differs(self.screenshot(), self.desktop_picture, self.ignored_area) is None,
             harness.WINDOW_TIMEOUT,
             "the desktop to show no window")

    def find_frame(self, program, window):
        """Where a window of the program stands, frame included: here, for a
        frame that Qt draws itself (desktop.QtFrame)."""
        return self._frame_finder(program).find(self.screenshot(), self.desktop_picture, program, window)

    def window_settled(self, program, window):
        """A window has stood still at window.frame for a while."""
        self._frame_finder(program).settled(self.screenshot(), program, window)

    @staticmethod
    def _frame_finder(program):
        if program.frame_finder is None:
            program.frame_finder = QtFrame()
        return program.frame_finder

    # ---------------------------------------------------------------- input

    def keys(self, *names):
        """Presses and releases keys, one after another; a name may be a
        combination such as alt+F4 (xdotool's names)."""
        for name in names:
            parts = [keysyms.from_name(part) for part in name.split("+")]
            for keysym in parts:
                self.key_event(keysym, True)
            for keysym in reversed(parts):
                self.key_event(keysym, False)

    def type_text(self, text):
        for character in text:
            keysym = keysyms.from_character(character)
            self.key_event(keysym, True)
            self.key_event(keysym, False)

    def park_pointer(self):
        """Moves the pointer to the output's bottom-right corner, where no
        window of the tests reaches."""
        self.move_to(self.output_size[0] - 1, self.output_size[1] - 1)


class QtFrame:
    """Finds windows in the frame that Qt draws itself around each window
    where the compositor draws none: a title bar with the program's icon at
    its left and the same edges around every window of the program.

    The main window, shown first and alone, stands where the screen differs
    from the empty desktop; its title bar shows where the icon lies in the
    frame. Each dialog then shows where a second copy of that icon is: its
    own title bar's, over the main window too, where the frames are of one
    colour and show no edge."""

    ICON_AREA = 64  # how far right of the frame's corner the icon may reach

    def __init__(self):
        self.icon = None  # the icon as its title bar shows it
        self.icon_offset = None  # its top-left corner in the frame
        self.margins = None  # the frame's edges (left, top, right, bottom)
        self._key = None  # the icon's most frequent colour, and where it first is
        self._main_icon = None

    def find(self, shot, desktop_picture, program, window):
        if window.title() == "Form1" or program.main_window is None:
            box = differs(shot, desktop_picture, program.session.ignored_area)
            if not box:
                return None
            return Rect(box[0], box[1], box[2] - box[0], box[3] - box[1])
        if self.icon is None:
            raise AssertionError("a dialog looked for before the main window")
        return self._find_dialog(shot, window)

    def settled(self, shot, program, window):
        """Takes in the main window's frame once it has settled."""
        if window is program.main_window or program.main_window is None:
            self._learn(shot, window.frame, window.frame_margins())

    def _learn(self, shot, frame, margins):
        left, top, right, _ = margins
        box = (frame.x + left, frame.y + min(left, top), frame.x + min(self.ICON_AREA, frame.width - right),
               frame.y + top)
        if box[2] <= box[0] or box[3] <= box[1]:
            # The window stood still on the screen, but what stood there has
            # no room for a title bar beside the client area that the
            # accessibility bus tells.
            raise AssertionError(f"no title bar in the frame {frame}: its edges {margins} around the client "
                                 f"area of {frame.width - left - right} by {frame.height - top - margins[3]}")
        strip = shot.crop(box)
        background = harness.background_colour(strip)
        mask = ImageChops.difference(strip, Image.new("RGB", strip.size, background)).convert("L").point(
            lambda v: 255 if v else 0)
        box = mask.getbbox()
        if not box:
            raise AssertionError(f"no icon in the title bar of the frame {frame}")
        self.icon = strip.crop(box)
        self.icon_offset = (left + box[0], min(left, top) + box[1])
        self.margins = margins
        colours = [c for _, c in sorted(self.icon.getcolors(self.icon.width * self.icon.height), reverse=True)
                   if c != background]
        colour = colours[0]
        first = next((x, y) for y in range(self.icon.height) for x in range(self.icon.width)
                     if self.icon.getpixel((x, y)) == colour)
        self._key = colour, first
        self._main_icon = Rect(frame.x + self.icon_offset[0], frame.y + self.icon_offset[1],
                               self.icon.width, self.icon.height)

    def _find_dialog(self, shot, window):
        colour, first = self._key
        mask = ImageChops.difference(shot, Image.new("RGB", shot.size, colour)).convert("L").point(
            lambda v: 255 if v == 0 else 0)
        mask.paste(0, self._main_icon.box())
        box = mask.getbbox()
        if not box:
            return None
        # The first pixel of the key colour in reading order lies on the top
        # row of the box; the icon's own first such pixel tells where the
        # icon begins.
        row = mask.crop((box[0], box[1], box[2], box[1] + 1))
        x = box[0] + row.getbbox()[0]
        corner = (x - first[0], box[1] - first[1])
        if shot.crop((corner[0], corner[1], corner[0] + self.icon.width,
                      corner[1] + self.icon.height)).tobytes() != self.icon.tobytes():
            return None
        left, top, right, bottom = self.margins
        node = window.node()
        if node is None:
            return None
        width, height = node.extents[2], node.extents[3]
        return Rect(corner[0] - self.icon_offset[0], corner[1] - self.icon_offset[1],
                    width + left + right, height + top + bottom)


class Toplevel:
    """A window of the program: its title and client size as the
    accessibility bus tells them, its place as the screenshot shows it."""

    def __init__(self, program, title):
        self.program = program
        self.title_text = title
        self.frame = None  # where it was found on the screen, frame included
        self.client = None  # its client area, where the compositor tells it

    def __repr__(self):
        return f"Toplevel({self.title_text!r} at {self.frame})"

    def title(self):
        return self.title_text

    def node(self):
        app = self.program.accessible_application()
        return app.window(self.title_text) if app else None

    def exists(self):
        return self.node() is not None

    def client_size(self):
        """In screen coordinates."""
        node = self.node()
        if node is None:
            raise AssertionError(f"{self!r} is gone")
        scale = self.program.session.screen_scale
        return node.extents[2] * scale, node.extents[3] * scale

    def focused(self):
        node = self.node()
        return bool(node and "active" in node.states)

    def frame_margins(self):
        """How far the window's frame, drawn by Qt or by the compositor,
        reaches beyond the client area: (left, top, right, bottom).

        Where the compositor does not tell the client area, the side and
        bottom edges of a frame are taken as equally wide, and what is left
        of the height is the title bar."""
        if self.client is not None:
            c, f = self.client, self.frame
            return c.x - f.x, c.y - f.y, f.right - c.right, f.bottom - c.bottom
        width, height = self.client_size()
        side = (self.frame.width - width) // 2
        return side, self.frame.height - height - side, side, side

    def client_rect(self):
        if self.client is not None:
            return self.client
        left, top, _, _ = self.frame_margins()
        width, height = self.client_size()
        return Rect(self.frame.x + left, self.frame.y + top, width, height)

    def close_box(self):
        """The screen point of the frame's close box: the rightmost mark in
        the title bar, where every frame of these desktops puts it."""
        left, top, right, _ = self.frame_margins()
        f = self.frame
        # Without the frame's outline and its rounded corners.
        left, right = max(left, FRAME_OUTLINE), max(right, FRAME_OUTLINE)
        strip = self.program.session.screenshot().crop((f.x + left, f.y + FRAME_OUTLINE, f.right - right, f.y + top))
        background = harness.background_colour(strip)
        mask = ImageChops.difference(strip, Image.new("RGB", strip.size, background)).convert("L").point(
            lambda v: 255 if v > MARK_CONTRAST else 0)
        marked = [x for x in range(strip.width) if mask.crop((x, 0, x + 1, strip.height)).getbbox()]
        if not marked:
            raise AssertionError(f"nothing in the title bar of {self!r}")
        right_end = left_end = marked[-1]
        for x in reversed(marked):
            if left_end - x > MARK_GAP:
                break
            left_end = x
        rows = mask.crop((left_end, 0, right_end + 1, strip.height)).getbbox()
        return f.x + left + (left_end + right_end) // 2, f.y + FRAME_OUTLINE + (rows[1] + rows[3]) // 2

    def wait_settled(self, timeout=harness.WINDOW_TIMEOUT):
        """Waits until the window is found on the screen at the same place,
        and its client area has the same size, three times in a row."""
        readings = []

        def stable():
            frame = self.program.find_frame(self)
            node = self.node()
            readings.append((frame, node.extents[2:] if node else None))
            return frame and len(readings) >= 3 and readings[-1] == readings[-2] == readings[-3]
        poll(stable, timeout, lambda: f"{self!r} to show and settle (last: {readings[-3:]})", interval=0.1)
        self.frame = readings[-1][0]
        self.program.session.window_settled(self.program, self)
        return self.frame


class DesktopProgram(harness.Program):
    """One run of the program in the session; always with the accessibility
    bus, which names its windows."""

    def __init__(self, session, workdir, **options):
        options["accessibility"] = True
        super().__init__(workdir, **options)
        self.session = session
        self._toplevels = {}
        self.frame_finder = None  # what the session finds windows with

    def environment(self):
        env = {k: v for k, v in os.environ.items()
               if k not in harness.QT_VARIABLES_TO_DROP and k not in SESSION_VARIABLES}
        env.update(self.session.client_environment())
        env.update(harness.leak_checking(os.environ.get("ASAN_OPTIONS")))
        return env

    def park_pointer(self):
        self.session.park_pointer()

    # ---------------------------------------------------------------- windows

    def accessible_application(self):
        return self._accessibility_bus.application(self.process.pid) if self._accessibility_bus else None

    def windows(self, title=None):
        app = self.accessible_application()
        if not app:
            return []
        titles = [child.name for child in app.children if child.extents and child.extents[2] > 0]
        return [self._toplevels.setdefault(t, Toplevel(self, t)) for t in titles if title is None or t == title]

    def wait_window_gone(self, window, timeout=harness.WINDOW_TIMEOUT):
        poll(lambda: not window.exists(), timeout, f"{window!r} to close")

    def find_frame(self, window):
        """Where a window stands on the screen, frame included, or None
        while it is not to be seen."""
        return self.session.find_frame(self, window)

    def activate(self, window=None):
        """Waits for the window (default: the main window) to have the keys."""
        window = window or self.main_window
        poll(window.focused, harness.WINDOW_TIMEOUT, f"{window!r} to have the keyboard focus")

    # ---------------------------------------------------------------- input

    def key(self, *keys):
        self.session.keys(*keys)

    def type_text(self, text):
        self.session.type_text(text)

    def client_to_screen(self, x, y, window=None):
        """A point of a window's client area, in logical pixels, on the screen."""
        client = (window or self.main_window).client_rect()
        scale = self.session.screen_scale
        return client.x + x * scale, client.y + y * scale

    def move_client(self, x, y, window=None):
        self.session.move_to(*self.client_to_screen(x, y, window))

    def click_screen(self, x, y):
        self.session.move_to(x, y)
        self.session.press()
        self.session.release()
        self.park_pointer()

    def click_client(self, x, y, button=1, window=None, repeat=1):
        if button != 1 or repeat != 1:
            raise NotImplementedError("only single left clicks")
        self.click_screen(*self.client_to_screen(x, y, window))

    def press_client(self, x, y, button=1):
        if button != 1:
            raise NotImplementedError("only the left button")
        self.move_client(x, y)
        self._held_buttons.add(button)
        self.session.press()

    def release_button(self, button=1):
        self.session.release()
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
            self.session.move_to(x, y)
        self.release_button()
        self.park_pointer()

    # ---------------------------------------------------------------- pictures

    def screenshot_client(self, window=None, settle=True):
        window = window or self.main_window
        last = [None]

        def steady():
            shot = self.session.screenshot().crop(window.client_rect().box())
            same = last[0] is not None and shot.tobytes() == last[0].tobytes()
            last[0] = shot
            return shot if same or not settle else None
        return poll(steady, harness.WINDOW_TIMEOUT, "the window's picture to stop changing", interval=0.1)


class DesktopTestCase(harness.SessionTestCase):
    """A test case with a session of `session_class` of its own for each
    test, ended with the test whatever happens."""

    session_class = Session
    scale = 1  # the output's scale

    @classmethod
    def check_environment(cls, accessibility_bus=False):
        harness.require_program_files()
        from accessibility import missing_requirements
        missing = missing_requirements()
        if missing:
            raise RuntimeError(f"missing for reading accessible texts: {', '.join(missing)} "
                               "(scripts/install-deps --test)")
        require_tools(cls.session_class.tools)

    def make_session(self):
        return self.session_class(self.workdir, scale=self.scale)

    def make_program(self, folder, **options):
        return DesktopProgram(self.session, folder, **options)
