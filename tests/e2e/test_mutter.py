"""The program under GNOME's compositor, mutter (mutter.py): Qt draws the
window's frame itself, and the checks of desktop_checks.py hold there."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_checks  # noqa: E402
import mutter  # noqa: E402


class MutterTest(mutter.MutterTestCase, desktop_checks.DesktopChecks):
    qt_frame = True

    def assert_dialog_placed(self, main, dialog):
        # mutter puts a new window where it covers no other; on a monitor
        # with no such room left, a dialog goes into the monitor's top-left
        # corner, over the main window, and stays above it as the main
        # window's own. Only a dialog that says it is modal in GTK's own
        # protocol would be centred on its parent.
        self.assertEqual((dialog.frame.x, dialog.frame.y), (0, 0), f"{dialog!r}, the main window at {main.frame}")


class MutterScaledOutputTest(desktop_checks.ScaledOutputChecks, mutter.MutterTestCase):
    pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
