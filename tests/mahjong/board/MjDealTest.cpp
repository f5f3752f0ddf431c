/*
 * Unit tests for MjDeal, which assigns tile faces to a layout's positions. Each test builds a Deal
 * helper that makes a small layout from hand-placed spots and hands it, together with rules, to an
 * MjDeal. A test then either runs a whole DealBoard or drives single steps: FillDealCounts sets
 * how many tiles each of 36 deal types gets, PopDealFace and PickDealType take from those counts,
 * and RemoveNextGroup sets pick weights on the layout's cells. Expected values rest on reseeding
 * MjRandom before a step so its draws repeat, on a fake clock where a seed comes from time, and on
 * log lines counted through testsupport.
 */
#include "mahjong/board/MjDeal.h"

#include "framework/core/ConfigFile.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjRandom.h"
#include "tests/mahjong/board/MjLayoutTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

using mjtest::Spot;

namespace {

// Members are declared in the order they are built: settings exists before the constructor body
// makes the layout from it. Destruction runs in reverse, so deal goes before the layout it was
// given, and the layout goes before settings.
struct Deal
{
    // By default the grid is 40 by 16 with 5 layers; the rules go to the deal before the layout,
    // in the same order DealCatalogBoard uses.
    Deal(const std::vector<Spot>& spots, const MjPuzzleRules& rules = MjPuzzleRules(),
         int columns = 40, int rows = 16, int layers = 5)
        : settings(mjtest::Settings(columns, rows, layers))
    {
        layout = mjtest::MakeLayout(settings, spots, rules.matchSize, rules.doubleLayers);
        deal.SetRules(rules);
        deal.SetLayout(layout.get());
    }
    MjBoardSettings settings;
    std::unique_ptr<MjLayout> layout;
    MjDeal deal;
};

// Four tiles side by side on layer 1, two columns apart.
const std::vector<Spot> kRow = {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}};

// n positions to deal, on one layer, in rows of 18 tiles.
std::vector<Spot> Flat(int n)
{
    std::vector<Spot> spots;
    for (int t = 0; t < n; ++t) {
        // For t = 19 this gives column 2, row 2, the second tile of the second row; rows lie two
        // apart, so Flat(143) reaches row 14 with its last tile at column 32.
        spots.push_back({(t % 18) * 2, (t / 18) * 2, 1});
    }
    return spots;
}

MjPuzzleRules Rules(int matchSize)
{
    MjPuzzleRules rules;
    rules.matchSize = matchSize;
    return rules;
}

} // namespace

TEST(MjDealTest, RowDealtByHand)
{
    struct HandCase
    {
        int seed;
        std::vector<int> faces;
    };
    // For each seed the outer two tiles share one face and the inner two another, and DealBoard
    // returns the seed it was given.
    for (const HandCase& c : std::vector<HandCase>{{7, {15, 24, 24, 15}}, {1, {8, 24, 24, 8}}}) {
        Deal d(kRow, MjPuzzleRules(), 10, 4, 2);
        EXPECT_EQ(d.layout->FirstKey(), 1000);
        EXPECT_EQ(d.deal.DealBoard(c.seed, nullptr, MjGameType::kClassic, 0, "row.cfg", false),
                  c.seed);
        EXPECT_EQ(mjtest::Faces(*d.layout), c.faces) << c.seed;
        EXPECT_TRUE(d.deal.Dealt());
    }
}

