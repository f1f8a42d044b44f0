"""The program starts with its designed window and ends with exit code 0
whichever way the user closes it."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from commands import click_button  # noqa: E402
from window_look import WindowLookAssertions  # noqa: E402

OUTER_FRAME = harness.Rect(192, 107, 652, 511)


def close_with_button(program):
    click_button(program, "Close")


def close_with_close_box(program):
    harness.click_screen(*program.main_window.close_box())


def close_with_alt_f4(program):
    program.activate()
    program.key("alt+F4")


# Alt+F4 is the window manager's key: openbox takes it and asks the program
# to close. The program logs the X events it receives (Qt's qt.qpa.events),
# so that a run that does not end shows whether the key press reached the
# program instead, the close request came and went unanswered, or neither.
X_EVENT_LOG = {"QT_LOGGING_RULES": "qt.qpa.events.debug=true"}

WAYS_TO_CLOSE = (
    ("Close button", close_with_button, None),
    ("title bar close box", close_with_close_box, None),
    ("Alt+F4", close_with_alt_f4, X_EVENT_LOG),
)


class MainWindowTest(harness.ProgramTestCase, WindowLookAssertions):
    def test_one_visible_window_titled_form1(self):
        program = self.start_program()
        titles = [w.title() for w in program.windows()]
        self.assertEqual(titles, ["Form1"], "the program's visible top-level windows")

    def test_outer_frame_at_designed_position_and_size(self):
        program = self.start_program()
        frame = program.main_window.wait_settled()
        self.assertEqual(frame, OUTER_FRAME,
                         f"outer frame (client {program.main_window.client_rect()}, "
                         f"window manager's frame {program.main_window.frame_extents()})")

    def test_buttons_in_a_row_on_a_plain_button_face_background(self):
        program = self.start_program()
        shot = program.screenshot_client()
        try:
            self.assert_designed_look(shot)
        except AssertionError:
            shot.save(os.path.join(self.workdir, "client-area.png"))
            raise

    def test_every_way_of_closing_ends_with_exit_code_0(self):
        for name, close, env in WAYS_TO_CLOSE:
            with self.subTest(way=name):
                program = self.start_program(extra_env=env)
                close(program)
                self.assertEqual(program.wait_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
