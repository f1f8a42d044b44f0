"""The program under weston (weston.py): Qt draws the window's frame itself,
and the checks of desktop_checks.py hold there, but for the compositor's own
close request, which weston does not have."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_checks  # noqa: E402
import weston  # noqa: E402


class WestonTest(weston.WestonTestCase, desktop_checks.DesktopChecks):
    qt_frame = True
    compositor_closes = False

    def assert_dialog_placed(self, main, dialog):
        # weston's desktop shell puts every new window, a dialog that names
        # its parent too, at a random place where it fits on the output, and
        # keeps the dialog above its parent.
        output = desktop_checks.harness.Rect(0, 0, *weston.OUTPUT_SIZE)
        self.assertEqual(desktop_checks.intersection(dialog.frame, output), dialog.frame,
                         f"{dialog!r} wholly on the {weston.OUTPUT_SIZE} output")


if __name__ == "__main__":
    unittest.main(verbosity=2)
