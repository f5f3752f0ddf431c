#include "framework/shell/ConfigFilePlayers.h"

#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Names = std::vector<std::string>;

std::string Entry(ConfigFile& cfg, const std::string& section, const std::string& key)
{
    return testsupport::ConfigValue(cfg, section, key);
}

TEST(ConfigFilePlayers, PlayersAddedToAFreshFileAreListedNewestFirst)
{
    {
        ConfigFilePlayers players("players.cfg");
        EXPECT_EQ(players._numPlayers, 1);
        EXPECT_EQ(players._curPlayer, "");
        EXPECT_TRUE(players.GetSortedPlayers().empty());
        for (const char* name : {"Bob", "ann", "Carl"}) {
            players.AddPlayer(name);
        }
        EXPECT_EQ(players._numPlayers, 4);
        EXPECT_EQ(players.GetSortedPlayers(), (Names{"Carl", "ann", "Bob"}));
    }
    // Each change was on disk at once.
    ConfigFilePlayers again("players.cfg");
    EXPECT_EQ(again._numPlayers, 4);
    EXPECT_EQ(Entry(again, "players", "Bob"), "1");
    EXPECT_EQ(Entry(again, "players", "ann"), "2");
    EXPECT_EQ(Entry(again, "players", "Carl"), "3");
    EXPECT_EQ(again.GetSortedPlayers(), (Names{"Carl", "ann", "Bob"}));
}

TEST(ConfigFilePlayers, RanksAreWholeNumbersAndTiesKeepByteOrderOfSectionPlayersOnly)
{
    ConfigFile::TurnEncryption(false);
    ASSERT_TRUE(WriteFile("players.cfg", "[info]\nn=9\ncurplayer=abe\n"
                                         "[players]\nabe=2\nZed=2\nAnn=2.9\nmax=3\nolga=-1\n"
                                         "[oldplayers]\nghost=8\n"));
    ConfigFilePlayers players("players.cfg");
    EXPECT_EQ(players._numPlayers, 9);
    EXPECT_EQ(players._curPlayer, "abe");
    // 2.9 ranks as 2; upper case sorts before lower case.
    EXPECT_EQ(players.GetSortedPlayers(), (Names{"max", "Ann", "Zed", "abe", "olga"}));
}

// A list of 200,000 names (well under a file's size bound) froze the player dialog while one
// name at a time was inserted in rank order: the list keeps the most recently added, in one log
// line, and ranks them by a sort; the names dropped are gone from the file at its next save.
TEST(ConfigFilePlayers, AHugeListKeepsTheMostRecentlyAddedInRankOrder)
{
    ConfigFile::TurnEncryption(false);
    constexpr int kListed = 200000;
    std::string text =
        "[info]\nn=" + std::to_string(kListed + 1) + "\ncurplayer=p199999\n[players]\n";
    for (int i = 0; i < kListed; ++i) {
        char entry[32];
        // Ranks run against the byte order of the names, so a kept map order would show.
        std::snprintf(entry, sizeof entry, "p%06d=%d\n", kListed - 1 - i, i + 1);
        text += entry;
    }
    ASSERT_TRUE(WriteFile("players.cfg", text));
    const std::string line = "players.cfg lists 200000 players, more than 1000: the 199000 "
                             "added earliest are dropped";
    const int before = testsupport::CountLogLines(line);
    ConfigFilePlayers players("players.cfg");
    EXPECT_EQ(testsupport::CountLogLines(line) - before, 1);
    const Names& sorted = players.GetSortedPlayers();
    ASSERT_EQ(sorted.size(), static_cast<size_t>(ConfigFilePlayers::kMostPlayers));
    // Rank 200000 is p000000, rank 199001 is p000999.
    for (size_t i = 0; i < sorted.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%06d", static_cast<int>(i));
        ASSERT_EQ(sorted[i], name) << i;
    }
    EXPECT_EQ(players._curPlayer, "p199999"); // kept as read, though its entry went
    players.AddPlayer("Zoe");
    EXPECT_EQ(players.GetSortedPlayers().front(), "Zoe");
    const std::string saved = ReadFile("players.cfg");
    EXPECT_NE(saved.find("p000999"), std::string::npos);
    EXPECT_EQ(saved.find("p001000"), std::string::npos);
}

