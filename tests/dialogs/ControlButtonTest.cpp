/*
 * Checks ControlButton by loading a button from a description section and then adding it to a
 * dialog, so each test reads the control's values after Load and the DialogItem's after AddTo. The
 * item carries the id, the exit code, the image and the dialog's Enter and Esc bindings. Keys a
 * section leaves out are filled from the skin's section of the same name. AddTo may be given an id
 * and exit code that replace the loaded ones. A missing or unreadable picture falls back to a
 * plain button drawn with its word.
 */
#include "framework/dialogs/ControlButton.h"

#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "tests/dialogs/ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

class ControlButtonTest : public ControlFixture
{
};

} // namespace

TEST_F(ControlButtonTest, EnterAndEscBothBindTheSameItem)
{
    // Both enter=1 and esc=1 are set, so one item must end up as both the Enter and the Esc key
    // item.
    ConfigFile* file = Description("[b]\nimg=img/button.png\npos=10,20\nid=4\nenter=1\nesc=1\n");
    ControlButton button;
    EXPECT_TRUE(button.Load(file, "b"));
    // No exitcode key is given, so 1 here is what Load sets when the key is absent.
    EXPECT_EQ(button.GetExitCode(), 1) << "the default exit code";
    EXPECT_EQ(button.GetW(), 60) << "one of the four looks";
    EXPECT_EQ(button.GetH(), 24);

    CastMemberDialog* dialog = NewDialog();
    // Added without an id or exit code, the item takes id=4 from the section and the exit code
    // read by Load.
    button.AddTo(dialog);
    DialogItem* item = button.GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), DialogItem::kButton);
    EXPECT_EQ(item->GetID(), 4);
    EXPECT_EQ(item->GetExit(), 1);
    // The item draws the control's own image object, compared by pointer.
    EXPECT_EQ(item->GetImage(), button.GetImage());
    EXPECT_EQ(dialog->GetEnterKeyItem(), item);
    EXPECT_EQ(dialog->GetEscKeyItem(), item);
}

TEST_F(ControlButtonTest, KeysMissingFromTheSectionComeFromTheSkin)
{
    // The skin's "okbutton" gives the image, exit code 1 and the Enter key.
    ConfigFile* file = Description("[okbutton]\npos=5,5\nid=1\n");
    ControlButton button;
    EXPECT_TRUE(button.Load(file, "okbutton"));
    EXPECT_TRUE(button.IsEnterItem());
    EXPECT_FALSE(button.IsEscItem());
    EXPECT_EQ(button.GetExitCode(), 1);
    ASSERT_NE(button.GetImage(), nullptr);

    CastMemberDialog* dialog = NewDialog();
    // The id 12 and exit code 3 given here replace the section's id=1 and the skin's exit code 1,
    // on the item and on the control alike.
    button.AddTo(dialog, 12, 3);
    ASSERT_NE(button.GetItem(), nullptr);
    EXPECT_EQ(button.GetID(), 12) << "the id given to AddTo is the control's";
    EXPECT_EQ(button.GetItem()->GetID(), 12);
    EXPECT_EQ(button.GetItem()->GetExit(), 3);
    EXPECT_EQ(dialog->GetEnterKeyItem(), button.GetItem());
    // The skin binds only Enter, so Esc stays unbound.
    EXPECT_EQ(dialog->GetEscKeyItem(), nullptr);
}

TEST_F(ControlButtonTest, OwnKeysAreRead)
{
    ConfigFile* file = Description("[b]\nimg=img/button.png\nexitcode=0\nenabled=0\n"
                                   "immediateaction=0\nsound=AU_CLICK\n");
    ControlButton button;
    ASSERT_TRUE(button.Load(file, "b"));
    EXPECT_EQ(button.GetExitCode(), 0);
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_FALSE(button.GetImmediateAction());
    EXPECT_EQ(button.GetSound(), "AU_CLICK");

    button.AddTo(NewDialog());
    ASSERT_NE(button.GetItem(), nullptr);
    EXPECT_TRUE(button.GetItem()->GetInactive()) << "a disabled button's item is inactive";
    EXPECT_EQ(button.GetItem()->GetExit(), 0);
}

// A button whose picture is missing or cannot be read is a plain button with its word, bound to
// its keys as its picture would have been.
TEST_F(ControlButtonTest, WithoutAPictureItIsAPlainButtonWithItsWord)
{
    const struct
    {
        const char* what;
        const char* description;
    } cases[] = {{"no \"img\"", "[b]\nword=Go\nenter=1\n"},
                 {"an image that does not load", "[b]\nimg=img/missing.png\nenter=1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigFile* file = Description(c.description);
        ControlButton button;
        EXPECT_TRUE(button.Load(file, "b"));
        // Whichever case, the plain button is at least kLeastButtonSide on each side, however
        // short its word.
        EXPECT_GE(button.GetW(), DialogParts::kLeastButtonSide);
        EXPECT_GE(button.GetH(), DialogParts::kLeastButtonSide);

        CastMemberDialog* dialog = NewDialog();
        button.AddTo(dialog);
        ASSERT_NE(button.GetItem(), nullptr);
        EXPECT_EQ(dialog->GetEnterKeyItem(), button.GetItem());
        EXPECT_TRUE(
            DialogParts::ShowsAPixel(button.GetImage(), 0, 0, button.GetW(), button.GetH(), true));
    }
}

// A plain button's word is held to the sizes every dialog text is made at: a description asking
// an unreadable size gets the word at the least readable one, as a description asking that size.
TEST_F(ControlButtonTest, APlainButtonsWordIsHeldToAReadableSize)
{
    ControlButton held;
    // fontsize=-40 in the [dialog] section asks for an unreadable size and the second button asks
    // for fontsize=10; equal widths and heights show the first word was made at the same size as
    // the second.
    ASSERT_TRUE(held.Load(Description("[dialog]\nfontsize=-40\n[b]\nword=Go\n"), "b"));
    ControlButton least;
    ASSERT_TRUE(least.Load(Description("[dialog]\nfontsize=10\n[b]\nword=Go\n"), "b"));
    EXPECT_EQ(held.GetTextSize(), Font::kLeastSize);
    EXPECT_EQ(held.GetW(), least.GetW());
    EXPECT_EQ(held.GetH(), least.GetH());
}
