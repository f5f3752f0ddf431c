// A won board takes no more input: from its winning match on, neither a tile press, nor a popup
// answered over it, nor its buttons change the board or give play back to it, on every look; and
// a popup answered while a match flies gives play back only at the match's landing.

#include "framework/core/TickSource.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/scene/MjGameHost.h"
#include "mahjong/screen/MjClassic.h"
#include "tests/mahjong/support/FlowHarness.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace mjtest {
namespace {

constexpr int kOk = 1;
// Bounds on the fake game clock for what the board does by itself: its opening, a match's flight,
// and the end of a won board (the classic look's time bonus counts the whole fuse down first).
constexpr unsigned int kOpeningBoundMs = 10000;
constexpr unsigned int kFlightBoundMs = 3000;
constexpr unsigned int kEndBoundMs = 20000;

// The board's end as each look shows it: outside the quest the win popup, in the quest the
// board's own sprites put away for its scene.
struct Look
{
    const char* name;
    const char* file;
    std::function<bool(MjClassic&, int openPopup)> ended;
};

const Look kLooks[] = {
    {"classic", BoardHarness::kClassicLook,
     [](MjClassic&, int popup) { return popup == MjClassic::kWinDialog; }},
    {"timed", BoardHarness::kTimedLook,
     [](MjClassic&, int popup) { return popup == MjClassic::kWinDialog; }},
    {"quest", BoardHarness::kQuestLook,
     [](MjClassic& board, int) {
         return board._scoreText != nullptr && !board._scoreText->IsVisible();
     }},
};

class MjWonBoardInputTest : public FlowHarness
{
protected:
    // Ordinary pairs side by side and a typhoon, every tile free: the last pair wins the board
    // and leaves only the typhoon, whose name a right click shows.
    static FixtureBoard SpecialLeftAtTheEnd(int pairs)
    {
        FixtureBoard board;
        for (int n = 0; n < pairs; ++n) {
            board.spots.push_back({8 * n, 0, 1, 5 + n});
            board.spots.push_back({8 * n + 4, 0, 1, 5 + n});
        }
        board.spots.push_back({8 * pairs, 0, 1, MjTileTypes::kTyphoonType});
        board.time = 2000;
        return board;
    }

    // The board in the look, opened as the game opens a board, and frames run until it is in
    // play with its tiles in place.
    void OpenBoard(const char* look, int pairs = 2)
    {
        MakeScreen(look);
        script->board = screen.get();
        if (!screen->_quest) {
            // Outside the quest the first board is the chooser's; it has been played here.
            screen->_record.ChooserPlayed();
        }
        const FixtureBoard board = SpecialLeftAtTheEnd(pairs);
        StartBoard(board);
        screen->SetupBoard(0, board.seed, MjClassic::kStartOpening, "");
        ASSERT_TRUE(
            PlayUntil([this] { return screen->_inPlay == 1 && TilesInPlace(); }, kOpeningBoundMs))
            << "the board never came into play";
        TakeCues();
    }

    // The board's tiles have flown in: play starts as they fly, the player presses them once
    // they stand still.
    bool TilesInPlace()
    {
        const std::vector<TileState> tiles = Snapshot().tiles;
        return std::none_of(tiles.begin(), tiles.end(),
                            [](const TileState& t) { return t.active && t.tile->IsMoving(); });
    }

    // Frames of the running game until done holds, at most ms of the game's clock.
    bool PlayUntil(const std::function<bool()>& done, unsigned int ms)
    {
        for (unsigned int t = 0; t < ms && !done(); t += 10) {
            Play(10);
        }
        return done();
    }

    // The next match as the game's own finder offers it: the first free ordinary tile on the
    // grid, and the partner the cheat's right press would choose for it.
    std::pair<MjTile*, MjTile*> PlannedMatch()
    {
        MjLayout& layout = *screen->_layout;
        for (int index : layout.OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            MjTile* tile = TileAt(i, j, k);
            if (tile == nullptr || !tile->IsActive() ||
                tile->GetType() >= MjTileTypes::kFirstSpecialType ||
                layout.FreeState(i, j, k) != MjLayout::kFree) {
                continue;
            }
            MjGridTile* partner = nullptr;
            layout.NextMatchFor(tile, &partner);
            if (partner != nullptr) {
                return {tile, static_cast<MjTile*>(partner)};
            }
        }
        return {nullptr, nullptr};
    }

