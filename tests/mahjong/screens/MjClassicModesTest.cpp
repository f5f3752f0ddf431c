/*
 * Tests for the classic screen's boards chooser: the row of mode tiles along the top bar, the help
 * lines that replace the best panel while a tile is hovered, the press that picks a play mode, the
 * records panel, the scene haiku, and the stored scene choice. The fixture builds the chooser by
 * hand. It makes a screen with a board behind it, writes the page layout into the puzzles file,
 * sets the selection fields, and then calls MakeModeControls and ShowBestPanel. The mouse helpers
 * push SDL motion events through app->OnEvent and run frames so the screen can react, and TakeCues
 * drains the cues each step queues.
 */
#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Point.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"
#include "tests/mahjong/support/FlowHarness.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using mjtest::FlowHarness;

// Frame rows of a mode tile's image as ShowsFrame reads them: tile n always uses column n, and the
// row gives its state.
constexpr int kPlain = 0;
constexpr int kHovered = 1;
constexpr int kChosen = 2;
// The boards page as the shipped classic set lays it out: "pos" 20,33 (25 lower on the boards
// page) and "space" 258,164; the panel's lines start below the centre place's top edge.
constexpr int kPanelX = 20 + 258 - 75;
// Works out to 240: pos y 33, plus 25 on the boards page, plus the 164 spacing, plus 18 to drop
// below the centre place's top edge. kPanelX likewise gives 20 + 258 - 75 = 203.
constexpr int kPanelY = 33 + 25 + 164 + 18;
// The spacing handed to ShowBestPanel and ShowSceneText; the y values the tests expect are not
// plain multiples of it, so the screen adds offsets of its own.
constexpr int kLineHeight = 20;

// Each test starts from a fresh screen made through the harness; the helpers below only read
// screen fields or feed input events.
class MjClassicModesTest : public FlowHarness
{
protected:
    // The boards chooser as its opening leaves it: a board behind it, the page complete, the
    // centre label showing the chosen board, the mode tiles, the help lines and the best panel.
    void OpenBoardsChooser(MjPlayMode playMode)
    {
        // The default look, which reads its progress from the player file with suffix 0, as the
        // stored-scene test relies on.
        MakeScreen();
        StartBoard(ThirtySixTiles());
        screen->_playMode = playMode;
        // The layout goes into the section that _selectionTitle names below, and kPanelX and
        // kPanelY are derived from these same two points.
        screen->_puzzlesFile->Write("replay8", "pos", Point(20, 33));
        screen->_puzzlesFile->Write("replay8", "space", Point(258, 164));
        screen->_selectionTitle = "replay8";
        screen->_cellsPerPage = 8;
        // Kind 0 is the boards page; the mode tiles exist only for kind 0 outside the quest, as
        // OnlyTheClassicBoardsChooserHasModeTiles checks.
        screen->_selectionKind = 0;
        screen->_previewDeal = 1;
        // ShowBestPanel fills slots 1 to 5 only, so slot 0 is made by hand; that puts all six info
        // slots in place, so kAllShown can hold.
        screen->_infoLines[0] =
            screen->MakeLabel("ReplayText", "Fixture", MjClassic::kLabelPriority, 270, 224);
        screen->MakeModeControls();
        screen->ShowBestPanel(kPanelX, kPanelY, kLineHeight);
        // While this is 0, hovers and presses on the mode tiles are ignored, as the page-not-ready
        // tests show.
        screen->_pageReady = 1;
        // Drains the cues that opening queued, so each test sees only the cues its own actions
        // cause.
        TakeCues();
    }

    // Moving also runs 10 frames, so frames and label visibility are already updated when the call
    // returns.
    void MoveMouseTo(int x, int y)
    {
        // Zero-initialised, so every field the screen does not expect stays 0.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        app->OnEvent(&e);
        Run(10);
    }

    // The middle of mode tile n.
    void HoverModeTile(int n) { MoveMouseTo(16 + 128 * n + 60, 8 + 24); }
    // Lies far below the tiles, whose top is at y 8. HoverModeTile above aims at x 16 + 128n + 60,
    // y 32, which is 460,32 for tile 3.
    void LeaveModeTiles() { MoveMouseTo(400, 500); }

    // Tile and column are passed separately, so a test can also ask about a frame from another
    // column.
    bool ShowsFrame(int tile, int column, int row)
    {
        return screen->_modeTiles[tile]->GetImage()->IsCurrentFrame(column, row);
    }