TEST(MjDealTest, CountsPerSizeClassAndFlags)
{
    struct CountCase
    {
        const char* name;
        int n;
        int matchSize;
        int half, justTwo, numbers;
        // count per range of deal types: {first, last, count}
        std::vector<std::vector<int>> ranges;
    };
    // Ranges cover deal types 0 to 35. For example, 108 tiles put 2 on each of types 0 to 17 and 4
    // on each of types 18 to 35, so 36 + 72 = 108; triples of 144 put 9 on each of the 16 types 18
    // to 33.
    const std::vector<CountCase> cases = {
        {"36", 36, 2, 0, 0, 0, {{0, 26, 0}, {27, 35, 4}}},
        {"54", 54, 2, 0, 0, 0, {{0, 26, 2}, {27, 35, 0}}},
        {"72", 72, 2, 0, 0, 0, {{0, 17, 0}, {18, 35, 4}}},
        {"72 numbers", 72, 2, 0, 0, 1, {{0, 17, 4}, {18, 35, 0}}},
        {"72 justTwo", 72, 2, 0, 1, 0, {{0, 35, 2}}},
        {"108", 108, 2, 0, 0, 0, {{0, 17, 2}, {18, 35, 4}}},
        {"108 numbers", 108, 2, 0, 0, 1, {{0, 26, 4}, {27, 35, 0}}},
        {"144", 144, 2, 0, 0, 0, {{0, 35, 4}}},
        {"144 half", 144, 2, 1, 0, 0, {{0, 17, 0}, {18, 35, 8}}},
        {"144 half numbers", 144, 2, 1, 0, 1, {{0, 17, 8}, {18, 35, 0}}},
        {"288", 288, 2, 0, 0, 0, {{0, 35, 8}}},
        {"triples 144", 144, 3, 0, 0, 0, {{0, 17, 0}, {18, 33, 9}, {34, 35, 0}}},
        {"triples 96", 96, 3, 0, 0, 0, {{0, 17, 0}, {18, 33, 6}, {34, 35, 0}}},
        {"fours 144", 144, 4, 0, 0, 0, {{0, 17, 8}, {18, 35, 0}}},
        {"fives", 144, 5, 0, 0, 0, {{0, 35, 0}}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        MjPuzzleRules rules = Rules(c.matchSize);
        rules.half = c.half;
        rules.justTwo = c.justTwo;
        rules.numbers = c.numbers;
        Deal d({}, rules);
        d.deal.FillDealCounts(c.n);
        int sum = 0;
        for (const auto& range : c.ranges) {
            for (int t = range[0]; t <= range[1]; ++t) {
                EXPECT_EQ(d.deal.Count(t), range[2]) << t;
                sum += d.deal.Count(t);
            }
        }
        // Match size 5 has no counts, so every type stays 0 and the sum cannot reach n.
        if (c.matchSize != 5) {
            EXPECT_EQ(sum, c.n);
        }
    }
}

TEST(MjDealTest, FaceStacksOfTheMixedTypesGiveFourFaces)
{
    Deal d({});
    d.deal.FillDealCounts(144);
    std::vector<int> faces;
    for (int n = 0; n < 5; ++n) {
        // With 144 tiles, type 34 holds four, handed out as four different faces from the highest
        // down; the fifth pop finds it empty and returns 0.
        faces.push_back(d.deal.PopDealFace(34));
    }
    EXPECT_EQ(faces, (std::vector<int>{37, 36, 35, 34, 0}));
    EXPECT_EQ(d.deal.PopDealFace(35), 41);
    EXPECT_EQ(d.deal.PopDealFace(12), 12);
    // Types outside 0 to 35 also return 0.
    EXPECT_EQ(d.deal.PopDealFace(-1), 0);
    EXPECT_EQ(d.deal.PopDealFace(36), 0);
}

TEST(MjDealTest, PickWeightsFollowHarderAndEasyAndHarderEndsBelow72)
{
    struct PickCase
    {
        const char* name;
        int harder, easy, solvable;
        int weightOfFewer; // weight of the types with fewer than the most tiles
        int weightOfMost;
    };
    // The last case keeps the plain weights 3 and 4 although harder and easy are both set, since
    // solvable is 0 there.
    const std::vector<PickCase> cases = {
        {"plain counts", 0, 0, 1, 3, 4},
        {"harder", 5, 0, 1, 6, 1},
        {"easy", 0, 2, 1, 2, 1},
        {"harder needs a solvable deal", 5, 2, 0, 3, 4},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        MjPuzzleRules rules;
        rules.harder = c.harder;
        rules.easy = c.easy;
        rules.solvable = c.solvable;
        Deal d(kRow, rules);
        // Each seed rebuilds the same counts, 3 on even types and 4 on odd ones, so only the
        // weights differ between cases.
        for (int seed = 1; seed <= 30; ++seed) {
            d.deal.FillDealCounts(144);
            for (int t = 0; t < 36; t += 2) {
                d.deal.PopDealFace(t); // even types hold 3, odd ones 4
            }
            MjRandom::Seed(seed);
            // The pick is repeated by hand: one draw after reseeding, shifted by 1000 and the
            // deal's seed, taken modulo the total weight.
            const uint32_t draw = MjRandom::Next() + 1000u + static_cast<uint32_t>(d.deal.Seed());
            const int total = 18 * c.weightOfFewer + 18 * c.weightOfMost;
            int r = static_cast<int>(draw % static_cast<uint32_t>(total));
            int expected = 0;
            // Walks the types, subtracting weights until r falls inside one. With plain weights
            // the total is 18*3 + 18*4 = 126; r = 4 passes type 0 (weight 3, r becomes 1) and
            // stops at type 1.
            for (; expected < 36; ++expected) {
                const int w = expected % 2 == 0 ? c.weightOfFewer : c.weightOfMost;
                if (r < w) {
                    break;
                }
                r -= w;
            }
            // Reseeding makes PickDealType see the same first draw as the hand calculation.
            MjRandom::Seed(seed);
            EXPECT_EQ(d.deal.PickDealType(), expected) << seed;
        }
    }

    MjPuzzleRules rules;
    rules.harder = 5;
    Deal d(kRow, rules);
    d.deal.FillDealCounts(144);
    // Emptying types 0 to 17 removes 72 tiles, and the pop of type 20 removes one more, leaving 71
    // in the counts.
    for (int t = 0; t < 18; ++t) {
        d.deal.PopDealFace(t);
        d.deal.PopDealFace(t);
        d.deal.PopDealFace(t);
        d.deal.PopDealFace(t);
    }
    d.deal.PopDealFace(20);
    ASSERT_EQ(d.deal.WorkingHarder(), 5);
    d.deal.PickDealType(); // 71 left
    // Picking with fewer than 72 tiles left drops the working harder value to 0; refilling the
    // counts does not bring it back, only SetRules does.
    EXPECT_EQ(d.deal.WorkingHarder(), 0);
    d.deal.FillDealCounts(144);
    d.deal.PickDealType();
    EXPECT_EQ(d.deal.WorkingHarder(), 0); // until the next set-up
    d.deal.SetRules(rules);
    EXPECT_EQ(d.deal.WorkingHarder(), 5);
}

TEST(MjDealTest, LateGroupsWeighFreeTilesByLayer)
{
    // Free tiles on layers 1 and 3 (three-high stacks), none covering another's sides.
    std::vector<Spot> spots;
    // Eight columns four apart, each with a single tile on row 0 and a three-high stack on row 4:
    // 8 + 24 = 32 tiles, matching FillDealCounts(32).
    for (int n = 0; n < 8; ++n) {
        spots.push_back({n * 4, 0, 1});
        for (int level = 1; level <= 3; ++level) {
            spots.push_back({n * 4, 4, level});
        }
    }
    for (int group : {54, 55}) {
        SCOPED_TRACE(group);
        Deal d(spots);
        for (int index : d.layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            d.layout->FillQuad(i, j, k);
            d.layout->Cell(i, j, k).dealMark = -2;
        }
        d.deal.FillDealCounts(32);
        ASSERT_EQ(d.deal.RemoveNextGroup(group), 1);
        std::map<int, int> weightsByLayer;
        for (int index : d.layout->OriginIndices()) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            const MjCell& cell = d.layout->Cell(i, j, k);
            if (cell.pickWeight != 0) {
                // Layers are 0-based here, so spot layer 1 is k 0 and the stack tops are k 2. The
                // middle tiles get no weight, which keeps k 1 out of the map; the map holds the
                // last nonzero weight seen on each layer.
                weightsByLayer[k] = cell.pickWeight;
            }
        }
        // Group 55 weighs the stack tops 3, while group 54 weighs them 1, the same as the row-0
        // tiles.
        const int top = group > 6 * 9 ? 3 : 1;
        EXPECT_EQ(weightsByLayer, (std::map<int, int>{{0, 1}, {2, top}}));
    }
}

