"""The program in a Wayland session with no X server: its window shows
natively where the compositor puts it, Add, Save, Load and Close work with
the keys alone, a bad answer shows the error box, and a marker dragged with
the pointer drops where it does under X and is saved there. In a session
that offers an X display too, the program takes it exactly where its Qt's
Wayland client is unsafe, unless the user names a platform."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import layout_file  # noqa: E402
import markers  # noqa: E402
import wayland  # noqa: E402
from commands import BUTTONS, PROMPT_TITLES, click_button  # noqa: E402
from window_look import WindowLookAssertions  # noqa: E402

# The size the window asks for. The compositor reports no frame around it,
# so all of the designed outer size goes to the client area.
DESIGNED_SIZE = (652, 511)
ERROR_BOX_TITLE = "roomplan"  # the program file's name
# From the focused Add, the buttons that Tab reaches in turn.
TABS_FROM_ADD = {caption: i for i, caption in enumerate(BUTTONS)}

START = (100, 60)
GRIP = (START[0] + markers.SIZE // 2, START[1] + markers.SIZE // 2)
DROP_SHIFT = 2
LABEL = markers.label_area(*START)


def add_with_keys(program, *answers, answer_prompt=None):
    """Add as a keyboard user gives it: Space on the focused Add button, then
    each prompt answered by typing and Enter (`answer_prompt`, default
    answer_with_keys). Returns the last prompt."""
    answer_prompt = answer_prompt or answer_with_keys
    program.activate()
    program.key("space")
    prompt = None
    for title, answer in zip(PROMPT_TITLES, answers):
        prompt = answer_prompt(program, title, answer)
    return prompt


def answer_with_keys(program, title, answer):
    """Waits for the prompt with this title, then takes the default away
    with Backspace, types the answer and presses Enter, all from one virtual
    keyboard.

    The prompt opens with its default selected, and typing would replace
    it. But each wtype call adds a keyboard to the seat and takes it away
    again, and when a prompt loses that keyboard right after taking the keys
    from the main window, Qt 6.4 sometimes drops the selection a moment
    later, leaving the cursor after the default. The defaults are one
    character at most, so one Backspace empties the field either way."""
    prompt = program.wait_window(title)
    prompt.wait_settled()
    program.activate(prompt)
    program.session.keys("-k", "BackSpace", answer, "-k", "Return")
    return prompt


def press_with_keys(program, caption, tabs_from=None):
    """Tabs from the button `tabs_from` (default: Add) to `caption` and
    presses it with Space."""
    tabs = TABS_FROM_ADD[caption] - TABS_FROM_ADD[tabs_from or "Add"]
    program.activate()
    program.key(*["Tab"] * tabs, "space")


class WaylandSessionTest(wayland.WaylandTestCase, WindowLookAssertions, markers.LabelAssertions):
    def test_form1_shows_natively_with_its_six_buttons_in_place(self):
        program = self.start_program()
        windows = program.windows()
        self.assertEqual([w.title() for w in windows], ["Form1"], "the program's windows")
        self.assertEqual(windows[0].node.get("shell"), "xdg_shell", "a native Wayland window")
        client = program.main_window.client_rect()
        self.assertEqual((client.width, client.height), DESIGNED_SIZE, f"client area {client}")
        self.assert_designed_look(program.screenshot_client())

    def test_add_save_load_and_close_with_the_keys_alone(self):
        program = self.start_program()
        program.wait_window_gone(add_with_keys(program, "PC01", *map(str, START)))
        shot = markers.wait_for_window(program, [START], allowed=[LABEL])
        self.assert_label_under(shot, *START)

        press_with_keys(program, "Save")
        # Adding moves nothing: the drag frame's first rectangle.
        first = (layout_file.FIRST_LEFT, layout_file.FIRST_TOP)
        layout_file.wait_saved(program, layout_file.saved_text(
            *first, layout_file.FIRST_WIDTH, layout_file.FIRST_HEIGHT))
        press_with_keys(program, "Load", tabs_from="Save")
        markers.wait_for_window(program, [START, first], allowed=[LABEL])
        press_with_keys(program, "Close", tabs_from="Load")
        self.assertEqual(program.wait_exit(), 0, program.output())

    def test_bad_name_shows_the_error_box_and_the_program_goes_on(self):
        program = self.start_program()
        add_with_keys(program, "PC 1")
        box = program.wait_window(ERROR_BOX_TITLE)
        box.wait_settled()
        self.assertEqual(sorted(w.title() for w in program.windows()), sorted(["Form1", ERROR_BOX_TITLE]),
                         "the error box ends Add: no further prompt")
        picture = program.screenshot_client(box)
        red = [p for p in picture.getdata() if p[0] >= 160 and p[1] <= 90 and p[2] <= 90]
        self.assertGreater(len(red), markers.SIZE * markers.SIZE // 4, "the stop icon's red disc in the box")

        program.activate(box)
        program.key("Return")
        program.wait_window_gone(box)
        markers.wait_for_window(program, [], allowed=[])
        program.wait_window_gone(add_with_keys(program, "PC02", "30", "40"))
        markers.wait_for_window(program, [(30, 40)], allowed=[markers.label_area(30, 40)])

    def test_marker_dragged_with_the_pointer_drops_by_the_displacement_less_2_and_is_saved_there(self):
        program = self.start_program()
        program.wait_window_gone(add_with_keys(program, "PC01", *map(str, START)))
        markers.wait_for_window(program, [START], allowed=[LABEL])
        program.wait_pointer_seen(BUTTONS["Delete"])

        path = [(150, 70), (260, 140), (330, 200), (300, 180)]
        program.drag_client(GRIP, path)
        dropped = (START[0] + path[-1][0] - GRIP[0] - DROP_SHIFT, START[1] + path[-1][1] - GRIP[1] - DROP_SHIFT)
        shot = markers.wait_for_window(program, [dropped], allowed=[LABEL])
        self.assertTrue(markers.ink(shot, LABEL), "the label stays where the marker was added")

        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(*dropped))
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())


def qt_version():
    """The Qt the program was built with, which Debian's packages run it on."""
    return tuple(int(part) for part in os.environ["ROOMPLAN_QT_VERSION"].split(".")[:3])