    // One entry per slot, with a null slot counting as hidden, so a missing label and a hidden one
    // read the same.
    std::vector<bool> InfoLinesShown()
    {
        std::vector<bool> shown;
        for (MjTextLabel* line : screen->_infoLines) {
            shown.push_back(line != nullptr && line->IsVisible());
        }
        return shown;
    }

    std::vector<bool> ModeLinesShown()
    {
        std::vector<bool> shown;
        for (MjTextLabel* line : screen->_modeTextLines) {
            shown.push_back(line != nullptr && line->IsVisible());
        }
        return shown;
    }

    // For example, the player file name followed by 0 for the default look's game type.
    std::string ProgressName()
    {
        return app->GetPlayerFileName() + std::to_string(MjGameTypeNumber(config->_type));
    }
};

// Six entries each, one per info or mode-help slot.
const std::vector<bool> kAllShown(6, true);
const std::vector<bool> kNoneShown(6, false);

} // namespace

TEST_F(MjClassicModesTest, ModeTilesLineTheTopBarWithTheChosenModeFramed)
{
    // Scrambling frames tile 3. The tests pair tile 1 with kClassic, tile 4 with kFacesOnPick and
    // tile 0 with kExpert, and tile n shows the help of section mode(n-1).
    OpenBoardsChooser(MjPlayMode::kScrambling);
    for (int n = 0; n < MjClassic::kModeTiles; ++n) {
        SCOPED_TRACE(n);
        MjTile* tile = screen->_modeTiles[n];
        ASSERT_NE(tile, nullptr);
        // The tiles sit 128 apart from x 16, so tile 5 would start at 656.
        EXPECT_EQ(tile->GetX(), 16 + 128 * n);
        EXPECT_EQ(tile->GetY(), 8);
        EXPECT_EQ(tile->GetKind(), MjClassic::kModeTileKind);
        // Both the grid index and the priority equal the tile's place in the row.
        EXPECT_EQ(tile->GridI(), n);
        EXPECT_EQ(tile->GetPriority(), n);
        EXPECT_TRUE(tile->IsVisible());
        EXPECT_TRUE(ShowsFrame(n, n, n == 3 ? kChosen : kPlain));
    }
    // Five help lines, hidden until a mode tile is hovered; the title just below the centre
    // place's top edge.
    const int ys[5] = {33 + 25 + 164 + 2, 243, 266, 289, 312};
    // The title sits at 224, two below the centre place's top edge at 222; the four text lines
    // follow at 243 and then 23 apart.
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        MjTextLabel* line = screen->_modeTextLines[k];
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetX(), 250);
        EXPECT_EQ(line->GetY(), ys[k]);
        EXPECT_EQ(line->GetMinimumWidth(), 300);
        EXPECT_EQ(line->GetJustification(), 2);
        EXPECT_FALSE(line->IsVisible());
    }
    // There are only five help lines, so the sixth slot stays null; the vectors compared against
    // ModeLinesShown rely on this.
    EXPECT_EQ(screen->_modeTextLines[5], nullptr);
    // -1 means no tile is hovered.
    EXPECT_EQ(screen->_hoveredMode, -1);
}

TEST_F(MjClassicModesTest, OnlyTheClassicBoardsChooserHasModeTiles)
{
    struct Case
    {
        const char* look;
        int kind;
        bool tiles;
    };
    // The timed look also gets tiles; the scenes page (kind 1) and the quest get none.
    for (const Case& c :
         {Case{kClassicLook, 0, true}, Case{kTimedLook, 0, true}, Case{kClassicLook, 1, false},
          Case{kQuestLook, 0, false}, Case{kQuestLook, 1, false}}) {
        SCOPED_TRACE(std::string(c.look) + " kind " + std::to_string(c.kind));
        MakeScreen(c.look);
        screen->_selectionKind = c.kind;
        screen->_selectionTitle = c.kind == 0 && !screen->_quest ? "replay8" : "replay5";
        screen->MakeModeControls();
        for (MjTile* tile : screen->_modeTiles) {
            EXPECT_EQ(tile != nullptr, c.tiles);
        }
        // The help lines are made in every case, even when no tile exists.
        for (int k = 0; k < 5; ++k) {
            EXPECT_NE(screen->_modeTextLines[k], nullptr);
        }
        // Dropped per case, so the next MakeScreen builds its controls from nothing.
        DropScreen();
    }
}

