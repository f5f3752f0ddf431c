/*
 * Tests how the classic board screen builds its selection pages: miniature previews drawn into
 * page cells, where each preview index lands on a three-by-three page, one cell built per frame,
 * locked cells past the selectable limit, and a panel background painted from skin pieces.
 * OpenBoardsPage writes a puzzle set of preview boards and sets the screen's and the shared
 * selection state, so that LoadPreviewBoard starts at pageFirst and later frames from Run build
 * the rest of the page. Cells are read from _cellSprites by row: row 0 is the normal cell, row 1
 * the highlighted one, and row 2 sits at the nameplate's x offset of 26.
 */
#include "framework/core/ConfigFile.h"
#include "framework/core/Point.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjPuzzleRules.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/screen/MjClassic.h"
#include "tests/mahjong/support/BoardHarness.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using mjtest::BoardHarness;
using mjtest::LayoutText;
using mjtest::Spot;

// Page origin, written as the set's "pos"; cell place 0 lands here, plus kBoardsDrop in y.
constexpr int kPosX = 20;
constexpr int kPosY = 33;
// The boards page outside the quest starts this much below "pos".
constexpr int kBoardsDrop = 25;
// Matches the nameplate y written in OpenBoardsPage; the miniature's top is clamped to stay above
// it.
constexpr int kNameplateY = 110;
// Distance between neighbouring places on the page, written as "space".
constexpr int kSpaceX = 258;
constexpr int kSpaceY = 164;
// One frame of the harness's Run; the builder makes one cell per frame.
constexpr int kFrameMs = 10;
// Places on a three-by-three page; place 4, the centre, never gets a cell.
constexpr int kPlaces = 9;

// Preset faces 5 and 27 at two known places, four tiles that the preview deal fills.
const std::vector<Spot> kPreviewSpots = {
    {0, 0, 1, 5}, {10, 4, 1, 27}, {20, 0, 1, -1}, {22, 0, 1, -1}, {20, 8, 1, -1}, {22, 8, 1, -1},
};

// Fixture that opens a board screen on a preview page and reads its cell sprites and pixels.
class MjClassicSelectionTest : public BoardHarness
{
protected:
    // A board screen whose puzzle set holds count preview boards titled "Board n", the
    // eight-cell page layout, and the selection screen's state as its opening leaves it.
    void OpenBoardsPage(int count, int first, int end, int limit, int chosen)
    {
        // A screen with a started board comes first, so _puzzlesFile and _layout exist before the
        // page values are written.
        MakeScreen();
        StartBoard(ThirtySixTiles());
        ConfigFile* set = screen->_puzzlesFile.get();
        set->Write("replay8", "pos", Point(kPosX, kPosY));
        set->Write("replay8", "space", Point(kSpaceX, kSpaceY));
        set->Write("replay8", "nameplate", Point(26, 110));
        // Each preview board gets its own layout file and set section, with tileset 0.
        for (int n = 0; n < count; ++n) {
            const std::string layout = "puzzles/preview" + std::to_string(n) + ".cfg";
            ASSERT_TRUE(testsupport::WriteFile(
                layout, LayoutText(kPreviewSpots, "Board " + std::to_string(n))));
            set->Write(MjPuzzleRules::SectionName(n), "layout", layout);
            set->Write(MjPuzzleRules::SectionName(n), "tileset", 0);
        }
        // The count holds the highest board index, not the number of boards: 8 boards give 7.
        screen->_puzzleCount = count - 1;
        screen->_selectionTitle = "replay8";
        screen->_cellsPerPage = 8;
        screen->_selectionKind = 0;
        // Gates the builder: PendingStepAfterLeavingBuildsNothing clears it and no further cell is
        // made.
        screen->_previewDeal = 1;
        screen->_pageReady = 0;
        // The chosen board's cell shows its highlighted sprite; -1 chooses none.
        screen->_puzzle = chosen;
        MjClassicShared& shared = MjClassic::Shared();
        // Boards with an index above the limit get the locked cell; the builder walks previewIndex
        // from pageFirst up to pageEnd.
        shared.selectableLimit = limit;
        shared.pageFirst = first;
        shared.pageEnd = end;
        shared.previewIndex = first;
    }

    CastMemberImage* Cell(int row, int place)
    {
        // row picks the sprite variant and place the page position, 0 to 8.
        return static_cast<CastMemberImage*>(screen->_cellSprites[row][place]);
    }

    int CellCount()
    {
        // Counts only normal (row 0) sprites, one per built cell.
        int made = 0;
        for (CastMember* sprite : screen->_cellSprites[0]) {
            made += sprite != nullptr ? 1 : 0;
        }
        return made;
    }

