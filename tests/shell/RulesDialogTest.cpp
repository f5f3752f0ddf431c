/*
 * Tests the rules dialog, which pages through the numbered title, rule and picture sections of a
 * rules description file. Each test writes a description, either through Open or by hand, builds a
 * RulesDialog on the fixture's cast, and drives it with button reports as the dialog's own buttons
 * send them. ExpectPage checks the shown page against its title, rule, picture frame and the
 * inactive state of the paging buttons, while Mix_Playing counts the select sound that each report
 * plays. The fixture holds both the description and the dialog and always drops the dialog first,
 * while its description still exists.
 */
#include "framework/shell/RulesDialog.h"

#include "SDL_mixer.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/Audio.h"
#include "framework/media/Channel.h"
#include "framework/shell/ConfigFileRulesDialog.h"
#include "tests/dialogs/ControlTestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The dialog id given to each RulesDialog; Click reports buttons under this same id so the dialog
// takes them as its own.
constexpr int kRulesId = 5;

// A stage with the control fixtures' theme and images, ten mixer channels and the dialog sound
// registered by the rules description.
class RulesDialogTest : public controltest::ControlFixture
{
protected:
    // Audio opens after the control fixture's setup, and the select sound is written before any
    // test reads a description that names it.
    void SetUp() override
    {
        ControlFixture::SetUp();
        ASSERT_TRUE(Audio::Open(1024, 22050, AUDIO_S16LSB, 2)) << SDL_GetError();
        // Ten channels leave room for each select sound that the counts below expect to be playing
        // at once.
        ASSERT_TRUE(Channel::Allocate(10));
        mediatest::MakeParentDirs("audio/select.wav");
        ASSERT_TRUE(mediatest::WriteWav("audio/select.wav", 5000, 8000));
    }
    // Runs in the reverse order of SetUp: the dialog goes before its description, and both go
    // before the mixer closes.
    void TearDown() override
    {
        _dialog.reset();
        _description.reset();
        Channel::Allocate(0);
        Audio::Close();
        ControlFixture::TearDown();
    }

    // A rules description with the given pages line (empty: none), the picture and the three
    // buttons, and page sections 0 to 4; then a rules dialog on it.
    RulesDialog* Open(const std::string& pagesLine, const std::string& extra = "",
                      const std::string& picture = "img/anim.png")
    {
        // A new file name on each call, so a second Open within one test never rewrites a file
        // that an earlier description read.
        static int fileCount = 0;
        const std::string name = "drules" + std::to_string(++fileCount) + ".cfg";
        std::string text = "[sounds]\nAU_DIALOG_SELECT=audio/select.wav\n"
                           "[background]\n" +
                           pagesLine + "\nrulesimgs=" + picture +
                           "\nrulesimgspos=10,20\n"
                           "[donebutton]\nimg=img/button.png\nenter=1\nesc=1\n"
                           "[nextbutton]\nimg=img/button.png\n"
                           "[prevbutton]\nimg=img/button.png\n"
                           "[title]\nfont=fonts/sans.ttf\n"
                           "[text]\nfont=fonts/sans.ttf\ndim=300,100\n";
        // Five page sections, so books of up to five pages have text; a book of three leaves
        // sections 3 and 4 unused.
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            text += "[page" + n + "]\ntitle=Title " + n + "\nrule=Rule " + n + "\n";
        }
        EXPECT_TRUE(testsupport::WriteFile(name, text + extra));
        // The old dialog goes before the description it was built on is replaced on the next line.
        _dialog.reset();
        _description = std::make_unique<ConfigFileRulesDialog>(name, app->GetThemeConfig(), false);
        _dialog =
            std::make_unique<RulesDialog>(_description.get(), cast, kRulesId, nullptr, nullptr);
        return _dialog.get();
    }

    // The dialog's button report for itemId, as the dialog makes it for its own buttons.
    void Click(int itemId) { _dialog->DialogButtonClicked(kRulesId, itemId, 1); }

    // One expected view of the book: page is the dialog's 1-based page number, which shows section
    // page - 1 and picture frame page - 1.
    struct Page
    {
        int page;
        const char* title;
        const char* rule;
        int frame;
        bool prevInactive;
        bool nextInactive;
    };

    // A failed ASSERT stops only this helper and skips the checks after it; the calling test goes
    // on.
    void ExpectPage(const Page& expected)
    {
        EXPECT_EQ(_dialog->GetCurrentPage(), expected.page);
        ASSERT_NE(_dialog->GetTitleItem(), nullptr);
        ASSERT_NE(_dialog->GetRuleItem(), nullptr);
        ASSERT_NE(_dialog->GetPictureItem(), nullptr);
        EXPECT_EQ(_dialog->GetTitleItem()->GetText(), expected.title);
        EXPECT_EQ(_dialog->GetRuleItem()->GetText(), expected.rule);
        EXPECT_EQ(_dialog->GetPictureItem()->GetFrame(), expected.frame);
        EXPECT_EQ(_dialog->GetItemByID(RulesDialog::kPrevId)->GetInactive(), expected.prevInactive);
        EXPECT_EQ(_dialog->GetItemByID(RulesDialog::kNextId)->GetInactive(), expected.nextInactive);
    }

    std::unique_ptr<ConfigFileRulesDialog> _description;
    std::unique_ptr<RulesDialog> _dialog;
};

