/*
 * Tests how dialogs build controls from config descriptions. AddControlsFromConfig walks the keys
 * of a list section, hands each named section to CreateControlFromConfig and returns how many
 * entries it visited, whether or not a control came of them. Built controls become dialog items,
 * except the background, which instead sets the dialog's tiles, shadow and fade times. Each test
 * writes its description with Description, makes a dialog with NewDialog and checks the log with
 * LogLines, all from the fixture support.
 */
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/Control.h"
#include "framework/dialogs/ControlBackground.h"
#include "framework/dialogs/DialogItem.h"
#include "tests/dialogs/ControlTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace controltest;

namespace {

// Opens the protected factory of a single control.
class ConfigDialog : public CastMemberDialog
{
public:
    // Made on the fixture's cast; the using line below lets tests call the protected
    // single-section factory directly.
    explicit ConfigDialog(Cast* cast) : CastMemberDialog(cast, 9, nullptr, nullptr) {}
    using CastMemberDialog::CreateControlFromConfig;
};

// Adds nothing to ControlFixture, which supplies the cast, clock, description parser, dialogs,
// frame stepping and log counting used below.
class CastMemberDialogConfigTest : public ControlFixture
{
};

// Item texts in the dialog's item order, so a comparison checks both what was built and the order
// it was built in.
std::vector<std::string> Texts(CastMemberDialog* dialog)
{
    std::vector<std::string> texts;
    for (const auto& item : dialog->GetItems()) {
        texts.push_back(item->GetText());
    }
    return texts;
}

} // namespace

// Keys are taken in byte order, not numeric order: "a" < "b10" < "b2" because '1' sorts before
// '2', so B10 is built before B2.
TEST_F(CastMemberDialogConfigTest, ListKeysBuildInByteOrderAndEveryKeyCounts)
{
    ConfigFile* file = Description("[list]\nb2=two\nb10=ten\na=first\n"
                                   "[first]\ntype=label\nstr=A\n"
                                   "[ten]\ntype=label\nstr=B10\n"
                                   "[two]\ntype=label\nstr=B2\n");
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 3);
    EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"A", "B10", "B2"}));
}

// All four entries count, but only the first and last give controls: "_end_" names no section and
// "notype" lacks a type key. Neither stops the walk, and neither logs an unknown type.
TEST_F(CastMemberDialogConfigTest, EntriesWithoutControlCountAndDoNotEndTheList)
{
    ConfigFile* file = Description("[list]\na=first\nb=_end_\nc=notype\nd=last\n"
                                   "[first]\ntype=label\nstr=A\n"
                                   "[notype]\nstr=ignored\n"
                                   "[last]\ntype=label\nstr=D\n");
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 4);
    EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(LogLines("unknown type"), 0) << "\"0\" is no control, not a fault";
}

// An empty list section, a missing section and a null file each return 0, add no items and leave
// no background control.
TEST_F(CastMemberDialogConfigTest, EmptyOrMissingListBuildsNothing)
{
    ConfigFile* file = Description("[list]\n");
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 0);
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "nosuchlist"), 0);
    EXPECT_EQ(dialog->AddControlsFromConfig(nullptr, "list"), 0);
    EXPECT_TRUE(dialog->GetItems().empty());
    EXPECT_EQ(dialog->GetBackgroundControl(), nullptr);
}

// Type words match only exactly: a capital letter or a leading space logs an unknown type and
// gives no control, while "0" or a missing type gives none silently.
TEST_F(CastMemberDialogConfigTest, TypeWordsSelectTheirKindExactly)
{
    const std::string sections = "[label]\ntype=label\nstr=L\n"
                                 "[capital]\ntype=Button\nimg=img/button.png\n"
                                 "[blank]\ntype= button\nimg=img/button.png\n"
                                 "[zero]\ntype=0\n"
                                 "[none]\nstr=x\n";
    const struct
    {
        const char* section;
        int kind; // -1: no control
        bool logged;
    } cases[] = {{"label", Control::kLabel, false},
                 {"capital", -1, true},
                 {"blank", -1, true},
                 {"zero", -1, false},
                 {"none", -1, false}};
    ConfigFile* file = Description(sections);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // A fresh dialog for each case, so its item list reflects only this section.
        ConfigDialog dialog(cast);
        std::unique_ptr<Control> control(dialog.CreateControlFromConfig(file, c.section));
        if (c.kind < 0) {
            EXPECT_EQ(control, nullptr);
            EXPECT_TRUE(dialog.GetItems().empty());
        } else {
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->GetKind(), c.kind);
            EXPECT_EQ(control->GetItem(), dialog.GetItems().front().get()) << "loaded and added";
        }
        // A logged case must log its section exactly once; the other cases must not log it at all.
        const std::string line = std::string("section ") + c.section + " has the unknown type";
        EXPECT_EQ(LogLines(line), c.logged ? 1 : 0);
    }
}

