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

    def assert_frame(self, window):
        super().assert_frame(window)
        # The frame is Qt's bradient (mutter.py): its edges, and its close
        # box where that plugin puts it.
        self.assertEqual(window.frame_margins(), mutter.BRADIENT_FRAME["margins"],
                         f"bradient's frame around the client area {window.client_rect()}")
        right, down = mutter.BRADIENT_FRAME["close box from the top-right corner"]
        x, y = window.close_box()
        self.assertLessEqual(max(abs(window.frame.right - x - right), abs(y - window.frame.y - down)), 1,
                             f"the close box at {(x, y)} in the frame {window.frame}")

    def assert_dialog_placed(self, main, dialog):
        if desktop_checks.said_modal(dialog.program.output(), dialog.title()):
            # A dialog that says it is modal in the xdg-dialog protocol
            # (mutter 48 offers it, Qt 6.8 uses it) is mutter's modal dialog:
            # centred on its parent across, and down by a third of the room
            # that the parent leaves, frame on frame; kept above it.
            expected = (main.frame.x + (main.frame.width - dialog.frame.width) / 2,
                        main.frame.y + (main.frame.height - dialog.frame.height) / 3)
            self.assertLessEqual(max(abs(dialog.frame.x - expected[0]), abs(dialog.frame.y - expected[1])), 1,
                                 f"{dialog!r} on the main window at {main.frame}")
            return
        # Without that protocol (mutter 43) mutter puts a new window where it
        # covers no other; on a monitor with no such room left, a dialog goes
        # into the monitor's top-left corner, over the main window, and stays
        # above it as the main window's own. Only a dialog that says it is
        # modal in GTK's own protocol would be centred on its parent.
        self.assertEqual((dialog.frame.x, dialog.frame.y), (0, 0), f"{dialog!r}, the main window at {main.frame}")


class MutterScaledOutputTest(desktop_checks.ScaledOutputChecks, mutter.MutterTestCase):
    pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
