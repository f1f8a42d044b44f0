"""The program under KDE's compositor, kwin_wayland (kwin.py): kwin draws the
window's frame, Breeze, and the checks of desktop_checks.py hold there."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_checks  # noqa: E402
import kwin  # noqa: E402


class KWinTest(kwin.KWinTestCase, desktop_checks.DesktopChecks):
    qt_frame = False

    def assert_dialog_placed(self, main, dialog):
        # kwin centres a dialog on the window it names as its parent, frame
        # on frame, and knows it as that window's own.
        self.assertEqual(dialog.kwin["parent"], "Form1", f"kwin's view of {dialog!r}")
        centre = (dialog.frame.x + dialog.frame.width / 2, dialog.frame.y + dialog.frame.height / 2)
        main_centre = (main.frame.x + main.frame.width / 2, main.frame.y + main.frame.height / 2)
        self.assertLessEqual(max(abs(centre[0] - main_centre[0]), abs(centre[1] - main_centre[1])), 1,
                             f"{dialog!r} on the main window at {main.frame}")


class KWinScaledOutputTest(desktop_checks.ScaledOutputChecks, kwin.KWinTestCase):
    pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