TEST_F(RulesDialogTest, OneOrNoPageAddsOnlyDoneAndShowsTheFirstSection)
{
    // Zero, one, no line at all and a negative count all make a book of one page.
    for (const char* pagesLine : {"pages=0", "pages=1", "", "pages=-3"}) {
        SCOPED_TRACE(pagesLine);
        RulesDialog* dialog = Open(pagesLine);
        // Only Done is added; the next and prev buttons are left out.
        ASSERT_EQ(dialog->GetButtons().size(), 1u);
        DialogItem* done = dialog->GetItemByID(RulesDialog::kDoneId);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->GetExit(), 1);
        EXPECT_EQ(dialog->GetTitleItem()->GetText(), "Title 0");
        EXPECT_EQ(dialog->GetRuleItem()->GetText(), "Rule 0");
        EXPECT_EQ(dialog->GetPictureItem()->GetFrame(), 0);

        // A report for the paging ids turns nothing, but still sounds.
        const int playing = Mix_Playing(-1);
        Click(RulesDialog::kNextId);
        Click(RulesDialog::kPrevId);
        // The page stays 1, the first page, whichever of the two ids came last.
        EXPECT_EQ(dialog->GetCurrentPage(), 1);
        EXPECT_EQ(dialog->GetTitleItem()->GetText(), "Title 0");
        // Each of the two reports started one more playing channel.
        EXPECT_EQ(Mix_Playing(-1), playing + 2);
    }
}

TEST_F(RulesDialogTest, NextAndPreviousTurnThePagesWithinTheBook)
{
    // A three-page book adds all three buttons, and only Done carries an exit value.
    RulesDialog* dialog = Open("pages=3");
    ASSERT_EQ(dialog->GetButtons().size(), 3u);
    EXPECT_EQ(dialog->GetItemByID(RulesDialog::kNextId)->GetExit(), 0);
    EXPECT_EQ(dialog->GetItemByID(RulesDialog::kPrevId)->GetExit(), 0);
    EXPECT_EQ(dialog->GetItemByID(RulesDialog::kDoneId)->GetExit(), 1);
    // The book opens at page 1 with prev inactive, as nothing lies before it.
    ExpectPage({1, "Title 0", "Rule 0", 0, true, false});

    struct Step
    {
        int item;
        Page after;
    };
    // The section for 3 is read but never shown; the ends keep their page.
    const Step steps[] = {
        {RulesDialog::kNextId, {2, "Title 1", "Rule 1", 1, false, false}},
        {RulesDialog::kNextId, {3, "Title 2", "Rule 2", 2, false, true}},
        {RulesDialog::kNextId, {3, "Title 2", "Rule 2", 2, false, true}},
        {RulesDialog::kPrevId, {2, "Title 1", "Rule 1", 1, false, false}},
        {RulesDialog::kPrevId, {1, "Title 0", "Rule 0", 0, true, false}},
        {RulesDialog::kPrevId, {1, "Title 0", "Rule 0", 0, true, false}},
        {RulesDialog::kNextId, {2, "Title 1", "Rule 1", 1, false, false}},
    };
    // The count starts from whatever is already playing, and each step raises it by exactly one,
    // even a next at the last page or a prev at the first.
    int sounds = Mix_Playing(-1);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.item) + " to page " + std::to_string(step.after.page));
        Click(step.item);
        ExpectPage(step.after);
        EXPECT_EQ(Mix_Playing(-1), ++sounds) << "every button sounds";
    }
}

