"""The main window as it first shows, on a screenshot of its client area:
the six buttons at their designed places on a plain, light button-face
background, and nothing else."""

import harness
from commands import BUTTONS


class WindowLookAssertions:
    """For test cases that look at the main window's client area."""

    def assert_designed_look(self, shot):
        background = harness.background_colour(shot)
        self.assertTrue(max(background) - min(background) <= 4 and min(background) >= 192,
                        f"background {background} is not a light neutral button-face grey")

        pixels = shot.load()
        stray = [(x, y) for y in range(shot.height) for x in range(shot.width)
                 if pixels[x, y] != background
                 and not any(rect.contains(x, y) for rect in BUTTONS.values())]
        self.assertEqual(stray[:10], [], f"{len(stray)} pixels outside the six buttons differ "
                         f"from the background {background}")

        for caption, rect in BUTTONS.items():
            with self.subTest(button=caption):
                drawn = [(x, y) for y in range(rect.y, rect.bottom) for x in range(rect.x, rect.right)
                         if pixels[x, y] != background]
                self.assertTrue(drawn, f"nothing drawn at {rect}")
                xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
                extent = harness.Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
                # The button's own edge may be drawn a pixel inside its rectangle.
                self.assertLessEqual(max(abs(extent.x - rect.x), abs(extent.y - rect.y),
                                         abs(extent.right - rect.right), abs(extent.bottom - rect.bottom)),
                                     1, f"drawn extent {extent}, designed {rect}")
                inner = [pixels[x, y] for y in range(rect.y + 6, rect.bottom - 6)
                         for x in range(rect.x + 10, rect.right - 10)]
                self.assertLess(min(sum(p) for p in inner), sum(background) - 150,
                                "no dark caption text in the middle of the button")