TEST(MjDealTest, PreviewDealsAFixedPatternWithoutDrawing)
{
    Deal d(Flat(19));
    d.deal.SetPreview(true);
    MjRandom::Seed(1);
    d.deal.DealTiles();
    EXPECT_EQ(mjtest::Faces(*d.layout), (std::vector<int>{17, 35, 15, 32, 13, 30, 11, 28, 9, 26, 7,
                                                          24, 5, 22, 3, 20, 1, 18, 36}));
    // Next still returns the first value after Seed(1), so preview consumed no draws.
    EXPECT_EQ(MjRandom::Next(), 41);
}

TEST(MjDealTest, BoardsThatDoNotFitTheCountsStayUndealtWithoutEmptyCells)
{
    struct UnfitCase
    {
        const char* name;
        int tiles;
        int matchSize;
        int solvable;
        const char* line;
    };
    const std::vector<UnfitCase> cases = {
        {"uneven", 143, 2, 1, "Critical Error in Layout - Uneven Tiles left 143"},
        {"more tiles than the counts", 40, 2, 1, "Critical Error in Layout - Unsupported Tiles 40"},
        {"open fill beyond the counts", 42, 2, 0,
         "Critical Error in Layout - Unsupported Tiles 42"},
        {"match size without counts", 10, 5, 1, "Critical Error in Layout - Unsupported Tiles 10"},
    };
    for (const UnfitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MjPuzzleRules rules = Rules(c.matchSize);
        rules.solvable = c.solvable;
        std::vector<Spot> spots = Flat(c.tiles);
        // The preset face is not counted: Flat(143) plus this spot makes 144 positions, yet the
        // log reports 143 uneven tiles.
        spots.push_back({34, 14, 1, 7}); // a preset face stays
        Deal d(spots, rules);
        d.deal.DealBoard(3, nullptr, MjGameType::kClassic, 0, "unfit.cfg", false);
        EXPECT_FALSE(d.deal.Dealt());
        // Each case logs a distinct message, so each is expected exactly once.
        EXPECT_EQ(testsupport::CountLogLines(c.line), 1);
        // Faces lists only the preset 7: none of the positions to deal got a face.
        EXPECT_EQ(mjtest::Faces(*d.layout), (std::vector<int>{7}));
    }
}

