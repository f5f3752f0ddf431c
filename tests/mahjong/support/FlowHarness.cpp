/*
 * Runs the board screen under a game script, for tests of dialogs and the game's flow around a
 * board. FlowScript records the popup ids it shows and the dialogs answered, and passes dialog
 * clicks on to the linked board. SetUp attaches the script parked at a state of its own;
 * EnterBoard then makes the screen, links it to the script and starts the board with its opening.
 * Play steps frames like Run while also running the screen's pause and file-notice checks, and
 * Answer presses a dialog item through its enter key.
 */
#include "tests/mahjong/support/FlowHarness.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "tests/support/TestSupport.h"

namespace mjtest {

namespace {

// A state of no script: the script stays out of the way of the game's stage.
constexpr int kNoScriptState = 9999;
// Long enough for the opening's first step and the tiles' fly-in.
constexpr unsigned int kOpeningMs = 3000;

} // namespace

void FlowScript::ShowPopup(const std::string& section, int id, int mode, int x, int y,
                           const std::string& text)
{
    // Records the id before the popup is shown.
    asked.push_back(id);
    MjGameScript::ShowPopup(section, id, mode, x, y, text);
}

void FlowScript::DialogButtonClicked(int dialogId, int itemId, int how)
{
    // Always recorded; passed on only while a board is linked.
    answers.push_back(dialogId);
    if (board != nullptr) {
        board->DialogButtonClicked(dialogId, itemId, how);
    }
}

void FlowHarness::SetUp()
{
    BoardHarness::SetUp();
    script = new FlowScript(app.get(), Manager()->GetGameTime());
    // Parks the script so it leaves the game's stage alone.
    script->ChangeState(kNoScriptState, 0);
    Attach(script);
    script->LoadGameConfigs(false);
    // As MakeScreen does, so input reaches the stage before any screen exists.
    Manager()->SetMasterInput(true);
    Frame();
}

void FlowHarness::TearDown()
{
    if (script != nullptr) {
        // Unlinks the board before the base TearDown deletes the screen, so no click reaches a
        // deleted screen.
        script->board = nullptr;
    }
    BoardHarness::TearDown();
}

void FlowHarness::EnterBoard(const FixtureBoard& board)
{
    if (screen == nullptr) {
        MakeScreen();
    }
    script->board = screen.get();
    // Marked before the board starts.
    screen->_record.ChooserPlayed();
    StartBoard(board);
    // Sets the board up again, this time with its opening, after StartBoard's quiet start.
    screen->SetupBoard(0, board.seed, MjClassic::kStartOpening, "");
    Play(kOpeningMs);
    // Drops the opening's cues, so tests see only later ones.
    TakeCues();
}

void FlowHarness::SetPuzzleValue(const std::string& key, const std::string& value)
{
    screen->_puzzlesFile->Write("puzzle0", key, value);
}

void FlowHarness::Play(unsigned int ms)
{
    // Steps of 10 ms like Run, so Play(15) runs two.
    for (unsigned int t = 0; t < ms; t += 10) {
        Run(10);
        if (screen != nullptr) {
            screen->CheckAutoPause();
            screen->TellFileNotices();
        }
    }
}

int FlowHarness::OpenPopupId() const
{
    CastMemberDialogResizable* popup = script->GetPromptDialog();
    // 0 when no prompt dialog exists or it is no longer in the cast.
    return popup != nullptr && Manager()->GetCast()->Contains(popup) ? popup->GetID() : 0;
}

void FlowHarness::Answer(int itemId)
{
    CastMemberDialogResizable* popup = script->GetPromptDialog();
    ASSERT_NE(popup, nullptr);
    DialogItem* item = popup->GetItemByID(itemId);
    ASSERT_NE(item, nullptr);
    // Makes the item the enter key's target, then presses enter; the assertion fails if the dialog
    // does not take it.
    popup->SetEnterKeyItem(item);
    ASSERT_TRUE(popup->EnterKeyPressed());
}

void FlowHarness::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        app->OnEvent(&event);
    }
}

void FlowHarness::Type(const std::string& keys)
{
    for (char key : keys) {
        // Through unsigned char, so a key above 127 does not turn negative.
        screen->KeyPressed(static_cast<unsigned char>(key));
    }
}

int FlowHarness::ShownTiles()
{
    int shown = 0;
    for (const TileState& t : Snapshot().tiles) {
        // Counts tiles both active and visible.
        shown += t.active && t.visible ? 1 : 0;
    }
    return shown;
}

bool FlowHarness::LogHas(const std::string& text)
{
    // Searches the whole log, not just what follows the last TakeCues.
    return testsupport::ReadLog().find(text) != std::string::npos;
}

} // namespace mjtest
