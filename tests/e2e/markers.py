"""Computer markers and their labels as they show on a screenshot of the main
window's client area.

A marker is the marker bitmap drawn 1:1 in a 32 x 32 square, so it is found
by comparing pixels exactly. A label is dark text on the window's background
just under its marker."""

import os
from functools import lru_cache

from PIL import Image, ImageChops

import harness
from commands import BUTTONS

SIZE = 32
# Text is drawn in dark pixels; antialiasing adds lighter ones at its edges.
DARK = 300  # the largest r + g + b counted as ink
LABEL_HEIGHT = 16  # one line of the window's font, with room to spare
LABEL_WIDTH = 120  # more than any name the tests give


@lru_cache(maxsize=None)
def bitmap():
    """The marker bitmap beside the program, as RGB."""
    with Image.open(os.environ["ROOMPLAN_BITMAP"]) as image:
        return image.convert("RGB")


def marker_at(shot, x, y):
    """Whether the 32 x 32 square at (x, y) shows the marker bitmap, all of it."""
    if not (0 <= x <= shot.width - SIZE and 0 <= y <= shot.height - SIZE):
        return False
    return shot.crop((x, y, x + SIZE, y + SIZE)).tobytes() == bitmap().tobytes()


def find_markers(shot):
    """The top-left corners of every whole marker on the picture.

    Candidates are where the bitmap's first non-white pixel would stand; each
    is then compared in full."""
    image = bitmap()
    key = next((x, y) for y in range(SIZE) for x in range(SIZE) if image.getpixel((x, y)) != (255, 255, 255))
    colour = image.getpixel(key)
    pixels = shot.load()
    found = []
    for y in range(key[1], shot.height - (SIZE - key[1]) + 1):
        for x in range(key[0], shot.width - (SIZE - key[0]) + 1):
            if pixels[x, y] == colour and marker_at(shot, x - key[0], y - key[1]):
                found.append((x - key[0], y - key[1]))
    return found


def foreign_pixels(shot, background, allowed=()):
    """Pixels that differ from the background outside the buttons and outside
    the given rectangles (harness.Rect), in reading order."""
    difference = ImageChops.difference(shot, Image.new("RGB", shot.size, background))
    for area in list(BUTTONS.values()) + list(allowed):
        box = (max(area.x, 0), max(area.y, 0), min(area.right, shot.width), min(area.bottom, shot.height))
        if box[0] < box[2] and box[1] < box[3]:
            difference.paste((0, 0, 0), box)
    box = difference.getbbox()
    if not box:
        return []
    pixels = difference.load()
    return [(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2]) if pixels[x, y] != (0, 0, 0)]


def wait_for_window(program, expected, allowed=None):
    """Waits until the main window shows whole markers at exactly the
    expected places and, unless `allowed` is None, nothing else outside them,
    the buttons and the allowed rectangles. Returns that screenshot.

    The program repaints in its own time, on a busy machine late, so the
    picture is taken again until it is right or the deadline passes."""
    expected = list(expected)
    squares = [harness.Rect(x, y, SIZE, SIZE) for x, y in expected]
    problem = ["nothing seen yet"]

    def as_expected():
        shot = program.screenshot_client()
        found = find_markers(shot)
        if sorted(found) != sorted(expected):
            problem[0] = f"markers at {found}"
            return None
        if allowed is not None:
            stray = foreign_pixels(shot, harness.background_colour(shot), squares + list(allowed))
            if stray:
                problem[0] = f"{len(stray)} pixels drawn elsewhere, the first at {stray[:5]}"
                return None
        return shot
    return harness.poll(as_expected, harness.WINDOW_TIMEOUT,
                        lambda: f"markers at {expected}{'' if allowed is None else ' and nothing else'} "
                        f"on the window (last seen: {problem[0]})",
                        interval=0.1)


def ink(shot, area):
    """The dark pixels inside a rectangle (harness.Rect) of the picture."""
    pixels = shot.load()
    return [(x, y) for y in range(max(area.y, 0), min(area.bottom, shot.height))
            for x in range(max(area.x, 0), min(area.right, shot.width)) if sum(pixels[x, y]) <= DARK]


def extent(points):
    """The smallest (left, top, right, bottom) box holding the points, right
    and bottom included."""
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return min(xs), min(ys), max(xs), max(ys)


def label_area(x, y):
    """Where the label of a marker at (x, y) may draw: from under its left edge."""
    return harness.Rect(x, y + SIZE, LABEL_WIDTH, LABEL_HEIGHT)


class LabelAssertions:
    """For test cases that look at the labels under markers."""

    def assert_label_under(self, shot, x, y):
        """Text starts right under the marker at (x, y), at its left edge."""
        label = ink(shot, label_area(x, y))
        self.assertTrue(label, f"no text under the marker at {x}, {y}")
        left, top, _, bottom = extent(label)
        # The text starts at the label's corner, give or take a glyph's bearing.
        self.assertLessEqual(left - x, 2, f"label text starts at x {left}, the marker at {x}")
        self.assertLessEqual(top - (y + SIZE), 3, f"label text starts at y {top}, the marker ends at {y + SIZE}")
        self.assertGreater(bottom - top, 3, "the label's text is too flat to be letters")
