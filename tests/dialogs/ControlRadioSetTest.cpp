/*
 * Checks ControlRadioSet, which reads text1, text2 and on as the labels of one radio group. On
 * AddTo it makes one radio item per text, each in group id and valued subid plus its index. The
 * items are made at the set's position. Move then stacks them in rows spaced by GetSpacing, and
 * GetW and GetH cover every row. A set with no texts adds nothing and logs why.
 */
#include "framework/dialogs/ControlRadioSet.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/Font.h"
#include "tests/dialogs/ControlTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace controltest;

namespace {

class ControlRadioSetTest : public ControlFixture
{
};

// Group id 40, values counted from subid=100, so the buttons carry 100, 101 and 102.
const char* const kThreeTexts = "[set]\ntext1=Easy\ntext2=Hard\ntext3=Expert\n"
                                "img=img/radio.png\npos=20,30\nid=40\nsubid=100\n";

} // namespace

TEST_F(ControlRadioSetTest, ThreeTextsGiveThreeButtonsValuedFromSubidTheFirstTicked)
{
    ConfigFile* file = Description(kThreeTexts);
    ControlRadioSet set;
    set.Load(file, "set");
    EXPECT_EQ(set.GetKind(), Control::kRadioSet);
    EXPECT_EQ(set.GetTexts(), (std::vector<std::string>{"Easy", "Hard", "Expert"}));

    CastMemberDialog* dialog = NewDialog();
    set.AddTo(dialog);
    const std::vector<DialogItem*>& buttons = set.GetItems();
    ASSERT_EQ(buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->GetType(), DialogItem::kRadio);
        EXPECT_EQ(buttons[i]->GetID(), 40);
        EXPECT_EQ(buttons[i]->GetValue(), 100 + i);
        EXPECT_EQ(buttons[i]->GetText(), set.GetTexts()[i]);
        // Only the first button starts ticked, which is why the group's setting reads 100 below.
        EXPECT_EQ(buttons[i]->GetChecked(), i == 0);
        EXPECT_EQ(buttons[i]->GetX(), 20);
        EXPECT_EQ(buttons[i]->GetY(), 30) << "made in one place; Move stacks them";
    }
    EXPECT_EQ(set.GetItem(), buttons[2]) << "the control's item is the last button";
    EXPECT_EQ(dialog->GetRadioSetting(40), 100);
}

TEST_F(ControlRadioSetTest, TextsEndAtTheFirstMissingOrEndMarkedKey)
{
    // Texts are read from text1 upward and stop at the first key that is missing or set to _end_.
    // So text3 after an end mark, everything in a set without text1, and text4 after a gap are
    // never read.
    const struct
    {
        const char* keys;
        std::vector<std::string> texts;
    } cases[] = {
        {"text1=A\ntext2=_end_\ntext3=C\n", {"A"}},
        {"text2=B\ntext3=C\n", {}},
        {"text1=A\ntext2=B\ntext4=D\n", {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ConfigFile* file = Description(std::string("[set]\nimg=img/radio.png\n") + c.keys);
        ControlRadioSet set;
        set.Load(file, "set");
        EXPECT_EQ(set.GetTexts(), c.texts);
        CastMemberDialog* dialog = NewDialog();
        set.AddTo(dialog);
        EXPECT_EQ(set.GetItems().size(), c.texts.size());
        // The dialog gets no item beyond the buttons, so an empty list leaves it empty too.
        EXPECT_EQ(dialog->GetItems().size(), c.texts.size());
    }
}

TEST_F(ControlRadioSetTest, SetWithoutTextsHasNoItemNoHeightAndIsLogged)
{
    ConfigFile* file = Description("[set]\nimg=img/radio.png\n");
    ControlRadioSet set;
    set.Load(file, "set");
    set.AddTo(NewDialog());
    EXPECT_EQ(set.GetItem(), nullptr);
    EXPECT_EQ(set.GetH(), 0);
    EXPECT_EQ(LogLines("Control set (kind 8) not added to the dialog: no texts"), 1);
    // Move on a set with no buttons is called to show it touches no item.
    set.Move(5, 5);
}

TEST_F(ControlRadioSetTest, MoveStacksTheButtonsAndTheSizeCoversThemAll)
{
    ConfigFile* file = Description(kThreeTexts);
    ControlRadioSet set;
    set.Load(file, "set");
    set.AddTo(NewDialog());
    const std::vector<DialogItem*>& buttons = set.GetItems();
    ASSERT_EQ(buttons.size(), 3u);

    Font* font = set.GetFont();
    const int textH = font->TextDim("Easy").GetH();
    // Each row is the taller of the text and the 14-pixel radio look, with 10 between rows: text
    // 17 high gives 3 * 17 + 20 = 71.
    EXPECT_EQ(set.GetH(), 3 * std::max(textH, 14) + 2 * 10);

    // Each button has the row GetH counts for it, its picture centred across the row, so that a
    // text taller than the picture (drawn centred on it) stays within its row.
    set.Move(15, 50);
    const int row = std::max(textH, 14);
    int y = 50;
    for (DialogItem* button : buttons) {
        EXPECT_EQ(button->GetX(), 15);
        // A row of 17 and a look of 14 put the look (17 - 14) / 2 = 1 below the row's top.
        EXPECT_EQ(button->GetY(), y + (row - button->GetFrameHeight()) / 2);
        y += row + set.GetSpacing();
    }
    EXPECT_EQ(y - set.GetSpacing(), 50 + set.GetH());
    int widest = 0;
    for (const char* text : {"Easy", "Hard", "Expert"}) {
        widest = std::max(widest, font->TextDim(text).GetW());
    }
    // With the set's indent of 8, the radio look of 14 and the widest text side by side.
    EXPECT_EQ(set.GetW(), widest + 14 + 8) << "widest text, radio image, indent";
}

TEST_F(ControlRadioSetTest, HiddenSetHidesEveryButton)
{
    ConfigFile* file = Description(std::string(kThreeTexts) + "visible=0\n");
    ControlRadioSet set;
    set.Load(file, "set");
    set.AddTo(NewDialog());
    ASSERT_EQ(set.GetItems().size(), 3u);
    for (DialogItem* button : set.GetItems()) {
        EXPECT_FALSE(button->GetVisible());
        // visible=0 hides each button but leaves it active.
        EXPECT_FALSE(button->GetInactive());
    }
}