    static std::vector<Color> Pixels(CastMemberImage* sprite)
    {
        // Row by row, so two equal vectors mean identical images of equal size.
        std::vector<Color> pixels;
        Canvas* canvas = sprite->GetImage()->GetCanvas();
        for (int y = 0; y < canvas->GetH(); ++y) {
            for (int x = 0; x < canvas->GetW(); ++x) {
                pixels.push_back(canvas->GetPixel(x, y));
            }
        }
        return pixels;
    }

    static Color PixelOf(CastMemberImage* sprite, int x, int y)
    {
        return sprite->GetImage()->GetCanvas()->GetPixel(x, y);
    }
};

} // namespace

TEST_F(MjClassicSelectionTest, PreviewDrawsTheMiniatureOfItsBoardWithoutRandomDraw)
{
    // One board, limit 0, board 5 chosen: only board 0 is built, at place 0.
    OpenBoardsPage(1, 0, 1, 0, 5);
    // A label in row 3 place 0 receives the board's title from the preview loader.
    MjTextLabel* label = screen->MakeLabel("ReplayText", " ", MjClassic::kLabelPriority, 0, 0);
    screen->_cellSprites[3][0] = label;
    screen->LoadPreviewBoard();

    ASSERT_NE(Cell(0, 0), nullptr);
    ASSERT_NE(Cell(1, 0), nullptr);
    EXPECT_EQ(label->GetText(), "Board 0");
    EXPECT_EQ(screen->_pageReady, 1);
    EXPECT_EQ(MjClassic::Shared().previewIndex, 1);
    EXPECT_EQ(Cell(0, 0)->GetX(), kPosX);
    EXPECT_EQ(Cell(0, 0)->GetY(), kPosY + kBoardsDrop);

    // The small tile of each preset face sits at 2 pixels per grid step from the scaled origin,
    // moved up where it would reach the nameplate (2 pixels kept above it): the fixture's rows
    // run from j 0 to 8, 64 pixels and a small tile of 19.
    const int x0 = screen->_layout->OriginX() / 4 + 11;
    int y0 = (screen->_layout->OriginY() - 75) / 3 + 9;
    if (y0 < 9) {
        y0 += 2;
    }
    y0 = std::max(6, std::min(y0, kNameplateY - 2 - 64 - 19));
    Image plain(screen->_cellImages[9].get());
    struct Face
    {
        int i, j, face;
    };
    for (const Face& f : {Face{0, 0, 5}, Face{10, 4, 27}}) {
        // The mini tile grid is six faces wide: face 27 is column 3, row 4; face 5 is column 5,
        // row 0.
        Image small(screen->_miniTileGrid.get(), f.face % 6, f.face / 6, 0);
        const Color expected = small.GetCanvas()->GetPixel(7, 9);
        // Face 27 at i 10, j 4 is sampled at x0 + 67, y0 + 41, inside its small tile at (7, 9).
        const int x = x0 + 6 * f.i + 7;
        const int y = y0 + 8 * f.j + 9;
        for (int row : {0, 1}) {
            EXPECT_TRUE(testsupport::SameRgb(PixelOf(Cell(row, 0), x, y), expected))
                << "face " << f.face << " row " << row;
        }
        // The sample differs from the plain frame, so a tile was really drawn there and the match
        // above is not the background.
        EXPECT_FALSE(
            testsupport::SameRgb(PixelOf(Cell(0, 0), x, y), plain.GetCanvas()->GetPixel(x, y)));
    }
    // Where no tile is, the plain frame shows.
    EXPECT_TRUE(testsupport::SameRgb(PixelOf(Cell(0, 0), x0 + 35, y0 + 5),
                                     plain.GetCanvas()->GetPixel(x0 + 35, y0 + 5)));

    // The same preview drawn again gives the same pixels: the deal draws no random number.
    const std::vector<Color> first = Pixels(Cell(0, 0));
    // Rewinds the index so the same board is built into the same cell again.
    MjClassic::Shared().previewIndex = 0;
    screen->LoadPreviewBoard();
    EXPECT_EQ(Pixels(Cell(0, 0)), first);
}

