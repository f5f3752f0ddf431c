/*
 * Tests the heads-up display of the mahjong board screen against the game's look files, on a
 * framework started with built data. Each test calls Make, which loads a look into a
 * MjClassicConfig, can edit it in memory, and builds an MjClassic screen on a shared test game
 * host. The tests then set the screen's fields directly, call one screen method, and read back
 * label text, enabled states, sprite positions and log lines. State kept in MjClassic::Shared()
 * outlives the screen, so tests that change it set it back before they end.
 */
#include "framework/core/TickSource.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/board/MjGameType.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"
#include "tests/mahjong/board/FakeGridTile.h"
#include "tests/mahjong/board/MjLayoutTestSupport.h"
#include "tests/mahjong/support/TestGameHost.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A board screen of a look file from the game's data set, on a running framework.
class MjClassicHudTest : public shelltest::ShellTest
{
protected:
    // Copies the built data folders and writes the data setting, both before StartFramework.
    void SetUp() override
    {
        testsupport::CopyBuiltData({"cfg", "images", "fonts", "puzzles", "audio"});
        WriteData("allowloadingthread=0\n");
        StartFramework();
    }
    void TearDown() override
    {
        // Sprites are released while the screen still exists. The host is reset after the screen,
        // because the screen was given a reference to it, and the base teardown runs last.
        if (screen != nullptr) {
            screen->ReleaseSprites();
        }
        config.reset();
        screen.reset();
        host.reset();
        ShellTest::TearDown();
    }

    // edit changes the look in memory before the screen reads it.
    void Make(const std::string& look, const std::function<void(MjClassicConfig&)>& edit = {})
    {
        // A new config is loaded on every call, so an edit from an earlier Make never carries
        // over.
        config = std::make_unique<MjClassicConfig>(look);
        // The edit runs before the screen is built, so the screen reads the edited values.
        if (edit) {
            edit(*config);
        }
        // The host is made once per test and reused on later calls to Make.
        if (host == nullptr) {
            host = std::make_unique<mjtest::TestGameHost>(app.get());
        }
        // Assigning a new screen destroys the previous one only after the new one is built.
        screen = std::make_unique<MjClassic>(app.get(), config.get(), *host);
    }

    // Owned here and passed to the screen by reference, so it must outlive the screen.
    std::unique_ptr<mjtest::TestGameHost> host;
    // The screen holds a raw pointer to this config, so later writes to it are seen by the
    // screen's later calls.
    std::unique_ptr<MjClassicConfig> config;
    std::unique_ptr<MjClassic> screen;
};

// Classic look, with a fuse timer and a grouped-number score.
const char* kClassicLook = "cfg/mjclassic.cfg";
// Timed look, with a puzzles game type and minute and second labels.
const char* kTimedLook = "cfg/mjlogic.cfg";

} // namespace

