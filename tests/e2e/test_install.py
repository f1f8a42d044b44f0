"""How the program is started: installed into a prefix and started through
its link, with options on its command line, and on a display scaled by Qt."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
from commands import CANCEL, add, click_button  # noqa: E402


class StartingTest(harness.ProgramTestCase):
    def test_installed_program_runs_through_its_link_with_its_files_beside_it(self):
        prefix = tempfile.mkdtemp(prefix="roomplan-prefix-", dir=self.workdir)
        subprocess.run(["cmake", "--install", os.environ["ROOMPLAN_BUILD_DIR"], "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        self.assertTrue(os.path.islink(os.path.join(prefix, "bin", "roomplan")))
        with open(os.path.join(prefix, "share", "applications", "roomplan.desktop")) as entry:
            self.assertIn(f"Exec={prefix}/lib/roomplan/roomplan\n", entry.read())
        self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "icons", "hicolor", "32x32", "apps",
                                                    "roomplan.png")))

        elsewhere = tempfile.mkdtemp(dir=self.workdir)
        program = self.start_installed_program(prefix, cwd=elsewhere)
        # The marker bitmap is found beside the real program, not in the
        # current folder or beside the link.
        add(program, CANCEL, CANCEL, CANCEL)
        markers.wait_for_window(program, [(1, 1)])
        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(0, 0, width=185, height=41))
        self.assertEqual(os.listdir(elsewhere), [])
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())

    def test_options_on_the_command_line_are_not_taken(self):
        program = self.start_program(arguments=["-platform", "offscreen", "-geometry", "100x100+0+0",
                                                "-reverse"])
        frame = program.main_window.frame_rect()
        self.assertEqual((frame.x, frame.y, frame.width, frame.height), (192, 107, 652, 511))
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())

    def test_scaled_display_draws_everything_larger_and_keeps_positions(self):
        program = self.start_program(layout="[PC]\r\nLeft=100\r\nTop=60\r\n", extra_env={"QT_SCALE_FACTOR": "2"})
        # The designed outer 652 x 511 at twice the size; the window manager's
        # own frame does not scale, so the client area takes up the rest.
        frame = program.main_window.frame_rect()
        self.assertLessEqual(abs(frame.width - 2 * 652), 4, frame)
        self.assertLessEqual(abs(frame.height - 2 * 511), 26, frame)
        self.assertLessEqual(abs(frame.x - 2 * 192) + abs(frame.y - 2 * 107), 2, frame)
        program.click_client(2 * (416 + 37), 2 * (432 + 12))  # Load, where it lies at twice the size
        # The marker covers 64 x 64 screen pixels from (200, 120).
        harness.poll(lambda: program.pixel(2 * 100 + 32, 2 * 60 + 32) != program.pixel(10, 10), 30,
                     "the loaded marker drawn at twice the size")
        self.assertNotEqual(program.pixel(2 * 100 + 62, 2 * 60 + 62), program.pixel(10, 10))
        self.assertEqual(program.pixel(2 * 100 + 66, 2 * 60 + 66), program.pixel(10, 10))
        # Dragged by 40 screen pixels, 20 in the window's own units.
        program.drag_client((2 * 100 + 20, 2 * 60 + 20), [(2 * 100 + 40, 2 * 60 + 30), (2 * 100 + 60, 2 * 60 + 40)])
        program.click_client(2 * (320 + 37), 2 * (432 + 12))  # Save
        layout_file.wait_saved(program, layout_file.saved_text(100 + 20 - 2, 60 + 10 - 2))
        program.click_client(2 * (512 + 37), 2 * (432 + 12))  # Close
        self.assertEqual(program.wait_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
