"""Add, as a person uses it: three prompts answered by typing, the marker
bitmap and the name on the window, the error box for a bad answer, and the
main window kept out of reach while a prompt is open."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import markers  # noqa: E402
from commands import (CANCEL, EMPTIED, NAME_PROMPT, X_PROMPT, Y_PROMPT, add, add_marker,  # noqa: E402
                      answer_prompt, click_button, field_texts)

# What each prompt shows: its title, the text above the field, the default.
PROMPT_TEXTS = (
    (NAME_PROMPT, "輸入電腦名稱    ", ""),
    (X_PROMPT, "輸入電腦image X座標    ", "1"),
    (Y_PROMPT, "輸入電腦image Y座標    ", "1"),
)

ERROR_BOX_TITLE = "roomplan"  # the program file's name

# An answer that ends Add, the prompts it takes to get there, and the message.
BAD_ANSWERS = (
    ("name with a space", ("PC 1",), "''PC 1'' is not a valid component name."),
    ("name with a Chinese character", ("PC電腦",), "''PC電腦'' is not a valid component name."),
    ("X that is not a number", ("PC01", "abc"), "'abc' is not a valid integer value."),
    ("Y with an exponent", ("PC02", "5", "1e3"), "'1e3' is not a valid integer value."),
    ("emptied X", ("PC03", EMPTIED), "'' is not a valid integer value."),
)


class AddTest(harness.ProgramTestCase, markers.LabelAssertions):
    def test_typed_answers_put_the_bitmap_at_x_y_and_the_name_under_it(self):
        program = self.start_program(accessibility=True)
        click_button(program, "Add")
        for (title, prompt_text, default), answer in zip(PROMPT_TEXTS, ("PC01", "100", "60")):
            with self.subTest(prompt=title):
                prompt = program.accessible_window(title)
                self.assertEqual([n.name for n in prompt.find_all("label")], [prompt_text])
                fields = prompt.find_all("text")
                self.assertEqual([f.text for f in fields], [default], "the edit field starts with the default")
                if default:
                    self.assertEqual(fields[0].selection, (0, len(default)), "the default is all selected")
                self.assertEqual([n.name for n in prompt.find_all("push button")], ["OK", "Cancel"])
            last = answer_prompt(program, title, answer)
        program.wait_window_gone(last)
        # A second computer, so that each marker is known by its own place.
        add_marker(program, "Server_2", 400, 250)

        places = [(100, 60), (400, 250)]
        shot = markers.wait_for_window(program, places, allowed=[markers.label_area(*p) for p in places])
        for place in places:
            with self.subTest(label_under=place):
                self.assert_label_under(shot, *place)

    def test_escape_at_every_prompt_gives_an_unnamed_marker_at_1_1(self):
        program = self.start_program()
        program.wait_window_gone(add(program, CANCEL, CANCEL, CANCEL))
        # The label under it has an empty caption and so draws nothing.
        markers.wait_for_window(program, [(1, 1)], allowed=[])

    def test_bad_answer_shows_the_error_box_and_leaves_nothing_on_the_window(self):
        # One run for all of them, since each failure must leave the program
        # as usable as before; a case that fails hands a fresh run to the next.
        program = None
        for i, (case, answers, message) in enumerate(BAD_ANSWERS):
            with self.subTest(case=case):
                program = program or self.start_program(accessibility=True)
                passed = False
                try:
                    self.check_error_box_after(program, answers, message, close_with_enter=i % 2 == 0)
                    passed = True
                finally:
                    if not passed:
                        program.stop()
                        program = None

        program = program or self.start_program()
        add_marker(program, "PC09", 200, 100)
        markers.wait_for_window(program, [(200, 100)], allowed=[markers.label_area(200, 100)])

    def check_error_box_after(self, program, answers, message, close_with_enter):
        add(program, *answers)
        box = program.wait_window(ERROR_BOX_TITLE)
        box.wait_settled()
        self.assertEqual(sorted(w.title() for w in program.windows()), sorted(["Form1", ERROR_BOX_TITLE]),
                         "the error box ends Add: no further prompt")

        seen = program.accessible_window(ERROR_BOX_TITLE)
        self.assertEqual([n.name for n in seen.find_all("label")], [message])
        buttons = seen.find_all("push button")
        self.assertEqual([n.name for n in buttons], ["OK"])
        icons = seen.find_all("graphic")
        self.assertEqual(len(icons), 1, "one icon in the box")
        self.assert_stop_icon(icons[0].extents)

        if close_with_enter:
            program.activate(box)
            program.key("Return")
        else:
            ok_x, ok_y, ok_width, ok_height = buttons[0].extents
            harness.click_screen(ok_x + ok_width // 2, ok_y + ok_height // 2)
        program.wait_window_gone(box)
        markers.wait_for_window(program, [], allowed=[])

    def assert_stop_icon(self, extents):
        """The stop icon is mostly a red disc."""
        x, y, width, height = extents
        icon = harness.grab_screen().crop((x, y, x + width, y + height))
        red = [p for p in icon.getdata() if p[0] >= 160 and p[1] <= 90 and p[2] <= 90]
        self.assertGreater(len(red), width * height // 4, f"red pixels in the icon at {extents}")

    def test_prompt_is_centred_on_the_screen_and_keeps_the_main_window_from_taking_clicks(self):
        program = self.start_program(accessibility=True)
        click_button(program, "Add")
        prompt = program.wait_window(NAME_PROMPT)
        frame = prompt.wait_settled()

        screen_width, screen_height = harness.grab_screen().size
        # Qt places the dialog before the window manager frames it, so its
        # frame may stand off the centre by up to the title bar's height.
        tolerance = max(prompt.frame_extents().top, 4)
        centre = (frame.x + frame.width / 2, frame.y + frame.height / 2)
        self.assertLessEqual(abs(centre[0] - screen_width / 2), tolerance, f"prompt frame {frame}")
        self.assertLessEqual(abs(centre[1] - screen_height / 2), tolerance, f"prompt frame {frame}")

        # Close would end the program and Add would open a second prompt.
        click_button(program, "Close")
        click_button(program, "Add")
        # Text typed afterwards shows once the clicks before it are handled.
        program.activate(prompt)
        program.type_text("PC5")
        harness.poll(lambda: field_texts(program, NAME_PROMPT) == ["PC5"], harness.WINDOW_TIMEOUT,
                     lambda: f"the typed name in the prompt (it reads {field_texts(program, NAME_PROMPT)})")
        self.assertTrue(program.running, "a click on Close while the prompt was open ended the program")
        self.assertEqual(sorted(w.title() for w in program.windows()), sorted(["Form1", NAME_PROMPT]))

        program.key("Return")
        answer_prompt(program, X_PROMPT, "30")
        program.wait_window_gone(answer_prompt(program, Y_PROMPT, "40"))
        markers.wait_for_window(program, [(30, 40)])
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, "Close once the prompts are gone")


if __name__ == "__main__":
    unittest.main(verbosity=2)
