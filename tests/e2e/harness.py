"""Runs the real roomplan program on an X display and drives it the way a
person would (see x11.py for the display side). Each test gets an X server
and a window manager of its own (x11_session.py), so that tests run side by
side and nothing one of them does to its display reaches another.

Each program run gets a fresh folder holding a link to the binary and the
marker bitmap, so the layout file it reads and writes (roomplan.ini beside
the binary) belongs to that run alone.

A missing X server, window manager or tool is an error, never a skip:
scripts/install-deps --test installs them.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from accessibility import AccessibilityBus, missing_requirements
import x11_session
from x11 import (START_TIMEOUT, WINDOW_TIMEOUT, Extents, Rect, Window, background_colour,
                 click_screen, grab_screen, map_keys_for, park_pointer, poll, require_tools,
                 run_tool, stepped_path, xdotool)

# Tests import only this module; these come from x11 for them.
__all__ = ["Extents", "Rect", "Window", "Program", "ProgramTestCase", "background_colour",
           "click_screen", "grab_screen", "poll", "require_environment", "stepped_path"]

EXIT_TIMEOUT = 30.0

LEAK_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


def leak_checking(asan_options=None):
    """The environment under which a program built with LeakSanitizer checks
    for leaks at exit, and ends with a non-zero code on one (a plain build
    ignores it). Allocations get whole stacks (the slow unwinder): Qt's
    libraries have no frame pointers, and a leak must be told apart, and
    suppressed, by the frames that made it, not by the one or two frames the
    fast unwinder finds."""
    options = [asan_options, "detect_leaks=1", "fast_unwind_on_malloc=0"]
    return {"ASAN_OPTIONS": ":".join(filter(None, options)),
            "LSAN_OPTIONS": f"suppressions={LEAK_SUPPRESSIONS}:print_suppressions=0"}


# The first line of an AddressSanitizer or UndefinedBehaviorSanitizer report.
SANITIZER_REPORT = re.compile(r"^(==\d+==ERROR: \w+Sanitizer|.*: runtime error: )", re.M)

# A failed assert() or Q_ASSERT, as glibc and Qt print them.
ASSERTION = re.compile(r"^.*(Assertion .* failed|ASSERT: ).*$", re.M)

# Lines that tell of a fault even where the program went on and ended with
# code 0, so that a run that printed one fails however it ended. Each is a
# regular expression that may match anywhere in a line, as Qt's messages
# may come after a prefix of the program's message pattern.
#
# Qt's warnings of a lock or a wait condition that went wrong, as Qt 6.4
# prints them (qtbase's src/corelib/thread: qmutex.cpp, qreadwritelock.cpp,
# and qwaitcondition_unix.cpp, whose warnings read "QWaitCondition: ..." or
# "QWaitCondition::wakeOne(): mutex lock failure (...)" and the like). A
# window deleted while Qt's Wayland frame-event thread still holds the
# window's mutex prints the first; the program may crash after it, or go on
# with freed memory and end with 0.
LOCK_WARNINGS = (
    r"QMutex: destroying locked mutex",
    r"QReadWriteLock: destroying locked QReadWriteLock",
    r"QReadWriteLock::unlock: unlocking from a thread that did not lock",
    r"QWaitCondition(::\w+\(\))?: ",
)
# Errors of the Wayland connection: a protocol error that the compositor
# sent, as libwayland's client prints it at the start of a line
# ("xdg_surface@12: error 3: ..."; "[destroyed object]: error ..." for an
# object that is gone), a request that libwayland could not send, Qt's
# Wayland client's last words before it ends the program
# (qwaylanddisplay.cpp: "The Wayland connection broke. Did the Wayland
# compositor die?", "... experienced a fatal error: ..."), and libwayland's
# server side, in the compositor's log, as it drops a client that broke the
# protocol ("error in client communication (pid 1234)").
WAYLAND_ERRORS = (
    r"^(\w+@\d+|\[destroyed object\]): error \d+: ",
    r"Error (sending|marshalling) request: ",
    r"The Wayland connection (broke|experienced a fatal error)",
    r"error in client communication",
)
# One pattern for the whole line; a "^" above anchors its text at the
# line's start.
LOCK_OR_WAYLAND_ERROR = re.compile("^.*(" + "|".join(LOCK_WARNINGS + WAYLAND_ERRORS) + ").*$", re.M)


def line_of(text, pattern):
    """The whole first line of `text` in which `pattern` matches, stripped,
    or None."""
    match = pattern.search(text)
    if not match:
        return None
    start = text.rfind("\n", 0, match.start()) + 1
    end = text.find("\n", match.start())
    return text[start:end if end >= 0 else len(text)].strip()

# Variables that would move the program off X or change its pixel geometry.
QT_VARIABLES_TO_DROP = (
    "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_FONT_DPI", "QT_WAYLAND_DECORATION", "WAYLAND_DISPLAY",
)

_environment_checked = False


def require_environment(accessibility_bus=False):
    """Fails loudly unless the program under test and the tools that drive it
    are there, and with `accessibility_bus`, what a run with a screen
    reader's view needs."""
    global _environment_checked
    if accessibility_bus:
        missing = missing_requirements()
        if missing:
            raise RuntimeError(f"missing for reading accessible texts: {', '.join(missing)} "
                               "(scripts/install-deps --test)")
    if _environment_checked:
        return
    require_program_files()
    require_tools(x11_session.TOOLS)
    _environment_checked = True


