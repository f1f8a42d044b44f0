"""Save and Load across runs: Save keeps where the last dragged marker was
dropped, and Load in a later run puts a marker there."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
from commands import add_marker, click_button  # noqa: E402


class SaveLoadTest(harness.ProgramTestCase):
    def test_marker_dropped_and_saved_comes_back_with_load_in_the_next_run(self):
        first = self.start_program()
        add_marker(first, "PC01", 100, 60)
        # Taken by its middle and carried 120 right and 90 down.
        first.drag_client((116, 76), [(180, 120), (236, 166)])
        dropped = (100 + 120 - 2, 60 + 90 - 2)
        markers.wait_for_window(first, [dropped])
        click_button(first, "Save")
        saved = layout_file.saved_text(*dropped)
        layout_file.wait_saved(first, saved)
        click_button(first, "Close")
        self.assertEqual(first.wait_exit(), 0, first.output())

        second = self.start_program(folder_of=first)
        # Starting reads the file but shows nothing of it.
        markers.wait_for_window(second, [], allowed=[])
        click_button(second, "Load")
        # The loaded marker has no name and so no label.
        markers.wait_for_window(second, [dropped], allowed=[])
        self.assertEqual(second.layout_file_text(), saved, "Load leaves the file alone")

    def test_save_before_any_drag_writes_the_frames_first_geometry(self):
        program = self.start_program()
        self.assertIsNone(program.layout_file_text(), "a fresh folder has no layout file")
        click_button(program, "Save")
        layout_file.wait_saved(program, "[PC]\r\nLeft=0\r\nTop=0\r\nWidth=185\r\nHeight=41\r\n"
                                        "OffsetX=0\r\nOffsetY=0\r\nOldLeft=0\r\nOldTop=0\r\n")
        # Load reads that file back: a marker at the frame's first corner.
        click_button(program, "Load")
        markers.wait_for_window(program, [(0, 0)], allowed=[])


if __name__ == "__main__":
    unittest.main(verbosity=2)