TEST_F(MjClassicSelectionTest, PreviewIndexTakesItsPlaceAroundTheFreeCentre)
{
    struct Case
    {
        int index;
        int place;
    };
    // Places skip the centre: index 4 goes to 5 and 7 to 8, and index 9 is the second page's index
    // 1, place 1.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{4, 5}, Case{7, 8}, Case{9, 1}}) {
        SCOPED_TRACE(c.index);
        // A page of just that one index, with a limit high enough that none is locked.
        OpenBoardsPage(c.index + 1, c.index, c.index + 1, 20, -1);
        screen->LoadPreviewBoard();
        for (int place = 0; place < kPlaces; ++place) {
            EXPECT_EQ(Cell(0, place) != nullptr, place == c.place) << "place " << place;
        }
        ASSERT_NE(Cell(0, c.place), nullptr);
        // Place 5 worked: x = 20 + 258 * 2 = 536, y = 33 + 25 + 164 = 222.
        EXPECT_EQ(Cell(0, c.place)->GetX(), kPosX + kSpaceX * (c.place % 3));
        EXPECT_EQ(Cell(0, c.place)->GetY(), kPosY + kBoardsDrop + kSpaceY * (c.place / 3));
        EXPECT_EQ(Cell(2, c.place)->GetX(), kPosX + kSpaceX * (c.place % 3) + 26);
        // Each case opens a fresh screen, so no cell of the previous case counts.
        DropScreen();
    }
}

TEST_F(MjClassicSelectionTest, BuilderMakesOneCellPerStepThenMarksThePageReady)
{
    OpenBoardsPage(8, 0, 8, 20, 2);
    screen->LoadPreviewBoard();
    // The first call builds one cell at once; each later 10 ms frame adds one.
    EXPECT_EQ(CellCount(), 1);
    for (int cells = 2; cells <= 8; ++cells) {
        EXPECT_EQ(screen->_pageReady, 0);
        Run(kFrameMs);
        EXPECT_EQ(CellCount(), cells);
    }
    EXPECT_EQ(screen->_pageReady, 1);
    // Further frames go no past pageEnd: the index stays at 8.
    Run(5 * kFrameMs);
    EXPECT_EQ(MjClassic::Shared().previewIndex, 8);
    EXPECT_EQ(Cell(0, 4), nullptr);
    // The chosen board shows its highlighted cell, the others their normal one.
    EXPECT_FALSE(Cell(0, 2)->IsVisible());
    EXPECT_TRUE(Cell(1, 2)->IsVisible());
    EXPECT_TRUE(Cell(0, 3)->IsVisible());
    EXPECT_FALSE(Cell(1, 3)->IsVisible());
}

TEST_F(MjClassicSelectionTest, EachCellDrawsIntoAnImageOfItsOwn)
{
    OpenBoardsPage(8, 0, 8, 20, -1);
    screen->LoadPreviewBoard();
    Run(10 * kFrameMs);
    ASSERT_EQ(CellCount(), 8);
    std::vector<std::vector<Color>> before;
    for (int place = 0; place < kPlaces; ++place) {
        // Place 4 has no cell, so an empty vector keeps indexes aligned with places.
        before.push_back(place == 4 ? std::vector<Color>() : Pixels(Cell(0, place)));
    }
    // A miniature of another board into place 0 only.
    ASSERT_TRUE(
        testsupport::WriteFile("puzzles/other.cfg", LayoutText({{30, 12, 1, 33}}, "Other")));
    // Board 0 now points at a different layout, and the page end of 1 limits the rebuild to index
    // 0.
    screen->_puzzlesFile->Write(MjPuzzleRules::SectionName(0), "layout", "puzzles/other.cfg");
    MjClassic::Shared().previewIndex = 0;
    MjClassic::Shared().pageEnd = 1;
    screen->LoadPreviewBoard();
    // Only place 0 changes, so no two cells share one image.
    EXPECT_NE(Pixels(Cell(0, 0)), before[0]);
    for (int place = 1; place < kPlaces; ++place) {
        if (place != 4) {
            EXPECT_EQ(Pixels(Cell(0, place)), before[place]) << "place " << place;
        }
    }
    // The plain frame that every place starts from stays plain.
    Image plain("images/MiniBackground.png", nullptr);
    // The rebuilt cell keeps the size of the others.
    EXPECT_EQ(Pixels(Cell(0, 0)).size(), before[1].size());
    // _cellImages[9] is the frame every cell copies; it still matches the image file, so drawing a
    // miniature never touched it.
    Canvas* frame = screen->_cellImages[9]->GetCanvas();
    for (int x : {20, 60, 116, 180}) {
        EXPECT_TRUE(
            testsupport::SameRgb(frame->GetPixel(x, 40), plain.GetCanvas()->GetPixel(x, 40)));
    }
}

