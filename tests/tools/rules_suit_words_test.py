"""The game's rules, their texts and the captions painted into their pictures, call each suit by
one word: the one the tile pictures are drawn and named by (dots, bamboo, characters)."""

import glob
import os
import re
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "datagen"))

import game_art  # noqa: E402

# The words a suit goes by, the game's word first.
SUITS = {
    "dots": ["dots", "dot", "circles", "circle", "coins", "coin", "balls", "wheels", "pins"],
    "bamboo": ["bamboo", "bamboos", "sticks", "bams"],
    "characters": ["characters", "character", "signs", "sign", "cracks", "craks", "chars",
                   "numbers", "myriads"],
}


def rules_texts():
    """Every title and rule of the rules books, and every caption of their pictures."""
    texts = []
    for path in sorted(glob.glob(os.path.join(ROOT, "data", "cfg", "drules*.cfg"))):
        with open(path, encoding="utf-8") as book:
            for line in book:
                if line.startswith(("title=", "rule=")):
                    texts.append((os.path.basename(path), line.split("=", 1)[1].strip()))
    captions = []
    real_caption = game_art.caption
    game_art.caption = lambda d, y, text, *rest, **named: captions.append(text)
    try:
        for rel, pages in game_art.RULES_PAGES.items():
            for painter in pages:
                del captions[:]
                game_art.rules_card(painter)
                texts.append((rel, " ".join(captions)))
    finally:
        game_art.caption = real_caption
    return texts


class RulesSuitWords(unittest.TestCase):
    def test_each_suit_has_one_word(self):
        texts = rules_texts()
        self.assertTrue(any("suit" in text for _, text in texts), "no rule speaks of suits")
        for word, names in SUITS.items():
            for where, text in texts:
                for name in names[1:]:
                    self.assertIsNone(
                        re.search(r"\b%s\b" % name, text, re.IGNORECASE),
                        "%s calls the %s \"%s\": %s" % (where, word, name, text))

    def test_the_suits_are_named_where_the_tiles_are_told(self):
        said = " ".join(text for _, text in rules_texts()).lower()
        for word in SUITS:
            self.assertRegex(said, r"\b%s\b" % word)


if __name__ == "__main__":
    unittest.main()
