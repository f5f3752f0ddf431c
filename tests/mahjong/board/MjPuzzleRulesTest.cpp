/*
 * Checks how puzzle rules are read from a puzzle set file and a player progress file, and how
 * scores are valued and shown. The Read helper writes both files and calls ReadDescription and
 * then ReadSolvable. The table cases check how keys interact: easy, triple, numbers cut to whole
 * values, and stored seeds. The scoring tests pin match values at the edges of their ranges,
 * thousands grouping, and the minutes format for puzzles.
 */
#include "mahjong/board/MjPuzzleRules.h"

#include "framework/core/ConfigFile.h"
#include "mahjong/board/MjScoring.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A game type beyond the known ones, as a look file may declare: its number keys the seeds all
// the same.
constexpr MjGameType kOtherGameType = static_cast<MjGameType>(3);

// Writes both files afresh on each call, so no state carries between cases; the 2 passed to
// ReadDescription matches the tileSet the defaults test expects.
MjPuzzleRules Read(const std::string& puzzles, const std::string& progress, bool quest,
                   int puzzle = 4)
{
    testsupport::WriteFile("puzzles.cfg", puzzles);
    testsupport::WriteFile("progress.cfg", progress);
    ConfigFile set("puzzles.cfg", false, true, false);
    ConfigFile player("progress.cfg", false, true, false);
    MjPuzzleRules rules;
    // With kOtherGameType and puzzle 4 the stored seed is looked up under key t3p4 in the progress
    // file's [seed] section.
    rules.ReadDescription(set, puzzle, 2, quest, &player, kOtherGameType);
    rules.ReadSolvable(set, puzzle);
    return rules;
}

} // namespace

TEST(MjPuzzleRulesTest, MissingKeysTakeTheirDefaults)
{
    // A bare section header gives no keys, so every field takes its default, the layout path
    // included.
    const MjPuzzleRules rules = Read("[puzzle4]\n", "", false);
    EXPECT_EQ(rules.layout, "puzzles/test.cfg");
    EXPECT_EQ(rules.tileSet, 2);
    EXPECT_EQ(rules.difficulty, 9);
    EXPECT_EQ(rules.matchSize, 2);
    EXPECT_EQ(rules.time, 2000);
    EXPECT_EQ(rules.useVortex, 1);
    EXPECT_EQ(rules.solvable, 1);
    EXPECT_EQ(rules.undos, 1);
    EXPECT_EQ(rules.speed, 1);
    for (int flag : {rules.doubleLayers, rules.triple, rules.skipBrick, rules.half, rules.justTwo,
                     rules.numbers, rules.harder, rules.easy, rules.fixedSeed}) {
        EXPECT_EQ(flag, 0);
    }
}

TEST(MjPuzzleRulesTest, KeysAndTheirInteractions)
{
    struct RuleCase
    {
        const char* name;
        std::string section;
        std::string progress;
        bool quest;
        int difficulty, easy, matchSize, fixedSeed, solvable;
    };
    // Columns after quest are the expected difficulty, easy, matchSize, fixedSeed and solvable;
    // for example difficulty=3.9 gives 3 and matches=-2.5 gives -2, so values are cut toward zero.
    const std::vector<RuleCase> cases = {
        {"easy 1 means difficulty 1", "easy=1\ndifficulty=5\n", "", false, 1, 0, 2, 0, 1},
        {"easy 2 kept", "easy=2\ndifficulty=5\n", "", false, 5, 2, 2, 0, 1},
        {"triple makes threes", "triple=1\n", "", false, 9, 0, 3, 0, 1},
        {"triple with matches 4", "triple=1\nmatches=4\n", "", false, 9, 0, 4, 0, 1},
        {"numbers truncate", "difficulty=3.9\nmatches=-2.5\n", "", false, 3, 0, -2, 0, 1},
        {"fixed seed", "seedMeFeeMore=77\n", "", false, 9, 0, 2, 77, 1},
        {"stored seed wins", "seedMeFeeMore=77\n", "[seed]\nt3p4=1234\n", false, 9, 0, 2, 1234, 1},
        {"stored seed of another board", "", "[seed]\nt3p5=1234\n", false, 9, 0, 2, 0, 1},
        {"quest seed 0 becomes 1", "", "", true, 9, 0, 2, 1, 1},
        {"open deal", "solvable=0\n", "", false, 9, 0, 2, 0, 0},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's keys go under the puzzle4 section that Read asks for.
        const MjPuzzleRules rules = Read("[puzzle4]\n" + c.section, c.progress, c.quest);
        EXPECT_EQ(rules.difficulty, c.difficulty);
        EXPECT_EQ(rules.easy, c.easy);
        EXPECT_EQ(rules.matchSize, c.matchSize);
        EXPECT_EQ(rules.fixedSeed, c.fixedSeed);
        EXPECT_EQ(rules.solvable, c.solvable);
    }
}

TEST(MjPuzzleRulesTest, NamedLayoutReadsOnlySolvable)
{
    testsupport::WriteFile("puzzles.cfg", "[puzzle1]\nsolvable=0\ndifficulty=2\n");
    ConfigFile set("puzzles.cfg", false, true, false);
    MjPuzzleRules rules;
    rules.difficulty = 4;
    // The difficulty of 4 set before this call must survive, which shows ReadSolvable reads only
    // the solvable key.
    rules.ReadSolvable(set, 1);
    EXPECT_EQ(rules.solvable, 0);
    EXPECT_EQ(rules.difficulty, 4);
    EXPECT_EQ(MjPuzzleRules::SectionName(12), "puzzle12");
    // The key is t, the game type's number, p, then the puzzle: quest is type 2, so puzzle 7 gives
    // t2p7.
    EXPECT_EQ(MjPuzzleRules::SeedKey(MjGameType::kQuest, 7), "t2p7");
}

TEST(MjScoringTest, MatchValues)
{
    // Type 0 is worth 1, 8 and 26 are worth 9, 27 to 33 are worth 10, and 34, 50 and -1 are worth
    // 15.
    const std::vector<std::pair<int, int>> values = {{0, 1},   {8, 9},   {26, 9},  {27, 10},
                                                     {33, 10}, {34, 15}, {50, 15}, {-1, 15}};
    for (const auto& [type, points] : values) {
        EXPECT_EQ(MjScoring::MatchValue(type), points) << type;
    }
}

TEST(MjScoringTest, NumbersGroupEveryThousandAndTimesShowMinutes)
{
    // Commas mark each group of three digits; a minus sign stays in front, and the largest int
    // still groups correctly.
    const std::vector<std::pair<int, std::string>> numbers = {{0, "0"},
                                                              {999, "999"},
                                                              {1000, "1,000"},
                                                              {12345, "12,345"},
                                                              {1234567, "1,234,567"},
                                                              {-1234, "-1,234"},
                                                              {-999, "-999"},
                                                              {2147483647, "2,147,483,647"}};
    for (const auto& [value, text] : numbers) {
        EXPECT_EQ(MjScoring::FormatNumber(value, MjGameType::kClassic), text);
    }
    // For puzzles the value is seconds shown as minutes:seconds with two-digit seconds, so 125 is
    // 2:05.
    EXPECT_EQ(MjScoring::FormatNumber(125, MjGameType::kPuzzles), "2:05");
    EXPECT_EQ(MjScoring::FormatNumber(59, MjGameType::kPuzzles), "0:59");
}
