"""Runs many Wayland sessions of the real program, several at once, and
counts how each ended: every session is a compositor of its own (its own
runtime folder and socket), the program in it, and the work a user does in a
short sitting: a few Adds with the keys, a drag with the pointer, Save, Load
and Close.

A session ends as one of (classify below)
  ok         everything the user did showed as it should, exit code 0, and
             none of what follows was printed
  abort      the program died of a signal or printed a failed assertion
  sanitizer  AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer
             reported something
  failure    anything else: a warning of Qt's locks or a Wayland error
             (harness.LOCK_OR_WAYLAND_ERROR: "QMutex: destroying locked
             mutex", a protocol error) in the program's output or in the
             compositor's log, even where every step passed and the program
             ended with 0; a window that did not show, a wrong file, a
             non-zero exit code, a session that ran over its time

Each session runs in a child process of its own (`--one-session`), so that
one that hangs or dies takes nothing else with it. The folders of sessions
that did not end `ok` are kept under the report folder.

Usage (scripts/soak-wayland is the usual way in):
  soak_wayland.py --sessions N --parallel P --report-dir DIR [--adds K]
                  [--compositor sway|mutter] [--[no-]xwayland] [--session-timeout S]
with ROOMPLAN_BIN and ROOMPLAN_BITMAP naming the program under test.

Two compositors can hold the sessions. sway (wayland.py) can offer an X
display through Xwayland, as a desktop does, and the keys come from wtype,
the pointer from a virtual pointer of its own. By default it offers one
where the program's Qt is 6.4.3 or later, and none before: there the program
takes X11 through Xwayland whenever it can (vcl/window_system.cpp), and Qt's
Wayland client, in which a window's hiding can race the frame-event thread,
would not be in the soak at all. mutter (mutter.py) runs
Wayland alone (--no-x11): the keys and the pointer go through its
remote-desktop service and the pictures come from its screen cast, and Qt
draws the window's frame itself. Each session reports the platform that Qt
took in the program (wayland or xcb), from the plugin that the program
loaded.
"""

import argparse
import collections
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop  # noqa: E402
import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
import mutter  # noqa: E402
import wayland  # noqa: E402
from commands import BUTTONS, click_button, field_texts  # noqa: E402
from test_wayland import DROP_SHIFT, add_with_keys, answer_with_keys, press_with_keys  # noqa: E402

OUTCOMES = ("ok", "abort", "sanitizer", "failure")
SESSION_TIMEOUT = 600.0
# The first Qt whose Wayland client hides a window without racing its
# frame-event thread; before it the program takes X11 where it can.
FIXED_QT = (6, 4, 3)


# -------------------------------------------------------------------- one session

# What the session was doing last, for the report of one that went wrong.
_step = ["starting the session"]


def step(text):
    _step[0] = text

# Two rows of four markers, clear of each other's labels and of where the
# first one is dragged to.
MAX_ADDS = 8


def markers_at(index):
    """Where the session's index-th Add puts its marker: rows along the
    top of the room, clear of the labels of the others."""
    return 40 + 130 * (index % 4), 40 + 90 * (index // 4)


class X11Pointer:
    """The pointer of a program that took the session's X display.

    The compositor's virtual pointer moves X clients' pointer but its button
    presses do not reach them through sway 1.7's Xwayland (the releases do),
    so on X the pointer is moved and pressed inside the X server, as
    xdotool does it; the keys still come from the compositor (wtype)."""

    def __init__(self, program):
        self.env = {**os.environ, "DISPLAY": program.session.x_display}
        found = self._xdotool("search", "--pid", program.process.pid, "--name", "^Form1$", check=False).split()
        if not found:
            raise AssertionError("no X window titled Form1 of the program")
        self.window = found[0]

    def click(self, x, y):
        self._xdotool("mousemove", "--window", self.window, x, y, "sleep", 0.1, "click", 1, "sleep", 0.1)

    def drag(self, start, path, steps=6, pause=0.05):
        points = [start] + list(path)
        commands = ["mousemove", "--window", self.window, *start, "sleep", pause * 4, "mousedown", 1,
                    "sleep", pause * 4]
        for x, y in harness.stepped_path(points, steps):
            commands += ["mousemove", "--window", self.window, round(x), round(y), "sleep", pause]
        commands += ["sleep", pause * 4, "mouseup", 1, "sleep", pause * 4]
        self._xdotool(*commands)

    def _xdotool(self, *arguments, check=True):
        result = subprocess.run(["xdotool", *map(str, arguments)], env=self.env, capture_output=True, text=True,
                                timeout=60)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, arguments))} failed: {result.stderr.strip()}")
        return result.stdout