def require_program_files():
    """Fails loudly unless the program under test and its bitmap are named."""
    for name in ("ROOMPLAN_BIN", "ROOMPLAN_BITMAP"):
        path = os.environ.get(name)
        if not path or not os.path.isfile(path):
            raise RuntimeError(f"{name} must name an existing file, got {path!r}")


def where_it_waits(pid):
    """What a process that should have ended is doing: each thread's state
    and the kernel function it sleeps in, and with gdb at hand the stack of
    every thread, so that a program that hangs can be told from one that was
    never asked to end."""
    lines = ["--- the program's threads (state, where the kernel has it wait) ---"]
    tasks = f"/proc/{pid}/task"
    for tid in sorted(os.listdir(tasks) if os.path.isdir(tasks) else [], key=int):
        def read(name):
            try:
                with open(f"{tasks}/{tid}/{name}") as f:
                    return f.read().strip()
            except OSError:
                return "?"
        state = read("stat").rsplit(")", 1)[-1].split()[:1]
        lines.append(f"{tid} {read('comm')}: {' '.join(state)} {read('wchan')}")
    if shutil.which("gdb"):
        try:
            out = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt 30"],
                                 capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
            stacks = out.stdout + out.stderr
        except subprocess.TimeoutExpired:
            stacks = "gdb did not finish within 60 s"
        lines += ["--- their stacks (gdb) ---", *[l for l in stacks.splitlines() if l.startswith(("#", "Thread"))]]
    return "\n".join(lines)


