// Files that could not be read or written: never written over, and told to the player.
#include "framework/core/ConfigFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CountLogLines;
using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts) {
        all += text + "|";
    }
    return all;
}

// Notices left by an earlier test of the same process are not this test's.
void ForgetNotices()
{
    ConfigFile::TakeFileNotices(true);
}

// The file's bytes, or what stands in its place.
std::string Content(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return "<none>";
    }
    if (S_ISDIR(st.st_mode)) {
        return "<folder>";
    }
    return ReadFile(path) + (st.st_mode & 0777 ? "" : "<mode 000>");
}

struct UnreadCase
{
    const char* name;
    const char* how;        // "folder" or "mode000"
    bool plainObject;       // a plain object, else scrambled
    const char* unreadable; // the file that can't be read
    const char* readable;   // a readable file beside it, or null
    const char* entries;    // what the object reads
    const char* error;      // GetWriteError after a Flush
};

void PrintTo(const UnreadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigFileUnread : public ::testing::TestWithParam<UnreadCase>
{
};

// The old bytes of every file, read before and after the object was made, changed and flushed.
TEST_P(ConfigFileUnread, IsNeverWrittenOverAndNamedOnce)
{
    const UnreadCase& c = GetParam();
    ForgetNotices();
    const std::string old = "[s]\nk=old\n";
    testsupport::MakeUnreadable(c.unreadable, c.how, old);
    if (c.readable != nullptr) {
        ASSERT_TRUE(WriteFile(c.readable, old));
    }
    const std::string unreadableBefore = Content(c.unreadable);
    const std::string plainBefore = Content("t.cfg");

    const std::string seen = testsupport::RunWithoutRootRights([&] {
        std::string out;
        for (int run = 0; run < 2; ++run) {
            ConfigFile cfg("t.cfg", false, c.plainObject, false);
            out += "entries=" + static_cast<std::string>(cfg.Value("s", "k", "none", true));
            cfg.Write("s", "k", "new");
            out += cfg.Flush() ? " flushed" : " kept";
            out += " error=" + cfg.GetWriteError();
            out += " notices=" + Joined(ConfigFile::TakeFileNotices(true)) + "\n";
        }
        return out;
    });

    const std::string line = std::string("entries=") + c.entries + " kept error=" + c.error;
    EXPECT_EQ(seen, line + " notices=" + c.unreadable +
                        " could not be read; nothing was changed.|\n" + line + " notices=\n");
    EXPECT_EQ(Content(c.unreadable), unreadableBefore);
    EXPECT_EQ(Content("t.cfg"), plainBefore);
    EXPECT_FALSE(FileExists(std::string(c.unreadable) + ".tmp"));
    EXPECT_EQ(CountLogLines(std::string("-1 FILE NOT READ! IT IS LEFT AS IT IS - ") + c.unreadable),
              2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFileUnread,
    ::testing::Values(UnreadCase{"PlainFolder", "folder", true, "t.cfg", nullptr, "none",
                                 "it could not be read"},
                      UnreadCase{"PlainMode000", "mode000", true, "t.cfg", nullptr, "none",
                                 "it could not be read"},
                      UnreadCase{"CopyFolder", "folder", false, "t.cfge", nullptr, "none",
                                 "it could not be read"},
                      UnreadCase{"CopyMode000", "mode000", false, "t.cfge", nullptr, "none",
                                 "it could not be read"},
                      // The plain file stands in for the copy, which still is never replaced.
                      UnreadCase{"CopyMode000BesidePlain", "mode000", false, "t.cfge", "t.cfg",
                                 "old", "it could not be read"},
                      // A copy made now would hide the plain file for ever after.
                      UnreadCase{"PlainMode000WithoutCopy", "mode000", false, "t.cfg", nullptr,
                                 "none", "t.cfg could not be read"},
                      UnreadCase{"PlainFolderWithoutCopy", "folder", false, "t.cfg", nullptr,
                                 "none", "t.cfg could not be read"}));

// A FIFO at a configuration's name made the game wait for good at its start; a link to /dev/zero
// made it read until memory ran out and abort at every start. Each is a file that cannot be read.
TEST(ConfigFileUnread, FifoOrEndlessDeviceIsRefusedAtOnce)
{
    struct Case
    {
        const char* planted;
        const char* how;
        bool plainObject;
        const char* readable; // beside it, or null
        const char* entries;
    };
    const Case cases[] = {
        {"t.cfg", "fifo", true, nullptr, "none"},
        {"t.cfg", "zero", true, nullptr, "none"},
        // No copy is made from it.
        {"t.cfg", "fifo", false, nullptr, "none"},
        {"t.cfg", "zero", false, nullptr, "none"},
        // The plain file stands in for the copy, which is left as it is.
        {"t.cfge", "fifo", false, "t.cfg", "old"},
        {"t.cfge", "zero", false, "t.cfg", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planted) + " " + c.how + (c.plainObject ? " plain" : ""));
        std::remove("t.cfg");
        std::remove("t.cfge");
        ForgetNotices();
        if (c.readable != nullptr) {
            ASSERT_TRUE(WriteFile(c.readable, "[s]\nk=old\n"));
        }
        testsupport::Planted planted(c.planted, c.how, "[s]\nk=fifo\n");
        const std::string seen = testsupport::RunBounded([&] {
            ConfigFile cfg("t.cfg", false, c.plainObject, false);
            cfg.Write("s", "other", "new");
            const bool flushed = cfg.Flush();
            return "entries=" + static_cast<std::string>(cfg.Value("s", "k", "none", true)) +
                   (flushed ? " flushed" : " kept") +
                   " notices=" + Joined(ConfigFile::TakeFileNotices(true));
        });
        EXPECT_EQ(seen, std::string("entries=") + c.entries + " kept notices=" + c.planted +
                            " could not be read; nothing was changed.|");
        EXPECT_EQ(
            CountLogLines(std::string("-1 FILE NOT READ! IT IS LEFT AS IT IS - ") + c.planted), 1);
        struct stat st;
        ASSERT_EQ(lstat(c.planted, &st), 0);
        EXPECT_EQ(std::string(c.how) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        if (c.readable == nullptr) {
            EXPECT_FALSE(FileExists("t.cfge"));
        }
    }
}

TEST(ConfigFileSave, FailuresKeepTheOldFileAndSayWhy)
{
    struct Case
    {
        const char* name;
        void (*fault)();
        const char* error;
    };
    const Case cases[] = {
        // The disk has no room for the temporary file's data.
        {"full disk", [] { testsupport::FailSync("t.cfg.tmp", ENOSPC); },
         "No space left on device"},
        {"folder in the way of the temporary file", [] { ASSERT_EQ(mkdir("t.cfg.tmp", 0755), 0); },
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=old\n"));
        ConfigFile cfg("t.cfg", false, true, false);
        c.fault();
        cfg.Write("s", "k", "new");
        EXPECT_FALSE(cfg.Flush());
        EXPECT_EQ(cfg.GetWriteError(), c.error);
        EXPECT_TRUE(cfg.IsChanged());
        EXPECT_EQ(ReadFile("t.cfg"), "[s]\nk=old\n");
        EXPECT_EQ(CountLogLines(std::string("-1 FILE NOT WRITTEN! - t.cfg (") + c.error + ")"), 1);

        EXPECT_FALSE(FileExists("t.cfg.tmp") && !std::filesystem::is_directory("t.cfg.tmp"))
            << "a failed temporary file is not left behind";
        std::error_code ignored;
        std::filesystem::remove("t.cfg.tmp", ignored);
        testsupport::FailSync("", 0);
        EXPECT_TRUE(cfg.Flush());
        EXPECT_EQ(cfg.GetWriteError(), "");
        EXPECT_EQ(ReadFile("t.cfg"), "\r\n[s]\r\nk=new\r\n");
    }
}

// Whatever stands at the temporary file's name, left by a write cut short or planted in the data
// folder, is replaced, never written through: a file outside the folder keeps its bytes.
TEST(ConfigFileSave, ATemporaryFileInTheWayIsReplacedNeverWrittenThrough)
{
    struct Case
    {
        const char* name;
        int (*plant)(const char* temporary);
        bool outsideExists; // before the save
    };
    const Case cases[] = {
        {"link to a file outside", [](const char* t) { return symlink("../outside/secret", t); },
         true},
        // Written through, it would make the file outside.
        {"link to nothing yet", [](const char* t) { return symlink("../outside/secret", t); },
         false},
        {"second name of a file outside", [](const char* t) { return link("outside/secret", t); },
         true},
    };
    const char* const outside = "outside/secret";
    const char* const temporary = "data/ann.plr0e.tmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("outside");
        std::filesystem::remove_all("data");
        std::filesystem::create_directories("outside");
        std::filesystem::create_directories("data");
        if (c.outsideExists) {
            ASSERT_TRUE(WriteFile(outside, "not the player's\n"));
        }
        ASSERT_EQ(c.plant(temporary), 0);
        ConfigFile progress("data/ann.plr0", false, false, false);
        progress.MarkAsPlayerData();
        progress.Write("records", "t2p0", 1740);
        EXPECT_TRUE(progress.Flush()) << progress.GetWriteError();
        EXPECT_EQ(Content(outside), c.outsideExists ? "not the player's\n" : "<none>");
        EXPECT_EQ(Content(temporary), "<none>");
        ConfigFile back("data/ann.plr0", false, false, false);
        EXPECT_EQ(static_cast<std::string>(back.Value("records", "t2p0", "", true)), "1740");
    }
}

TEST(ConfigFileSave, APlayersFailureIsToldOnceUntilAWriteSucceeds)
{
    ForgetNotices();
    ASSERT_TRUE(WriteFile("p.cfge", ""));
    ConfigFile player("p.cfg", false, false, false);
    player.MarkAsPlayerData();
    ConfigFile other("o.cfg", false, true, false);
    ASSERT_EQ(mkdir("p.cfge.tmp", 0755), 0);
    ASSERT_EQ(mkdir("o.cfg.tmp", 0755), 0);

    const std::string told = "Your progress could not be saved: p.cfge: Is a directory.|";
    for (int attempt = 0; attempt < 3; ++attempt) {
        player.Write("s", "k", attempt);
        other.Write("s", "k", attempt);
        EXPECT_FALSE(player.Flush());
        EXPECT_FALSE(other.Flush());
        // Only the player's file, and only at its first failure.
        EXPECT_EQ(Joined(ConfigFile::TakeFileNotices(false)), attempt == 0 ? told : "")
            << "attempt " << attempt;
    }
    // Another object of the same file (the next game's) is the same file.
    {
        ConfigFile again("p.cfg", false, false, false);
        again.MarkAsPlayerData();
        again.Write("s", "j", "1");
        EXPECT_FALSE(again.Flush());
        EXPECT_EQ(Joined(ConfigFile::TakeFileNotices(false)), "");
        ASSERT_EQ(rmdir("p.cfge.tmp"), 0);
    }
    EXPECT_TRUE(player.Flush());
    ASSERT_EQ(mkdir("p.cfge.tmp", 0755), 0);
    player.Write("s", "k", "after");
    EXPECT_FALSE(player.Flush());
    EXPECT_EQ(Joined(ConfigFile::TakeFileNotices(false)), told);
    ASSERT_EQ(rmdir("p.cfge.tmp"), 0);
    ASSERT_EQ(rmdir("o.cfg.tmp"), 0);
}

// A scrambled copy that does not decode holds the player's best scores no more: the player is
// told once which file it was, and where it went or that it was left as it is. Copies kept by
// earlier damage are never moved over: the new one takes the next free name, and once every
// name is taken it stays where it is.
TEST(ConfigFileNotices, ADamagedCopyIsNamedOnceAndNeverKeptOverAnEarlierOne)
{
    struct Case
    {
        const char* name;
        const char* file; // a file is named once per run: each case has its own
        int keptBefore;   // copies kept by earlier damage: names 0 .. keptBefore - 1 taken
        std::string first;
        std::string second; // the next object's, in the same run
    };
    const int all = ConfigFile::kKeptAsideLimit;
    const Case cases[] = {
        {"none kept before", "ann.plr0", 0,
         "ann.plr0e could not be read; it is kept as ann.plr0e.bad.|", ""},
        {"one kept before", "cid.plr0", 1,
         "cid.plr0e could not be read; it is kept as cid.plr0e.bad1.|", ""},
        {"all but the last name taken", "dee.plr0", all - 1,
         "dee.plr0e could not be read; it is kept as dee.plr0e.bad" + std::to_string(all - 1) +
             ".|",
         ""},
        // Never written over: the next save fails, and says so.
        {"every name taken", "bob.plr0", all, "bob.plr0e could not be read; nothing was changed.|",
         "Your progress could not be saved: bob.plr0e: it could not be read.|"},
    };
    const std::string damaged = "[records]\nt2p0=1740\nAnn has the best score\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetNotices();
        const std::string copy = std::string(c.file) + "e";
        ASSERT_TRUE(WriteFile(copy, damaged));
        // What each earlier damage held, told apart; one of them a folder, as a hand may leave.
        auto earlier = [](int n) { return "earlier " + std::to_string(n) + "\n"; };
        for (int n = 0; n < c.keptBefore; ++n) {
            const std::string name = ConfigFile::KeptAsideName(copy, n);
            if (n == 1) {
                ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
                ASSERT_TRUE(WriteFile(name + "/x", earlier(n)));
            } else {
                ASSERT_TRUE(WriteFile(name, earlier(n)));
            }
        }
        std::string told;
        for (int run = 0; run < 2; ++run) {
            ConfigFile progress(c.file, false, false, false);
            progress.MarkAsPlayerData();
            progress.Write("records", "t2p0", 900 + run);
            progress.Flush();
            told += Joined(ConfigFile::TakeFileNotices(true)) + "\n";
        }
        EXPECT_EQ(told, c.first + "\n" + c.second + "\n");
        for (int n = 0; n < c.keptBefore; ++n) {
            const std::string name = ConfigFile::KeptAsideName(copy, n);
            EXPECT_EQ(ReadFile(n == 1 ? name + "/x" : name), earlier(n)) << name;
        }
        if (c.keptBefore < all) {
            EXPECT_EQ(ReadFile(ConfigFile::KeptAsideName(copy, c.keptBefore)), damaged);
            EXPECT_FALSE(FileExists(ConfigFile::KeptAsideName(copy, c.keptBefore + 1)));
        } else {
            EXPECT_EQ(ReadFile(copy), damaged);
            EXPECT_FALSE(FileExists(copy + ".bad" + std::to_string(all)));
        }
    }
}

// A copy damaged again later in the same run is a second loss: kept beside the first, which
// still holds what it held, and told with its own name.
TEST(ConfigFileNotices, ASecondDamageIsKeptBesideTheFirstAndToldAgain)
{
    ForgetNotices();
    const std::string firstDamage = "[records]\nt2p0=1740\nAnn has the best score\n";
    const std::string secondDamage = "[records]\nt2p0=2210\nAnn beat it\n";
    std::string told;
    for (const std::string& damaged : {firstDamage, secondDamage}) {
        ASSERT_TRUE(WriteFile("eve.plr0e", damaged));
        ConfigFile progress("eve.plr0", false, false, false);
        progress.MarkAsPlayerData();
        progress.Write("records", "t2p0", 900);
        EXPECT_TRUE(progress.Flush());
        told += Joined(ConfigFile::TakeFileNotices(true)) + "\n";
    }
    EXPECT_EQ(told, "eve.plr0e could not be read; it is kept as eve.plr0e.bad.|\n"
                    "eve.plr0e could not be read; it is kept as eve.plr0e.bad1.|\n");
    EXPECT_EQ(ReadFile("eve.plr0e.bad"), firstDamage);
    EXPECT_EQ(ReadFile("eve.plr0e.bad1"), secondDamage);
    EXPECT_EQ(CountLogLines("-1 ENCRYPTED FILE DAMAGED! KEPT AS eve.plr0e.bad1"), 1);
}

TEST(ConfigFileSave, AnObjectWithoutAFileNameStaysInMemory)
{
    ForgetNotices();
    {
        ConfigFile memory("", false, false, false);
        memory.Write("s", "k", "v");
        EXPECT_EQ(static_cast<std::string>(memory.Value("s", "k", "", true)), "v");
        EXPECT_TRUE(memory.Flush());
    }
    EXPECT_EQ(CountLogLines("FILE NOT"), 0);
    for (const char* file : {"e", ".tmp", "e.tmp"}) {
        EXPECT_FALSE(FileExists(file)) << file;
    }
}

} // namespace

