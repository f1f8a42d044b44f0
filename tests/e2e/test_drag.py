"""Dragging a marker with the mouse: it follows the pointer in a sunken frame
and settles 2 pixels up and left of where the frame carried it, wherever the
button is let go."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
from commands import add_marker, click_button  # noqa: E402

START = (100, 60)
# Where a person takes hold of the marker at START: its middle.
GRIP = (START[0] + markers.SIZE // 2, START[1] + markers.SIZE // 2)
# A drop lands 2 pixels up and left of the pointer's displacement.
DROP_SHIFT = 2
# The label stays where the marker was added; nothing else may remain there.
LABEL = markers.label_area(*START)
# The height of the client area's bottom strip that a scroll bar may take.
SCROLL_BAR_BAND = 20


class DragTest(harness.ProgramTestCase):
    def start_with_marker(self):
        program = self.start_program()
        add_marker(program, "PC01", *START)
        markers.wait_for_window(program, [START], allowed=[LABEL])
        return program

    def test_held_marker_rides_in_a_sunken_frame_and_drops_at_its_corner(self):
        program = self.start_with_marker()
        dx, dy = 40, 40
        program.press_client(*GRIP)
        for step in range(1, 5):
            program.move_client(GRIP[0] + dx * step // 4, GRIP[1] + dy * step // 4)

        # The frame stands 2 pixels up and left of the marker, 36 x 47.
        frame = harness.Rect(START[0] + dx - 2, START[1] + dy - 2, layout_file.FRAME_WIDTH,
                             layout_file.FRAME_HEIGHT)
        held = markers.wait_for_window(program, [(frame.x + 2, frame.y + 2)], allowed=[frame, LABEL])
        background = harness.background_colour(held)
        px = held.load()
        brightness = lambda points: sum(sum(px[p]) for p in points) / len(points)
        top_left = [(x, frame.y + i) for i in (0, 1) for x in range(frame.x, frame.right - 2)] + \
                   [(frame.x + i, y) for i in (0, 1) for y in range(frame.y, frame.bottom - 2)]
        bottom_right = [(x, frame.bottom - 1 - i) for i in (0, 1) for x in range(frame.x + 2, frame.right)] + \
                       [(frame.right - 1 - i, y) for i in (0, 1) for y in range(frame.y + 2, frame.bottom)]
        self.assertLess(brightness(top_left), sum(background), "a sunken frame is dark at the top and left")
        self.assertGreater(brightness(bottom_right), sum(background),
                           "a sunken frame is light at the bottom and right")
        face = [(x, y) for y in range(frame.y + 34, frame.y + 45) for x in range(frame.x + 2, frame.x + 34)]
        self.assertEqual({px[p] for p in face}, {background}, "the frame's face under the marker")

        program.release_button()
        # Dropped at the frame's corner, and the frame is hidden again.
        markers.wait_for_window(program, [(frame.x, frame.y)], allowed=[LABEL])

    def test_drag_through_several_moves_drops_by_the_displacement_less_2(self):
        program = self.start_with_marker()
        path = [(150, 70), (260, 140), (330, 200), (300, 180)]
        program.drag_client(GRIP, path)
        dx, dy = path[-1][0] - GRIP[0], path[-1][1] - GRIP[1]
        shot = markers.wait_for_window(program, [(START[0] + dx - DROP_SHIFT, START[1] + dy - DROP_SHIFT)],
                                       allowed=[LABEL])
        self.assertTrue(markers.ink(shot, LABEL), "the label stays where the marker was added")

    def test_release_outside_the_window_drops_the_marker_out_of_sight(self):
        program = self.start_with_marker()
        client = program.main_window.client_rect()
        screen_width, _ = harness.grab_screen().size
        release = (screen_width - 10, client.y + 150)
        self.assertFalse(program.main_window.frame_rect().contains(*release))
        program.drag_client(GRIP, [(400, 100), (client.width - 5, 140)], release_at=("screen", *release))
        left = START[0] + release[0] - (client.x + GRIP[0]) - DROP_SHIFT
        top = START[1] + release[1] - (client.y + GRIP[1]) - DROP_SHIFT
        self.assertGreater(left, client.width, "the test should drop the marker beyond the client area")

        # The window now reaches beyond its right edge: a scroll bar shows
        # along the bottom, and nothing else but the label.
        scroll_bar = harness.Rect(0, client.height - SCROLL_BAR_BAND, client.width, SCROLL_BAR_BAND)
        shot = markers.wait_for_window(program, [], allowed=[LABEL, scroll_bar])
        self.assertTrue(markers.foreign_pixels(shot, harness.background_colour(shot), [LABEL]),
                        "no scroll bar along the bottom")
        # Save tells where it went.
        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(left, top))

    def test_click_without_movement_moves_the_marker_2_pixels_up_and_left(self):
        program = self.start_with_marker()
        x, y = START
        # A double-click is two presses, each one a drag that goes nowhere.
        for clicks in (1, 2):
            with self.subTest(clicks=clicks):
                program.click_client(x + markers.SIZE // 2, y + markers.SIZE // 2, repeat=clicks)
                x, y = x - DROP_SHIFT * clicks, y - DROP_SHIFT * clicks
                markers.wait_for_window(program, [(x, y)], allowed=[LABEL])


if __name__ == "__main__":
    unittest.main(verbosity=2)
