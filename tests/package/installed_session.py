"""One session of a user with the program that the Debian package installed:
started as /usr/bin/roomplan, or through its desktop entry the way a desktop's
launcher starts it, driven on the X display as a person would (the end-to-end
tests' harness), and checked on the screen and in the user's own layout file.
scripts/test-package runs it as each of its test users.

Usage: installed_session.py save NAME X Y DX DY EXPECTED
         Adds NAME at (X, Y), drags it by (DX, DY), Saves, and waits until
         the user's layout file holds exactly the bytes of the file EXPECTED.
       installed_session.py smoke NAME X Y DX DY EXPECTED
         The same as save, after reading, as a screen reader does, that the
         window Form1 shows its six buttons and nothing else to press.
       installed_session.py load X Y
         Loads, and sees one marker at (X, Y) and nothing else.
       installed_session.py entry X Y
         The same as load, the program started through its desktop entry.
       installed_session.py tree PROGRAM NAME X Y DX DY EXPECTED
         The same as save for the program at PROGRAM, which is not installed:
         its layout file lies beside it.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
from commands import BUTTON_CAPTIONS, add_marker, click_button  # noqa: E402

PROGRAM_FOLDER = "/usr/lib/roomplan"
LINK = "/usr/bin/roomplan"
DESKTOP_ENTRY = "/usr/share/applications/roomplan.desktop"


def user_layout_file():
    """Where the user's own copy of the layout file lies."""
    state_home = os.environ.get("XDG_STATE_HOME", "")
    if not state_home.startswith("/"):
        state_home = os.path.join(os.environ["HOME"], ".local", "state")
    return os.path.join(state_home, "roomplan", "roomplan.ini")


class LaunchedProcess:
    """What subprocess.Popen gives, for a child that a launcher started."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
            time.sleep(0.05)
        return self.returncode

    def send_signal(self, number):
        if self.poll() is None:
            os.kill(self.pid, number)

    def kill(self):
        self.send_signal(signal.SIGKILL)


class InstalledProgram(harness.Program):
    """The installed program, started through its link or its desktop entry;
    its output goes to a folder of the user's, and its layout file is the
    user's copy."""

    def __init__(self, workdir, through_entry=False, accessibility=False):
        # The installed files are what the harness would link; it finds them
        # already in place.
        super().__init__(PROGRAM_FOLDER, binary=os.path.join(PROGRAM_FOLDER, "roomplan"),
                         bitmap=os.path.join(PROGRAM_FOLDER, "AddPc.bmp"), accessibility=accessibility)
        self.workdir = workdir
        self.binary = LINK
        self.cwd = workdir
        self.layout_path = user_layout_file()
        self.through_entry = through_entry

    def launch(self, env):
        if not self.through_entry:
            return super().launch(env)
        # GLib's launcher, as the desktops that use it start an entry: it
        # reads Exec and the rest of the entry itself.
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        entry = Gio.DesktopAppInfo.new_from_filename(DESKTOP_ENTRY)
        if entry is None:
            raise AssertionError(f"{DESKTOP_ENTRY} is no desktop entry that GLib can read")
        context = Gio.AppLaunchContext()
        for name, value in {**env, **self.extra_env}.items():
            context.setenv(name, value)
        pids = []
        entry.launch_uris_as_manager([], context, GLib.SpawnFlags.SEARCH_PATH | GLib.SpawnFlags.DO_NOT_REAP_CHILD,
                                     None, None, lambda _info, pid, _data: pids.append(pid), None)
        if len(pids) != 1:
            raise AssertionError(f"launching the desktop entry started {len(pids)} processes")
        self.process = LaunchedProcess(pids[0])


class BuildTreeProgram(harness.Program):
    """A program that lies where it was built, started there."""

    def __init__(self, path):
        folder = os.path.dirname(path)
        super().__init__(folder, binary=path, bitmap=os.path.join(folder, "AddPc.bmp"))
        self.binary = path


def session(through_entry=False, accessibility=False):
    workdir = tempfile.mkdtemp(prefix="roomplan-session-")
    return InstalledProgram(workdir, through_entry=through_entry, accessibility=accessibility)


def run(program, body):
    """Starts the program, runs body(program), closes it by its Close button
    and expects exit code 0. A failure keeps a screenshot in the folder."""
    try:
        program.start()
        body(program)
        click_button(program, "Close")
        code = program.wait_exit()
        if code != 0:
            raise AssertionError(f"the program ended with exit code {code}\n{program.output()}")
    except BaseException:
        try:
            harness.grab_screen().save(os.path.join(program.workdir, "screen.png"))
            print(f"kept for inspection: {program.workdir}", file=sys.stderr)
        finally:
            program.stop()
        raise
    program.stop()


def expect_six_buttons(program):
    buttons = [button.name for button in program.accessible_window("Form1").find_all("push button")]
    if sorted(buttons) != sorted(BUTTON_CAPTIONS):
        raise AssertionError(f"Form1 shows the buttons {buttons}, not {list(BUTTON_CAPTIONS)}")


def save(name, x, y, dx, dy, expected_file, program=None, before=None):
    with open(expected_file, "rb") as f:
        expected = f.read().decode("latin-1")

    def body(program):
        if before:
            before(program)
        add_marker(program, name, x, y)
        # Taken by its middle, carried in two steps.
        start = (x + 16, y + 16)
        program.drag_client(start, [(start[0] + dx // 2, start[1] + dy // 2), (start[0] + dx, start[1] + dy)])
        markers.wait_for_window(program, [(x + dx - 2, y + dy - 2)])
        click_button(program, "Save")
        layout_file.wait_saved(program, expected)
    run(program or session(), body)


def load(x, y, through_entry=False):
    def body(program):
        markers.wait_for_window(program, [], allowed=[])
        click_button(program, "Load")
        markers.wait_for_window(program, [(x, y)], allowed=[])
    run(session(through_entry), body)


def main(argv):
    step, args = (argv[0], argv[1:]) if argv else ("", [])
    # The program under test and the bitmap that its markers show.
    program = args[0] if step == "tree" else os.path.join(PROGRAM_FOLDER, "roomplan")
    os.environ["ROOMPLAN_BIN"] = program
    os.environ["ROOMPLAN_BITMAP"] = os.path.join(os.path.dirname(program), "AddPc.bmp")
    harness.require_environment(accessibility_bus=step == "smoke")
    if step == "save":
        save(args[0], *map(int, args[1:5]), args[5])
    elif step == "smoke":
        save(args[0], *map(int, args[1:5]), args[5], program=session(accessibility=True),
             before=expect_six_buttons)
    elif step == "tree":
        save(args[1], *map(int, args[2:6]), args[6], program=BuildTreeProgram(args[0]))
    elif step in ("load", "entry"):
        load(*map(int, args), through_entry=step == "entry")
    else:
        raise SystemExit(__doc__)
    print(f"{os.environ.get('USER', os.getuid())}: {' '.join(argv)}: passed")


if __name__ == "__main__":
    main(sys.argv[1:])