namespace {

struct ColourNoticeCase
{
    const char* name;
    const char* parent; // the parent's entries, or null for none
    const char* own;    // the file's entries
    bool inMemory;      // read through a copy held in memory
    Color got;
    const char* told; // null: nothing told
};

} // namespace

// A colour that is not three numbers, or one of whose numbers lies outside 0..255, is named to the
// player once, with the file that holds it, its section and key, the value as written and the
// colour used in its place: the parent's, else the one the caller gives for a colour that cannot
// be used (a missing one gives the default).
TEST(ConfigFileNotices, AColourThatCannotBeUsedIsNamedWithItsKeyAndTheColourUsed)
{
    const ColourNoticeCase cases[] = {
        {"letters", nullptr, "[s]\nc=zz,yy,xx\n", false, Color(250, 238, 210, 255),
         "own.cfg [s] c: the colour zz,yy,xx is not three numbers (red,green,blue); 250,238,210 "
         "is used in its place."},
        {"a colour's name", nullptr, "[s]\nc=red\n", false, Color(250, 238, 210, 255),
         "own.cfg [s] c: the colour red is not three numbers (red,green,blue); 250,238,210 is "
         "used in its place."},
        {"over the parent's", "[s]\nc=1,2,3\n", "[s]\nc=1,2,\n", false, Color(1, 2, 3, 255),
         "own.cfg [s] c: the colour 1,2, is not three numbers (red,green,blue); 1,2,3 is used "
         "in its place."},
        {"in the parent", "[s]\nc=red\n", "[t]\nx=1\n", false, Color(250, 238, 210, 255),
         "parent.cfg [s] c: the colour red is not three numbers (red,green,blue); 250,238,210 "
         "is used in its place."},
        {"copied into memory", "[s]\nc=1,2,3\n", "[s]\nc=blue\n", true, Color(1, 2, 3, 255),
         "own.cfg [s] c: the colour blue is not three numbers (red,green,blue); 1,2,3 is used "
         "in its place."},
        {"a number past a byte", nullptr, "[s]\nc=300,0,0\n", false, Color(250, 238, 210, 255),
         "own.cfg [s] c: the colour 300,0,0 has a number outside 0 to 255; 250,238,210 is used "
         "in its place."},
        {"a number below nought", "[s]\nc=1,2,3\n", "[s]\nc=-1,0,0\n", false, Color(1, 2, 3, 255),
         "own.cfg [s] c: the colour -1,0,0 has a number outside 0 to 255; 1,2,3 is used in its "
         "place."},
        {"three numbers", nullptr, "[s]\nc=10,20,30\n", false, Color(10, 20, 30, 255), nullptr},
        {"missing", nullptr, "[t]\nx=1\n", false, Color(9, 8, 7, 255), nullptr},
    };
    for (const ColourNoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetNotices();
        std::unique_ptr<ConfigFile> parent;
        if (c.parent != nullptr) {
            ASSERT_TRUE(WriteFile("parent.cfg", c.parent));
            parent = std::make_unique<ConfigFile>("parent.cfg", false, true, false);
        }
        ASSERT_TRUE(WriteFile("own.cfg", c.own));
        ConfigFile own("own.cfg", parent.get(), false, true, false);
        std::unique_ptr<ConfigFile> copy(c.inMemory ? own.NewMemoryCopy() : nullptr);
        ConfigFile& read = copy != nullptr ? *copy : own;
        // Read by every dialog that opens: told once.
        for (int opened = 0; opened < 2; ++opened) {
            EXPECT_EQ(read.ValueAsColor("s", "c", Color(9, 8, 7, 255), Color(250, 238, 210, 255)),
                      c.got);
        }
        const std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
        if (c.told == nullptr) {
            EXPECT_TRUE(told.empty()) << Joined(told);
        } else {
            EXPECT_EQ(told, std::vector<std::string>{c.told});
            EXPECT_GE(CountLogLines(c.told), 1);
        }
    }
}