def on_x11(program):
    return program.main_window.node.get("shell") == "xwayland"


class SwayRoute:
    """A session of sway: wtype's keys, a virtual pointer of the session's
    own, or xdotool's inside the X server where the program took the X
    display."""

    offers_x_display = True

    @staticmethod
    def session(folder, xwayland):
        return wayland.Sway(folder, floating=True, xwayland=xwayland)

    @staticmethod
    def log_path(session):
        return session.log_path

    @staticmethod
    def program(session, folder):
        return wayland.WaylandProgram(session, folder)

    @staticmethod
    def answer(program, title, answer):
        """The answer, Backspace and Enter from one virtual keyboard
        (test_wayland.answer_with_keys)."""
        return answer_with_keys(program, title, answer)

    @staticmethod
    def click(program, caption):
        if on_x11(program):
            button = BUTTONS[caption]
            X11Pointer(program).click(button.x + button.width // 2, button.y + button.height // 2)
        else:
            click_button(program, caption)

    @staticmethod
    def drag(program, grip, path):
        if on_x11(program):
            X11Pointer(program).drag(grip, path)
        else:
            # A virtual pointer reaches the program only once it has asked
            # the seat for it.
            program.wait_pointer_seen(BUTTONS["Delete"])
            program.drag_client(grip, path)

    @staticmethod
    def shell(program):
        """How the compositor sees the main window: xdg_shell for Wayland,
        xwayland for X11."""
        return program.main_window.node.get("shell")


class MutterRoute:
    """A session of mutter, Wayland alone: keys and pointer through its
    remote-desktop service, which are one keyboard and one pointer for the
    whole session; the windows and their texts from the accessibility bus."""

    offers_x_display = False

    @staticmethod
    def session(folder, xwayland):
        return mutter.Mutter(folder)

    @staticmethod
    def log_path(session):
        return os.path.join(session.log_folder, f"{session.name}.log")

    @staticmethod
    def program(session, folder):
        return desktop.DesktopProgram(session, folder)

    @staticmethod
    def answer(program, title, answer):
        """The keys of the sway session: Backspace over the prompt's default
        (one character at most), the answer, and Enter once the prompt reads
        it. Not Ctrl+A over the default, as the mutter tests answer: on
        Wayland that selection becomes the primary selection, whose text Qt
        6.4's Wayland clipboard keeps past the end, and a sanitizer build
        would report it as a leak in every session."""
        prompt = program.wait_window(title)
        program.activate(prompt)
        program.key("BackSpace")
        program.type_text(answer)
        harness.poll(lambda: field_texts(program, title) == [answer], harness.WINDOW_TIMEOUT,
                     f"the typed answer {answer!r} in the prompt {title!r}")
        program.key("Return")
        return prompt

    @staticmethod
    def click(program, caption):
        click_button(program, caption)

    @staticmethod
    def drag(program, grip, path):
        program.activate()
        program.drag_client(grip, path)

    @staticmethod
    def shell(program):
        return None  # mutter tells nothing of its windows


# The compositors a soak can run, each with its way into a session: the
# session (start(), stop(), screenshot()), the program in it (a
# harness.Program with key, type_text, click_client, drag_client and the
# windows), and how a prompt is answered, a button clicked and a marker
# dragged there.
COMPOSITORS = {"sway": SwayRoute, "mutter": MutterRoute}


def qt_platform(pid):
    """The platform that Qt took in the program, by the plugin it loaded:
    wayland (libqwayland-generic.so, libqwayland-egl.so), xcb (libqxcb.so),
    or what else it is; None while it has loaded none."""
    with open(f"/proc/{pid}/maps") as f:
        plugins = sorted(set(re.findall(r"/platforms/libq([\w-]+)\.so$", f.read(), re.M)))
    if not plugins:
        return None
    return "+".join(sorted({"wayland" if p.startswith("wayland") else p for p in plugins}))


def user_sitting(route, program, adds):
    """What one user does: `adds` Adds with the keys, Save and Load with the
    keys, then the first marker dragged with the pointer, Save and Close
    with clicks."""
    placed = []
    labels = []
    for i in range(adds):
        x, y = markers_at(i)
        step(f"Add {i + 1}: its prompts")
        program.wait_window_gone(add_with_keys(program, f"PC{i + 1:02}", str(x), str(y),
                                               answer_prompt=route.answer))
        step(f"Add {i + 1}: its marker to show")
        placed.append((x, y))
        labels.append(markers.label_area(x, y))
        markers.wait_for_window(program, placed, allowed=labels)

    # Nothing was dragged yet: Save writes the drag frame's first rectangle,
    # and Load puts an unnamed marker at its corner.
    step("Save with the keys")
    press_with_keys(program, "Save")
    first = (layout_file.FIRST_LEFT, layout_file.FIRST_TOP)
    layout_file.wait_saved(program, layout_file.saved_text(
        *first, layout_file.FIRST_WIDTH, layout_file.FIRST_HEIGHT))
    step("Load with the keys")
    press_with_keys(program, "Load", tabs_from="Save")
    placed.append(first)
    markers.wait_for_window(program, placed, allowed=labels)

    # The first marker, dragged by its middle 150 right and 200 down.
    start = placed[0]
    grip = (start[0] + markers.SIZE // 2, start[1] + markers.SIZE // 2)
    path = [(grip[0] + 50, grip[1] + 60), (grip[0] + 150, grip[1] + 200)]
    step("the drag")
    route.drag(program, grip, path)
    dropped = (start[0] + 150 - DROP_SHIFT, start[1] + 200 - DROP_SHIFT)
    placed[0] = dropped
    markers.wait_for_window(program, placed, allowed=labels)

    step("Save with a click")
    route.click(program, "Save")
    layout_file.wait_saved(program, layout_file.saved_text(*dropped))
    step("Close with a click")
    route.click(program, "Close")
    code = program.wait_exit()
    if code != 0:
        raise AssertionError(f"Close ended the program with exit code {code}")


def classify(program, error, compositor_log=""):
    """The outcome of a session, with a one-line reason, from how the
    program ended, what it printed, what the compositor logged, and the
    error that stopped the session's steps, if one did."""
    output = program.output() if program else ""
    code = program.process.poll() if program and program.process else None
    assertion = harness.line_of(output, harness.ASSERTION)
    if assertion or (code is not None and code < 0 and code != -signal.SIGTERM and code != -signal.SIGKILL):
        return "abort", assertion or f"killed by signal {-code}"
    report = harness.line_of(output, harness.SANITIZER_REPORT)
    if report:
        return "sanitizer", report
    fault = harness.line_of(output, harness.LOCK_OR_WAYLAND_ERROR)
    if fault:
        return "failure", fault
    logged = harness.line_of(compositor_log, harness.LOCK_OR_WAYLAND_ERROR)
    if logged:
        return "failure", f"the compositor's log: {logged}"
    if error is not None:
        return "failure", error.strip().splitlines()[0] if error.strip() else "unknown"
    return "ok", ""


def read_log(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def one_session(folder, compositor, adds, xwayland):
    """Runs one session in `folder` and writes its result to result.json there."""
    route = COMPOSITORS[compositor]
    session = route.session(folder, xwayland)
    program = None
    platform = shell = None
    error = None
    started = time.monotonic()
    try:
        session.start()
        program = route.program(session, os.path.join(folder, "run"))
        step("starting the program")
        program.start()
        # Qt loads its platform plugin before the first window shows.
        platform = qt_platform(program.process.pid)
        shell = route.shell(program)
        user_sitting(route, program, adds)
    except Exception:
        error = traceback.format_exc()
        try:
            # What the screen showed when the session went wrong.
            session.screenshot().save(os.path.join(folder, "screen-at-failure.png"))
        except Exception:
            pass
    finally:
        try:
            if program:
                program.stop()
        finally:
            session.stop()
    # The exception's text ends with its message; the first line of the
    # message says what was awaited.
    outcome, reason = classify(program, error and _last_error_message(error), read_log(route.log_path(session)))
    result = {"outcome": outcome, "reason": reason, "step": _step[0], "platform": platform, "shell": shell,
              "seconds": round(time.monotonic() - started, 1),
              "exit_code": program.process.returncode if program and program.process else None}
    with open(os.path.join(folder, "result.json"), "w") as f:
        json.dump(result, f)
    if error:
        with open(os.path.join(folder, "error.txt"), "w") as f:
            f.write(error)
    return result


def _last_error_message(trace):
    lines = trace.rstrip().splitlines()
    # The exception line: the first after the last frame's source line.
    for i in range(len(lines) - 1, -1, -1):
        if re.match(r"^\w[\w.]*(Error|Exception|Expired)\b", lines[i]):
            return "\n".join(lines[i:])
    return lines[-1] if lines else ""


# -------------------------------------------------------------------- the soak

class Soak:
    def __init__(self, args):
        self.args = args
        self.counts = collections.Counter()
        self.platforms = collections.Counter()
        self.shells = collections.Counter()
        self.kept = []
        self.scratch = tempfile.mkdtemp(prefix="roomplan-soak-")

    def run(self):
        pending = list(range(1, self.args.sessions + 1))
        running = {}  # session number -> (process, folder, started)
        started_all = time.monotonic()
        try:
            while pending or running:
                while pending and len(running) < self.args.parallel:
                    number = pending.pop(0)
                    running[number] = self._launch(number)
                time.sleep(0.5)
                for number, (process, folder, started) in list(running.items()):
                    if process.poll() is None and time.monotonic() - started < self.args.session_timeout:
                        continue
                    if process.poll() is None:
                        os.killpg(process.pid, signal.SIGKILL)
                        process.wait()
                        result = {"outcome": "failure", "reason": f"ran over {self.args.session_timeout:.0f} s"}
                    else:
                        result = self._result(folder, process.returncode)
                    del running[number]
                    self._record(number, folder, result)
        finally:
            for process, _, _ in running.values():
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self._summary(time.monotonic() - started_all)
        shutil.rmtree(self.scratch, ignore_errors=True)
        return 0 if self.counts["ok"] == self.args.sessions else 1

    def _launch(self, number):
        folder = os.path.join(self.scratch, f"session-{number:04}")
        os.makedirs(folder)
        log = open(os.path.join(folder, "driver.log"), "wb")
        command = [sys.executable, os.path.abspath(__file__), "--one-session", folder,
                   "--compositor", self.args.compositor, "--adds", str(self.args.adds),
                   "--xwayland" if self.args.xwayland else "--no-xwayland"]
        # A process group of its own: a session that runs over its time is
        # ended with everything it started.
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   start_new_session=True)
        log.close()
        return process, folder, time.monotonic()

    @staticmethod
    def _result(folder, returncode):
        try:
            with open(os.path.join(folder, "result.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"outcome": "failure", "reason": f"the session's driver ended with code {returncode}"}

    def _record(self, number, folder, result):
        outcome = result["outcome"]
        self.counts[outcome] += 1
        self.platforms[result.get("platform") or "unknown"] += 1
        if result.get("shell"):
            self.shells[result["shell"]] += 1
        line = (f"session {number:4}: {outcome:9} {result.get('seconds', '-'):>6} s  {result.get('platform') or '-':7} "
                f"{result.get('shell') or '-':9} {result.get('reason', '')}")
        if outcome != "ok":
            line += f"  (during: {result.get('step', '?')})"
            kept = os.path.join(self.args.report_dir, os.path.basename(folder))
            shutil.rmtree(kept, ignore_errors=True)
            shutil.move(folder, kept)
            self.kept.append(kept)
            line += f"  (kept: {kept})"
        else:
            shutil.rmtree(folder, ignore_errors=True)
        print(line, flush=True)
        with open(os.path.join(self.args.report_dir, "sessions.txt"), "a") as f:
            f.write(line + "\n")

    def _summary(self, seconds):
        done = sum(self.counts.values())
        summary = {"sessions": done, "seconds": round(seconds), **{o: self.counts[o] for o in OUTCOMES},
                   "platforms": dict(self.platforms), "shells": dict(self.shells),
                   "x_display": self.args.x_display_note}
        with open(os.path.join(self.args.report_dir, "summary.json"), "w") as f:
            json.dump(summary, f)
        print(f"\n{done} sessions in {seconds / 60:.1f} min, {self.args.parallel} at once: "
              + ", ".join(f"{self.counts[o]} {o}" for o in OUTCOMES)
              + "; Qt's platform in the program: " + ", ".join(f"{n} {p}" for p, n in sorted(self.platforms.items()))
              + ("; the main window's shell: " + ", ".join(f"{n} {s}" for s, n in sorted(self.shells.items()))
                 if self.shells else "")
              + f"; X display: {self.args.x_display_note}",
              flush=True)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sessions", type=int, default=20)
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--adds", type=int, default=3, help=f"Adds in each session, at most {MAX_ADDS}")
    parser.add_argument("--compositor", choices=sorted(COMPOSITORS), default="sway")
    parser.add_argument("--xwayland", action=argparse.BooleanOptionalAction, default=None,
                        help="whether the session offers an X display, as a desktop's does (default: where "
                        "the compositor can, sway, and the program's Qt is 6.4.3 or later; mutter runs "
                        "Wayland alone)")
    parser.add_argument("--session-timeout", type=float, default=SESSION_TIMEOUT)
    parser.add_argument("--report-dir")
    parser.add_argument("--one-session", metavar="FOLDER", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    if args.sessions < 1 or args.parallel < 1 or not 1 <= args.adds <= MAX_ADDS:
        parser.error(f"--sessions and --parallel take a positive number, --adds one up to {MAX_ADDS}")
    offers = COMPOSITORS[args.compositor].offers_x_display
    if args.xwayland and not offers:
        parser.error(f"a {args.compositor} session here runs Wayland alone: no --xwayland")
    if args.one_session:
        return args
    if args.xwayland is not None:
        args.x_display_note = "Xwayland (--xwayland)" if args.xwayland else "none (--no-xwayland)"
    elif not offers:
        args.xwayland = False
        args.x_display_note = f"none ({args.compositor} runs Wayland alone)"
    else:
        harness.require_program_files()
        args.xwayland, args.x_display_note = default_x_display(program_qt_version(os.environ["ROOMPLAN_BIN"]))
    return args


def default_x_display(qt):
    """Whether a sway session offers an X display unless asked, for a
    program on Qt `qt` (as (6, 4, 2)), and the summary's note of why."""
    version = ".".join(map(str, qt))
    if qt >= FIXED_QT:
        return True, f"Xwayland (the default for the program's Qt {version}, which stays native all the same)"
    return False, (f"none (the default for the program's Qt {version}, before 6.4.3: offered one, the program "
                   "would take X11 and never meet the hiding race)")


def program_qt_version(binary):
    """The version of the Qt that `binary` runs with, as (6, 4, 2): from the
    file that its libQt6Core.so.6 names (libQt6Core.so.6.4.2), as the
    dynamic linker finds it."""
    result = subprocess.run(["ldd", binary], capture_output=True, text=True, timeout=60)
    found = re.search(r"^\s*libQt6Core\.so\.6 => (\S+)", result.stdout, re.M)
    version = found and re.search(r"\.so\.(\d+)\.(\d+)\.(\d+)$", os.path.realpath(found.group(1)))
    if not version:
        raise RuntimeError(f"cannot tell the Qt version of {binary} from ldd:\n{result.stdout}{result.stderr}")
    return tuple(map(int, version.groups()))


def main(argv):
    args = parse_arguments(argv)
    harness.require_program_files()
    if args.one_session:
        one_session(args.one_session, args.compositor, args.adds, args.xwayland)
        return 0
    # Ended from outside, the soak still ends the sessions it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    if not args.report_dir:
        args.report_dir = tempfile.mkdtemp(prefix="roomplan-soak-report-")
    os.makedirs(args.report_dir, exist_ok=True)
    line = f"X display: {args.x_display_note}"
    print(line, flush=True)
    with open(os.path.join(args.report_dir, "setup.txt"), "a") as f:
        f.write(line + "\n")
    return Soak(args).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
