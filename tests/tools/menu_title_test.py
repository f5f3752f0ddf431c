"""The main menu's title, which the picture generator paints into the menu's background, names
the game as its window title does."""

import os
import re
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "datagen"))

import shell_art  # noqa: E402


def window_title():
    with open(os.path.join(ROOT, "mahjong", "app", "Mahjong.cpp"), encoding="utf-8") as source:
        found = re.search(r'SetTitle\("([^"]*)"', source.read())
    assert found, "the game sets no window title"
    return found.group(1)


class MenuTitle(unittest.TestCase):
    def test_the_menu_background_shows_the_window_title(self):
        painted = []
        real_title = shell_art.title
        shell_art.title = lambda img, text, y: painted.append(text)
        try:
            shell_art.menu_background("unused", lambda img, out, rel: None)
        finally:
            shell_art.title = real_title
        self.assertEqual(painted, [window_title()])


if __name__ == "__main__":
    unittest.main()