TEST_F(MjClassicModesTest, HoverShowsTheModeHelpAndLeavingRestoresThePanel)
{
    OpenBoardsChooser(MjPlayMode::kClassic);
    ASSERT_EQ(InfoLinesShown(), kAllShown);

    HoverModeTile(3);
    ConfigFile modes("cfg/modes.cfg", false, false, false);
    EXPECT_EQ(screen->_modeTextLines[0]->GetText(),
              testsupport::ConfigValue(modes, "mode2", "title"));
    for (int k = 1; k < 5; ++k) {
        EXPECT_EQ(screen->_modeTextLines[k]->GetText(),
                  testsupport::ConfigValue(modes, "mode2", "text" + std::to_string(k)))
            << "line " << k;
    }
    EXPECT_EQ(ModeLinesShown(), std::vector<bool>({true, true, true, true, true, false}));
    // While help shows, every info line, slot 0 included, is hidden.
    EXPECT_EQ(InfoLinesShown(), kNoneShown);
    EXPECT_TRUE(ShowsFrame(3, 3, kHovered));
    EXPECT_EQ(screen->_hoveredMode, 3);

    // Tile 0, the lantern, shows the help of play mode -1; leaving it brings the panel back.
    HoverModeTile(0);
    EXPECT_TRUE(ShowsFrame(3, 3, kPlain));
    EXPECT_TRUE(ShowsFrame(0, 0, kHovered));
    EXPECT_EQ(screen->_hoveredMode, 0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(screen->_modeTextLines[k]->GetText(),
                  testsupport::ConfigValue(modes, "mode-1",
                                           k == 0 ? "title" : "text" + std::to_string(k)))
            << "line " << k;
    }
    // A single space is what the best panel shows for an absent holder; this first help line must
    // carry real text.
    EXPECT_NE(screen->_modeTextLines[1]->GetText(), " ");
    EXPECT_EQ(ModeLinesShown(), std::vector<bool>({true, true, true, true, true, false}));
    EXPECT_EQ(InfoLinesShown(), kNoneShown);
    LeaveModeTiles();
    EXPECT_TRUE(ShowsFrame(0, 0, kPlain));
    EXPECT_EQ(InfoLinesShown(), kAllShown);
    EXPECT_EQ(ModeLinesShown(), kNoneShown);

    // The tile of the chosen mode keeps its chosen frame after a hover.
    HoverModeTile(1);
    EXPECT_TRUE(ShowsFrame(1, 1, kHovered));
    EXPECT_EQ(screen->_modeTextLines[0]->GetText(),
              testsupport::ConfigValue(modes, "mode0", "title"));
    LeaveModeTiles();
    // On leaving, the chosen tile returns to its chosen frame, not to plain.
    EXPECT_TRUE(ShowsFrame(1, 1, kChosen));
    EXPECT_EQ(InfoLinesShown(), kAllShown);
    EXPECT_EQ(ModeLinesShown(), kNoneShown);
}

TEST_F(MjClassicModesTest, HoverBeforeThePageIsCompleteShowsNothing)
{
    OpenBoardsChooser(MjPlayMode::kClassic);
    // With the page incomplete, the hover changes neither the frame nor the panel.
    screen->_pageReady = 0;
    HoverModeTile(3);
    EXPECT_TRUE(ShowsFrame(3, 3, kPlain));
    EXPECT_EQ(InfoLinesShown(), kAllShown);
    EXPECT_EQ(ModeLinesShown(), kNoneShown);
}

