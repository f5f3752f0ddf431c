/*
 * Tests the name-entry dialog as the play-as dialog opens it. For each test the fixture reads the
 * dialog's description from cfg/dentername.cfg, opens the dialog over a three-entry list of names
 * and runs the clock past the fade-in. Tests type or press keys through the shell fixture, then
 * check the field's string, whether closing is accepted, the info line's text and the colours
 * painted under it. TearDown drops the dialog before the description it was given, then hands over
 * to the shell fixture.
 */
#include "framework/shell/EnterNameDialog.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/ConfigFileEnterNameDialog.h"
#include "framework/stage/Cast.h"
#include "tests/shell/ShellDialogTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The list's first entry: a typed name equal to it, in any case, is refused like a name already in
// use.
const char kClickHere[] = "Add a player";

class EnterNameDialogTest : public shelldialogtest::ShellDialogFixture
{
protected:
    void SetUp() override
    {
        ShellDialogFixture::SetUp();
        // Read again for each test, with the theme's configuration beside it, so that a test may
        // rely on the shipped values unchanged.
        description = std::make_unique<ConfigFileEnterNameDialog>("cfg/dentername.cfg",
                                                                  app->GetThemeConfig(), false);
    }
    void TearDown() override
    {
        dialog.reset();
        description.reset();
        ShellDialogFixture::TearDown();
    }

    // Opened as the play-as dialog opens it, with these names already in the list.
    EnterNameDialog* Open(ConfigFileEnterNameDialog* d, const std::string& initial = "")
    {
        // Three entries: the click-here text and two names, so the name checks have something to
        // clash with; the listener records what the dialog reports, for Heard.
        dialog = std::make_unique<EnterNameDialog>(
            d, cast, EnterNameDialog::kDialogId, initial,
            std::vector<std::string>{kClickHere, "Bob", "Ann Lee"}, &listener);
        dialog->Init(d, "dialog");
        // The clock is then run 400 ms on, twice the 200 passed here.
        dialog->Show(0, 0, -1, -1, false, 200);
        // Past the fade-in, so that the screen shows the dialog's own colours.
        RunTo(clock.Now() + 400);
        return dialog.get();
    }
    EnterNameDialog* Open() { return Open(description.get()); }

    // Passes if the colour appears anywhere in the info item's painted area, so it shows that the
    // colour is present, not that the whole line has it.
    bool InfoShows(const Color& colour)
    {
        return AreaHasColour(PaintedArea(dialog.get(), dialog->GetInfoItem()), colour);
    }

    std::unique_ptr<ConfigFileEnterNameDialog> description;
    std::unique_ptr<EnterNameDialog> dialog;
};

TEST_F(EnterNameDialogTest, ReadsTheDescriptionAndShowsTheHintWithTheLimit)
{
    // The shipped limit and first part of the hint, which the opened dialog joins with the limit
    // into one sentence.
    EXPECT_EQ(description->_textInputLimit, 16);
    EXPECT_EQ(description->_enter1, "Enter a name of up to");
    Open();
    ASSERT_NE(dialog->GetInfoItem(), nullptr);
    EXPECT_EQ(dialog->GetInfoItem()->GetText(), "Enter a name of up to 16 letters.");
    EXPECT_TRUE(InfoShows(description->_infoColor));
    EXPECT_EQ(dialog->GetName(), "EnterNameDialog");
}

TEST_F(EnterNameDialogTest, MissingKeysGiveTheZeroTextsAndAFieldThatTakesNothing)
{
    // Only a list control is described, so every text key reads back as "0" and every number as 0.
    ConfigFile* bare = Description("[dialog]\ncontrols=list\n[list]\na=background\n");
    ConfigFileEnterNameDialog empty(bare->GetFileName(), app->GetThemeConfig(), false);
    EXPECT_EQ(empty._enter1, "0");
    EXPECT_EQ(empty._alreadyInUse, "0");
    EXPECT_EQ(empty._textInputLimit, 0);
    EXPECT_EQ(empty._infoWidth, 0);
    EXPECT_EQ(empty._bodyTextFont, nullptr);

    // The description's own fonts are missing, so the field is made with a font of the theme.
    ConfigFile* limited = Description("[textinput]\nlimit=0\ndim=200,30\nfont=fonts/bankgbtm.ttf\n"
                                      "fontsize=16\n[text]\nenter1=Up to\nenter2=letters\n");
    ConfigFileEnterNameDialog zero(limited->GetFileName(), app->GetThemeConfig(), false);
    // A limit of 0 makes a field that takes no character, so typing "abc" leaves it empty.
    Open(&zero);
    Type("abc");
    EXPECT_EQ(dialog->GetTextInputString(), "");
}

struct NameCase
{
    const char* typed;
    bool accepted;
    const char* name; // what GetTextInputString gives
};

TEST_F(EnterNameDialogTest, ValidatesTypedNames)
{
    // Blank names are refused; names equal to a list entry in any case are refused yet stay in the
    // field; surrounding blanks are trimmed ("  Carl  " gives "Carl") but inner ones are kept.
    const NameCase cases[] = {
        {"", false, ""},
        {"   ", false, ""},
        {"BOB", false, "BOB"},
        {"ann lee", false, "ann lee"},
        {"add a Player", false, "add a Player"},
        {"  Carl  ", true, "Carl"},
        {"Blue  Fox", true, "Blue  Fox"},
        {"Bobby", true, "Bobby"},
        // Keys that are not letters, digits, blanks or underscores are not taken.
        {"Jo-Jo!", true, "JoJo"},
        // At most 16 characters.
        {"abcdefghijklmnopqrstu", true, "abcdefghijklmnop"},
    };
    // Each case opens a fresh dialog, and the unique_ptr drops the one before, so no text carries
    // over between cases.
    for (const NameCase& c : cases) {
        Open();
        Type(c.typed);
        EXPECT_EQ(dialog->GetTextInputString(), c.name) << c.typed;
        EXPECT_EQ(dialog->ValidateCloseDialog(), c.accepted) << c.typed;
    }
}