class XWaylandSessionTest(wayland.WaylandTestCase):
    """A session that offers an X display too, as a desktop's does. Up to Qt
    6.4.2 the program takes it: Qt's Wayland client there can abort when a
    prompt closes."""

    xwayland = True

    def test_x11_through_xwayland_where_qt_wayland_is_unsafe_and_wayland_otherwise(self):
        program = self.start_program()
        shell = "xwayland" if qt_version() < (6, 4, 3) else "xdg_shell"
        self.assertEqual(program.main_window.node.get("shell"), shell, f"on Qt {qt_version()}")
        # The prompts come and go on the same platform, keys and all.
        prompt = add_with_keys(program, "PC01", *map(str, START))
        self.assertEqual(prompt.node.get("shell"), shell, "the last prompt")
        program.wait_window_gone(prompt)
        markers.wait_for_window(program, [START], allowed=[LABEL])
        press_with_keys(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())

    def test_the_users_platform_wins(self):
        program = self.start_program(extra_env={"QT_QPA_PLATFORM": "wayland"})
        self.assertEqual(program.main_window.node.get("shell"), "xdg_shell")


class TiledWindowTest(wayland.WaylandTestCase, WindowLookAssertions):
    floating = False

    def test_tiled_window_fills_its_tile_and_closes_when_the_compositor_asks(self):
        program = self.start_program()
        client = program.main_window.client_rect()
        self.assertTrue(client.width > DESIGNED_SIZE[0] and client.height > DESIGNED_SIZE[1],
                        f"the tile {client} of the {wayland.OUTPUT_SIZE} output")
        # The whole tile shows the window's background, so it took the size.
        self.assert_designed_look(program.screenshot_client())
        self.session.close_request(program.process.pid, "Form1")
        self.assertEqual(program.wait_exit(), 0, program.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