TEST(ConfigFilePlayers, DeletingRemovesTheEntryAndTheFilesUnderBothLetterCases)
{
    ConfigFile::TurnEncryption(false);
    ASSERT_TRUE(WriteFile("players.cfg", "[info]\nn=4\ncurplayer=Bob\n[players]\nBob=1\nann=2\n"));
    const Names files = {"Bob.plr", "Bob.plre", "bob.plr", "bob.plre", "ann.plr"};
    for (const std::string& f : files) {
        ASSERT_TRUE(WriteFile(f, "x"));
    }
    ConfigFilePlayers players("players.cfg");
    EXPECT_FALSE(players.DeletePlayer("bob")) << "the entry's letter case counts";
    EXPECT_TRUE(FileExists("bob.plr")) << "an unknown name deletes nothing";

    EXPECT_TRUE(players.DeletePlayer("Bob"));
    for (const char* gone : {"Bob.plr", "Bob.plre", "bob.plr", "bob.plre"}) {
        EXPECT_FALSE(FileExists(gone)) << gone;
    }
    EXPECT_TRUE(FileExists("ann.plr"));
    EXPECT_EQ(players.GetSortedPlayers(), Names{"ann"});
    EXPECT_FALSE(players.DeletePlayer("Bob")) << "gone already";

    // n and curplayer stay, on disk too; the next player still gets a fresh ordinal.
    ConfigFilePlayers again("players.cfg");
    EXPECT_EQ(again._numPlayers, 4);
    EXPECT_EQ(again._curPlayer, "Bob");
    EXPECT_EQ(Entry(again, "players", "Bob"), "<default>");
    again.AddPlayer("Dan");
    EXPECT_EQ(Entry(again, "players", "Dan"), "4");
}

TEST(ConfigFilePlayers, NamesAreCutAsTheNameBoxCutsThemAndLetterCaseTwinsDropped)
{
    ConfigFile::TurnEncryption(false);
    const std::string huge(10000, 'z');
    const std::string cut(16, 'z');
    const std::string longTwin = "Z" + std::string(17, 'z');
    ASSERT_TRUE(WriteFile("players.cfg", "[info]\nn=8\ncurplayer=ann\n[players]\nAnn=1\nann=2\n"
                                         "bob=3\n" +
                                             huge + "=4\nBOB=5\n" + longTwin + "=6\nCarl=7\n"));
    {
        ConfigFilePlayers players("players.cfg", 16);
        // The earlier added of two names that meet stays; the current player follows it.
        EXPECT_EQ(players.GetSortedPlayers(), (Names{"Carl", cut, "bob", "Ann"}));
        EXPECT_EQ(players._curPlayer, "Ann");
        EXPECT_EQ(testsupport::CountLogLines(
                      "-1 Player ann dropped: the same name as Ann but for letter case"),
                  1);
        EXPECT_EQ(testsupport::CountLogLines(
                      "-1 Player BOB dropped: the same name as bob but for letter case"),
                  1);
        EXPECT_EQ(testsupport::CountLogLines("-1 Player name cut to 16 characters: " + cut), 1);
        EXPECT_EQ(testsupport::CountLogLines("-1 Player " + longTwin +
                                             " dropped: the same name as " + cut +
                                             " but for letter case"),
                  1);
        // Deleting one deletes no other player's files: none is left to share them.
        ASSERT_TRUE(WriteFile("ann.plr", "x"));
        EXPECT_TRUE(players.DeletePlayer("Ann"));
        EXPECT_FALSE(FileExists("ann.plr"));
        EXPECT_FALSE(players.DeletePlayer("ann"));
    }
    // What the next write put on disk is the list as shown.
    ConfigFilePlayers again("players.cfg", 16);
    EXPECT_EQ(again.GetSortedPlayers(), (Names{"Carl", cut, "bob"}));
    EXPECT_EQ(testsupport::CountLogLines("dropped"), 3);

    // Without a limit, names keep their length; letter case twins still go.
    ASSERT_TRUE(WriteFile("players.cfg", "[players]\nANN=2\nAnn=1\n" + huge + "=3\n"));
    ConfigFilePlayers unlimited("players.cfg");
    EXPECT_EQ(unlimited.GetSortedPlayers(), (Names{huge, "Ann"}));
}

TEST(ConfigFilePlayers, NamesThatCouldLeaveTheFolderNeverBecomePaths)
{
    struct Case
    {
        std::string name;
        bool usable;
        std::string stem;
    };
    const std::vector<Case> cases = {
        {"Blue  Fox", true, "blue  fox"},
        {"ANN", true, "ann"},
        {"a.b", true, "a.b"},
        {"", false, ""},
        {"../x", false, ""},
        {"a/b", false, ""},
        {"..", false, ""},
        {"x..y", false, ""},
        {".hidden", false, ""},
        {"tab\there", false, ""},
        {std::string("nul\0x", 5), false, ""},
        {"del\x7f", false, ""},
    };
    for (const Case& c : cases) {
        std::string stem = "untouched";
        EXPECT_EQ(ConfigFilePlayers::PlayerFileStem(c.name, &stem), c.usable) << c.name;
        EXPECT_EQ(stem, c.usable ? c.stem : "untouched") << c.name;
    }
}

TEST(ConfigFilePlayers, DeletingAnUnsafeNameDropsTheEntryButTouchesNoFile)
{
    ConfigFile::TurnEncryption(false);
    // "sub/../victim" would reach "victim.plr" in the working folder. Such a name is dropped
    // when the list is read, so it is added after.
    ASSERT_TRUE(WriteFile("players.cfg", "[players]\n"));
    ASSERT_TRUE(WriteFile("victim.plr", "keep"));
    ConfigFilePlayers players("players.cfg");
    players.AddPlayer("sub/../victim");
    EXPECT_TRUE(players.DeletePlayer("sub/../victim"));
    EXPECT_TRUE(FileExists("victim.plr"));
    EXPECT_TRUE(players.GetSortedPlayers().empty());
    EXPECT_EQ(testsupport::CountLogLines("not usable as a file name"), 1);
}

