"""The layout file as Save leaves it: section PC with eight keys, one a
line, every line ended by CR LF."""

import harness

# The drag frame's size around a 32 x 32 marker.
FRAME_WIDTH, FRAME_HEIGHT = 36, 47
# Where the frame stands, and its size, from the window's creation until
# the first drag.
FIRST_LEFT, FIRST_TOP = 0, 0
FIRST_WIDTH, FIRST_HEIGHT = 185, 41


def saved_text(left, top, width=FRAME_WIDTH, height=FRAME_HEIGHT):
    """What Save writes for a drag frame at (left, top) that started at the
    frame's first place."""
    lines = ["[PC]", f"Left={left}", f"Top={top}", f"Width={width}", f"Height={height}",
             f"OffsetX={FIRST_LEFT - left}", f"OffsetY={FIRST_TOP - top}",
             f"OldLeft={FIRST_LEFT}", f"OldTop={FIRST_TOP}"]
    return "".join(line + "\r\n" for line in lines)


def wait_saved(program, expected):
    """Waits until the layout file holds exactly the expected text; a file
    that holds something else by the deadline fails with its text."""
    harness.poll(lambda: program.layout_file_text() == expected, harness.WINDOW_TIMEOUT,
                 lambda: f"the layout file to read {expected!r}, it reads {program.layout_file_text()!r}")