    // Presses the planned match's two tiles; false unless the board took the match.
    bool MatchNext()
    {
        const auto [a, b] = PlannedMatch();
        if (a == nullptr || b == nullptr) {
            return false;
        }
        const int matches = screen->_matchCounter;
        Press(a);
        Press(b);
        return screen->_matchCounter == matches + 1 && (Tray(1) == a || Tray(1) == b);
    }

    MjTile* Typhoon()
    {
        for (const TileState& t : Snapshot().tiles) {
            if (t.active && t.type == MjTileTypes::kTyphoonType) {
                return t.tile;
            }
        }
        return nullptr;
    }

    // The typhoon's name popup, opened by a right click on it.
    void OpenNamePopup()
    {
        MjTile* typhoon = Typhoon();
        ASSERT_NE(typhoon, nullptr);
        Press(typhoon, 3);
        ASSERT_EQ(OpenPopupId(), MjGameHost::kTileNameDialog);
    }

    // Frames until the stage takes presses again: it drops those that come right after a
    // dialog opened.
    void WaitForPressesTaken()
    {
        Cast* cast = Manager()->GetCast();
        ASSERT_TRUE(PlayUntil(
            [cast] {
                return cast->GetDialogAttachTime() == 0 ||
                       TickSource::Now() - cast->GetDialogAttachTime() >= Cast::kDialogGuardMs;
            },
            kFlightBoundMs));
    }

    // A left click on the open popup's OK, as the player answers it.
    void ClickOk()
    {
        WaitForPressesTaken();
        CastMemberDialogResizable* popup = script->GetPromptDialog();
        ASSERT_NE(popup, nullptr);
        DialogItem* ok = popup->GetItemByID(kOk);
        ASSERT_NE(ok, nullptr);
        PressAt(popup->GetX() + ok->GetX() + 5, popup->GetY() + ok->GetY() + 5);
        ASSERT_EQ(OpenPopupId(), 0) << "the click did not answer the popup";
    }

    // A left click on the middle of the button, as the player makes it.
    void Click(CastMemberButton* button)
    {
        ASSERT_NE(button, nullptr);
        WaitForPressesTaken();
        PressAt(button->GetX() + button->GetW() / 2, button->GetY() + button->GetH() / 2);
    }

    // What the board's undo and hint would change, in one value to compare.
    struct Board
    {
        int score;
        MjTile* tray1;
        MjTile* tray2;
        bool operator==(const Board& o) const
        {
            return score == o.score && tray1 == o.tray1 && tray2 == o.tray2;
        }
    };
    friend std::ostream& operator<<(std::ostream& out, const Board& b)
    {
        return out << "score " << b.score << ", tray " << b.tray1 << " " << b.tray2;
    }
    Board Now() const { return {screen->_boardScore, Tray(1), Tray(2)}; }

    static bool Played(const std::vector<std::string>& cues, const std::string& cue)
    {
        return std::find(cues.begin(), cues.end(), cue) != cues.end();
    }

    // Undo, the hint and the typhoon left on the board, pressed as the player would: none is
    // taken, and play does not come back.
    void PressEverything(const Board& won)
    {
        TakeCues();
        Click(screen->_undoButton);
        Click(screen->_hintButton);
        if (MjTile* typhoon = Typhoon(); typhoon != nullptr && typhoon->IsVisible()) {
            Press(typhoon);
        }
        const std::vector<std::string> cues = TakeCues();
        EXPECT_FALSE(Played(cues, "CFG_UNDO 0")) << "undo was taken";
        EXPECT_FALSE(Played(cues, "CFG_WATERDROP 0")) << "the hint was taken";
        EXPECT_EQ(screen->_selected[0], nullptr) << "a tile of the won board was selected";
        EXPECT_EQ(screen->_inPlay, 0) << "play came back to the won board";
        EXPECT_EQ(Now(), won) << "the won board changed";
    }
};

} // namespace

// The name popup of the special tile left on the board, opened by a right click while the
// winning pair flies and answered during the flight: the answer gives no play back, undo and the
// hint are refused, the pair lands in the tray and the board ends as it would have.
TEST_F(MjWonBoardInputTest, APopupAnsweredDuringTheWinningFlightLeavesTheBoardWon)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        OpenBoard(look.file);
        ASSERT_TRUE(MatchNext());
        ASSERT_TRUE(PlayUntil([this] { return screen->_inPlay == 1; }, kFlightBoundMs));

        ASSERT_TRUE(MatchNext()) << "the winning match was not taken";
        ASSERT_TRUE(screen->_boardWon);
        const Board won = Now();
        OpenNamePopup();
        ClickOk();
        PressEverything(won);
        ASSERT_GT(screen->_groupCounter, 0) << "the pair landed before the presses were made";

        EXPECT_TRUE(PlayUntil([&] { return look.ended(*screen, OpenPopupId()); }, kEndBoundMs))
            << "the won board never ended";
        DropScreen();
        Manager()->GetCast()->ForceDialogsDispose();
    }
}