// A name that cannot be a file name would take the player's files out of the folder, and the
// game never starts for it: it is dropped as the list is read (a current player so named is
// none), logged with the name shown safely, and the player told once, in one line. Names with
// blanks or letters beyond ASCII are kept.
TEST(ConfigFilePlayers, NamesThatCannotBeFileNamesAreDroppedAsReadAndTold)
{
    struct Case
    {
        const char* name;
        std::string file; // the [players] lines
        std::string current;
        Names listed;
        std::string curAfter;
        std::string told; // "": no notice
        std::string logged;
    };
    const std::string one = "players.cfg: the player name ";
    std::string longName = "a";
    std::string longShown = "a";
    for (int n = 0; n < 30; ++n) {
        longName += "\xc3\xbc";
        longShown += n < 19 ? "\xc3\xbc" : "";
    }
    longName += "/x";
    longShown += "...";
    const Case cases[] = {
        {"a path out of the folder",
         "../outside/evil=2\nAnn=1\n",
         "../outside/evil",
         {"Ann"},
         "",
         one + "\"../outside/evil\" cannot be used and was left out.",
         "Player ../outside/evil dropped: the name cannot be a file name"},
        {"a slash",
         "a/b=2\nAnn=1\n",
         "Ann",
         {"Ann"},
         "Ann",
         one + "\"a/b\" cannot be used and was left out.",
         "Player a/b dropped"},
        {"the whole name ..",
         "..=1\n",
         "",
         {},
         "",
         one + "\"..\" cannot be used and was left out.",
         "Player .. dropped"},
        {"a control character",
         "tab\there=1\n",
         "",
         {},
         "",
         one + "\"tab\\x09here\" cannot be used and was left out.",
         "Player tab\\x09here dropped"},
        {"an empty name",
         "=1\nAnn=2\n",
         "",
         {"Ann"},
         "",
         one + "\"\" cannot be used and was left out.",
         "Player  dropped"},
        {"three at once",
         "../a=1\n..=2\nb/c=3\nZoe=4\n",
         "Zoe",
         {"Zoe"},
         "Zoe",
         "players.cfg: 3 player names cannot be used and were left out, \"../a\" among them.",
         "Player b/c dropped"},
        {"a long name, shown cut between letters",
         longName + "=1\n",
         "",
         {},
         "",
         one + "\"" + longShown + "\" cannot be used and was left out.",
         "Player " + longShown + " dropped"},
        {"blanks and letters beyond ASCII",
         "Blue  Fox=1\nZo\xc3\xab M\xc3\xbcller=2\n",
         "Blue  Fox",
         {"Zo\xc3\xab M\xc3\xbcller", "Blue  Fox"},
         "Blue  Fox",
         "",
         ""},
    };
    ConfigFile::TurnEncryption(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFile::TakeFileNotices(true);
        // Each case is a fresh run as far as the notice goes: the file is told once per run.
        const std::string file = std::string("players") + std::to_string(&c - cases) + ".cfg";
        std::remove((file + "e").c_str());
        ASSERT_TRUE(
            WriteFile(file, "[info]\nn=5\ncurplayer=" + c.current + "\n[players]\n" + c.file));
        const int before = c.logged.empty() ? 0 : testsupport::CountLogLines(c.logged);
        ConfigFilePlayers players(file);
        EXPECT_EQ(players.GetSortedPlayers(), c.listed);
        EXPECT_EQ(players._curPlayer, c.curAfter);
        std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
        std::string expected = c.told;
        if (!expected.empty()) {
            expected.replace(0, std::string("players.cfg").size(), file);
        }
        EXPECT_EQ(told, expected.empty() ? Names{} : Names{expected});
        if (!c.logged.empty()) {
            EXPECT_EQ(testsupport::CountLogLines(c.logged) - before, 1);
        }
        // Read again in the same run: not told twice.
        ConfigFilePlayers again(file);
        EXPECT_TRUE(ConfigFile::TakeFileNotices(true).empty());
    }
}

TEST(ConfigFilePlayers, ANameWithABlankRunSurvivesTheScrambledFile)
{
    ConfigFile::TurnEncryption(true);
    {
        ConfigFilePlayers players("players.cfg");
        players.AddPlayer("Blue  Fox");
        players.AddPlayer("a   b");
    }
    EXPECT_TRUE(FileExists("players.cfge"));
    EXPECT_EQ(ReadFile("players.cfge").find("Fox"), std::string::npos) << "scrambled on disk";
    ConfigFilePlayers again("players.cfg");
    EXPECT_EQ(again.GetSortedPlayers(), (Names{"a   b", "Blue  Fox"}));
}

} // namespace
