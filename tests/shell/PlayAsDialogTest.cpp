#include "framework/shell/PlayAsDialog.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/Font.h"
#include "framework/shell/AppScript.h"
#include "framework/shell/ConfigFileDeleteNameDialog.h"
#include "framework/shell/ConfigFileMenu.h"
#include "framework/shell/ConfigFilePlayAsDialog.h"
#include "framework/shell/DeleteNameDialog.h"
#include "framework/shell/EnterNameDialog.h"
#include "framework/shell/HighDetailDialog.h"
#include "framework/shell/OptionsDialog.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberText.h"
#include "tests/shell/MenuScriptTestSupport.h"
#include "tests/support/PlayerNames.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The shipped description's greetings: before a player's name, and while nobody plays.
const char kWelcome[] = "Welcome, ";
const char kNobody[] = "Welcome! Who is playing?";

class PlayAsDialogTest : public shelldialogtest::MenuScriptFixture
{
protected:
    // The player list on disk before the menu starts.
    void Players(const std::string& text)
    {
        ASSERT_TRUE(testsupport::WriteFile("players.cfg", text));
    }

    PlayAsDialog* OpenFromMenu(int button)
    {
        if (script == nullptr) {
            StartMenu();
        }
        script->ButtonClicked(button, 1);
        RunTo(clock.Now() + 400);
        return script->GetPlayAsDialog();
    }
    // Waits until the name entry is the dialog on top (it opens by itself or on a click).
    EnterNameDialog* NameEntry()
    {
        RunTo(clock.Now() + 400);
        EnterNameDialog* entry = script->GetEnterNameDialog();
        return entry != nullptr && cast->GetDialog() == entry ? entry : nullptr;
    }
    void ClickLine(PlayAsDialog* dialog, int line)
    {
        DialogItem* list = dialog->GetListboxItem();
        const int lineHeight = script->GetPlayAsConfig()->_playerListFont->TextDim("W").GetH();
        const Rectangle area = ItemArea(dialog, list);
        const int first = list->GetListBoxScrollPos();
        Click(area.GetX() + 20, area.GetY() + (line - first) * lineHeight + lineHeight / 2);
    }
    std::string Label() { return script->GetPlayerLabel()->GetText(); }
    // Runs frames until the dialog is no longer the one on top (it has closed).
    void UntilOff(CastMemberDialog* dialog)
    {
        for (int i = 0; i < 100 && cast->GetDialog() == dialog; ++i) {
            RunTo(clock.Now() + 10);
        }
        ASSERT_NE(cast->GetDialog(), dialog);
    }
    std::string OnDisk(const std::string& key)
    {
        const auto entries = PlayersOnDisk();
        const auto found = entries.find(key);
        return found == entries.end() ? "<none>" : found->second;
    }
};