// All three buttons ask for Enter, and the last one built wins. The third has no img key, yet it
// is still built and findable by its id.
TEST_F(CastMemberDialogConfigTest, LaterEnterButtonWinsAndOneButtonMayServeBothKeys)
{
    ConfigFile* file = Description("[list]\nb1=first\nb2=second\nb3=third\n"
                                   "[first]\ntype=button\nimg=img/button.png\nid=1\nenter=1\n"
                                   "[second]\ntype=button\nimg=img/button.png\nid=2\nenter=1\n"
                                   "esc=1\n"
                                   "[third]\ntype=button\nid=3\nenter=1\n");
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 3);
    DialogItem* second = dialog->GetItemByID(2);
    DialogItem* third = dialog->GetItemByID(3);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr) << "a plain button in place of the missing picture";
    EXPECT_EQ(dialog->GetEnterKeyItem(), third) << "the latest button that asks for Enter";
    EXPECT_EQ(dialog->GetEscKeyItem(), second);
}

// The tile columns, width and shadow checked here come from the fixture's skin section. The single
// fadetime sets both fade-in and fade-out, and the background is not counted among the items.
TEST_F(CastMemberDialogConfigTest, TheBackgroundControlSetsTheDialogsTilesShadowAndFades)
{
    // "background" has no "type" of its own: the skin's section gives it, and its tiles.
    ConfigFile* file = Description("[list]\na=background\n[background]\nfadetime=300\n");
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 1);
    ControlBackground* background = dialog->GetBackgroundControl();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->GetTileImage(), nullptr);
    EXPECT_EQ(background->GetTileCols(), 3);
    EXPECT_EQ(background->GetW(), 16);
    EXPECT_EQ(dialog->GetShadowPos(), Point(5, 6));
    EXPECT_EQ(dialog->GetFadeInTime(), 300);
    EXPECT_EQ(dialog->GetFadeOutTime(), 300);
    EXPECT_TRUE(dialog->GetItems().empty());

    // Clear deletes the controls, so the background accessor must go back to null rather than keep
    // the old control.
    dialog->Clear();
    EXPECT_EQ(dialog->GetBackgroundControl(), nullptr) << "the dialog deleted its controls";
}

TEST_F(CastMemberDialogConfigTest, FixtureDescriptionBuildsEveryKind)
{
    ConfigFile* file = FixtureDescription();
    CastMemberDialog* dialog = NewDialog();
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "controls"), 12);

    std::map<int, int> types;
    for (const auto& item : dialog->GetItems()) {
        ++types[item->GetType()];
    }
    const std::map<int, int> expected = {
        {DialogItem::kText, 1},  {DialogItem::kTextBox, 1},   {DialogItem::kCheckBox, 1},
        {DialogItem::kRadio, 4}, {DialogItem::kTextInput, 1}, {DialogItem::kSlider, 1},
        {DialogItem::kImage, 1}, {DialogItem::kButton, 2},
    };
    // The count for each item type must match exactly, so an extra item, a missing one or the
    // wrong kind fails the test.
    EXPECT_EQ(types, expected);
    ASSERT_NE(dialog->GetBackgroundControl(), nullptr);
    EXPECT_NE(dialog->GetBackgroundControl()->GetImage(), nullptr);
    EXPECT_EQ(dialog->GetEnterKeyItem(), dialog->GetItemByID(1)) << "from the skin's okbutton";
    EXPECT_EQ(dialog->GetEscKeyItem(), dialog->GetItemByID(2));
    EXPECT_EQ(dialog->GetFadeInTime(), 250);
}

TEST_F(CastMemberDialogConfigTest, MissingImagesAndFontsAreLoggedRefusalsNotCrashes)
{
    ConfigFile* file =
        Description("[list]\n1=label\n2=button\n3=check\n4=radio\n5=set\n6=input\n7=box\n8=slider\n"
                    "9=anim\n10=bg\n"
                    "[label]\ntype=label\nstr=Hi\nfont=fonts/none.ttf\n"
                    "[button]\ntype=button\nimg=img/none.png\nenter=1\n"
                    "[check]\ntype=checkbox\nstr=Hi\nimg=img/none.png\n"
                    "[radio]\ntype=radio\nstr=Hi\nimg=img/none.png\n"
                    "[set]\ntype=radioset\ntext1=A\ntext2=B\nimg=img/none.png\n"
                    "[input]\ntype=input\ndim=100,20\nfont=fonts/none.ttf\n"
                    "[box]\ntype=textbox\nstr=Hi\ndim=100,40\n"
                    "[slider]\ntype=slider\nleftimage=img/none.png\nknobimage=img/none.png\n"
                    "[anim]\ntype=animation\nimg=img/none.png\n"
                    "[bg]\ntype=background\nimg=img/none.png\ntileimage=img/none.png\n");
    CastMemberDialog* dialog = NewDialog();
    // Nine missing pictures (the slider and the background each name two) and two missing fonts
    // give eleven log lines across the ten entries.
    EXPECT_EQ(dialog->AddControlsFromConfig(file, "list"), 10);
    EXPECT_EQ(LogLines("did not load; not used"), 9);
    EXPECT_EQ(LogLines("did not open; not used"), 2);
    // The label, the input and the text box keep the theme's font and are added; the button
    // is a plain one with its word, the check box, the radio and the set's two buttons plain
    // boxes and circles.
    EXPECT_EQ(dialog->GetItems().size(), 8u);
    // The slider and the animation.
    EXPECT_EQ(LogLines("not added to the dialog"), 2);
    EXPECT_NE(dialog->GetEnterKeyItem(), nullptr);

    // Showing the dialog and running a frame after all the refusals checks that the partly built
    // dialog still displays.
    dialog->Show(0, 0, -1, -1, false);
    FrameAt(clock.Now() + 10);
    EXPECT_TRUE(dialog->IsShown());
}
