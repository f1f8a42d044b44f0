"""An X display of one test's own: a virtual X server (Xvfb) and a window
manager (openbox), started for the test and ended with it.

Whatever a test changes on its display (the keyboard map, the pointer, the
keyboard focus, windows a failed test left open) ends with that display and
reaches no other test, so tests run side by side. The display number is one
that nothing uses yet, claimed by the X server itself: its lock file is made
atomically, so when two tests pick the same free number at the same moment,
one of the servers refuses it and that test picks the next.
"""

import ctypes
import os
import select
import shlex
import signal
import subprocess
import time

from x11 import START_TIMEOUT, poll

SCREEN = "1920x1440x24"
FREE_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "free-display")
# How many numbers a test tries before it gives up: each failed try means
# another test took the number first.
CLAIM_ATTEMPTS = 20
# What Xvfb says, before it ends, when another server holds the number (its
# lock file here, or its abstract socket from another file system root).
NUMBER_TAKEN = ("Server is already active for display", "Cannot establish any listening sockets",
                "Failed to establish all listening sockets")
STOP_TIMEOUT = 10.0

OPENBOX = ("openbox", "--sm-disable")
TOOLS = ("Xvfb", "openbox")
# openbox's own configuration, which the session's openbox takes with one
# change (openbox_config).
OPENBOX_SYSTEM_CONFIG = "/etc/xdg/openbox/rc.xml"
KEEP_KEY_BINDINGS = "<rebindOnMappingNotify>no</rebindOnMappingNotify>"


def end_with_parent():
    """Runs in the child before exec: when the test ends without stopping
    the session (killed by ctest's timeout), the child is asked to end too,
    and an X server then removes its lock file and socket as it goes."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM)


def openbox_config(folder):
    """Writes openbox's configuration for a session into `folder` and
    returns its path: the system's, so that a configuration in the user's
    home does not reach the tests, with one change, that openbox keeps its
    key bindings when the keyboard map changes.

    openbox otherwise lets go of every key binding and takes them anew, one
    by one with a round trip each, on every change of the map, and also at
    the first key typed on the display after it started. A key pressed in
    between reaches the focused window: the F4 of an Alt+F4 typed as the
    first keys then goes to the program instead of openbox. The bindings
    are on keys that every map of the tests keeps (they only give keys that
    have none a symbol), so nothing needs taking anew."""
    with open(OPENBOX_SYSTEM_CONFIG, encoding="utf-8") as f:
        config = f.read()
    if config.count("<keyboard>") != 1 or "rebindOnMappingNotify" in config:
        raise RuntimeError(f"{OPENBOX_SYSTEM_CONFIG}: its <keyboard> section is not as expected")
    path = os.path.join(folder, "openbox-rc.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(config.replace("<keyboard>", f"<keyboard>\n  {KEEP_KEY_BINDINGS}", 1))
    return path


class XSession:
    """An X server with a window manager on it, logging into `folder`.

    `window_manager` is the command that starts openbox, with options of
    the caller's; the session adds --config-file (openbox_config) and
    --startup, whose command runs once openbox has taken the screen and made
    its key and button bindings."""

    def __init__(self, folder, window_manager=OPENBOX):
        self.folder = folder
        self.window_manager = tuple(window_manager)
        self.display = None
        self._server = None
        self._manager = None
        self._logs = []

    def environment(self):
        """What a client needs to find the display."""
        return {"DISPLAY": self.display}

    def start(self):
        try:
            self._start_server()
            self._start_window_manager()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        """Ends the window manager, then the server; both politely, then by force."""
        for process in (self._manager, self._server):
            if process is None or process.poll() is not None:
                continue
            process.terminate()
            try:
                process.wait(timeout=STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=STOP_TIMEOUT)
        self._manager = self._server = None
        for log in self._logs:
            log.close()
        self._logs = []

    def _log(self, name):
        log = open(os.path.join(self.folder, name), "ab")
        self._logs.append(log)
        return log

    def _start_server(self):
        log_path = os.path.join(self.folder, "xvfb.log")
        for _ in range(CLAIM_ATTEMPTS):
            number = subprocess.run([FREE_DISPLAY], capture_output=True, text=True, check=True,
                                    timeout=20).stdout.strip()
            started_at = os.path.getsize(log_path) if os.path.exists(log_path) else 0
            # The server writes its number to this pipe once it takes
            # clients, and closes it unread when it ends before that.
            ready_read, ready_write = os.pipe()
            try:
                self._server = subprocess.Popen(
                    ["Xvfb", f":{number}", "-displayfd", str(ready_write), "-screen", "0", SCREEN,
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(ready_write,), stdin=subprocess.DEVNULL, stdout=self._log("xvfb.log"),
                    stderr=subprocess.STDOUT, preexec_fn=end_with_parent)
            finally:
                os.close(ready_write)
            with os.fdopen(ready_read) as ready:
                announced = _read_line(ready, START_TIMEOUT)
            if announced == number:
                self.display = f":{number}"
                return
            if announced is None:
                raise RuntimeError(f"Xvfb on :{number} did not start within {START_TIMEOUT:.0f} s "
                                   f"(see {log_path})")
            self._server.wait(timeout=STOP_TIMEOUT)
            self._server = None
            with open(log_path, "rb") as f:
                f.seek(started_at)
                said = f.read().decode("utf-8", "replace")
            if not any(message in said for message in NUMBER_TAKEN):
                raise RuntimeError(f"Xvfb on :{number} ended at start:\n{said.strip()}")
        raise RuntimeError(f"no free X display number in {CLAIM_ATTEMPTS} tries (see {log_path})")

    def _start_window_manager(self):
        ready = os.path.join(self.folder, f"window-manager-ready{self.display.replace(':', '-')}")
        env = {**os.environ, **self.environment()}
        self._manager = subprocess.Popen(
            [*self.window_manager, "--config-file", openbox_config(self.folder),
             "--startup", f"touch {shlex.quote(ready)}"], env=env,
            stdin=subprocess.DEVNULL, stdout=self._log("window-manager.log"), stderr=subprocess.STDOUT,
            preexec_fn=end_with_parent)

        def running():
            if self._manager.poll() is not None:
                raise RuntimeError(f"{self.window_manager[0]} ended at start (exit code "
                                   f"{self._manager.returncode}; see {self.folder}/window-manager.log)")
            return os.path.exists(ready)
        poll(running, START_TIMEOUT, f"{self.window_manager[0]} to take the display {self.display}")


def _read_line(stream, timeout):
    """The first line written to a pipe, without its end; '' when the writer
    closed it first, None when nothing came within the timeout."""
    deadline = time.monotonic() + timeout
    text = ""
    while not text.endswith("\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        chunk = os.read(stream.fileno(), 64).decode()
        if not chunk:
            return text.strip()
        text += chunk
    return text.strip()