TEST_F(PlayAsDialogTest, AStartButtonWithoutPlayerOpensPlayAsAndTheNameEntryOnce)
{
    PlayAsDialog* dialog = OpenFromMenu(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(script->GetGameVariant(), 1);
    EnterNameDialog* entry = NameEntry();
    ASSERT_NE(entry, nullptr);

    Key(SDLK_ESCAPE, 27);
    RunTo(clock.Now() + 2000);
    EXPECT_EQ(cast->GetDialog(), dialog);
    EXPECT_EQ(dialog->Lines().size(), 1u);
    EXPECT_TRUE(dialog->GetDeleteItem()->GetInactive());
    // Not again by itself: the slot still holds the closed entry.
    EXPECT_EQ(script->GetEnterNameDialog(), entry);
    EXPECT_FALSE(entry->IsShown());

    // The first line opens it at once.
    ClickLine(dialog, 0);
    EXPECT_NE(NameEntry(), nullptr);
}

TEST_F(PlayAsDialogTest, ANewPlayerIsListedAndSavedAndOkStartsTheChosenGame)
{
    PlayAsDialog* dialog = OpenFromMenu(1);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(NameEntry(), nullptr);
    Type("Blue Fox");
    Key(SDLK_RETURN, 13);
    RunTo(clock.Now() + 400);

    ASSERT_EQ(dialog->Lines().size(), 2u);
    EXPECT_EQ(dialog->Lines()[1], "Blue Fox");
    EXPECT_EQ(dialog->GetListboxItem()->GetListBoxIndex(), 1);
    EXPECT_FALSE(dialog->GetDeleteItem()->GetInactive());
    EXPECT_EQ(OnDisk("players/Blue Fox"), "1");
    EXPECT_EQ(cast->GetDialog(), dialog);

    Key(SDLK_RETURN, 13);
    EXPECT_EQ(Label(), std::string(kWelcome) + "Blue Fox");
    EXPECT_EQ(OnDisk("info/curplayer"), "Blue Fox");
    // The start button that led here takes effect.
    EXPECT_EQ(app->_playerName, "Blue Fox");
    EXPECT_EQ(app->_playerFileName, "blue fox.plr");
    EXPECT_EQ(script->GetState(), AppScript::kGameChosen);
}

TEST_F(PlayAsDialogTest, TwoClicksOnOneLineWithinHalfASecondActAsOk)
{
    Players("[info]\nn=3\n[players]\nAnn=1\nBob=2\n");
    const struct
    {
        int first;
        int second;
        unsigned int gap;
        bool chosen;
    } cases[] = {{1, 1, 100, true}, {1, 1, 600, false}, {1, 2, 100, false}, {2, 2, 499, true}};
    for (const auto& c : cases) {
        PlayAsDialog* dialog = OpenFromMenu(AppScript::kPlayerButton);
        ASSERT_NE(dialog, nullptr);
        ClickLine(dialog, c.first);
        RunTo(clock.Now() + c.gap);
        ClickLine(dialog, c.second);
        EXPECT_EQ(dialog->IsClosing(), c.chosen) << c.first << " " << c.second << " " << c.gap;
        const std::string chosen = dialog->Lines()[c.second];
        EXPECT_EQ(Label() == kWelcome + chosen, c.chosen) << Label();
        EXPECT_EQ(dialog->GetListboxItem()->GetListBoxIndex(), c.second);
        RunTo(clock.Now() + 400);
        script->PlayAsDialogClosed(true, "");
    }
}

TEST_F(PlayAsDialogTest, DeletingPlayersRemovesTheirFilesAndResetsTheLabelOnlyForItsPlayer)
{
    Players("[info]\nn=3\ncurplayer=Ann\n[players]\nAnn=1\nBob=2\n");
    ASSERT_TRUE(testsupport::WriteFile("ann.plr", "progress"));
    ASSERT_TRUE(testsupport::WriteFile("bob.plr", "progress"));
    PlayAsDialog* dialog = OpenFromMenu(AppScript::kPlayerButton);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Label(), std::string(kWelcome) + "Ann");
    ASSERT_EQ(dialog->Lines(), (std::vector<std::string>{dialog->Lines()[0], "Bob", "Ann"}));

    // Bob is not the player on the label.
    ClickLine(dialog, 1);
    ClickItem(dialog, dialog->GetDeleteItem());
    DeleteNameDialog* question = script->GetDeleteNameDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(cast->GetDialog(), question);
    RunTo(clock.Now() + 400);
    Key(SDLK_RETURN, 13);
    RunTo(clock.Now() + 400);
    EXPECT_EQ(dialog->Lines().size(), 2u);
    EXPECT_EQ(OnDisk("players/Bob"), "<none>");
    EXPECT_FALSE(testsupport::FileExists("bob.plr"));
    EXPECT_EQ(Label(), std::string(kWelcome) + "Ann");
    EXPECT_EQ(script->deleted, std::vector<std::string>{"Bob"});

    // Ann is; the list is left with its first line only.
    EXPECT_EQ(dialog->GetListboxItem()->GetListBoxIndex(), 1);
    ClickItem(dialog, dialog->GetDeleteItem());
    RunTo(clock.Now() + 400);
    Key(SDLK_RETURN, 13);
    RunTo(clock.Now() + 400);
    EXPECT_EQ(dialog->Lines().size(), 1u);
    EXPECT_FALSE(testsupport::FileExists("ann.plr"));
    EXPECT_EQ(OnDisk("players/Ann"), "<none>");
    EXPECT_EQ(Label(), kNobody);
    EXPECT_TRUE(dialog->GetDeleteItem()->GetInactive());
    // An emptied list does not bring the name entry back by itself.
    RunTo(clock.Now() + 3000);
    EXPECT_EQ(script->GetEnterNameDialog(), nullptr);
    EXPECT_EQ(cast->GetDialog(), dialog);
}

