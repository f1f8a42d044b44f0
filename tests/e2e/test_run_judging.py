"""How the race run (hide_race.py) and the soak (soak_wayland.py) judge a
run from how its program ended and what the program and the compositor
printed, and whether a soak's sway sessions offer an X display. The
outputs below are what runs of this machine printed, cut to their telling
lines; a run that met the hiding race may still end with 0, and must fail
all the same."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hide_race  # noqa: E402
import soak_wayland  # noqa: E402

# A plain dialog deleted while Qt's frame-event thread held its mutex, in a
# run that then went on to its end.
MUTEX_DESTROYED = """platform wayland, Qt 6.4.2, plain dialogs, 2000 cycles, seed 4
QMutex: destroying locked mutex
QWaitCondition::wakeAll(): mutex lock failure (Invalid argument)
QWaitCondition::wakeAll(): mutex unlock failure (Invalid argument)
2000 cycles, 2000 dialogs closed, 2 of them without the main window's update
"""
CLEAN_END = """platform wayland, Qt 6.4.2, the toolkit's dialogs, 2000 cycles, seed 1001
2000 cycles, 2000 dialogs closed, 0 of them without the main window's update
"""
DOUBLE_FREE = ("hide_race: ../src/wayland-client.c:230: wl_proxy_unref: "
               "Assertion `proxy->refcount > 0' failed.\n")
ASAN_SEGV = "AddressSanitizer:DEADLYSIGNAL\n==30148==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000e1f\n"
PROTOCOL_ERROR = ("xdg_surface@23: error 3: xdg_surface has never been configured\n"
                  "The Wayland connection experienced a fatal error: Protocol error\n")
# What every headless sway logs at its start, and is no fault.
SWAY_LOG = ("00:00:00.037 [ERROR] [wlr] [render/wlr_renderer.c:322] drmGetDevices2 failed: No such file or directory\n"
            "00:00:00.038 [ERROR] [wlr] [types/wlr_drm_lease_v1.c:705] No DRM backend supplied, failed to create "
            "wlr_drm_lease_v1_manager\n")
CLIENT_DROPPED = SWAY_LOG + "00:00:04.120 [ERROR] [wlr] [libwayland] error in client communication (pid 4711)\n"

# name, exit code (negative: the signal; None: over its time), the program's
# output, sway's log, the outcome, a text of the line that tells why
RACE_RUNS = [
    ("a clean end", 0, CLEAN_END, SWAY_LOG, "ok", "2000 dialogs closed"),
    ("the mutex destroyed, then exit code 0", 0, MUTEX_DESTROYED, SWAY_LOG, "failure", "QMutex: destroying"),
    ("the mutex destroyed, then SIGSEGV", -11, MUTEX_DESTROYED, SWAY_LOG, "abort", "QMutex: destroying"),
    ("libwayland's assertion", -6, DOUBLE_FREE, SWAY_LOG, "abort", "wl_proxy_unref"),
    ("a sanitizer's report, exit code 1", 1, ASAN_SEGV, SWAY_LOG, "abort", "AddressSanitizer: SEGV"),
    ("a protocol error", 1, PROTOCOL_ERROR, SWAY_LOG, "failure", "xdg_surface@23: error 3"),
    ("sway dropped the program, exit code 0", 0, CLEAN_END, CLIENT_DROPPED, "failure",
     "error in client communication"),
    ("the program's own failure", 3, "cycle 4: the dialog was not shown\n", SWAY_LOG, "failure", "not shown"),
    ("over its time", None, "platform wayland\n", SWAY_LOG, "failure", "platform wayland"),
]


class FakeProcess:
    def __init__(self, code):
        self.returncode = code

    def poll(self):
        return self.returncode


class FakeProgram:
    """What the soak's classify reads of a program: its output and its
    process's exit code."""

    def __init__(self, code, output):
        self.process = FakeProcess(code)
        self._output = output

    def output(self):
        return self._output


# name, exit code, the program's output, the compositor's log, the error
# that stopped the session's steps, the outcome, a text of its reason
SOAK_SESSIONS = [
    ("every step passed", 0, "", SWAY_LOG, None, "ok", ""),
    ("every step passed, the mutex destroyed", 0, MUTEX_DESTROYED, SWAY_LOG, None, "failure",
     "QMutex: destroying"),
    ("every step passed, a protocol error", 0, PROTOCOL_ERROR, SWAY_LOG, None, "failure", "xdg_surface@23"),
    ("every step passed, sway dropped a client", 0, "", CLIENT_DROPPED, None, "failure",
     "the compositor's log: 00:00:04.120"),
    ("libwayland's assertion", -6, DOUBLE_FREE, SWAY_LOG, "the program ended", "abort", "wl_proxy_unref"),
    ("a sanitizer's report", 1, ASAN_SEGV, SWAY_LOG, "Close ended the program with exit code 1", "sanitizer",
     "AddressSanitizer: SEGV"),
    ("a step that did not show", None, "", SWAY_LOG, "AssertionError: timed out waiting for the prompt 'X'",
     "failure", "timed out waiting for the prompt"),
]


class RaceRunJudgingTest(unittest.TestCase):
    def test_outcomes(self):
        for name, code, output, log, outcome, told in RACE_RUNS:
            with self.subTest(name):
                got, _, line = hide_race.run_outcome(code, output, log)
                self.assertEqual(got, outcome)
                self.assertIn(told, line)

    def test_endings(self):
        line = "roomplan.hiding: QDialog {case} {ending} after 12 ms\n"
        for case, ending in hide_race.ENDINGS.items():
            with self.subTest(case):
                self.assertIsNone(hide_race.ending_outcome(case, line.format(case=case, ending=ending)))
                self.assertIn("no line", hide_race.ending_outcome(case, "roomplan.hiding: nothing\n"))
                for other in set(hide_race.ENDINGS.values()) - {ending}:
                    wrong = hide_race.ending_outcome(case, line.format(case=case, ending=other))
                    self.assertIn(f"ended {other!r}, not {ending!r}", wrong)
                # One wait for the dialog, not two.
                twice = line.format(case=case, ending=ending) * 2
                self.assertIsNotNone(hide_race.ending_outcome(case, twice))


class SoakJudgingTest(unittest.TestCase):
    def test_outcomes(self):
        for name, code, output, log, error, outcome, reason in SOAK_SESSIONS:
            with self.subTest(name):
                got, why = soak_wayland.classify(FakeProgram(code, output), error, log)
                self.assertEqual(got, outcome)
                self.assertIn(reason, why)

    def test_x_display_by_qt(self):
        """On Qt before 6.4.3 the program would take X11 wherever it is
        offered, and the soak would never run Qt's Wayland client."""
        for qt, offered in [((6, 4, 2), False), ((6, 4, 3), True), ((6, 5, 0), True), ((6, 8, 2), True),
                            ((6, 3, 9), False)]:
            with self.subTest(qt):
                xwayland, note = soak_wayland.default_x_display(qt)
                self.assertEqual(xwayland, offered)
                self.assertTrue(note.startswith("Xwayland" if offered else "none"), note)
                self.assertIn(".".join(map(str, qt)), note)


if __name__ == "__main__":
    unittest.main(verbosity=2)
