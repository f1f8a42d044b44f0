"""The program under GNOME's compositor, mutter (mutter.py): Qt draws the
window's frame itself, and the checks of desktop_checks.py hold there, also
where the desktop is named GNOME as GNOME's session names it."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_checks  # noqa: E402
import mutter  # noqa: E402


def assert_bradient_frame(test, window):
    """The frame is Qt's bradient (mutter.py): its edges, and its close box
    where that plugin puts it."""
    test.assertEqual(window.frame_margins(), mutter.BRADIENT_FRAME["margins"],
                     f"bradient's frame around the client area {window.client_rect()}")
    right, down = mutter.BRADIENT_FRAME["close box from the top-right corner"]
    x, y = window.close_box()
    test.assertLessEqual(max(abs(window.frame.right - x - right), abs(y - window.frame.y - down)), 1,
                         f"the close box at {(x, y)} in the frame {window.frame}")


class MutterTest(mutter.MutterTestCase, desktop_checks.DesktopChecks):
    qt_frame = True

    def assert_frame(self, window):
        super().assert_frame(window)
        assert_bradient_frame(self, window)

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


class MutterGnomeDesktopTest(mutter.MutterTestCase):
    """The program's environment names the desktop GNOME, as GNOME's session
    does for every program it starts. Qt 6.8 would take its GNOME title bar
    there, whose invisible shadow it counts into the frame and which shows
    no close box without a desktop portal; the program asks for the plain
    one (vcl/src/platform/platform_choice.cpp), and Qt 6.4 has no other."""

    GNOME_DESKTOP = {"XDG_CURRENT_DESKTOP": "GNOME"}

    def test_with_the_desktop_named_gnome_form1_keeps_its_designed_size_and_its_close_box_ends_it_with_0(self):
        program = self.start_program(extra_env=self.GNOME_DESKTOP)
        with open(f"/proc/{program.process.pid}/environ", "rb") as environ:
            self.assertIn(b"XDG_CURRENT_DESKTOP=GNOME", environ.read().split(b"\0"), "the program's environment")
        self.assertEqual([w.title() for w in program.windows()], ["Form1"], "the program's windows")
        window = program.main_window
        self.assertEqual((window.frame.width, window.frame.height), desktop_checks.DESIGNED_SIZE,
                         f"the window with Qt's frame {window.frame}, client {window.client_rect()}")
        assert_bradient_frame(self, window)
        program.click_screen(*window.close_box())
        self.assertEqual(program.wait_exit(), 0, program.output())


class MutterScaledOutputTest(desktop_checks.ScaledOutputChecks, mutter.MutterTestCase):
    pass


if __name__ == "__main__":
    unittest.main(verbosity=2)
