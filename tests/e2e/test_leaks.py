"""A whole session under LeakSanitizer: add, drag, save, load and close, and
nothing the program allocated is left unfreed at exit; and a leak planted in
a small program of the toolkit's is reported under the same suppressions.
Runs in the sanitizer build only, where the programs carry LeakSanitizer."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import layout_file  # noqa: E402
import markers  # noqa: E402
from commands import add_marker, click_button  # noqa: E402


class LeakTest(harness.ProgramTestCase):
    def setUp(self):
        super().setUp()
        self._saved = {name: os.environ.get(name) for name in ("ASAN_OPTIONS", "LSAN_OPTIONS")}
        os.environ.update(harness.leak_checking("abort_on_error=0"))

    def tearDown(self):
        for name, value in self._saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        super().tearDown()

    def test_whole_session_leaves_no_leak(self):
        program = self.start_program()
        add_marker(program, "PC01", 100, 60)
        program.drag_client((116, 76), [(150, 100), (176, 116)])
        dropped = (100 + 60 - 2, 60 + 40 - 2)
        markers.wait_for_window(program, [dropped])
        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(*dropped))
        click_button(program, "Load")
        click_button(program, "Close")
        # LeakSanitizer ends a leaking program with a non-zero exit code.
        self.assertEqual(program.wait_exit(), 0, program.output())
        self.assertNotIn("LeakSanitizer", program.output())

    def test_a_leak_in_the_toolkit_is_reported(self):
        # The suppressions name libraries below Qt and frames of Qt's own
        # start-up; a leak of the toolkit's, made in a handler that Qt's
        # event dispatch runs, must get through them.
        folder = os.path.join(self.workdir, "planted")
        program = harness.Program(folder, binary=os.environ["ROOMPLAN_PLANTED_LEAK"], with_bitmap=False)
        # Not among self.programs: its sanitizer report is what is expected.
        try:
            program.start()
            click_button(program, "Add")  # where the probe has its "Leak" button
            program.key("alt+F4")
            self.assertNotEqual(program.wait_exit(), 0, program.output())
        finally:
            program.stop()
        output = program.output()
        self.assertIn("ERROR: LeakSanitizer: detected memory leaks", output)
        self.assertIn("TPanel::TPanel", output)
        self.assertIn("QAbstractButton", output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