TEST_F(MjClassicSelectionTest, BoardsBeyondTheLimitShowTheLockedCell)
{
    // Limit 2 and board 0 chosen: boards 3 to 7 are past the limit.
    OpenBoardsPage(8, 0, 8, 2, 0);
    screen->LoadPreviewBoard();
    Run(10 * kFrameMs);
    ASSERT_EQ(CellCount(), 8);
    Image dark("images/MiniBackgroundDark.png", nullptr);
    const Color locked = dark.GetCanvas()->GetPixel(116, 70);
    for (int index = 0; index < 8; ++index) {
        // Indexes 4 to 7 sit at places 5 to 8, around the free centre.
        const int place = index < 4 ? index : index + 1;
        SCOPED_TRACE(index);
        // The limit is inclusive: index 2 is still open, index 3 shows the dark locked frame.
        EXPECT_EQ(testsupport::SameRgb(PixelOf(Cell(0, place), 116, 70), locked), index > 2);
        EXPECT_EQ(Cell(0, place)->IsVisible(), index != 0);
        EXPECT_EQ(Cell(1, place)->IsVisible(), index == 0);
    }
}

TEST_F(MjClassicSelectionTest, PendingStepAfterLeavingBuildsNothing)
{
    OpenBoardsPage(8, 0, 8, 20, -1);
    screen->LoadPreviewBoard();
    ASSERT_EQ(CellCount(), 1);
    // Clears the gate after the first cell, as leaving the screen would; the pending frames then
    // build nothing.
    screen->_previewDeal = 0;
    Run(10 * kFrameMs);
    EXPECT_EQ(CellCount(), 1);
    EXPECT_EQ(MjClassic::Shared().previewIndex, 1);
}

namespace {} // namespace

TEST_F(MjClassicSelectionTest, PanelPaintsTheSkinPiecesIntoTheBackground)
{
    MakeScreen();
    Cast* cast = Manager()->GetCast();
    ConfigFile* set = screen->_puzzlesFile.get();
    set->Write("replay5", "skin", "images/select/panel.png");
    // The panel starts at (10, 60) and is 780 by 480.
    set->Write("replay5", "start", Point(10, 60));
    set->Write("replay5", "size", Point(780, 480));
    screen->_selectionTitle = "replay5";
    screen->_selectionKind = 1; // scenes: no ornaments over the pieces
    // The board's own background, before the panel's replaces it (the host owns both).
    const Color plainBeside = screen->MakeBackground()->GetCanvas()->GetPixel(16 - 3, 300);
    screen->DrawSelectionBackground();
    Image* panel = cast->GetBackground();
    ASSERT_NE(panel, nullptr);

    // 24-pixel frames: 32 x 20 pieces from x 10 + (780 % 24) / 2, centred below the top bar.
    ImageResource skin("images/select/panel.png", 3, 3, nullptr);
    ASSERT_EQ(skin.GetFrameW(), 24);
    // 780 / 24 is 32 pieces with 12 left over, half of it, 6, added to x 10.
    const int x0 = 10 + 6;
    // (450 - 480) / 2 + 75 gives y 60.
    const int y0 = (450 - 480) / 2 + 75;
    struct Piece
    {
        int c, r, column, row;
    };
    // First and last columns and rows use the skin's outer frames, all others the middle one:
    // column 31 takes frame column 2, row 10 frame row 1.
    for (const Piece& p : {Piece{0, 0, 0, 0}, Piece{1, 0, 1, 0}, Piece{31, 0, 2, 0},
                           Piece{0, 10, 0, 1}, Piece{15, 10, 1, 1}, Piece{31, 19, 2, 2}}) {
        Image frame(&skin, p.column, p.row, 0);
        EXPECT_TRUE(testsupport::SameRgb(
            panel->GetCanvas()->GetPixel(x0 + 24 * p.c + 12, y0 + 24 * p.r + 12),
            frame.GetCanvas()->GetPixel(12, 12)))
            << "piece " << p.c << "," << p.r;
    }
    // Outside the panel the board's own background stays.
    EXPECT_TRUE(testsupport::SameRgb(panel->GetCanvas()->GetPixel(x0 - 3, 300), plainBeside));
}

TEST_F(MjClassicSelectionTest, PanelWithoutSkinPaintsNoPieces)
{
    MakeScreen();
    Cast* cast = Manager()->GetCast();
    screen->_puzzlesFile->Write("replay8", "size", Point(780, 500));
    // With no "skin" key the panel paints no pieces.
    screen->_selectionTitle = "replay8"; // no "skin": file "0"
    screen->_selectionKind = 1;
    // The board's own background, before the panel's replaces it (the host owns both).
    std::vector<Color> plain;
    Image* board = screen->MakeBackground();
    // Sampled at three heights before the panel replaces the background.
    for (int y : {100, 300, 500}) {
        plain.push_back(board->GetCanvas()->GetPixel(400, y));
    }
    screen->DrawSelectionBackground();
    Image* panel = cast->GetBackground();
    ASSERT_NE(panel, nullptr);
    // Each sample is unchanged at y 100, 300 and 500.
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(
            testsupport::SameRgb(panel->GetCanvas()->GetPixel(400, 100 + 200 * n), plain[n]));
    }
}