TEST_F(MjClassicModesTest, PressChoosesTheModeAndTheNextBoardPlaysInIt)
{
    OpenBoardsChooser(MjPlayMode::kClassic);
    // Not before the page is complete.
    screen->_pageReady = 0;
    Press(screen->_modeTiles[4]);
    EXPECT_EQ(screen->_playMode, MjPlayMode::kClassic);
    EXPECT_TRUE(ShowsFrame(1, 1, kChosen));
    // An ignored press queues no cue at all.
    EXPECT_TRUE(TakeCues().empty());

    screen->_pageReady = 1;
    Press(screen->_modeTiles[4]);
    EXPECT_EQ(screen->_playMode, MjPlayMode::kFacesOnPick);
    EXPECT_TRUE(ShowsFrame(1, 1, kPlain));
    EXPECT_TRUE(ShowsFrame(4, 4, kChosen));
    // An accepted press queues exactly one cue.
    EXPECT_EQ(TakeCues(), std::vector<std::string>({"CFG_SELECT 0"}));
    LeaveModeTiles();
    // Leaving the chosen tile does not drop its chosen frame.
    EXPECT_TRUE(ShowsFrame(4, 4, kChosen));

    // Tile 0 chooses no mode at all.
    Press(screen->_modeTiles[0]);
    EXPECT_EQ(screen->_playMode, MjPlayMode::kExpert);
    EXPECT_TRUE(ShowsFrame(4, 4, kPlain));
    EXPECT_TRUE(ShowsFrame(0, 0, kChosen));

    // The memory mode hides every face of the next board; plain play shows them.
    struct Case
    {
        int tile;
        bool faces;
    };
    // Tile 4 is the memory mode, whose tiles show the hidden frame; tile 1 is plain classic play.
    for (const Case& c : {Case{4, false}, Case{1, true}}) {
        SCOPED_TRACE(c.tile);
        Press(screen->_modeTiles[c.tile]);
        StartBoard(ThirtySixTiles());
        // The mode reaches the new board through shared state: 1 hides faces, 0 shows them.
        EXPECT_EQ(MjClassic::Shared().faceHiding, c.faces ? 0 : 1);
        MjTile* tile = TileAt(0, 0);
        ASSERT_NE(tile, nullptr);
        const int face = tile->GetFace();
        // Face frames lie six to a row; for example, face 14 is column 2, row 2.
        EXPECT_EQ(tile->GetImage()->IsCurrentFrame(face % 6, face / 6), c.faces);
        EXPECT_EQ(tile->GetImage()->IsCurrentFrame(MjTile::kHiddenCol, MjTile::kHiddenRow),
                  !c.faces);
    }
}

TEST_F(MjClassicModesTest, BestPanelShowsTheBoardsRecords)
{
    struct Case
    {
        const char* look;
        int best;
        int high;
        const char* holder;
        std::vector<std::string> texts; // lines 1 to 5
    };
    // Times count lower as better and print as minutes:seconds (75 becomes 1:15). A zero score
    // prints Unplayed, an absent holder prints a single space, and a player best that beats the
    // shared record shows the player as holder.
    const std::vector<Case> cases = {
        {kClassicLook, 0, 0, "", {"Your Best Score", "Unplayed", "Highest Score", "Unplayed", " "}},
        {kClassicLook,
         999,
         1234,
         "Blue Fox",
         {"Your Best Score", "999", "Highest Score", "1,234", "Blue Fox"}},
        // A best that beats the shared file (the game stopped between the two writes) is the
        // high score, held by the player.
        {kClassicLook,
         1234,
         999,
         "Blue Fox",
         {"Your Best Score", "1,234", "Highest Score", "1,234", "Ann"}},
        {kClassicLook,
         1000000,
         1234567,
         "Blue Fox",
         {"Your Best Score", "1,000,000", "Highest Score", "1,234,567", "Blue Fox"}},
        {kTimedLook, 3600, 75, "Ann", {"Your Best Time", "60:00", "Lowest Time", "1:15", "Ann"}},
        {kTimedLook,
         75,
         3600,
         "Blue Fox",
         {"Your Best Time", "1:15", "Lowest Time", "1:15", "Ann"}},
        {kTimedLook, 0, 9, "", {"Your Best Time", "Unplayed", "Lowest Time", "0:09", " "}},
    };
    // The name expected on the holder line whenever the player's own best wins.
    app->_playerName = "Ann";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.look) + " " + std::to_string(c.best));
        // Each case starts from no records at all.
        for (const std::string& file :
             {std::string("HighScores.cfg"), app->GetPlayerFileName() + "0",
              app->GetPlayerFileName() + "1"}) {
            // Both the file and its companion with suffix e are removed, for the shared scores and
            // the progress of types 0 and 1.
            std::filesystem::remove(file);
            std::filesystem::remove(file + "e");
        }
        MakeScreen(c.look);
        screen->_puzzle = 3;
        const std::string key = "t" + std::to_string(MjGameTypeNumber(config->_type)) + "p3";
        // A zero or empty value leaves the record unwritten, so the panel reads it as absent.
        if (c.high != 0) {
            screen->_highScoresFile->Write("prevHighScore", key, c.high);
        }
        if (c.holder[0] != '\0') {
            screen->_highScoresFile->Write("achieved", key, c.holder);
        }
        if (c.best != 0) {
            screen->_progressFile->Write("prevBestScore", key, c.best);
        }
        // Another board's records stay out of it.
        screen->_highScoresFile->Write(
            "prevHighScore", "t" + std::to_string(MjGameTypeNumber(config->_type)) + "p4", 55);
        screen->ShowBestPanel(kPanelX, kPanelY, kLineHeight);
        // A heading and its value sit 22 apart, and the two pairs 31 apart: offsets 0, 22, 53, 75
        // and 97.
        const int ys[5] = {kPanelY, kPanelY + 22, kPanelY + 53, kPanelY + 75, kPanelY + 97};
        for (int n = 0; n < 5; ++n) {
            // The panel fills slots 1 to 5; slot 0 is not touched here.
            MjTextLabel* line = screen->_infoLines[n + 1];
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetText(), c.texts[n]) << "line " << n + 1;
            EXPECT_EQ(line->GetX(), kPanelX);
            EXPECT_EQ(line->GetY(), ys[n]) << "line " << n + 1;
            EXPECT_TRUE(line->IsVisible());
        }
        DropScreen();
    }
}

