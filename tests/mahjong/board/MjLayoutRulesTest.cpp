/*
 * Tests the play rules of MjLayout on boards filled with fake tiles. FakeBoard builds a layout and
 * puts a FakeGridTile from a fake factory at each Spot, given as column, row, level and type.
 * Tests then call FreeState, UpdateFree, PairsAvailable, PowerHasTarget, NextMatchFor and
 * ShowHint, and check either the answers or the face calls and blinks each fake tile records. A
 * Spot's level counts from 1 while the layout's queries take k from 0, so a tile placed on level 1
 * is read at k 0.
 */
#include "mahjong/board/MjLayout.h"
#include "tests/mahjong/board/FakeGridTile.h"
#include "tests/mahjong/board/MjLayoutTestSupport.h"

#include <gtest/gtest.h>

using mjtest::FakeGridTile;
using mjtest::FakeTileFactory;
using mjtest::Spot;

namespace {

// A board with a fake tile on every position.
struct Board : mjtest::FakeBoard
{
    // Defaults to matches of two on a grid of 16 columns, 10 rows and 3 layers.
    explicit Board(const std::vector<Spot>& spots, int matchSize = 2, int columns = 16,
                   int rows = 10, int layers = 3)
        : FakeBoard(spots, matchSize, columns, rows, layers)
    {}
};

// Tiles of the given types standing apart, each free.
std::vector<Spot> Apart(const std::vector<int>& types)
{
    // Tile n goes to column (n % 4) * 4 and row (n / 4) * 3 on level 1, four per row; with a
    // tile's width of gap on each side and nothing above, every tile is free. For example tile 5
    // goes to (4, 3).
    std::vector<Spot> spots;
    for (size_t n = 0; n < types.size(); ++n) {
        spots.push_back({static_cast<int>(n % 4) * 4, static_cast<int>(n / 4) * 3, 1, types[n]});
    }
    return spots;
}

} // namespace

TEST(MjLayoutRulesTest, FreeRuleLooksAtBothSidesAndAbove)
{
    struct FreeCase
    {
        const char* name;
        std::vector<Spot> others;
        int code;
        int expected;
    };
    // The tile under test stands at (6, 4) on level 1.
    const std::vector<FreeCase> cases = {
        {"alone", {}, 1, MjLayout::kFree},
        {"right neighbour only", {{8, 4, 1, 1}}, 1, MjLayout::kFree},
        {"both sides", {{8, 4, 1, 1}, {4, 4, 1, 1}}, 1, MjLayout::kBlocked},
        {"half a tile lower on the right", {{8, 5, 1, 1}}, 1, MjLayout::kFree},
        {"half lower right and half higher left",
         {{8, 5, 1, 1}, {4, 3, 1, 1}},
         1,
         MjLayout::kBlocked},
        {"gap of half a tile on the left", {{8, 4, 1, 1}, {3, 4, 1, 1}}, 1, MjLayout::kFree},
        {"on top", {{6, 4, 2, 1}}, 1, MjLayout::kCoveredAbove},
        {"half a tile off on top", {{7, 5, 2, 1}}, 1, MjLayout::kCoveredAbove},
        {"brick alone", {}, 45, MjLayout::kBlocked},
        {"brick covered", {{7, 5, 2, 1}}, 45, MjLayout::kCoveredAbove},
    };
    for (const FreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Spot> spots = {{6, 4, 1, c.code}};
        spots.insert(spots.end(), c.others.begin(), c.others.end());
        Board board(spots);
        EXPECT_EQ(board.layout->FreeState(6, 4, 0), c.expected);
        // Column 7 is the right half of the tile, not its origin, and reads kBlocked whatever
        // stands around it.
        EXPECT_EQ(board.layout->FreeState(7, 4, 0), MjLayout::kBlocked); // not an origin
    }
}