// Each dialog opened again in the frame its predecessor closed, while the stage may still list
// the old one; then the script goes with a dialog open. Run under the address sanitizer.
TEST_F(PlayAsDialogTest, DialogsReopenedInTheFrameTheLastClosedAndAScriptEndingWithOneOpen)
{
    Players("[info]\nn=2\n[players]\nAnn=1\n");
    PlayAsDialog* dialog = OpenFromMenu(AppScript::kPlayerButton);
    ASSERT_NE(dialog, nullptr);
    Key(SDLK_ESCAPE, 27);
    UntilOff(dialog);
    script->ButtonClicked(AppScript::kPlayerButton, 1);
    RunTo(clock.Now() + 400);
    dialog = script->GetPlayAsDialog();
    ASSERT_EQ(cast->GetDialog(), dialog);

    ClickLine(dialog, 0);
    EnterNameDialog* entry = NameEntry();
    ASSERT_NE(entry, nullptr);
    Key(SDLK_ESCAPE, 27);
    UntilOff(entry);
    dialog->DialogItemSet(dialog->GetID(), PlayAsDialog::kListId, 0, false);
    entry = NameEntry();
    ASSERT_NE(entry, nullptr);
    Key(SDLK_ESCAPE, 27);
    UntilOff(entry);

    ClickLine(dialog, 1);
    ClickItem(dialog, dialog->GetDeleteItem());
    DeleteNameDialog* question = script->GetDeleteNameDialog();
    ASSERT_NE(question, nullptr);
    RunTo(clock.Now() + 400);
    Key(SDLK_ESCAPE, 27);
    UntilOff(question);
    dialog->DialogButtonClicked(dialog->GetID(), PlayAsDialog::kDeleteId, 1);
    RunTo(clock.Now() + 400);
    EXPECT_EQ(cast->GetDialog(), script->GetDeleteNameDialog());
    Key(SDLK_ESCAPE, 27);
    UntilOff(script->GetDeleteNameDialog());
    Key(SDLK_ESCAPE, 27);
    UntilOff(dialog);

    script->ButtonClicked(AppScript::kOptionsButton, 1);
    RunTo(clock.Now() + 400);
    OptionsDialog* options = script->GetOptionsDialog();
    ASSERT_NE(options, nullptr);
    ClickItem(options, options->GetItemByID(OptionsDialog::kMoreInfoId));
    RunTo(clock.Now() + 400);
    Key(SDLK_RETURN, 13);
    UntilOff(script->GetHighDetailDialog());
    options->DialogButtonClicked(options->GetID(), OptionsDialog::kMoreInfoId, 1);
    RunTo(clock.Now() + 400);
    Key(SDLK_RETURN, 13);
    UntilOff(script->GetHighDetailDialog());
    Key(SDLK_RETURN, 13);
    UntilOff(options);
    script->ButtonClicked(AppScript::kOptionsButton, 1);
    RunTo(clock.Now() + 400);
    EXPECT_EQ(cast->GetDialog(), script->GetOptionsDialog());
    // The fixture now deletes the script with the options open on the menu stage.
}

} // namespace

