"""The program starts with its designed window and ends with exit code 0
whichever way the user closes it."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

OUTER_FRAME = harness.Rect(192, 107, 652, 511)

BUTTON_CAPTIONS = ("Add", "Delete", "Reset", "Save", "Load", "Close")
# The six buttons stand in a row, 96 pixels apart, in client coordinates.
BUTTONS = {caption: harness.Rect(32 + 96 * i, 432, 75, 25) for i, caption in enumerate(BUTTON_CAPTIONS)}


def close_with_button(program):
    button = BUTTONS["Close"]
    program.click_client(button.x + button.width // 2, button.y + button.height // 2)


def close_with_close_box(program):
    harness.click_screen(*program.main_window.close_box())


def close_with_alt_f4(program):
    program.activate()
    program.key("alt+F4")


WAYS_TO_CLOSE = (
    ("Close button", close_with_button),
    ("title bar close box", close_with_close_box),
    ("Alt+F4", close_with_alt_f4),
)


class MainWindowTest(harness.ProgramTestCase):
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
        background = harness.background_colour(shot)
        self.assertTrue(max(background) - min(background) <= 4 and min(background) >= 192,
                        f"background {background} is not a light neutral button-face grey")

        pixels = shot.load()
        stray = [(x, y) for y in range(shot.height) for x in range(shot.width)
                 if pixels[x, y] != background
                 and not any(rect.contains(x, y) for rect in BUTTONS.values())]
        if stray:
            self.save_screenshot("client-area")
        self.assertEqual(stray[:10], [], f"{len(stray)} pixels outside the six buttons differ "
                         f"from the background {background}")

        for caption, rect in BUTTONS.items():
            with self.subTest(button=caption):
                drawn = [(x, y) for y in range(rect.y, rect.bottom) for x in range(rect.x, rect.right)
                         if pixels[x, y] != background]
                self.assertTrue(drawn, f"nothing drawn at {rect}")
                xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
                extent = harness.Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
                # The button's own edge may be drawn a pixel inside its rectangle.
                self.assertLessEqual(max(abs(extent.x - rect.x), abs(extent.y - rect.y),
                                         abs(extent.right - rect.right), abs(extent.bottom - rect.bottom)),
                                     1, f"drawn extent {extent}, designed {rect}")
                inner = [pixels[x, y] for y in range(rect.y + 6, rect.bottom - 6)
                         for x in range(rect.x + 10, rect.right - 10)]
                self.assertLess(min(sum(p) for p in inner), sum(background) - 150,
                                "no dark caption text in the middle of the button")

    def test_every_way_of_closing_ends_with_exit_code_0(self):
        for name, close in WAYS_TO_CLOSE:
            with self.subTest(way=name):
                program = self.start_program()
                close(program)
                self.assertEqual(program.wait_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