// The same popup left open past the pair's landing, while the board's end shows, then answered:
// the tiles of the ended board are gone, and nothing reaches them. (The timed look opens its win
// popup over the name popup at the landing.)
TEST_F(MjWonBoardInputTest, APopupAnsweredAfterTheLandingLeavesTheEndedBoardAlone)
{
    for (const Look& look : kLooks) {
        if (std::string(look.file) == kTimedLook) {
            continue;
        }
        SCOPED_TRACE(look.name);
        OpenBoard(look.file);
        ASSERT_TRUE(MatchNext());
        ASSERT_TRUE(PlayUntil([this] { return screen->_inPlay == 1; }, kFlightBoundMs));
        ASSERT_TRUE(MatchNext()) << "the winning match was not taken";
        OpenNamePopup();

        // The landing ends the board: the classic look counts its time bonus over its
        // congratulation board, the quest puts the board away.
        const bool classic = std::string(look.file) == kClassicLook;
        const auto ending = [&] {
            return classic ? screen->_timerValues[2] != 0 : look.ended(*screen, 0);
        };
        ASSERT_TRUE(PlayUntil(ending, kEndBoundMs)) << "the won board never ended";
        ASSERT_EQ(OpenPopupId(), MjGameHost::kTileNameDialog);
        // What the end took off the stage is not held any more: the tray empties with it.
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_TRUE(Tray(slot) == nullptr || Manager()->GetCast()->Contains(Tray(slot)))
                << "slot " << slot << " holds a tile gone from the stage";
        }
        const Board won = Now();
        ClickOk();
        PressEverything(won);

        if (classic) {
            EXPECT_TRUE(PlayUntil([&] { return look.ended(*screen, OpenPopupId()); }, kEndBoundMs))
                << "the count never reached the win popup";
        }
        DropScreen();
        Manager()->GetCast()->ForceDialogsDispose();
    }
}

// A popup answered while an ordinary match flies gives play back at the match's landing, not
// before: undo is refused until then, the landed match is undone as any other, and the board is
// played on to its win.
TEST_F(MjWonBoardInputTest, APopupAnsweredDuringAFlightGivesPlayBackAtTheLanding)
{
    OpenBoard(kClassicLook, 3);
    ASSERT_TRUE(MatchNext());
    ASSERT_TRUE(PlayUntil([this] { return screen->_inPlay == 1; }, kFlightBoundMs));
    const Board first = Now();
    ASSERT_TRUE(screen->_undoButton->GetEnabled());

    ASSERT_TRUE(MatchNext());
    ASSERT_FALSE(screen->_boardWon);
    const Board second = Now();
    OpenNamePopup();
    ClickOk();
    TakeCues();
    Click(screen->_undoButton);
    ASSERT_GT(screen->_groupCounter, 0) << "the pair landed before undo was pressed";
    EXPECT_EQ(screen->_inPlay, 0) << "play came back while the pair flies";
    EXPECT_FALSE(Played(TakeCues(), "CFG_UNDO 0")) << "undo was taken during the flight";
    EXPECT_EQ(Now(), second);

    ASSERT_TRUE(PlayUntil([this] { return screen->_inPlay == 1; }, kFlightBoundMs))
        << "the landing gave no play back";
    Click(screen->_undoButton);
    EXPECT_TRUE(Played(TakeCues(), "CFG_UNDO 0"));
    EXPECT_EQ(Now().score, first.score);

    // Played on to the win: each match lands and gives play back.
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(
            PlayUntil([this] { return screen->_inPlay == 1 && TilesInPlace(); }, kFlightBoundMs))
            << "no play back before match " << n;
        ASSERT_TRUE(MatchNext()) << "match " << n;
    }
    EXPECT_TRUE(screen->_boardWon);
    EXPECT_TRUE(PlayUntil([this] { return OpenPopupId() == MjClassic::kWinDialog; }, kEndBoundMs))
        << "the board never ended";
}

} // namespace mjtest