TEST(MjDealTest, LayoutThatCanNeverBeSolvedEndsWithAnOpenFill)
{
    // Both tiles to deal lie under special tiles that the deal never takes off.
    Deal d({{0, 0, 1}, {4, 0, 1}, {0, 0, 2, 43}, {4, 0, 2, 56}});
    d.deal.DealBoard(11, nullptr, MjGameType::kClassic, 0, "never.cfg", false);
    EXPECT_TRUE(d.deal.Dealt());
    // Retries ends one past kMaxRetries, and the deal still finishes with every position given a
    // face, warning once.
    EXPECT_EQ(d.deal.Retries(), MjDeal::kMaxRetries + 1);
    EXPECT_EQ(testsupport::CountLogLines("the board may not be solvable"), 1);
    for (int face : mjtest::Faces(*d.layout)) {
        EXPECT_GE(face, 0);
    }
}

TEST(MjDealTest, SeedsComeFromTheCallTheFixedSeedOrTheClock)
{
    testsupport::FakeClock clock(40000);
    const std::string path = testsupport::ScratchDir() + "/progress.cfg";
    ConfigFile progress(path, false, true, false);
    struct SeedCase
    {
        int given, fixed, expected;
        bool written;
    };
    for (const SeedCase& c : std::vector<SeedCase>{
             {9, 5, 9, false}, {0, 5, 5, false}, {0, 0, 40000 % 32767 + 1, true}}) {
        MjPuzzleRules rules;
        rules.fixedSeed = c.fixed;
        Deal d(kRow, rules);
        EXPECT_EQ(d.deal.DealBoard(c.given, &progress, MjGameType::kQuest, 3, "row.cfg", false),
                  c.expected);
        EXPECT_EQ(d.deal.Seed(), c.expected);
        EXPECT_EQ(testsupport::ConfigValue(progress, "seed", "t2p3") != "<default>", c.written);
        EXPECT_GE(testsupport::CountLogLines("Game = 3, Seed = " + std::to_string(c.expected)), 1);
    }
    // Written for the caller to save with the rest of its event.
    EXPECT_EQ(testsupport::ReadFile(path).find("t2p3"), std::string::npos);
    ASSERT_TRUE(progress.Flush());
    EXPECT_NE(testsupport::ReadFile(path).find("t2p3"), std::string::npos);
    // Each of the three deals logs its puzzle path.
    EXPECT_GE(testsupport::CountLogLines("Puzzle = row.cfg"), 3);
}

TEST(MjDealTest, EditedSeedsDealWholeBoards)
{
    // Negative, minimum, maximum and large seeds must still give a full deal. Per the counts test,
    // 36 tiles use types 27 to 35, and types 34 and 35 hand out faces above their own numbers,
    // hence faces 27 to 41.
    for (int seed : {-1, -32768, INT_MIN, INT_MAX, 2000000000}) {
        Deal d(Flat(36));
        d.deal.DealBoard(seed, nullptr, MjGameType::kClassic, 0, "flat.cfg", false);
        EXPECT_TRUE(d.deal.Dealt()) << seed;
        for (int face : mjtest::Faces(*d.layout)) {
            EXPECT_GE(face, 27) << seed;
            EXPECT_LE(face, 41) << seed;
        }
    }
}

