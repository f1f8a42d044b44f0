"""The main window's commands given the way a person gives them: a click on a
button, and for Add an answer typed into each of its three prompts."""

from harness import Rect, poll

TYPING_ATTEMPTS = 3
# How long typed text may take to show in the field.
FIELD_TIMEOUT = 3.0

BUTTON_CAPTIONS = ("Add", "Delete", "Reset", "Save", "Load", "Close")
# The six buttons stand in a row, 96 pixels apart, in client coordinates.
BUTTONS = {caption: Rect(32 + 96 * i, 432, 75, 25) for i, caption in enumerate(BUTTON_CAPTIONS)}

# The titles of Add's prompts, in the order they come.
NAME_PROMPT, X_PROMPT, Y_PROMPT = "新增", "X", "Y"
PROMPT_TITLES = (NAME_PROMPT, X_PROMPT, Y_PROMPT)


class Keys(tuple):
    """An answer given with keys alone, instead of text typed and Enter."""


CANCEL = Keys(("Escape",))
# Takes the selected default away and confirms the empty field.
EMPTIED = Keys(("BackSpace", "Return"))


def click_button(program, caption):
    button = BUTTONS[caption]
    program.click_client(button.x + button.width // 2, button.y + button.height // 2)


def answer_prompt(program, title, answer):
    """Waits for the prompt with this title and answers it: text typed over
    the selected default, then Enter; or Keys. Returns the prompt's window."""
    prompt = program.wait_window(title)
    prompt.wait_settled()
    program.activate(prompt)
    if isinstance(answer, Keys):
        program.key(*answer)
    else:
        if answer:
            type_answer(program, title, answer)
        program.key("Return")
    return prompt


def type_answer(program, title, text):
    """Types text over the prompt's selected default.

    Where the run shows what a screen reader reads, the field is checked,
    and typed again over all of it when it does not read the text: a key
    press may still be lost on a display that is busy with other tests."""
    for _ in range(TYPING_ATTEMPTS):
        program.type_text(text)
        if not program.accessible:
            return
        try:
            poll(lambda: field_texts(program, title) == [text], FIELD_TIMEOUT, "the typed text")
            return
        except AssertionError:
            program.key("ctrl+a")
    raise AssertionError(f"the prompt {title!r} reads {field_texts(program, title)} after typing {text!r} "
                         f"{TYPING_ATTEMPTS} times")


def field_texts(program, title):
    return [field.text for field in program.accessible_window(title).find_all("text")]


def add(program, *answers):
    """Clicks Add and answers the prompts in turn, as many as answers are
    given (a failing answer ends Add before the later prompts). Returns the
    window of the last prompt answered."""
    click_button(program, "Add")
    prompt = None
    for title, answer in zip(PROMPT_TITLES, answers):
        prompt = answer_prompt(program, title, answer)
    return prompt


def add_marker(program, name, x, y):
    """A complete Add: the marker stands at (x, y) once this returns."""
    last = add(program, name, str(x), str(y))
    program.wait_window_gone(last)