// The longest name the new-player dialog takes (its field's limit, as many of a wide letter as
// the field holds) shows whole in every place of the shell that shows a player's name: the
// player list, its line drawn between the list's outline and the arrows' column, the question
// before the player is deleted inside its label's box, and the menu's greeting inside its box.
// None is cut, and none is set below a readable size: what is drawn is at least as wide as the
// text at the least size. Each name is given as a player gives it: typed into the dialog that
// opens from the list, taken with Return, its Delete asked and answered No, chosen with OK.
TEST_F(PlayAsDialogTest,
       TheLongestNameTheEntryTakesShowsWholeInTheListTheDeleteQuestionAndTheGreeting)
{
    StartMenu();
    ConfigFilePlayAsDialog* description = script->GetPlayAsConfig();
    ConfigFileMenu* menu = script->GetMenuConfig();
    ConfigFileDeleteNameDialog* question = script->GetDeleteNameConfig();
    ASSERT_NE(description->_playerListFont, nullptr);
    ASSERT_NE(menu->_welcomeFont, nullptr);
    ASSERT_NE(question, nullptr);
    // The fonts the places show names in, at the least size each may take.
    Font leastList(testsupport::ConfigValue(*description, "playerlist", "font"), Font::kLeastSize);
    Font leastGreeting(testsupport::ConfigValue(*menu, "welcome", "font"),
                       AppScript::kLeastGreetingSize);
    Font leastQuestion(testsupport::ConfigValue(*question, "deletetext", "font"), Font::kLeastSize);
    ASSERT_NE(leastList.GetRawFont(), nullptr);
    ASSERT_NE(leastGreeting.GetRawFont(), nullptr);
    ASSERT_NE(leastQuestion.GetRawFont(), nullptr);
    ConfigFile entryDescription("cfg/dentername.cfg", false, false, false);
    const int limit = std::stoi(testsupport::ConfigValue(entryDescription, "textinput", "limit"));
    // The list's outline and its arrows' column; the text lies between them.
    constexpr int kArrowColumn = 16;
    for (const char letter : std::string(testsupport::kWideLetters)) {
        SCOPED_TRACE(std::string("letter ") + letter);
        PlayAsDialog* dialog = OpenFromMenu(AppScript::kPlayerButton);
        ASSERT_NE(dialog, nullptr);
        // The entry opens by itself while nobody is listed; then from the list's first line.
        EnterNameDialog* entry = NameEntry();
        if (entry == nullptr) {
            ClickLine(dialog, 0);
            entry = NameEntry();
        }
        ASSERT_NE(entry, nullptr);
        Type(std::string(static_cast<std::size_t>(limit) + 1, letter));
        const std::string name = entry->GetTextInputString();
        ASSERT_GT(name.size(), 8u) << name;
        Key(SDLK_RETURN, 13);
        RunTo(clock.Now() + 400);
        ASSERT_EQ(cast->GetDialog(), dialog);
        ASSERT_EQ(dialog->Lines().back(), name);
        {
            SCOPED_TRACE("player list: " + name);
            // The name's line as drawn: the screen with it, less the screen with the line blank.
            // Frames at one moment: nothing else on the screen moves between them.
            Frame();
            const testsupport::ScreenShot shown = testsupport::ShootScreen();
            std::string& line = dialog->Lines().back();
            line.clear();
            dialog->RepaintAll(nullptr);
            Frame();
            const testsupport::ScreenShot blank = testsupport::ShootScreen();
            line = name;
            dialog->RepaintAll(nullptr);
            Frame();
            const Rectangle list = ItemArea(dialog, dialog->GetListboxItem());
            const Rectangle ink = testsupport::Differing(
                shown, blank,
                Rectangle(list.GetX(), list.GetY(),
                          static_cast<short>(description->_playerListDim.GetW()),
                          static_cast<short>(description->_playerListDim.GetH())));
            const int left = list.GetX() + 1;
            const int right = list.GetX() + description->_playerListDim.GetW() - kArrowColumn;
            ASSERT_GT(ink.GetW(), 0) << "the name is not drawn";
            // A cut line reaches the outline or the column; a whole one stands clear of both.
            EXPECT_GT(ink.GetX(), left) << "cut at the list's left edge";
            EXPECT_LT(ink.GetX() + ink.GetW(), right) << "cut at the arrows' column";
            EXPECT_GE(ink.GetY(), list.GetY());
            EXPECT_LE(ink.GetY() + ink.GetH(), list.GetY() + description->_playerListDim.GetH());
            EXPECT_GE(ink.GetW(), leastList.TextDim(name).GetW() - 1) << "below a readable size";
        }
        {
            SCOPED_TRACE("delete question: " + name);
            // The new player's line is the chosen one.
            ClickItem(dialog, dialog->GetDeleteItem());
            RunTo(clock.Now() + 400);
            DeleteNameDialog* asked = script->GetDeleteNameDialog();
            ASSERT_NE(asked, nullptr);
            ASSERT_EQ(cast->GetDialog(), asked);
            DialogItem* label = question->_deleteText.GetItem();
            ASSERT_NE(label, nullptr);
            const std::string text = label->GetText();
            ASSERT_NE(text.find(name), std::string::npos) << text;
            Frame();
            const testsupport::ScreenShot shown = testsupport::ShootScreen();
            label->SetText("");
            asked->RepaintAll(nullptr);
            Frame();
            const testsupport::ScreenShot blank = testsupport::ShootScreen();
            label->SetText(text);
            asked->RepaintAll(nullptr);
            Frame();
            // The label's rows across the whole screen: a text past its box, or cut at the
            // dialog's edge, shows there.
            const Rectangle box = ItemArea(asked, label);
            const Dimension& dim = question->_deleteText.GetSize();
            const Rectangle ink =
                testsupport::Differing(shown, blank,
                                       Rectangle(0, box.GetY(), static_cast<short>(shown.w),
                                                 static_cast<short>(dim.GetH())));
            ASSERT_GT(ink.GetW(), 0) << "the question is not drawn";
            EXPECT_GT(ink.GetX(), box.GetX()) << "cut at or past the box's left edge";
            EXPECT_LT(ink.GetX() + ink.GetW(), box.GetX() + dim.GetW())
                << "cut at or past the box's right edge";
            EXPECT_GE(ink.GetW(), leastQuestion.TextDim(text).GetW() - 1)
                << "below a readable size";
            // Nothing of it drawn below its box's rows either.
            const Rectangle below = testsupport::Differing(
                shown, blank,
                Rectangle(asked->GetX(), static_cast<short>(box.GetY() + dim.GetH()),
                          static_cast<short>(asked->GetW()), 8));
            EXPECT_EQ(below.GetW(), 0) << "drawn below the box";
            Key(SDLK_ESCAPE, 27);
            UntilOff(asked);
            ASSERT_EQ(cast->GetDialog(), dialog);
        }
        Key(SDLK_RETURN, 13);
        UntilOff(dialog);
        {
            SCOPED_TRACE("greeting: " + name);
            CastMemberText* label = script->GetPlayerLabel();
            ASSERT_EQ(label->GetText(), kWelcome + name);
            Frame();
            const testsupport::ScreenShot shown = testsupport::ShootScreen();
            label->Hide();
            Frame();
            const testsupport::ScreenShot hidden = testsupport::ShootScreen();
            label->Show();
            Frame();
            // The greeting's rows across the whole screen: a text past its box shows there.
            const Rectangle ink = testsupport::Differing(
                shown, hidden,
                Rectangle(0, static_cast<short>(label->GetY()), static_cast<short>(shown.w),
                          static_cast<short>(label->GetH())));
            const int left = menu->_welcomePos.GetX();
            const int right = left + menu->_welcomeWidth;
            ASSERT_GT(ink.GetW(), 0) << "the greeting is not drawn";
            EXPECT_GE(ink.GetX(), left);
            EXPECT_LE(ink.GetX() + ink.GetW(), right);
            EXPECT_GE(ink.GetW(), leastGreeting.TextDim(label->GetText()).GetW() - 1)
                << "below a readable size";
        }
    }
}