TEST_F(MjClassicHudTest, LabelsTakeTheirSectionsLookAndFontZeroWhenTheirFontIsMissing)
{
    // Font 3 has no size in this look, so it is never made.
    Make(kClassicLook, [](MjClassicConfig& c) { c.DeleteKey("font3", "size"); });
    // Fonts 0 and 6 are made from the look, and font 3 is not, because of the edit.
    ASSERT_NE(screen->_fonts[0], nullptr);
    ASSERT_NE(screen->_fonts[6], nullptr);
    ASSERT_EQ(screen->_fonts[3], nullptr);
    struct Case
    {
        const char* font; // null: no "font" key
        int expected;     // index of the font the label uses
        const char* logged;
    };
    // Indexes 7 and 12 are logged as font errors, while -1 and the unmade 3 are logged as "not
    // made". Every failing case falls back to font 0.
    const Case cases[] = {
        {"6", 6, nullptr},
        {nullptr, 0, nullptr},
        {"7", 0, "Font error in section Probe"},
        {"12", 0, "Font error in section Probe"},
        {"-1", 0, "Font -1 not made for section Probe"},
        {"3", 0, "Font 3 not made for section Probe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font != nullptr ? c.font : "none");
        // The section is rebuilt for each case, so a font key from the previous case cannot leak
        // into the next.
        config->DeleteSection("Probe");
        config->Write("Probe", "pos", Point(30, 40));
        if (c.font != nullptr) {
            config->Write("Probe", "font", std::string(c.font));
        }
        // The count is taken before the call, so exactly one new matching line is expected per
        // case, whatever was logged earlier.
        const int before = c.logged != nullptr ? testsupport::CountLogLines(c.logged) : 0;
        // Passing -1, -1 as the position makes the label take the section's "pos", checked below
        // as 30, 40.
        MjTextLabel* label = screen->MakeLabel("Probe", "12", 999998, -1, -1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetFont(), screen->_fonts[c.expected].get());
        if (c.logged != nullptr) {
            EXPECT_EQ(testsupport::CountLogLines(c.logged), before + 1);
        }
        EXPECT_EQ(label->GetX(), 30);
        EXPECT_EQ(label->GetY(), 40);
        screen->_cast->SafeDelete(label);
    }

    // The section's look: width "size" (100 without), "justify" (centred without); a position
    // given by the caller wins over the section's.
    MjTextLabel* lives = screen->MakeLabel("LivesText", "5", 999998, -1, -1);
    // LivesText gives a size of 60, a justification of 1 and an x of 646, and it has no font key,
    // so it uses font 0.
    EXPECT_EQ(lives->GetMinimumWidth(), 60);
    EXPECT_EQ(lives->GetJustification(), 1);
    EXPECT_EQ(lives->GetFont(), screen->_fonts[0].get());
    EXPECT_EQ(lives->GetText(), "5");
    EXPECT_EQ(lives->GetPriority(), 999998);
    EXPECT_EQ(lives->GetX(), 646);
    // Probe still has only its pos and font keys from the last case, so it shows the defaults:
    // width 100 and justification 2.
    MjTextLabel* placed = screen->MakeLabel("Probe", "x", 999990, 15, 25);
    EXPECT_EQ(placed->GetX(), 15);
    EXPECT_EQ(placed->GetY(), 25);
    EXPECT_EQ(placed->GetMinimumWidth(), 100);
    EXPECT_EQ(placed->GetJustification(), 2);
    EXPECT_EQ(placed->GetPriority(), 999990);
    screen->_cast->SafeDelete(lives);
    screen->_cast->SafeDelete(placed);
}

TEST_F(MjClassicHudTest, ScoreAndTotalNeverDropBelowZeroAndShowGroupedNumbers)
{
    Make(kClassicLook);
    struct Step
    {
        bool total; // AddToTotal, else AddToScore
        int delta;
        int expected;
        const char* shown;
    };
    // The board score starts at 200, so the first step of -500 shows the clamp: 200 - 500 gives 0,
    // not -300.
    screen->_boardScore = 200;
    screen->_score = 0;
    // Trace: 0 + 999 = 999, + 235 = 1234, shown "1,234". Then the total goes 0 + 1000 = 1000, - 1
    // = 999, and - 2000000 clamps to 0.
    const Step steps[] = {
        {false, -500, 0, "0"},     {false, 999, 999, "999"},    {false, 235, 1234, "1,234"},
        {false, 0, 1234, "1,234"}, {true, 1000, 1000, "1,000"}, {true, -1, 999, "999"},
        {true, -2000000, 0, "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.delta));
        if (s.total) {
            screen->AddToTotal(s.delta);
            EXPECT_EQ(screen->_score, s.expected);
            EXPECT_EQ(screen->_scoreTotText->GetText(), s.shown);
        } else {
            screen->AddToScore(s.delta);
            EXPECT_EQ(screen->_boardScore, s.expected);
            EXPECT_EQ(screen->_scoreText->GetText(), s.shown);
        }
    }
    // The time labels of the timed look stay as they were made.
    EXPECT_EQ(screen->_scoreTimeText[0]->GetText(), "0");
}

TEST_F(MjClassicHudTest, TimedLookShowsMinutesAndSecondsAroundTheSeparator)
{
    Make(kTimedLook);
    ASSERT_EQ(config->_type, MjGameType::kPuzzles);
    screen->_boardScore = 0;
    screen->_score = 0;
    struct Case
    {
        int seconds;
        const char* minutes;
        const char* rest;
    };
    const Case cases[] = {
        {125, "02", "05"}, {0, "00", "00"}, {59, "00", "59"}, {6001, "100", "01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The delta is the difference from the current board score, so the score lands exactly on
        // c.seconds: 125 gives 2 minutes 5 seconds, shown as "02" and "05".
        screen->AddToScore(c.seconds - screen->_boardScore);
        // 6001 seconds gives 100 minutes 1 second, so the minutes are padded to two digits but
        // never cut to two.
        EXPECT_EQ(screen->_scoreTimeText[0]->GetText(), c.minutes);
        EXPECT_EQ(screen->_scoreTimeText[1]->GetText(), c.rest);
        // In this look the score label itself only holds the separator.
        EXPECT_EQ(screen->_scoreText->GetText(), ":");
        // The same applies to the total, which fills time labels 2 and 3.
        screen->AddToTotal(c.seconds - screen->_score);
        EXPECT_EQ(screen->_scoreTimeText[2]->GetText(), c.minutes);
        EXPECT_EQ(screen->_scoreTimeText[3]->GetText(), c.rest);
        EXPECT_EQ(screen->_scoreTotText->GetText(), ":");
    }
}

TEST_F(MjClassicHudTest, HintLabelAndHintButtonFollowTheCountAndTheSwitches)
{
    Make(kClassicLook);
    struct Case
    {
        const char* name;
        int freePairs;
        bool quest;
        int puzzle;
        int cheat;
        int preview;
        int rightPress;
        int hiding;
        const char* text;
        bool enabled;
    };
    // Taken together, the rows show three rules. A count of -1 shows "Hint?", "Use Hint" in the
    // quest, or a blank with hidden faces. Outside quest boards 0 and 1, the button is enabled for
    // up to 2 pairs. A preview disables it unless right-press selection is on.
    const Case cases[] = {
        {"none counted", -1, false, 5, 0, 0, 0, 0, "Hint?", true},
        {"none counted in the quest", -1, true, 5, 0, 0, 0, 0, "Use Hint", true},
        {"none counted, faces hidden", -1, false, 5, 0, 0, 0, 1, " ", false},
        {"two pairs", 2, false, 5, 0, 0, 0, 0, "2", true},
        {"three pairs", 3, false, 5, 0, 0, 0, 0, "3", false},
        {"cheat mode shows the count in brackets", 3, false, 5, 1, 0, 0, 0, "(3)", false},
        {"no pair", 0, false, 5, 0, 0, 0, 0, "0", true},
        {"quest board 1 always hints", 9, true, 1, 0, 0, 0, 0, "9", true},
        {"quest board 0 always hints", 9, true, 0, 0, 0, 0, 0, "9", true},
        {"quest board 2 hints from two pairs", 9, true, 2, 0, 0, 0, 0, "9", false},
        {"boards 0 and 1 outside the quest", 9, false, 0, 0, 0, 0, 0, "9", false},
        {"selection screen up", 1, false, 5, 0, 1, 0, 0, "1", false},
        {"right-press selection enables", 9, false, 5, 0, 1, 1, 0, "9", true},
        {"hidden faces disable whatever", 1, false, 5, 0, 0, 1, 1, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every switch is set on every case, since the screen keeps whatever the previous case
        // left.
        screen->_freePairs = c.freePairs;
        screen->_quest = c.quest;
        screen->_puzzle = c.puzzle;
        screen->_cheatMode = c.cheat;
        screen->_previewDeal = c.preview;
        screen->_rightPressSelect = c.rightPress;
        // Face hiding lives in the shared state, not on the screen.
        MjClassic::Shared().faceHiding = c.hiding;
        screen->UpdateHintLabel();
        EXPECT_EQ(screen->_matchesLeftText->GetText(), c.text);
        EXPECT_EQ(screen->_hintButton->GetEnabled(), c.enabled);
    }
    // The quest flag and shared face hiding are reset so that later tests start with them off.
    screen->_quest = false;
    MjClassic::Shared().faceHiding = 0;
}

TEST_F(MjClassicHudTest, FreeCountComesFromTheLayoutAndDrivesTheHidingModes)
{
    Make(kClassicLook);
    // Two free tiles of different types: too few to count (-2), shown as 0.
    MjBoardSettings settings = mjtest::Settings(24, 8, 2);
    mjtest::FakeTileFactory factory;
    // The last number of each entry is the tile type that GetType() reports below.
    auto layout = mjtest::MakeLayout(settings, {{0, 0, 1, 3}, {4, 0, 1, 8}});
    mjtest::AddTiles(*layout, factory);
    // The screen takes ownership of the layout.
    screen->_layout = std::move(layout);
    MjClassicShared& shared = MjClassic::Shared();

    screen->RefreshFreeCount();
    EXPECT_EQ(screen->_freePairs, 0);
    EXPECT_EQ(screen->_matchesLeftText->GetText(), "0");

    // The self-scrambling board restarts its reference time on every refresh that finds a count.
    screen->_playMode = MjPlayMode::kScrambling;
    shared.faceHiding = 1;
    shared.scrambleState = 2;
    shared.scrambleTime = 0;
    screen->RefreshFreeCount();
    EXPECT_EQ(screen->_freePairs, 0);
    // With a count found in scrambling mode, the reference time becomes the current tick and the
    // scramble state stays 2.
    EXPECT_EQ(shared.scrambleTime, static_cast<int>(TickSource::Now()));
    EXPECT_EQ(shared.scrambleState, 2);
    EXPECT_EQ(screen->_matchesLeftText->GetText(), "0");
    // Hidden faces disable the hint button even though pairs are shown as 0.
    EXPECT_FALSE(screen->_hintButton->GetEnabled());

    // Three free tiles without a pair count 0: the scrambling goes on at once, shown as 1.
    auto three = mjtest::MakeLayout(settings, {{0, 0, 1, 3}, {4, 0, 1, 8}, {8, 0, 1, 12}});
    mjtest::AddTiles(*three, factory);
    screen->_layout = std::move(three);
    shared.scrambleTime = 5;
    screen->RefreshFreeCount();
    // The count of 0 is shown as 1, the state drops to 0 and the time of 5 is left alone.
    EXPECT_EQ(screen->_freePairs, 1);
    EXPECT_EQ(shared.scrambleState, 0);
    EXPECT_EQ(shared.scrambleTime, 5);

    // Play mode 1 with hidden faces shows the faces of the free tiles that match, no others.
    auto pair = mjtest::MakeLayout(settings, {{0, 0, 1, 3}, {4, 0, 1, 3}, {8, 0, 1, 12}});
    mjtest::AddTiles(*pair, factory);
    // A raw pointer is kept before the move so the tiles can still be read once the screen owns
    // the layout.
    MjLayout* shown = pair.get();
    screen->_layout = std::move(pair);
    screen->_playMode = MjPlayMode::kFreeFaces;
    screen->RefreshFreeCount();
    EXPECT_EQ(screen->_freePairs, 1);
    EXPECT_EQ(screen->_matchesLeftText->GetText(), "1");
    // Each origin index is turned into a cell to reach its fake tile. The last face call recorded
    // is ShowFace for the two type-3 tiles and HideFace for the lone type-12 tile.
    for (int index : shown->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        auto* tile = static_cast<mjtest::FakeGridTile*>(shown->Cell(i, j, k).tile);
        const std::string look = tile->GetType() == 3 ? "ShowFace" : "HideFace";
        ASSERT_FALSE(tile->calls.empty());
        EXPECT_EQ(tile->calls.back(), look) << tile->GetType();
    }

    screen->_layout.reset(); // before the settings and the tile factory it reads
    // Shared face hiding is set back so it does not reach later tests.
    shared.faceHiding = 0;
}

TEST_F(MjClassicHudTest, TimerSpritesAreMadeOnceAndTheFuseRenewedPerBoard)
{
    Make(kClassicLook);
    // A non-zero value shows that CreateTimer clears timer value 2.
    screen->_timerValues[2] = 40;
    screen->CreateTimer();
    EXPECT_EQ(screen->_timerValues[2], 0);
    // The fuse sits at 226, 30 above every other sprite here, and it starts hidden.
    CastMemberImage* fuse = screen->_timerSprites[0];
    ASSERT_NE(fuse, nullptr);
    EXPECT_EQ(fuse->GetX(), 226);
    EXPECT_EQ(fuse->GetY(), 30);
    EXPECT_EQ(fuse->GetPriority(), 999999);
    EXPECT_FALSE(fuse->IsVisible());
    EXPECT_GT(fuse->GetW(), 0);
    ASSERT_NE(screen->_timerResource, nullptr);
    // The ending image has 5 frames and shares the fuse's x.
    CastMemberImage* ending = screen->_timerEndSprite;
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->GetNumFrames(), 5);
    EXPECT_EQ(ending->GetPriority(), 999996);
    EXPECT_EQ(ending->GetX(), 226);
    EXPECT_FALSE(ending->IsVisible());
    // The classic look makes neither smoke nor ember.
    EXPECT_EQ(screen->_timerSprites[1], nullptr);
    EXPECT_EQ(screen->_timerSprites[2], nullptr);

    // The next board: a fresh fuse, the same sheet and ending image, hidden again.
    Image* sheet = screen->_timerResource.get();
    // Showing the ending first proves that the next CreateTimer hides it again.
    ending->Show();
    screen->CreateTimer();
    EXPECT_NE(screen->_timerSprites[0], nullptr);
    EXPECT_EQ(screen->_timerResource.get(), sheet);
    EXPECT_EQ(screen->_timerEndSprite, ending);
    EXPECT_FALSE(ending->IsVisible());
    int fuses = 0;
    // Counting members at the fuse's priority and x catches an old fuse left on the stage.
    for (CastMember* member : screen->_cast->GetCastMembers()) {
        fuses += member->GetPriority() == 999999 && member->GetX() == 226 ? 1 : 0;
    }
    EXPECT_EQ(fuses, 1); // the old fuse has left the stage
}

TEST_F(MjClassicHudTest, ALookWithoutATimerPositionMakesNoTimer)
{
    // Without a timer position, CreateTimer returns before making the fuse, the sheet or the
    // ending.
    Make(kClassicLook, [](MjClassicConfig& c) { c.DeleteKey("timer", "pos"); });
    screen->CreateTimer();
    EXPECT_EQ(screen->_timerSprites[0], nullptr);
    EXPECT_EQ(screen->_timerResource, nullptr);
    EXPECT_EQ(screen->_timerEndSprite, nullptr);
}

TEST_F(MjClassicHudTest, TimedLookHasNoEndingImage)
{
    Make(kTimedLook);
    // The timed look still makes a fuse and a sheet.
    screen->CreateTimer();
    EXPECT_NE(screen->_timerSprites[0], nullptr);
    EXPECT_NE(screen->_timerResource, nullptr);
    EXPECT_EQ(screen->_timerEndSprite, nullptr);
}

TEST_F(MjClassicHudTest, QuestTimerHasSmokeAndEmberThatGoBackForTheNextBoard)
{
    // This look turns on the quest, which adds smoke and ember to the timer.
    Make("cfg/mjzorvy.cfg");
    ASSERT_TRUE(screen->_quest);
    screen->CreateTimer();
    CastMemberImage* smoke = screen->_timerSprites[1];
    CastMemberImage* ember = screen->_timerSprites[2];
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(ember, nullptr);
    EXPECT_NE(screen->_timerResource, nullptr);
    EXPECT_EQ(screen->_timerEndSprite, nullptr);
    // The expected positions come from the same look, so the test follows the values in its file.
    const Point smokeAt = config->ValueAsPoint("timer", "smokePos", Point(0, 0));
    const Point tip = config->ValueAsPoint("timer", "tip", Point(0, 0));
    struct Expected
    {
        CastMemberImage* sprite;
        Point at;
        int priority;
        const char* frames;
        const char* speed;
    };
    for (const Expected& e : {Expected{smoke, smokeAt, 999998, "smokeFrames", "smokeSpeed"},
                              Expected{ember, tip, 999997, "emberFrames", "emberSpeed"}}) {
        SCOPED_TRACE(e.frames);
        EXPECT_EQ(e.sprite->GetX(), e.at.GetX());
        EXPECT_EQ(e.sprite->GetY(), e.at.GetY());
        EXPECT_EQ(e.sprite->GetPriority(), e.priority);
        EXPECT_EQ(e.sprite->GetNumFrames(),
                  ConfigFile::AsInt(config->Value("timer", e.frames, 0.0, true)));
        EXPECT_EQ(e.sprite->GetLoopSpeed(),
                  ConfigFile::AsInt(config->Value("timer", e.speed, 0.0, true)));
        EXPECT_FALSE(e.sprite->IsVisible());
        // The clock moves them along while it runs.
        e.sprite->Show();
        // Each sprite is moved 40 to the left so that its return to place on the next board can be
        // seen.
        e.sprite->Move(e.at.GetX() - 40, e.at.GetY(), false);
    }

    // The second call keeps the same smoke and ember objects, puts them back at their look
    // positions and hides them.
    screen->CreateTimer();
    EXPECT_EQ(screen->_timerSprites[1], smoke);
    EXPECT_EQ(screen->_timerSprites[2], ember);
    EXPECT_EQ(smoke->GetX(), smokeAt.GetX());
    EXPECT_EQ(ember->GetX(), tip.GetX());
    EXPECT_FALSE(smoke->IsVisible());
    EXPECT_FALSE(ember->IsVisible());
}