TEST(MjDealTest, SuitRotationShiftsOnlySuitedFaces)
{
    testsupport::FakeClock clock(1234);
    std::vector<Spot> spots = Flat(36);
    spots.push_back({0, 12, 1, 3});
    spots.push_back({2, 12, 1, 30});
    Deal d(spots);
    // The last argument turns on suit rotation. Its offset is drawn from the clock seed, 1234 %
    // 32767 + 1 = 1235, not from the deal seed 4.
    d.deal.DealBoard(4, nullptr, MjGameType::kClassic, 0, "rot.cfg", true);
    MjRandom::Seed(1234 % 32767 + 1);
    const int offset = MjRandom::Next() % 27;
    // A face is read back as column plus 6 times row. The preset 3 moves to (3 + offset) % 27,
    // e.g. offset 25 gives 1, while 30 lies past the first 27 faces and is left as it is.
    EXPECT_EQ(d.layout->Cell(0, 12, 0).faceCol + 6 * d.layout->Cell(0, 12, 0).faceRow,
              (3 + offset) % 27);
    EXPECT_EQ(d.layout->Cell(2, 12, 0).faceCol + 6 * d.layout->Cell(2, 12, 0).faceRow, 30);
}

// Play lets a deep magnet pull only a fully covered tile. Beside tiles that are never covered
// the deal must not count on it: it stays on the board (power tiles may stay), and where no deal
// can clear the board around it the layout is refused, not dealt at random.
TEST(MjDealTest, DeepMagnetWithNothingToPullIsNeverTakenOff)
{
    // The magnet closes the left end of the first row (a, b); the second row (c, d) lies open.
    // a comes free only once b has gone, so b must go first, with a tile of the second row.
    const std::vector<Spot> twoRows = {{0, 0, 1, 59}, {2, 0, 1}, {4, 0, 1}, {0, 4, 1}, {2, 4, 1}};
    // Maps faces to one value per deal type, folding 34 to 37 into 34 and 38 and up into 38, so
    // faces dealt from the same mixed type compare equal.
    const auto dealType = [](int face) { return face >= 38 ? 38 : face >= 34 ? 34 : face; };
    for (int seed = 1; seed <= 50; ++seed) {
        Deal d(twoRows);
        d.deal.DealBoard(seed, nullptr, MjGameType::kClassic, 0, "tworows.cfg", false);
        ASSERT_TRUE(d.deal.Dealt()) << seed;
        // Scan order: the magnet, c, a, d, b.
        const std::vector<int> faces = mjtest::Faces(*d.layout);
        ASSERT_EQ(faces.size(), 5u);
        EXPECT_EQ(faces[0], 59);
        const int b = dealType(faces[4]);
        // b must match c or d, a tile of the second row, because a only comes free once b is gone.
        EXPECT_TRUE(b == dealType(faces[1]) || b == dealType(faces[3])) << "seed " << seed;
    }
    // One row: only its far end is ever free, so no deal can be cleared.
    Deal row({{0, 0, 1, 59}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}, {8, 0, 1}});
    row.deal.DealBoard(3, nullptr, MjGameType::kClassic, 0, "row.cfg", false);
    // The refusal logs the magnet message instead of the solvable warning, and leaves only the
    // magnet on the board.
    EXPECT_FALSE(row.deal.Dealt());
    EXPECT_EQ(testsupport::CountLogLines("A deep magnet has no fully covered tile to pull"), 1);
    EXPECT_EQ(testsupport::CountLogLines("the board may not be solvable"), 0);
    EXPECT_EQ(mjtest::Faces(*row.layout), (std::vector<int>{59}));
}

// Play takes a magnet off only by pulling a tile onto it. Here the one pair lies under the magnet
// and beside it: pulling the free tile onto the magnet leaves it on top of its partner, so no
// deal can be cleared, with or without the vortex, and the deal must say so rather than count on
// the magnet leaving for nothing.
TEST(MjDealTest, MagnetIsNeverTakenOffForNothing)
{
    const std::vector<Spot> underMagnet = {{0, 0, 1}, {0, 0, 2, 58}, {4, 0, 1}};
    int refused = 0;
    for (int useVortex : {1, 0}) {
        MjPuzzleRules rules;
        rules.useVortex = useVortex;
        Deal d(underMagnet, rules);
        d.deal.DealBoard(5, nullptr, MjGameType::kClassic, 0, "undermagnet.cfg", false);
        // Both vortex settings use up the retries. Log counts add up across the loop, so the
        // expected warning count rises by one on each pass.
        EXPECT_EQ(d.deal.Retries(), MjDeal::kMaxRetries + 1) << "usevortex " << useVortex;
        EXPECT_EQ(testsupport::CountLogLines("the board may not be solvable"), ++refused)
            << "usevortex " << useVortex;
    }
}