TEST_F(MjClassicModesTest, BestPanelRefreshesItsValuesAndHidesTheModeHelp)
{
    OpenBoardsChooser(MjPlayMode::kClassic);
    HoverModeTile(2);
    ASSERT_EQ(InfoLinesShown(), kNoneShown);
    // Another board chosen: its records replace the values, the headings stay.
    MjTextLabel* heading = screen->_infoLines[1];
    screen->_puzzle = 5;
    screen->_highScoresFile->Write("prevHighScore", "t0p5", 4321);
    screen->_highScoresFile->Write("achieved", "t0p5", "Ann");
    screen->ShowBestPanel(kPanelX, kPanelY, kLineHeight);
    // The refresh keeps the same heading label and rewrites only the values.
    EXPECT_EQ(screen->_infoLines[1], heading);
    EXPECT_EQ(heading->GetText(), "Your Best Score");
    EXPECT_EQ(screen->_infoLines[2]->GetText(), "Unplayed");
    EXPECT_EQ(screen->_infoLines[4]->GetText(), "4,321");
    EXPECT_EQ(screen->_infoLines[5]->GetText(), "Ann");
    // The refresh also brings the panel back and hides the help, even though tile 2 is still
    // hovered.
    EXPECT_EQ(InfoLinesShown(), kAllShown);
    EXPECT_EQ(ModeLinesShown(), kNoneShown);
}

TEST_F(MjClassicModesTest, SceneTextShowsTheHaikuOfTheChosenScene)
{
    struct Case
    {
        const char* look;
        int puzzle;
        const char* file;
        std::vector<int> ys; // lines 1 to 4, from y 313
    };
    // The classic look reads its haiku from scenes.cfg and the quest from movie.cfg; the section
    // is scene(puzzle + 1), so puzzle 1 reads scene2.
    for (const Case& c : {Case{kClassicLook, 1, "cfg/scenes.cfg", {333, 358, 378, 398}},
                          Case{kQuestLook, 0, "cfg/movie.cfg", {336, 356, 376, 396}}}) {
        SCOPED_TRACE(c.look);
        MakeScreen(c.look);
        screen->_selectionKind = 1;
        screen->_selectionTitle = "replay5";
        screen->_puzzle = c.puzzle;
        screen->ShowSceneText(kPanelX, 313, kLineHeight);
        ConfigFile scenes(c.file, false, false, false);
        const std::string section = "scene" + std::to_string(c.puzzle + 1);
        MjTextLabel* heading = screen->_infoLines[0];
        ASSERT_NE(heading, nullptr);
        // The quest titles the heading from its scene; the classic look uses a fixed heading.
        EXPECT_EQ(heading->GetText(), screen->_quest
                                          ? testsupport::ConfigValue(scenes, section, "title")
                                          : std::string("Haiku Reflections"));
        // The heading goes to 270,280 whatever x and y are passed.
        EXPECT_EQ(heading->GetX(), 270);
        EXPECT_EQ(heading->GetY(), 280);
        EXPECT_TRUE(heading->IsVisible());
        for (int k = 1; k <= 4; ++k) {
            MjTextLabel* line = screen->_infoLines[k];
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetText(),
                      testsupport::ConfigValue(scenes, section, "text" + std::to_string(k)));
            EXPECT_FALSE(line->GetText().empty()) << "line " << k;
            EXPECT_EQ(line->GetX(), kPanelX);
            EXPECT_EQ(line->GetY(), c.ys[k - 1]) << "line " << k;
            EXPECT_TRUE(line->IsVisible());
        }
        EXPECT_EQ(screen->_infoLines[5], nullptr);

        // A scene without text leaves the lines empty.
        screen->_puzzle = 40;
        // Scene 41 has no text in either file, so the lines keep their slots but read empty.
        screen->ShowSceneText(kPanelX, 313, kLineHeight);
        EXPECT_EQ(screen->_infoLines[1]->GetText(), "");
        EXPECT_EQ(screen->_infoLines[4]->GetText(), "");
        Run(10);
        DropScreen();
    }
}