TEST(MjLayoutRulesTest, EmptinessAndCoverAtTheGridEdges)
{
    // Grid of 8 by 6 by 3: a lone tile on the top level, a stacked pair at (2, 2), and a top tile
    // at (3, 3) that sits over a quarter of the upper tile of the pair.
    Board board({{0, 0, 3, 1}, {2, 2, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}}, 2, 8, 6, 3);
    MjLayout& layout = *board.layout;
    // Coordinates outside the grid, including k 3 on a 3-layer board, read as empty.
    EXPECT_TRUE(layout.IsEmpty(-1, 0, 0));
    EXPECT_TRUE(layout.IsEmpty(0, 0, 3));
    EXPECT_FALSE(layout.IsEmpty(1, 1, 2));                 // a covered quarter is not empty
    EXPECT_EQ(layout.FreeState(0, 0, 2), MjLayout::kFree); // top layer: nothing above
    EXPECT_TRUE(layout.IsFullyCovered(2, 2, 0));
    EXPECT_FALSE(layout.IsFullyCovered(2, 2, 1)); // only a quarter above it is filled
    EXPECT_EQ(layout.FreeState(2, 2, 1), MjLayout::kCoveredAbove);
    EXPECT_TRUE(layout.IsFullyCovered(3, 2, 1)); // not an origin
}