TEST_F(RulesDialogTest, MissingPictureAndEmptyRuleLeaveTheirItemsOutAndPagingGoesOn)
{
    const std::string name = "bare.cfg";
    ASSERT_TRUE(testsupport::WriteFile(
        name, "[background]\npages=2\n[nextbutton]\nimg=img/button.png\n"
              "[prevbutton]\nimg=img/button.png\n[title]\nfont=fonts/sans.ttf\n"
              "[page0]\ntitle=First\nrule=\n[page1]\ntitle=Second\nrule=\n"));
    // Without a theme config, a sounds section or a donebutton section, the dialog still builds
    // from the bare pages.
    _description = std::make_unique<ConfigFileRulesDialog>(name, nullptr, false);
    _dialog = std::make_unique<RulesDialog>(_description.get(), cast, kRulesId, nullptr, nullptr);
    EXPECT_EQ(_dialog->GetPictureItem(), nullptr);
    EXPECT_EQ(_dialog->GetRuleItem(), nullptr);
    // No Done image: only the paging buttons.
    EXPECT_EQ(_dialog->GetItemByID(RulesDialog::kDoneId), nullptr);
    // With two pages, next goes from page 1 to page 2 and shows section 1's title.
    Click(RulesDialog::kNextId);
    EXPECT_EQ(_dialog->GetCurrentPage(), 2);
    EXPECT_EQ(_dialog->GetTitleItem()->GetText(), "Second");
}

TEST_F(RulesDialogTest, PictureSheetWithoutPagesStillHasItsOneFrame)
{
    RulesDialog* dialog = Open("pages=0");
    ASSERT_NE(dialog->GetPictureItem(), nullptr);
    // The whole 80 x 20 sheet is the one frame.
    EXPECT_EQ(dialog->GetPictureItem()->GetFrameWidth(), 80);
    // Four pages cut the 80-pixel sheet into frames of 80 / 4 = 20.
    Open("pages=4");
    EXPECT_EQ(_dialog->GetPictureItem()->GetFrameWidth(), 20);
}

// A sheet far larger than the book lays out is left out: laid out and placed, the book lies on the
// screen with every button in reach.
TEST_F(RulesDialogTest, BookWithAScreenSizedSheetFitsTheScreenWithItsButtons)
{
    // A 2048 x 1024 plain image, larger than the 800 x 600 screen that the checks below bound the
    // dialog by.
    ASSERT_TRUE(mediatest::WritePlainPng("img/huge.png", 2048, 1024));
    RulesDialog* dialog = Open("pages=4",
                               "[dialog]\nminsize=460,430\n"
                               "[donebutton]\npos=350,392\n[nextbutton]\npos=150,392\n"
                               "[prevbutton]\npos=40,392\n",
                               "img/huge.png");
    EXPECT_EQ(dialog->GetPictureItem(), nullptr);
    // Init lays the dialog out from the "dialog" section, whose minsize and button positions the
    // extra text set.
    dialog->Init(_description.get(), "dialog");
    EXPECT_GE(dialog->GetX(), 0);
    EXPECT_GE(dialog->GetY(), 0);
    EXPECT_LE(dialog->GetX() + dialog->GetW(), 800);
    EXPECT_LE(dialog->GetY() + dialog->GetH(), 600);
    for (const int id : {RulesDialog::kDoneId, RulesDialog::kNextId, RulesDialog::kPrevId}) {
        EXPECT_TRUE(testsupport::ItemShownInsideScreen(*dialog, id));
    }
}

} // namespace