TEST_F(EnterNameDialogTest, AnErrorShowsInTheErrorColourForTwoSecondsThenTheHintComesBack)
{
    Open();
    const unsigned int start = clock.Now();
    // Return on the empty field asks to close, which validation refuses.
    Key(SDLK_RETURN, 13);
    // Refused: the dialog stays and nothing is reported.
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(Heard("user clicked"));
    EXPECT_EQ(dialog->GetInfoItem()->GetText(), "The name cannot be empty.");
    EXPECT_TRUE(InfoShows(EnterNameDialog::kErrorColour));

    // 20 ms before and after kErrorShownMs, counted from the key press: the error holds, then the
    // hint returns in the description's info colour.
    RunTo(start + EnterNameDialog::kErrorShownMs - 20);
    EXPECT_EQ(dialog->GetInfoItem()->GetText(), "The name cannot be empty.");
    RunTo(start + EnterNameDialog::kErrorShownMs + 20);
    EXPECT_EQ(dialog->GetInfoItem()->GetText(), dialog->GetInfoText());
    EXPECT_FALSE(InfoShows(EnterNameDialog::kErrorColour));
    EXPECT_TRUE(InfoShows(description->_infoColor));

    // "bob" matches "Bob" only when case is ignored, and gives the in-use error.
    Type("bob");
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(dialog->GetInfoItem()->GetText(), "That name is already in use.");
}

TEST_F(EnterNameDialogTest, ANewNameClosesWithOkAndCancelResetsTheField)
{
    // The initial name fills the field: Backspace and "s" give "Guess", and ResetName brings back
    // "Guest", not an empty field.
    Open(description.get(), "Guest");
    Key(SDLK_BACKSPACE, 8);
    Type("s");
    EXPECT_EQ(dialog->GetTextInputString(), "Guess");
    dialog->ResetName();
    EXPECT_EQ(dialog->GetTextInputString(), "Guest");

    // Appended to the restored name, giving "Guest Two", which is in no list entry, so Return
    // closes and the listener hears it; the field keeps the text afterwards.
    Type(" Two");
    Key(SDLK_RETURN, 13);
    EXPECT_TRUE(Heard("user clicked 2 1 "));
    EXPECT_EQ(dialog->GetTextInputString(), "Guest Two");
}

// Colours the description got wrong (not three numbers, a number past a byte) are shown in the
// theme's own, which read on the frame and in the field: the question is not black on the frame,
// the typed name not black on the field's dark fill.
TEST_F(EnterNameDialogTest, ColoursThatCannotBeUsedGiveWayToReadableOnes)
{
    // Each colour is found together with the key that follows it, so that the right one of the
    // repeated values is replaced: past a byte, not numbers, and negative.
    std::string text = testsupport::ReadFile("cfg/dentername.cfg");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{
                                       "col=250,238,210\nshadowdepth", "col=300,0,0\nshadowdepth"},
                                   {"col=250,238,210\nbackcol", "col=zz,yy,xx\nbackcol"},
                                   {"col=212,170,72", "col=-1,0,0"}}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Under a name of its own: the file read at set-up has left a scrambled twin, read first.
    ASSERT_TRUE(testsupport::WriteFile("cfg/wrongcolours.cfg", text));
    ConfigFileEnterNameDialog wrong("cfg/wrongcolours.cfg", app->GetThemeConfig(), false);
    // Body and info texts fall back to the theme's text colour; the field's text is only held to
    // contrast enough with its fill.
    EXPECT_TRUE(testsupport::SameRgb(wrong._bodyTextColor, DialogParts::kThemeText));
    EXPECT_TRUE(testsupport::SameRgb(wrong._infoColor, DialogParts::kThemeText));
    EXPECT_GE(PlainFrame::Contrast(wrong._textInputColor, wrong._textInputBackColor),
              PlainFrame::kLeastContrast);
    Open(&wrong);
    Type("Ann");
    DialogItem* field = dialog->GetItemByID(EnterNameDialog::kTextInputId);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(AreaHasColour(PaintedArea(dialog.get(), field), wrong._textInputColor));
    EXPECT_TRUE(InfoShows(DialogParts::kThemeText));
    // Each bad colour must be named by a notice beginning with the file, the section, the key and
    // the value; rfind at 0 is a prefix test.
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    for (const char* named : {"cfg/wrongcolours.cfg [bodytext] col: the colour 300,0,0",
                              "cfg/wrongcolours.cfg [textinput] col: the colour zz,yy,xx",
                              "cfg/wrongcolours.cfg [info] col: the colour -1,0,0"}) {
        EXPECT_NE(std::find_if(notes.begin(), notes.end(),
                               [&](const std::string& n) { return n.rfind(named, 0) == 0; }),
                  notes.end())
            << named << " in " << ::testing::PrintToString(notes);
    }
}

} // namespace