TEST_F(MjClassicModesTest, SceneChoiceIsStoredAndPaintsItsPicture)
{
    MakeScreen();
    script->board = screen.get();
    MjClassic::Shared().savedBoard = 1; // the board under the chooser: picture 1 of 4
    struct Case
    {
        int scene;
        int stored;
        int picture;
    };
    // Scenes 0 to 3 are stored and painted as given. Scene 4, and any value outside 0 to 4 such as
    // 7 or -1, is stored as 4 and paints picture 1, the one savedBoard selects.
    for (const Case& c : {Case{0, 0, 0}, Case{2, 2, 2}, Case{3, 3, 3}, Case{4, 4, 1}, Case{7, 4, 1},
                          Case{-1, 4, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.scene);
        screen->SetSceneChoice(c.scene);
        EXPECT_EQ(screen->_sceneChoice, c.stored);
        // The file is read again from disk on each case, so the choice must already have been
        // written out by SetSceneChoice.
        ConfigFile progress(ProgressName(), false, false, false);
        EXPECT_EQ(testsupport::ConfigValue(progress, "global", "scenechoice"),
                  std::to_string(c.stored));
        // The stage shows the chosen picture below the top bar.
        Run(10);
        Image* shown = Manager()->GetCast()->GetBackground();
        ASSERT_NE(shown, nullptr);
        Image picture(config->_bgImg[c.picture], nullptr);
        // The picture is drawn 75 lower, so the stage point 400,300 matches the picture's 400,225.
        for (const auto& [x, y] : {std::pair<int, int>{400, 300}, {100, 150}, {700, 420}}) {
            EXPECT_TRUE(testsupport::SameRgb(shown->GetCanvas()->GetPixel(x, y),
                                             picture.GetCanvas()->GetPixel(x, y - 75)))
                << x << "," << y;
        }
    }
    // The four pictures differ where the check looks.
    Image first(config->_bgImg[0], nullptr);
    Image second(config->_bgImg[1], nullptr);
    // This is the point that the stage's 400,300 maps to, so the check can tell the cases that
    // paint picture 1 from those that paint picture 0.
    EXPECT_FALSE(testsupport::SameRgb(first.GetCanvas()->GetPixel(400, 225),
                                      second.GetCanvas()->GetPixel(400, 225)));
    // The shared value outlives the screen, so it is reset here for the tests that follow.
    MjClassic::Shared().savedBoard = -1;
}

TEST_F(MjClassicModesTest, StoredSceneChoiceOutsideTheScenesReadsAsTheChangingScene)
{
    struct Case
    {
        const char* stored;
        int choice;
    };
    // Stored values above 4 or below 0 read as 4; values from 0 to 4 read as stored.
    for (const Case& c : {Case{"9", 4}, Case{"-3", 4}, Case{"3", 3}, Case{"0", 0}}) {
        SCOPED_TRACE(c.stored);
        const std::string name = app->GetPlayerFileName() + "0";
        // The e companion is removed first, as the best panel test also does, so only the file
        // written here sits under the name.
        std::filesystem::remove(name + "e");
        // The choice is read when the screen is made, so the file is written before MakeScreen.
        ASSERT_TRUE(
            testsupport::WriteFile(name, std::string("[global]\nscenechoice=") + c.stored + "\n"));
        MakeScreen();
        EXPECT_EQ(screen->_sceneChoice, c.choice);
        DropScreen();
    }
}