TEST(MjLayoutRulesTest, UpdateFreeSumsMatchesAndReportsSpecialsAndDeadBoards)
{
    struct CountCase
    {
        const char* name;
        std::vector<int> types;
        int matchSize;
        int expected;
    };
    // Positive answers count whole groups of matchSize free tiles per type: {1, 1, 1, 1, 2, 2, 3}
    // gives 2 + 1 = 3 and {5, 5, 5} gives 1. The cases with no group show the 0, -1 and -2 results
    // the rules give for those boards.
    const std::vector<CountCase> cases = {
        {"two different free tiles", {1, 2}, 2, -2},
        {"three different free tiles", {1, 2, 3}, 2, 0},
        {"one pair", {1, 1, 2}, 2, 1},
        {"pairs summed over types", {1, 1, 1, 1, 2, 2, 3}, 2, 3},
        {"odd tile left over", {5, 5, 5}, 2, 1},
        {"only a power tile", {46, 1}, 2, -1},
        {"power tile beside a pair", {46, 1, 1}, 2, 1},
        {"bricks are never free", {45, 45, 45}, 2, -2},
        {"yin-yang pairs match", {42, 42}, 2, 1},
        {"triple", {7, 7, 7, 8, 8}, 3, 1},
        {"no triple", {7, 7, 8, 8}, 3, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(Apart(c.types), c.matchSize);
        EXPECT_EQ(board.layout->UpdateFree(), c.expected);
    }
}

// A free power is a move exactly while a press would use it on a tile of the board now; one with
// nothing to act on leaves the count as though it were not there.
TEST(MjLayoutRulesTest, FreePowerIsAMoveExactlyWhenItHasATarget)
{
    // Type codes of the Yin-Yang tile, the brick and the power tiles used below.
    constexpr int kYinYang = 42, kBrick = 45, kDown = 46, kUp = 47, kFuse = 48, kClone = 49,
                  kTyphoon = 50, kSwapper = 54, kWand = 57, kMagnet = 58, kDeep = 59;
    // The power stands free at (0, 0). Free tiles stand apart in its row; a 31 stands blocked
    // between two bricks; another 31 lies fully covered under a Yin-Yang tile; a brick under one.
    const auto freeTiles = [](std::vector<int> types) {
        std::vector<Spot> spots;
        for (size_t n = 0; n < types.size(); ++n) {
            spots.push_back({4 + 4 * static_cast<int>(n), 0, 1, types[n]});
        }
        return spots;
    };
    // The 31 at column 2 has a brick on each side, so it is blocked but not covered.
    const std::vector<Spot> blocked = {{0, 6, 1, kBrick}, {2, 6, 1, 31}, {4, 6, 1, kBrick}};
    // The 31 at column 8 lies fully under a Yin-Yang tile; buriedBrick puts a brick under one in
    // the same way.
    const std::vector<Spot> buried = {{8, 6, 1, 31}, {8, 6, 2, kYinYang}};
    const std::vector<Spot> buriedBrick = {{12, 6, 1, kBrick}, {12, 6, 2, kYinYang}};
    const auto join = [](std::vector<Spot> a, const std::vector<Spot>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct PowerCase
    {
        const char* name;
        int power;
        std::vector<Spot> others;
        bool move;
    };
    const std::vector<PowerCase> cases = {
        {"down on a 2", kDown, freeTiles({1}), true},
        {"down with only 1s free", kDown, freeTiles({0, 9, 30}), false},
        {"down with its 2 blocked", kDown,
         join(freeTiles({0}), {{0, 6, 1, kBrick}, {2, 6, 1, 1}, {4, 6, 1, kBrick}}), false},
        {"up on an 8", kUp, freeTiles({7}), true},
        {"up with only 9s free", kUp, freeTiles({8, 17, 26}), false},
        {"wand on a suited tile", kWand, freeTiles({13}), true},
        {"wand with only honours free", kWand, freeTiles({27, 30, 33}), false},
        {"typhoon on a free tile", kTyphoon, freeTiles({30}), true},
        {"typhoon with its tiles blocked or buried", kTyphoon, join(blocked, buried), false},
        {"magnet on a blocked tile", kMagnet, blocked, true},
        {"magnet with only a buried tile", kMagnet, buried, false},
        {"deep magnet on a buried tile", kDeep, buried, true},
        {"deep magnet with only free and blocked tiles", kDeep, join(freeTiles({30}), blocked),
         false},
        {"fuse on a brick", kFuse, blocked, true},
        {"fuse with no brick", kFuse, freeTiles({30, 31}), false},
        {"fuse with its brick under a tile", kFuse, join(freeTiles({30}), buriedBrick), false},
        {"clone with two free types", kClone, freeTiles({30, 31}), true},
        {"clone with one free type", kClone, freeTiles({30, 30}), false},
        {"clone with the other type blocked", kClone, join(freeTiles({30}), blocked), false},
        {"swapper with a free and a blocked type", kSwapper, join(freeTiles({30}), blocked), true},
        {"swapper with one type", kSwapper, freeTiles({30, 30}), false},
        {"swapper with the other type buried", kSwapper, join(freeTiles({30}), buried), false},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // In threes, so that no case holds a match of its own.
        Board board(join({{0, 0, 1, c.power}}, c.others), 3);
        MjLayout& layout = *board.layout;
        // UpdateFree runs first in each case, before the queries about the power.
        const int answer = layout.UpdateFree();
        ASSERT_EQ(layout.PairsAvailable(c.power), -1) << "the power is free";
        EXPECT_EQ(layout.PowerHasTarget(c.power), c.move);
        // UpdateFree answers -1 exactly when the power has a target, and MovesAvailable gives -1
        // or 0 to match.
        EXPECT_EQ(answer == -1, c.move) << answer;
        EXPECT_EQ(layout.MovesAvailable(c.power), c.move ? -1 : 0);
    }
}

TEST(MjLayoutRulesTest, PairsAvailableByType)
{
    Board board(Apart({46, 46, 59, 45, 45, 9, 9, 9, 9, 9, 30}));
    MjLayout& layout = *board.layout;
    layout.UpdateFree();
    // Free powers give -1 and bricks give 0 even with two on the board; five 9s make two pairs
    // with one left over.
    EXPECT_EQ(layout.PairsAvailable(46), -1);
    EXPECT_EQ(layout.PairsAvailable(59), -1);
    EXPECT_EQ(layout.PairsAvailable(45), 0);
    EXPECT_EQ(layout.PairsAvailable(9), 2);
    EXPECT_EQ(layout.PairsAvailable(30), 0);
    // FreeCount counts tiles rather than pairs, and a type not on the board, like 100 or -1, gives
    // 0.
    EXPECT_EQ(layout.FreeCount(9), 5);
    EXPECT_EQ(layout.FreeCount(100), 0);
    EXPECT_EQ(layout.FreeCount(-1), 0);
}

TEST(MjLayoutRulesTest, OnlySpecialsLeftCountsYinYangAndType43AsOrdinary)
{
    struct SpecialCase
    {
        std::vector<int> types;
        bool expected;
    };
    // An empty board counts as having only specials left; types 42 and 43 count as ordinary, and
    // so does type 0 beside a power.
    for (const SpecialCase& c : std::vector<SpecialCase>{{{44, 46, 59}, true},
                                                         {{}, true},
                                                         {{46, 42}, false},
                                                         {{43}, false},
                                                         {{50, 0}, false}}) {
        Board board(Apart(c.types));
        EXPECT_EQ(board.layout->OnlySpecialsLeft(), c.expected) << c.types.size();
    }
}

TEST(MjLayoutRulesTest, SpecialKindsAndSpecialCount)
{
    struct KindCase
    {
        int type, kind;
    };
    const std::vector<KindCase> cases = {{59, 11}, {47, 8}, {46, 9}, {57, 10}, {54, 7},
                                         {49, 6},  {58, 5}, {50, 4}, {48, 3},  {45, 2},
                                         {42, 1},  {56, 1}, {41, 0}, {0, 0}};
    std::vector<Spot> spots;
    for (const KindCase& c : cases) {
        // Each type stands at column 2n on level 1, so its cell is read at (2n, 0, 0).
        spots.push_back({static_cast<int>(spots.size()) * 2, 0, 1, c.type});
    }
    MjBoardSettings settings = mjtest::Settings(40, 4, 2);
    const auto layout = mjtest::MakeLayout(settings, spots);
    for (size_t n = 0; n < cases.size(); ++n) {
        EXPECT_EQ(static_cast<int>(layout->Cell(static_cast<int>(n) * 2, 0, 0).specialKind),
                  cases[n].kind)
            << cases[n].type;
    }
    EXPECT_EQ(layout->SpecialCount(), 11); // types 42 and above except the brick
}

TEST(MjLayoutRulesTest, NextMatchForRotatesThroughFreeTilesOfTheType)
{
    // Type 5 at columns 0, 4, 8 (free) and 12 (the pressed one); a blocked 5 in a row.
    Board board({{0, 0, 1, 5},
                 {4, 0, 1, 5},
                 {8, 0, 1, 5},
                 {12, 0, 1, 5},
                 {0, 4, 1, 1},
                 {2, 4, 1, 5},
                 {4, 4, 1, 1}});
    MjGridTile* pressed = board.TileAt(12, 0, 0);
    MjGridTile* out = nullptr;
    std::vector<MjGridTile*> seen;
    // Four presses from the same tile cycle through 4, 8 and 0, then back to 4; neither the
    // pressed tile nor the blocked 5 in row 4 is ever chosen.
    for (int n = 0; n < 4; ++n) {
        board.layout->NextMatchFor(pressed, &out);
        seen.push_back(out);
    }
    EXPECT_EQ(seen, (std::vector<MjGridTile*>{board.TileAt(4, 0, 0), board.TileAt(8, 0, 0),
                                              board.TileAt(0, 0, 0), board.TileAt(4, 0, 0)}));

    // With one free partner the same tile comes back every time; the lone type 4 gets nullptr.
    Board single(Apart({3, 3, 4}));
    MjGridTile* only = nullptr;
    for (int n = 0; n < 3; ++n) {
        single.layout->NextMatchFor(single.TileAt(0, 0, 0), &only);
        EXPECT_EQ(only, single.TileAt(4, 0, 0));
    }
    single.layout->NextMatchFor(single.TileAt(8, 0, 0), &only);
    EXPECT_EQ(only, nullptr);
}

TEST(MjLayoutRulesTest, ShowHintCyclesMatchesBeforeSpecialTiles)
{
    Board board(Apart({3, 7, 3, 7, 46}));
    const auto blinks = [&](int i, int j) { return board.TileAt(i, j, 0)->blinks.size(); };
    ASSERT_TRUE(board.layout->ShowHint(false));
    EXPECT_EQ(blinks(4, 0), 1u); // type 7 first: the index starts past the first type
    EXPECT_EQ(blinks(12, 0), 1u);
    EXPECT_EQ(blinks(0, 0), 0u);
    ASSERT_TRUE(board.layout->ShowHint(false));
    EXPECT_EQ(blinks(0, 0), 1u);
    EXPECT_EQ(blinks(8, 0), 1u);
    EXPECT_EQ(blinks(0, 3), 0u); // the power tile waits while matches exist
    // The layout itself listens to the hinted tiles' blinks.
    EXPECT_EQ(board.TileAt(0, 0, 0)->blinkListener, board.layout.get());

    // With no pair on the board, the two hints go to the powers, one each, and the plain tile
    // never blinks.
    Board powers(Apart({46, 47, 1}));
    ASSERT_TRUE(powers.layout->ShowHint(false));
    ASSERT_TRUE(powers.layout->ShowHint(false));
    EXPECT_EQ(powers.TileAt(0, 0, 0)->blinks.size(), 1u);
    EXPECT_EQ(powers.TileAt(4, 0, 0)->blinks.size(), 1u);
    EXPECT_EQ(powers.TileAt(8, 0, 0)->blinks.size(), 0u);

    Board none(Apart({1, 2}));
    EXPECT_FALSE(none.layout->ShowHint(false));

    Board hopping(Apart({1, 1}));
    // A hopping tile is left out of the hint, while its partner still blinks.
    hopping.TileAt(0, 0, 0)->hopping = true;
    ASSERT_TRUE(hopping.layout->ShowHint(false));
    EXPECT_TRUE(hopping.TileAt(0, 0, 0)->blinks.empty());
    EXPECT_EQ(hopping.TileAt(4, 0, 0)->blinks.size(), 1u);
}

TEST(MjLayoutRulesTest, HintNeverPointsAtAPowerWithNothingToActOn)
{
    // A fuse with no brick, and an Up beside an 8 it can raise.
    Board board(Apart({48, 47, 7}));
    const auto blinks = [&](int i) { return board.TileAt(i, 0, 0)->blinks.size(); };
    // All three hints go to the Up beside its 8; the fuse without a brick never blinks.
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(board.layout->ShowHint(false));
    }
    EXPECT_EQ(blinks(0), 0u) << "the fuse";
    EXPECT_EQ(blinks(4), 3u) << "the up";

    // The fuse is the only power left: no hint at all.
    Board alone(Apart({48, 30, 31}));
    EXPECT_FALSE(alone.layout->ShowHint(false));
    for (const auto& tile : alone.factory.tiles) {
        EXPECT_TRUE(tile->blinks.empty());
    }

    // Shading hides it as it hides a tile without a match.
    Board shaded(Apart({48, 47, 7}));
    ASSERT_TRUE(shaded.layout->ShowHint(true));
    EXPECT_EQ(shaded.TileAt(0, 0, 0)->calls.back(), "HideFace");
    EXPECT_FALSE(shaded.TileAt(0, 0, 0)->faceShown);
    EXPECT_EQ(shaded.TileAt(4, 0, 0)->calls.back(), "ShowFace");
}

TEST(MjLayoutRulesTest, ShowHintWithShadingHidesWhatCannotBeMatched)
{
    // A row of three (middle blocked) and two free singles.
    Board board({{0, 0, 1, 2}, {2, 0, 1, 2}, {4, 0, 1, 2}, {8, 0, 1, 9}, {12, 0, 1, 50}});
    // With shading the hint blinks nothing and hides the faces of tiles that cannot be played now,
    // here the blocked middle 2 and the lone 9.
    ASSERT_TRUE(board.layout->ShowHint(true));
    const auto last = [&](int i) {
        const auto& calls = board.TileAt(i, 0, 0)->calls;
        return calls.empty() ? std::string() : calls.back();
    };
    EXPECT_EQ(last(0), "ShowFace");
    EXPECT_EQ(last(2), "HideFace");
    EXPECT_FALSE(board.TileAt(2, 0, 0)->faceShown);
    EXPECT_EQ(last(8), "HideFace");
    EXPECT_FALSE(board.TileAt(8, 0, 0)->faceShown);
    EXPECT_EQ(last(12), "ShowFace"); // a free power tile can be played
    EXPECT_TRUE(board.TileAt(12, 0, 0)->faceShown);
    for (const auto& tile : board.factory.tiles) {
        EXPECT_TRUE(tile->blinks.empty());
    }
}

TEST(MjLayoutRulesTest, MatchAndHintListsAreCapped)
{
    // Sixty free tiles of one type: more than either list holds.
    std::vector<Spot> spots;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 10; ++i) {
            spots.push_back({i * 4, j * 3, 1, 8});
        }
    }
    Board board(spots, 2, 40, 20, 2);
    MjGridTile* out = nullptr;
    // Each of the 50 presses still finds a partner among the sixty.
    for (int n = 0; n < 50; ++n) {
        board.layout->NextMatchFor(board.TileAt(0, 0, 0), &out);
        ASSERT_NE(out, nullptr);
    }
    ASSERT_TRUE(board.layout->ShowHint(false));
    int blinking = 0;
    for (const auto& tile : board.factory.tiles) {
        blinking += tile->blinks.empty() ? 0 : 1;
    }
    // The hint blinks exactly kHintListSize tiles even though FreeCount still counts all 60.
    EXPECT_EQ(blinking, MjLayout::kHintListSize);
    EXPECT_EQ(board.layout->FreeCount(8), 60);
}
