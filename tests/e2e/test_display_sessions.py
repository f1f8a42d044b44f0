"""The displays the end-to-end tests run on: each is a display of its own,
what a test changes on it stays there, and a number that another server
took at the same moment is given up for the next free one."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import x11_session  # noqa: E402
from x11 import START_TIMEOUT, poll, require_tools  # noqa: E402

SPARE_KEYSYM = "U2603"  # no keyboard map has it


def run_on(session, *command):
    """What a command run on the session's display printed."""
    return subprocess.run(command, env={**os.environ, **session.environment()},
                          capture_output=True, text=True, check=True, timeout=30).stdout


def keys_of(session):
    return run_on(session, "xmodmap", "-pke")


def spare_keycode(session):
    """A keycode that the session's keyboard map gives no symbol."""
    return next(line.split("=")[0].split()[1] for line in reversed(keys_of(session).splitlines())
                if not line.partition("=")[2].split())


class DisplaySessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_tools(x11_session.TOOLS)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="roomplan-e2e-display-sessions-")
        self.sessions = []

    def tearDown(self):
        for session in self.sessions:
            session.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, name, window_manager=x11_session.OPENBOX):
        folder = os.path.join(self.folder, name)
        os.makedirs(folder)
        session = x11_session.XSession(folder, window_manager)
        self.sessions.append(session)
        return session.start()

    def test_a_key_map_changed_on_one_display_stays_there(self):
        first, second = self.start("first"), self.start("second")
        self.assertNotEqual(first.display, second.display)
        free = spare_keycode(first)
        run_on(first, "xmodmap", "-e", f"keycode {free} = {SPARE_KEYSYM}")
        self.assertIn(SPARE_KEYSYM, keys_of(first))
        self.assertNotIn(SPARE_KEYSYM, keys_of(second))

    def test_a_number_taken_at_the_same_moment_is_given_up_for_the_next(self):
        taken = self.start("taken")
        # A free-display that, as in a race, first names the number that
        # the other server has just taken.
        script = os.path.join(self.folder, "free-display")
        asked = os.path.join(self.folder, "asked")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nif [ ! -e {asked} ]; then : > {asked}; echo {taken.display[1:]}; exit 0; fi\n"
                    f"exec {x11_session.FREE_DISPLAY}\n")
        os.chmod(script, stat.S_IRWXU)
        original, x11_session.FREE_DISPLAY = x11_session.FREE_DISPLAY, script
        try:
            second = self.start("second")
        finally:
            x11_session.FREE_DISPLAY = original
        self.assertTrue(os.path.exists(asked), "the race was not staged")
        self.assertNotEqual(second.display, taken.display)
        self.assertEqual(subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        env={**os.environ, **second.environment()},
                                        capture_output=True, timeout=30).returncode, 0)

    def test_the_window_manager_keeps_its_key_bindings_while_keys_are_typed(self):
        # openbox says in its debug log when it lets go of every key binding
        # to take them anew; a key pressed meanwhile (the F4 of Alt+F4)
        # reaches the focused window instead of openbox.
        session = self.start("bindings", window_manager=x11_session.OPENBOX + ("--debug",))
        free = spare_keycode(session)
        for desktops, (what, command) in enumerate((
                ("the first key typed on the display", ["xdotool", "key", "shift"]),
                ("a change of the key map", ["xmodmap", "-e", f"keycode {free} = {SPARE_KEYSYM}"])), start=2):
            with self.subTest(what):
                log_path = os.path.join(session.folder, "window-manager.log")
                logged_before = os.path.getsize(log_path)
                run_on(session, *command)
                # openbox reads its events in order: once it has changed the
                # number of desktops, it has read what the command made.
                run_on(session, "xdotool", "set_num_desktops", str(desktops))
                poll(lambda: f"= {desktops}" in run_on(session, "xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"),
                     START_TIMEOUT, f"openbox to make {desktops} desktops")
                with open(log_path, errors="replace") as log:
                    log.seek(logged_before)
                    self.assertNotIn("Reloading keyboard bindings", log.read(), f"openbox's log after {what}")

    def test_stopping_ends_the_server_and_frees_its_number(self):
        session = self.start("stopped")
        number, server = session.display[1:], session._server
        session.stop()
        self.assertIsNotNone(server.poll(), "the server still runs")
        # Another test may have taken the number since; then the lock is its.
        try:
            with open(f"/tmp/.X{number}-lock") as lock:
                holder = int(lock.read().strip())
        except FileNotFoundError:
            holder = None
        self.assertNotEqual(holder, server.pid, "the server's lock file stayed")


if __name__ == "__main__":
    unittest.main(verbosity=2)