class Program:
    """One run of the program in a folder of its own, or in the folder of an
    earlier run, whose layout file it then finds.

    With `accessibility`, the run registers its widgets on a private
    accessibility bus, from which the test reads the texts a screen reader
    would read (see accessibility.py)."""

    def __init__(self, workdir, binary=None, bitmap=None, with_bitmap=True, accessibility=False):
        self.workdir = workdir
        os.makedirs(workdir, exist_ok=True)
        self.binary = os.path.join(workdir, "roomplan")
        _link_or_copy(binary or os.environ["ROOMPLAN_BIN"], self.binary)
        if with_bitmap:
            _link_or_copy(bitmap or os.environ["ROOMPLAN_BITMAP"], os.path.join(workdir, "AddPc.bmp"))
        self.layout_path = os.path.join(workdir, "roomplan.ini")
        self.process = None
        self.main_window = None
        self.exit_code = None
        self._stdout = self._stderr = None
        self._accessibility = accessibility
        self._accessibility_bus = None
        self._held_buttons = set()
        # What a test may change about how the program is started.
        self.arguments = []
        self.cwd = None
        self.extra_env = {}

    # ---------------------------------------------------------------- lifetime

    def start(self):
        """Starts the program and waits for its main window, titled Form1."""
        self.park_pointer()
        self.launch(self.environment())
        # Starting may be slow; once a window shows, the main window is there.
        poll(lambda: self._alive_or_fail("a window") and self.windows(), START_TIMEOUT,
             "the program's first window")
        self.main_window = self.wait_window("Form1")
        self.main_window.wait_settled()
        return self

    def park_pointer(self):
        """Takes the pointer away from where the program's windows show, so
        no hover highlight shows in a screenshot."""
        park_pointer()

    def environment(self):
        """The program's environment: the test's own, on the X display."""
        env = {k: v for k, v in os.environ.items() if k not in QT_VARIABLES_TO_DROP}
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def launch(self, env):
        """Starts the program's process with `env` and what the test adds to it."""
        env = {**env, **self.extra_env}
        if self._accessibility:
            self._accessibility_bus = AccessibilityBus(self.workdir)
            env.update(self._accessibility_bus.start())
        # A later run in the same folder adds to what the earlier ones printed.
        self._stdout = open(os.path.join(self.workdir, "stdout.txt"), "ab")
        self._stderr = open(os.path.join(self.workdir, "stderr.txt"), "ab")
        self.process = subprocess.Popen([self.binary, *self.arguments], cwd=self.cwd or self.workdir, env=env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=self._stdout, stderr=self._stderr,
                                        preexec_fn=die_with_parent)

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """Waits for the program to end and returns its exit code."""
        try:
            self.exit_code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout:.0f} s{self._output_note()}"
                                 f"\n{self._focus_note()}\n{where_it_waits(self.process.pid)}")
        return self.exit_code

    def stop(self):
        """Ends the program if it still runs: politely first, then by force.
        A button that a failed test left held is let go, so that it does not
        reach into the next test."""
        for button in sorted(self._held_buttons):
            self.release_button(button)
        if self.running:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        for f in (self._stdout, self._stderr):
            if f:
                f.close()
        if self._accessibility_bus:
            self._accessibility_bus.stop()
            self._accessibility_bus = None

    def output(self):
        """What the program printed so far, standard output and error."""
        parts = []
        for name in ("stdout.txt", "stderr.txt"):
            path = os.path.join(self.workdir, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    parts.append(f.read().decode("utf-8", "replace"))
        return "".join(parts)

    def _focus_note(self):
        """Where the X server sends the keys and which window the window
        manager calls active: a key binding of the window manager acts on
        the active window, and reaches nobody while the focus is None."""
        focus = run_tool("xdotool", "getwindowfocus", "-f", check=False).strip() or "none"
        active = run_tool("xdotool", "getactivewindow", check=False).strip() or "none"
        main = self.main_window.id if self.main_window else "not shown"
        return f"--- keyboard focus: {focus}; active window: {active}; main window: {main} ---"

    def _output_note(self):
        text = self.output().strip()
        return f"\n--- program output ---\n{text}" if text else ""

    # ---------------------------------------------------------------- windows

    def windows(self, title=None):
        """The program's visible top-level windows, optionally with this exact title."""
        args = ["search", "--all", "--onlyvisible", "--pid", str(self.process.pid)]
        if title is not None:
            args += ["--name", "^" + re.escape(title) + "$"]
        out = run_tool("xdotool", *args, check=False)
        found = [Window(int(line)) for line in out.split()]
        # xdotool's --name is a regular expression on either name property; keep exact titles.
        return [w for w in found if title is None or w.title() == title]

    def wait_window(self, title, timeout=WINDOW_TIMEOUT):
        """Waits for a visible window of the program with exactly this title."""
        def found():
            self._alive_or_fail(repr(title))
            windows = self.windows(title)
            return windows[0] if windows else None
        return poll(found, timeout, lambda: f"a window titled {title!r} "
                    f"(visible: {[w.title() for w in self.windows()] if self.running else 'none'})")

    def _alive_or_fail(self, awaited):
        if not self.running:
            raise AssertionError(f"the program ended (exit code {self.process.returncode}) "
                                 f"before showing {awaited}{self._output_note()}")
        return True

    def wait_window_gone(self, window, timeout=WINDOW_TIMEOUT):
        poll(lambda: not window.exists() or not window.viewable(), timeout, f"{window!r} to close")

    @property
    def accessible(self):
        """Whether the run shows what a screen reader reads (`accessibility`)."""
        return self._accessibility

    def accessible_window(self, title, timeout=WINDOW_TIMEOUT):
        """What a screen reader sees of the program's window with this title
        (an accessibility.Node); needs a run started with `accessibility`."""
        if not self._accessibility_bus:
            raise RuntimeError("the program was started without accessibility")
        return self._accessibility_bus.wait_window(self.process.pid, title, timeout)

    def activate(self, window=None):
        """Gives a window (default: the main window) the keyboard focus."""
        window = window or self.main_window
        attempts = [0]

        def active():
            out = run_tool("xdotool", "getactivewindow", check=False).strip()
            if out == str(window.id):
                return True
            if attempts[0] % 20 == 0:
                run_tool("xdotool", "windowactivate", str(window.id), check=False)
            attempts[0] += 1
            return False
        poll(active, WINDOW_TIMEOUT, f"{window!r} to become active")

    # ---------------------------------------------------------------- input

    def client_to_screen(self, x, y, window=None):
        client = (window or self.main_window).client_rect()
        return client.x + x, client.y + y

    def move_client(self, x, y, window=None):
        xdotool("mousemove", *self.client_to_screen(x, y, window))

    def click_client(self, x, y, button=1, window=None, repeat=1):
        """Clicks at a point in the client area of a window (default: main
        window); `repeat`: see click_screen."""
        sx, sy = self.client_to_screen(x, y, window)
        click_screen(sx, sy, button, repeat)

    def press_client(self, x, y, button=1):
        """Moves to a point of the main window's client area and presses a
        button there, keeping it held."""
        self._held_buttons.add(button)
        xdotool("mousemove", *self.client_to_screen(x, y), "sleep", 0.1, "mousedown", button, "sleep", 0.1)

    def release_button(self, button=1):
        """Lets go of a held button wherever the pointer is."""
        xdotool("mouseup", button, "sleep", 0.1)
        self._held_buttons.discard(button)

    def drag_client(self, start, path, release_at=None, steps=6, pause=0.02):
        """Presses the left button at `start`, moves through every point of
        `path` in small steps, and releases at `release_at` (default: the last
        point). Points are in main-window client coordinates; `release_at` may
        also be ("screen", x, y) to let go anywhere, outside the window too."""
        origin = self.main_window.client_rect()
        to_screen = lambda p: (origin.x + p[0], origin.y + p[1])
        points = [to_screen(start)] + [to_screen(p) for p in path]
        if release_at is not None:
            points.append(release_at[1:] if release_at[0] == "screen" else to_screen(release_at))
        commands = ["mousemove", *points[0], "sleep", pause * 5, "mousedown", 1, "sleep", pause * 5]
        for x, y in stepped_path(points, steps):
            commands += ["mousemove", round(x), round(y), "sleep", pause]
        commands += ["sleep", pause * 5, "mouseup", 1, "sleep", pause * 5]
        xdotool(*commands, timeout=60)

    def key(self, *keys):
        """Presses key combinations (xdotool names: Return, Tab, alt+F4) in the
        active window."""
        xdotool("key", "--clearmodifiers", "--delay", 50, *keys)

    def type_text(self, text):
        """Types text into the active window, one key after another."""
        map_keys_for(text)
        xdotool("type", "--clearmodifiers", "--delay", 40, "--", text)

    # ---------------------------------------------------------------- pictures

    def screenshot_client(self, window=None, settle=True):
        """The client area of a window (default: main window) as an RGB image.

        With `settle`, waits until two screenshots in a row agree, so that a
        picture is not taken while the program is still painting."""
        rect = (window or self.main_window).client_rect()
        last = [None]

        def steady():
            shot = grab_screen().crop(rect.box())
            same = last[0] is not None and shot.tobytes() == last[0].tobytes()
            last[0] = shot
            return shot if same or not settle else None
        return poll(steady, WINDOW_TIMEOUT, "the window's picture to stop changing", interval=0.1)

    def pixel(self, x, y, window=None):
        """The colour at a point of a window's client area, as (r, g, b)."""
        return self.screenshot_client(window, settle=False).getpixel((x, y))

    # ---------------------------------------------------------------- files

    def layout_file_text(self):
        """The layout file as text, or None when the program has not written one."""
        if not os.path.exists(self.layout_path):
            return None
        with open(self.layout_path, "rb") as f:
            return f.read().decode("latin-1")

    def write_layout_file(self, text):
        """Puts a layout file in place, for a run that reads one at start-up."""
        with open(self.layout_path, "wb") as f:
            f.write(text.encode("latin-1"))


def die_with_parent():
    """Runs in the child before exec: if the test is killed (ctest's timeout),
    the process goes too instead of staying on its display."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGKILL)


def _restore_variable(name, value):
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value


def _link_or_copy(source, target):
    if os.path.exists(target) and os.path.samefile(source, target):
        return  # a later run in the folder of an earlier one
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


class ProgramTestCase(unittest.TestCase):
    """A test case that starts programs in fresh folders and cleans up after them.

    Each test runs on an X display of its own with `window_manager` on it
    (x11_session.XSession), started before the test and ended after it;
    DISPLAY names it while the test runs. At the end of each test a
    screenshot of the screen is saved into the test's folder; the folder is
    removed when the test passes and kept, with its path printed, when it
    fails, with the X server's and window manager's logs."""

    window_manager = x11_session.OPENBOX

    @classmethod
    def setUpClass(cls):
        cls.check_environment()

    @classmethod
    def check_environment(cls, accessibility_bus=False):
        """Fails loudly unless what the tests need is there."""
        require_environment(accessibility_bus=accessibility_bus)

    def make_program(self, folder, **options):
        """The run of the program that start_program starts; Program's options."""
        return Program(folder, **options)

    def start_display(self):
        """Starts the display this test's programs show on and returns it
        (an object with environment() and stop()), or None for a test case
        that brings a session of another kind itself."""
        return x11_session.XSession(self.workdir, self.window_manager).start()

    def setUp(self):
        name = self.id().rsplit(".", 2)[-2:]
        self.workdir = tempfile.mkdtemp(prefix=f"roomplan-e2e-{'.'.join(name)}-")
        self.programs = []
        display = self.start_display()
        if display is not None:
            # Cleanups run after tearDown, which still takes a screenshot.
            self.addCleanup(display.stop)
            self._use_environment(display.environment())

    def _use_environment(self, variables):
        """Sets these variables for the rest of the test; the tools the test
        runs, and the programs it starts, inherit them."""
        for name, value in variables.items():
            self.addCleanup(_restore_variable, name, os.environ.get(name))
            os.environ[name] = value

    def start_program(self, with_bitmap=True, layout=None, folder_of=None, accessibility=False,
                      arguments=(), extra_env=None):
        """Starts a run of the program in a new sub-folder, or with `folder_of`
        in the folder of that earlier run; `layout` is the text of a layout
        file to put beside it first. `accessibility`: see Program. `arguments`
        go on its command line, `extra_env` into its environment."""
        self.check_environment(accessibility_bus=accessibility)
        folder = folder_of.workdir if folder_of else os.path.join(self.workdir, f"run{len(self.programs) + 1}")
        program = self.make_program(folder, with_bitmap=with_bitmap, accessibility=accessibility)
        program.arguments = list(arguments)
        program.extra_env = dict(extra_env or {})
        self.programs.append(program)
        if layout is not None:
            program.write_layout_file(layout)
        return program.start()

    def start_installed_program(self, prefix, cwd):
        """Starts the program installed under `prefix` through its link in
        bin/, from the folder `cwd`."""
        require_environment()
        folder = os.path.join(prefix, "lib", "roomplan")
        program = Program(folder, binary=os.path.join(folder, "roomplan"), bitmap=os.path.join(folder, "AddPc.bmp"))
        program.binary = os.path.join(prefix, "bin", "roomplan")
        program.cwd = cwd
        self.programs.append(program)
        return program.start()

    def save_screenshot(self, name):
        path = os.path.join(self.workdir, f"{name}.png")
        grab_screen().save(path)
        return path

    def tearDown(self):
        try:
            self.save_screenshot("screen-at-end")
        finally:
            for program in self.programs:
                program.stop()
        # A sanitizer build reports some faults and goes on, so the test's own
        # checks may all have passed.
        for program in self.programs:
            report = SANITIZER_REPORT.search(program.output())
            if report:
                self.fail(f"the program's sanitizer reported a fault:\n{program.output()[report.start():][:4000]}")

    def run(self, result=None):
        result = result or self.defaultTestResult()
        problems_before = len(result.failures) + len(result.errors)
        super().run(result)
        if not hasattr(self, "workdir"):
            return result
        if len(result.failures) + len(result.errors) > problems_before:
            print(f"\nkept for inspection: {self.workdir}", file=sys.stderr)
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)
        return result


class SessionTestCase(ProgramTestCase):
    """A test case whose programs show in a session that it starts itself
    for each test (a Wayland compositor), ended with the test whatever
    happens; no X display of its own is started for it."""

    def make_session(self):
        """The session for this test, not yet started."""
        raise NotImplementedError

    def start_display(self):
        return None  # the session comes from make_session, started in setUp

    def setUp(self):
        super().setUp()
        self.session = self.make_session()
        try:
            self.session.start()
        except BaseException:
            self.session.stop()
            raise

    def save_screenshot(self, name):
        path = os.path.join(self.workdir, f"{name}.png")
        self.session.screenshot().save(path)
        return path

    def tearDown(self):
        try:
            super().tearDown()
        finally:
            self.session.stop()
