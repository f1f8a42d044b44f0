"""The checks that every desktop's compositor must pass (test_mutter.py
and the others run them, each in sessions of its own compositor): the main
window with its six buttons and its frame, every way of closing it, Add,
drag, Save and Load with the pointer and the keys, the prompts and the error
box as the window's own dialogs, and what a screen reader reads of them.

Each test makes few runs of the program, since each session costs a
compositor's start."""

import re

import harness
import layout_file
import markers
from commands import BUTTONS, NAME_PROMPT, PROMPT_TITLES, X_PROMPT, Y_PROMPT, click_button
from window_look import WindowLookAssertions

# The window's designed outer size: frame and title bar included.
DESIGNED_SIZE = (652, 511)
ERROR_BOX_TITLE = "roomplan"  # the program file's name
TABS_FROM_ADD = {caption: i for i, caption in enumerate(BUTTONS)}
PROMPT_TEXTS = {NAME_PROMPT: ("輸入電腦名稱    ", ""), X_PROMPT: ("輸入電腦image X座標    ", "1"),
                Y_PROMPT: ("輸入電腦image Y座標    ", "1")}
BAD_NAME_MESSAGE = "''PC 1'' is not a valid component name."

START = (100, 60)
GRIP = (START[0] + markers.SIZE // 2, START[1] + markers.SIZE // 2)
DROP_SHIFT = 2
LABEL = markers.label_area(*START)

# What the program says to the compositor, as WAYLAND_DEBUG logs it. An
# object is interface@id in Debian 12's libwayland, interface#id in Debian
# 13's.
NEW_TOPLEVEL = re.compile(r"xdg_surface[@#]\d+\.get_toplevel\(new id xdg_toplevel[@#](\d+)\)")
SET_PARENT = re.compile(r"xdg_toplevel[@#](\d+)\.set_parent\(xdg_toplevel[@#](\d+)\)")
SET_TITLE = re.compile(r'xdg_toplevel[@#](\d+)\.set_title\("(.*)"\)')
# A dialog's role, where the compositor offers xdg_wm_dialog_v1 (mutter 48,
# not 43) and Qt uses it (6.8, not 6.4): a modal dialog says so there.
NEW_DIALOG = re.compile(r"get_xdg_dialog\(new id xdg_dialog_v1[@#](\d+), xdg_toplevel[@#](\d+)\)")
SET_MODAL = re.compile(r"xdg_dialog_v1[@#](\d+)\.set_modal\(\)")


def intersection(a, b):
    """The rectangle that two rectangles share, or None."""
    left, top = max(a.x, b.x), max(a.y, b.y)
    right, bottom = min(a.right, b.right), min(a.bottom, b.bottom)
    return harness.Rect(left, top, right - left, bottom - top) if left < right and top < bottom else None


def press_with_keys(program, caption, tabs_from="Add"):
    """Tabs from the button `tabs_from` to `caption` and presses it with Space."""
    program.activate()
    program.key(*["Tab"] * (TABS_FROM_ADD[caption] - TABS_FROM_ADD[tabs_from]), "space")


def answer_prompt(program, prompt, title, answer):
    """Replaces the prompt's text with `answer`, waits until the prompt shows
    it, and presses Enter."""
    program.activate(prompt)
    program.key("ctrl+a")
    program.type_text(answer)
    harness.poll(lambda: [f.text for f in program.accessible_window(title).find_all("text")] == [answer],
                 harness.WINDOW_TIMEOUT, f"the typed answer {answer!r} in the prompt {title!r}")
    program.key("Return")


def toplevel_records(output):
    """What the program said of each window that it made, in the order it
    made them, from the protocol log (WAYLAND_DEBUG=client): its title, the
    titles of the parents that it named, and whether it said it is a modal
    dialog. An object's id is used again once its object is gone, so the
    log is read in order: each new toplevel starts a record of its own."""
    live = {}  # toplevel id -> its record, while it lives
    dialogs = {}  # xdg_dialog_v1 id -> the record of its toplevel
    records = []
    for line in output.splitlines():
        if " -> " not in line:
            continue
        if match := NEW_TOPLEVEL.search(line):
            live[match.group(1)] = {"title": None, "parents": [], "modal": False}
            records.append(live[match.group(1)])
        elif (match := SET_PARENT.search(line)) and match.group(1) in live:
            parent = live.get(match.group(2))
            live[match.group(1)]["parents"].append(parent["title"] if parent else "?")
        elif (match := SET_TITLE.search(line)) and match.group(1) in live:
            live[match.group(1)]["title"] = match.group(2)
        elif (match := NEW_DIALOG.search(line)) and match.group(2) in live:
            dialogs[match.group(1)] = live[match.group(2)]
        elif (match := SET_MODAL.search(line)) and match.group(1) in dialogs:
            dialogs[match.group(1)]["modal"] = True
    return records


def parents_named(output):
    """For each title of a window that the program made, the titles of the
    parents that it named (toplevel_records)."""
    named = {}
    for record in toplevel_records(output):
        named.setdefault(record["title"], []).extend(record["parents"])
    return named


def said_modal(output, title):
    """Whether the last window of this title that the program made told the
    compositor that it is a modal dialog (toplevel_records)."""
    records = [record for record in toplevel_records(output) if record["title"] == title]
    if not records:
        raise AssertionError(f"no window {title!r} in the protocol log: the program runs without WAYLAND_DEBUG=client")
    return records[-1]["modal"]


class DesktopChecks(WindowLookAssertions, markers.LabelAssertions):
    """Mixed into a desktop.DesktopTestCase of one compositor."""

    # Whether Qt draws the frame (the compositor draws none).
    qt_frame = True
    # Whether the compositor has a request of its own to close a window.
    compositor_closes = True

    def assert_frame(self, window):
        """The whole window, frame included, keeps the designed size, and the
        frame has a title bar above the client area."""
        frame = window.frame
        left, top, right, bottom = window.frame_margins()
        if self.qt_frame:
            self.assertEqual((frame.width, frame.height), DESIGNED_SIZE,
                             f"the window with Qt's frame {frame}, client {window.client_rect()}")
        else:
            # The compositor tells Qt nothing of the frame it draws, so all of
            # the designed size goes to the client area, as under sway.
            client = window.client_rect()
            self.assertEqual((client.width, client.height), DESIGNED_SIZE,
                             f"the client area {client} in the compositor's frame {frame}")
        self.assertGreater(top, 2 * max(left, bottom, 1),
                           f"a title bar above the client area: {window.frame_margins()}")

    def close_with_close_box(self, program):
        program.click_screen(*program.main_window.close_box())

    def close_by_compositor(self, program):
        self.session.close_request(program)

    def check_shown(self, program):
        self.assertEqual([w.title() for w in program.windows()], ["Form1"], "the program's windows")
        self.assert_frame(program.main_window)
        self.assert_designed_look(program.screenshot_client())

    def test_form1_shows_in_its_frame_and_closes_with_exit_code_0_by_its_close_box_and_the_compositor(self):
        # The Close button ends the other test.
        ways = (("the frame's close box", self.close_with_close_box),
                ("the compositor's close request", self.close_by_compositor))[:2 if self.compositor_closes else 1]
        for name, close in ways:
            with self.subTest(way=name):
                program = self.start_program()
                try:
                    self.check_shown(program)
                    close(program)
                    self.assertEqual(program.wait_exit(), 0, program.output())
                finally:
                    # A way that failed leaves its window, beside which the
                    # next way's would stand and fail for that alone: it is
                    # ended. The next run's window gets the same place.
                    program.stop()
                    self.session.wait_desktop_empty()

    def test_add_drag_save_load_with_the_pointer_and_the_keys_and_the_dialogs_as_the_windows_own(self):
        # The protocol log tells which parent each dialog names.
        program = self.start_program(extra_env={"WAYLAND_DEBUG": "client"})
        self.check_shown(program)

        # Add with the keys: each prompt reads as it should and is the main
        # window's own.
        program.activate()
        self.plain_screen = self.session.screenshot()
        program.key("space")
        for title, answer in zip(PROMPT_TITLES, ("PC01", *map(str, START))):
            with self.subTest(prompt=title):
                prompt = program.wait_window(title)
                self.check_dialog_place(program, prompt)
                seen = program.accessible_window(title)
                text, default = PROMPT_TEXTS[title]
                self.assertEqual([n.name for n in seen.find_all("label")], [text])
                self.assertEqual([f.text for f in seen.find_all("text")], [default])
                self.assertEqual([n.name for n in seen.find_all("push button")], ["OK", "Cancel"])
                if title == NAME_PROMPT:
                    self.check_blocks_the_main_window(program, prompt)
            answer_prompt(program, prompt, title, answer)
        program.wait_window_gone(prompt)
        shot = markers.wait_for_window(program, [START], allowed=[LABEL])
        self.assert_label_under(shot, *START)
        marker = self.accessible_marker(program, "Computer PC01")
        self.assertIsNotNone(marker, "the marker's accessible name")

        # A bad name: the error box, the window's own too, and Add goes on.
        press_with_keys(program, "Add")
        program.activate(program.wait_window(NAME_PROMPT))
        program.type_text("PC 1")
        program.key("Return")
        box = program.wait_window(ERROR_BOX_TITLE)
        self.check_dialog_place(program, box)
        seen = program.accessible_window(ERROR_BOX_TITLE)
        self.assertEqual([n.name for n in seen.find_all("label")], [BAD_NAME_MESSAGE])
        self.assertEqual([n.name for n in seen.find_all("push button")], ["OK"])
        self.assertEqual(sorted(w.title() for w in program.windows()), sorted(["Form1", ERROR_BOX_TITLE]),
                         "the error box ends Add: no further prompt")
        picture = program.screenshot_client(box)
        red = [p for p in picture.getdata() if p[0] >= 160 and p[1] <= 90 and p[2] <= 90]
        self.assertGreater(len(red), markers.SIZE * markers.SIZE // 4, "the stop icon's red disc in the box")
        program.activate(box)
        program.key("Return")
        program.wait_window_gone(box)

        named = parents_named(program.output())
        for title in (*PROMPT_TITLES, ERROR_BOX_TITLE):
            with self.subTest(parent_of=title):
                self.assertTrue(named.get(title), f"{title!r} was never shown: {named}")
                self.assertEqual(set(named[title]), {"Form1"}, "the parents that the dialog named")

        # Dragged with the pointer, saved with a click, loaded with the keys.
        program.activate()
        path = [(150, 70), (260, 140), (330, 200), (300, 180)]
        program.drag_client(GRIP, path)
        dropped = (START[0] + path[-1][0] - GRIP[0] - DROP_SHIFT, START[1] + path[-1][1] - GRIP[1] - DROP_SHIFT)
        markers.wait_for_window(program, [dropped], allowed=[LABEL])
        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(*dropped))
        press_with_keys(program, "Load", tabs_from="Save")
        harness.poll(lambda: len(self.accessible_markers(program)) == 2, harness.WINDOW_TIMEOUT,
                     "a second marker, the loaded one")
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())

    # ---------------------------------------------------------------- helpers

    def accessible_markers(self, program):
        form = program.accessible_window("Form1")
        return [node for node in form.walk() if node.name.startswith("Computer")]

    def accessible_marker(self, program, name):
        return next((node for node in self.accessible_markers(program) if node.name == name), None)

    def check_dialog_place(self, program, dialog):
        """Where the compositor put the dialog, once it stands still: each
        compositor's own rule (assert_dialog_placed) on where a dialog that
        names its parent goes."""
        dialog.wait_settled()
        self.assert_dialog_placed(program.main_window, dialog)

    def check_blocks_the_main_window(self, program, prompt):
        """While the prompt is open, a click on the main window's Close or Add
        does nothing, and the prompt stays above the main window: where the
        two overlap, the screen does not show the main window's picture."""
        overlap = intersection(prompt.frame, program.main_window.frame)
        self.assertIsNotNone(overlap, f"the prompt {prompt.frame} over the main window {program.main_window.frame}")
        self.assertNotEqual(self.session.screenshot().crop(overlap.box()).tobytes(),
                            self.plain_screen.crop(overlap.box()).tobytes(), "the prompt above the main window")
        click_button(program, "Close")
        click_button(program, "Add")
        prompt.wait_settled()
        self.assertNotEqual(self.session.screenshot().crop(overlap.box()).tobytes(),
                            self.plain_screen.crop(overlap.box()).tobytes(),
                            "the prompt above the main window after clicks on it")
        self.assertTrue(program.running, "a click on Close while the prompt was open ended the program")
        self.assertEqual(sorted(w.title() for w in program.windows()), sorted(["Form1", prompt.title()]))
        self.assert_dialog_placed(program.main_window, prompt)
        # The compositor may have given the keys to the main window, which
        # Qt does not take back for the prompt: a click on it does, as a
        # person's would.
        label = program.accessible_window(prompt.title()).find_all("label")[0].extents
        program.click_client(label[0] + 2, label[1] + label[3] // 2, window=prompt)


class ScaledOutputChecks:
    """Mixed into a desktop.DesktopTestCase whose output has a scale of 2:
    the compositor's own way of setting it. Positions, sizes and the layout
    file keep their 96-dpi values, as under X at QT_SCALE_FACTOR=2."""

    scale = 2

    def test_at_output_scale_2_a_dragged_marker_is_saved_in_96_dpi_pixels(self):
        program = self.start_program()
        client = program.main_window.client_rect()
        self.assert_button_drawn_at_scale(program, client, "Add")
        program.activate()
        program.key("space")
        for title, answer in zip(PROMPT_TITLES, ("PC01", *map(str, START))):
            prompt = program.wait_window(title)
            prompt.wait_settled()
            answer_prompt(program, prompt, title, answer)
        program.wait_window_gone(prompt)
        marker = harness.poll(lambda: [n for n in program.accessible_window("Form1").walk()
                                       if n.name == "Computer PC01"], harness.WINDOW_TIMEOUT, "the marker")[0]
        # Where a screen reader finds it: relative to the client area's
        # corner, in logical pixels.
        offset = (marker.extents[0] - program.accessible_window("Form1").extents[0],
                  marker.extents[1] - program.accessible_window("Form1").extents[1])
        self.assertEqual(offset + tuple(marker.extents[2:]), START + (markers.SIZE, markers.SIZE),
                         f"the marker's place and size in the client area {client}")

        path = [(150, 70), (260, 140), (330, 200), (300, 180)]
        program.drag_client(GRIP, path)
        dropped = (START[0] + path[-1][0] - GRIP[0] - DROP_SHIFT, START[1] + path[-1][1] - GRIP[1] - DROP_SHIFT)
        click_button(program, "Save")
        layout_file.wait_saved(program, layout_file.saved_text(*dropped))
        click_button(program, "Close")
        self.assertEqual(program.wait_exit(), 0, program.output())

    def assert_button_drawn_at_scale(self, program, client, caption):
        """The button is drawn in device pixels at the scale: as many times
        wider and higher as the scale says."""
        device = self.scale / self.session.screen_scale  # device pixels to a screen coordinate
        shot = self.session.screenshot()
        button = BUTTONS[caption]
        margin = 4 * self.scale
        box = (round(client.x * device) + button.x * self.scale - margin,
               round(client.y * device) + button.y * self.scale - margin,
               round(client.x * device) + button.right * self.scale + margin,
               round(client.y * device) + button.bottom * self.scale + margin)
        area = shot.crop(box)
        background = harness.background_colour(area)
        drawn = [(x, y) for y in range(area.height) for x in range(area.width)
                 if max(abs(a - b) for a, b in zip(area.getpixel((x, y)), background)) > 24]
        self.assertTrue(drawn, f"nothing drawn where {caption} stands: {box}")
        left, top, right, bottom = markers.extent(drawn)
        self.assertLessEqual(abs(right - left + 1 - button.width * self.scale), self.scale,
                             f"{caption}'s drawn width in device pixels, box {box}")
        self.assertLessEqual(abs(bottom - top + 1 - button.height * self.scale), self.scale,
                             f"{caption}'s drawn height in device pixels, box {box}")
