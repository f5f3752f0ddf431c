// The data folder's file rule: what a reader takes, and what a writer never writes through.
#include "framework/core/DataFile.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/File.h"
#include "framework/core/LogFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::FileExists;
using testsupport::OutsideFile;
using testsupport::Planted;
using testsupport::ReadFile;
using testsupport::RunBounded;
using testsupport::WriteFile;

const char* OutcomeName(DataFile::Outcome outcome)
{
    switch (outcome) {
    case DataFile::Outcome::kRead:
        return "read";
    case DataFile::Outcome::kMissing:
        return "missing";
    case DataFile::Outcome::kUnreadable:
        return "unreadable";
    }
    return "?";
}

// What stands at the name: "file" (a regular file of one name), "link", "none" or "other".
std::string Kind(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return "none";
    }
    if (S_ISLNK(st.st_mode)) {
        return "link";
    }
    return S_ISREG(st.st_mode) && st.st_nlink == 1 ? "file" : "other";
}

} // namespace

TEST(DataFile, ReadTakesOnlyARegularFileWithinItsBound)
{
    constexpr int64_t kMost = 16;
    struct Case
    {
        const char* what;
        std::function<void()> plant; // at "f"
        const char* outcome;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a regular file", [] { WriteFile("f", "a=1\n"); }, "read", "a=1\n"},
        {"an empty file", [] { WriteFile("f", ""); }, "read", ""},
        {"exactly the bound", [] { WriteFile("f", std::string(kMost, 'x')); }, "read",
         std::string(kMost, 'x')},
        // The data folder may hold links to files kept elsewhere; only what they lead to counts.
        {"a link to a regular file",
         [] {
             WriteFile("real", "b=2\n");
             symlink("real", "f");
         },
         "read", "b=2\n"},
        {"nothing", [] {}, "missing", ""},
        {"one byte over the bound", [] { WriteFile("f", std::string(kMost + 1, 'x')); },
         "unreadable", ""},
        {"a folder", [] { mkdir("f", 0755); }, "unreadable", ""},
        {"a link to a folder", [] { symlink("/", "f"); }, "unreadable", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("f");
        c.plant();
        std::string bytes = "left over";
        EXPECT_STREQ(OutcomeName(DataFile::Read("f", kMost, bytes)), c.outcome);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_STREQ(OutcomeName([] {
                     std::string bytes;
                     return DataFile::Read("no/such/folder/f", kMost, bytes);
                 }()),
                 "missing");
}

// A FIFO made the reader wait in its open for a writer that never came; a link to /dev/zero made
// it read until memory ran out. Both are refused at once, whatever the bound.
TEST(DataFile, FifoAndEndlessDeviceAreRefusedAtOnce)
{
    for (const char* how : {"fifo", "zero"}) {
        SCOPED_TRACE(how);
        Planted planted("f", how, "a=1\n");
        const std::string said = RunBounded([] {
            std::string bytes;
            const DataFile::Outcome read = DataFile::Read("f", INT64_MAX, bytes);
            DataFile::Outcome streamed = DataFile::Outcome::kRead;
            SDL_RWops* stream = DataFile::OpenStream("f", INT64_MAX, streamed);
            if (stream != nullptr) {
                SDL_RWclose(stream);
            }
            return std::string(OutcomeName(read)) + " " + std::to_string(bytes.size()) + " " +
                   OutcomeName(streamed) + (stream != nullptr ? " stream" : " no stream");
        });
        EXPECT_EQ(said, "unreadable 0 unreadable no stream");
    }
}

TEST(DataFile, StreamReadsTheCheckedFile)
{
    ASSERT_TRUE(WriteFile("f", "0123456789"));
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    SDL_RWops* stream = DataFile::OpenStream("f", 10, outcome);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(outcome, DataFile::Outcome::kRead);
    char buffer[10];
    EXPECT_EQ(SDL_RWread(stream, buffer, 10, 1), 1);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    SDL_RWclose(stream);

    EXPECT_EQ(DataFile::OpenStream("f", 9, outcome), nullptr);
    EXPECT_EQ(outcome, DataFile::Outcome::kUnreadable);
    EXPECT_EQ(DataFile::OpenStream("none", 10, outcome), nullptr);
    EXPECT_EQ(outcome, DataFile::Outcome::kMissing);
}

// A link planted at a name the game writes had its target, outside the data folder, emptied and
// written; a second name of a file elsewhere had that file appended to.
TEST(DataFile, WritersNeverReachThroughWhatIsPlantedAtTheirNames)
{
    ConfigFile::TurnEncryption(true);
    ASSERT_EQ(mkdir("data", 0755), 0);
    struct Writer
    {
        const char* what;
        const char* planted; // the name a link is planted at
        std::function<void()> write;
        const char* after; // what stands at the planted name afterwards
    };
    const std::vector<Writer> writers = {
        {"the log started", "data/debug.txt",
         [] {
             LogFile log("data/debug.txt");
             log.OutLine("line");
         },
         "file"},
        {"the log appended to", "data/debug.txt",
         [] {
             LogFile log("data/debug.txt", true);
             log.ErrLine("line");
         },
         "file"},
        {"a save", "data/save.cfg",
         [] {
             ConfigFile save("data/save.cfg", false, true, false);
             save.Write("s", "k", "v");
             EXPECT_TRUE(save.Flush()) << save.GetWriteError();
         },
         "file"},
        {"a save's temporary file", "data/save.cfg.tmp",
         [] {
             ConfigFile save("data/save.cfg", false, true, false);
             save.Write("s", "k", "v");
             EXPECT_TRUE(save.Flush()) << save.GetWriteError();
         },
         "none"},
        {"a scrambled copy made", "data/twin.cfge.tmp",
         [] {
             WriteFile("data/twin.cfg", "[s]\nk=v\n");
             ConfigFile twin("data/twin.cfg", false, false, false);
             EXPECT_EQ(testsupport::ConfigValue(twin, "s", "k"), "v");
         },
         "none"},
        {"a scrambled copy saved", "data/twin.cfge",
         [] {
             ConfigFile twin("data/twin.cfg", false, false, false);
             twin.Write("s", "k", "w");
             EXPECT_TRUE(twin.Flush()) << twin.GetWriteError();
         },
         "file"},
        {"a file opened for writing", "data/any.txt",
         [] {
             File file("data/any.txt");
             EXPECT_TRUE(file.OpenW());
             file.Write("line", -1);
         },
         "file"},
    };
    for (const char* how : {"link", "hard"}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.what) + " through a " + how);
            OutsideFile outside("held outside the data folder\n");
            const std::string before = outside.State();
            {
                Planted planted(w.planted, how, "", outside.Path());
                w.write();
                EXPECT_EQ(Kind(w.planted), w.after);
                EXPECT_EQ(outside.State(), before);
            }
            std::filesystem::remove_all("data");
            ASSERT_EQ(mkdir("data", 0755), 0);
        }
    }
}

TEST(DataFile, OwnFileIsKeptAndAnythingElseReplaced)
{
    OutsideFile outside("outside");
    const std::string before = outside.State();
    struct Case
    {
        const char* what;
        std::function<void()> plant; // at "own"
        std::string keeps;           // what the file holds when opened
    };
    const std::vector<Case> cases = {
        {"its own file", [] { WriteFile("own", "kept"); }, "kept"},
        {"nothing", [] {}, ""},
        {"a link", [&] { symlink(outside.Path().c_str(), "own"); }, ""},
        {"a dangling link", [] { symlink("nowhere/at/all", "own"); }, ""},
        {"a second name", [&] { link(outside.Path().c_str(), "own"); }, ""},
        // Nobody reads it: opening it for writing would wait for a reader.
        {"a FIFO", [] { mkfifo("own", 0644); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("own");
        c.plant();
        const int fd = DataFile::OpenOwn("own", true);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, "+", 1), 1);
        close(fd);
        EXPECT_EQ(Kind("own"), "file");
        EXPECT_EQ(ReadFile("own"), c.keeps + "+");
        EXPECT_EQ(outside.State(), before);
    }
    // A folder is not removed for a file.
    std::remove("own");
    ASSERT_EQ(mkdir("own", 0755), 0);
    ASSERT_TRUE(WriteFile("own/inside", "x"));
    EXPECT_LT(DataFile::OpenOwn("own", true), 0);
    EXPECT_LT(DataFile::CreateAnew("own"), 0);
    EXPECT_TRUE(FileExists("own/inside"));
}

namespace {

// A description folder of the data folder replaced by a link to a tree elsewhere: for each way
// the game writes, what it then did, and whether that tree kept its listing and contents.
std::string WriteIntoALinkedFolder()
{
    ConfigFile::TurnEncryption(true);
    testsupport::OutsideTree outside;
    const std::string tree = outside.Path();
    std::filesystem::create_directories(tree + "/cfg");
    std::filesystem::create_directories(tree + "/mid/sub");
    WriteFile(tree + "/cfg/menu.cfg", "[s]\nk=plain\n");
    WriteFile(tree + "/cfg/damaged.cfg", "[s]\nk=plain\n");
    WriteFile(tree + "/cfg/damaged.cfge", std::string("\x01\x02 not a line of entries\n", 26));
    WriteFile(tree + "/cfg/empty.cfg", "[s]\nk=plain\n");
    WriteFile(tree + "/cfg/empty.cfge", "");
    WriteFile(tree + "/cfg/save.cfg", "[s]\nk=old\n");
    std::filesystem::remove_all("cfg");
    std::filesystem::remove_all("mid");
    symlink((tree + "/cfg").c_str(), "cfg");
    symlink((tree + "/mid").c_str(), "mid");

    struct Case
    {
        const char* what;
        std::function<std::string()> run;
    };
    const auto value = [](const std::string& file, bool plain) {
        ConfigFile read(file, false, plain, false);
        return testsupport::ConfigValue(read, "s", "k");
    };
    const auto save = [](const std::string& file, bool plain) {
        ConfigFile written(file, false, plain, false);
        written.Write("s", "k", "new");
        const bool saved = written.Flush();
        const std::string said = saved ? "saved" : "not saved: " + written.GetWriteError();
        written.DeleteKey("s", "k"); // nothing left for the destructor to try again
        return said;
    };
    const std::vector<Case> cases = {
        {"a description read, its scrambled copy to be made",
         [&] { return value("cfg/menu.cfg", false); }},
        {"a damaged scrambled copy", [&] { return value("cfg/damaged.cfg", false); }},
        {"an empty scrambled copy", [&] { return value("cfg/empty.cfg", false); }},
        {"a plain save", [&] { return save("cfg/save.cfg", true); }},
        {"a scrambled save", [&] { return save("cfg/save.cfg", false); }},
        {"a save through a link in the middle of the path",
         [&] { return save("mid/sub/save.cfg", true); }},
        {"a damaged copy moved aside",
         [] { return "kept as [" + ConfigFile::KeepAside("cfg/damaged.cfge") + "]"; }},
        {"a file removed", [] { return std::to_string(File::Delete("cfg/menu.cfg")); }},
        {"a file opened for writing",
         [] { return File("cfg/new.txt").OpenW() ? std::string("open") : "refused"; }},
        {"a log started", [] { return LogFile("cfg/debug.txt").IsOpen() ? "open" : "refused"; }},
        {"a file made by its whole name outside",
         [&] { return std::to_string(DataFile::CreateAnew(tree + "/cfg/made")); }},
        {"a file made by a way out", [] { return std::to_string(DataFile::CreateAnew("../x")); }},
    };
    std::string said;
    for (const Case& c : cases) {
        const std::string before = outside.State();
        const std::string result = c.run();
        said += std::string(c.what) + ": " + result + ", the tree " +
                (outside.State() == before ? "kept" : "CHANGED") + "\n";
    }
    std::filesystem::remove("cfg");
    std::filesystem::remove("mid");
    return said;
}

} // namespace

// With cfg a link to a folder elsewhere the game wrote its scrambled copies there, moved a damaged
// one aside and saved into it. Its descriptions are read plain, and every write there is refused
// as a save that cannot be written is: through openat2, and through the walk that stands in for
// it on a kernel without it.
TEST(DataFile, NothingIsWrittenThroughALinkedFolder)
{
    const std::string expected = "a description read, its scrambled copy to be made: plain, "
                                 "the tree kept\n"
                                 "a damaged scrambled copy: plain, the tree kept\n"
                                 "an empty scrambled copy: plain, the tree kept\n"
                                 "a plain save: not saved: Too many levels of symbolic links, "
                                 "the tree kept\n"
                                 "a scrambled save: not saved: Too many levels of symbolic "
                                 "links, the tree kept\n"
                                 "a save through a link in the middle of the path: not saved: "
                                 "Too many levels of symbolic links, the tree kept\n"
                                 "a damaged copy moved aside: kept as [], the tree kept\n"
                                 "a file removed: -1, the tree kept\n"
                                 "a file opened for writing: refused, the tree kept\n"
                                 "a log started: refused, the tree kept\n"
                                 "a file made by its whole name outside: -1, the tree kept\n"
                                 "a file made by a way out: -1, the tree kept\n";
    EXPECT_EQ(WriteIntoALinkedFolder(), expected);
    EXPECT_FALSE(FileExists("../x"));
    EXPECT_EQ(testsupport::RunWithoutOpenat2(WriteIntoALinkedFolder), expected);
}

// The data folder's own folders, and absolute names inside it, are written as before.
TEST(DataFile, OwnFoldersAreWrittenByEitherWay)
{
    const auto writes = [] {
        std::filesystem::create_directories("own/sub");
        std::string said;
        for (const std::string& path :
             {std::string("own/sub/f"), std::filesystem::current_path().string() + "/own/g"}) {
            // One step after the other: the operands of + are not evaluated in order.
            said += std::to_string(DataFile::WriteThrough(path + ".tmp", path, "bytes")) + " ";
            said += ReadFile(path) + " " + std::to_string(DataFile::IsBehindALink(path)) + " ";
            said += std::to_string(DataFile::MoveToFreeName(path, path + ".bad")) + " ";
            said += std::to_string(DataFile::Remove(path + ".bad")) + ";";
        }
        std::filesystem::remove_all("own");
        return said;
    };
    EXPECT_EQ(writes(), "0 bytes 0 0 0;0 bytes 0 0 0;");
    EXPECT_EQ(testsupport::RunWithoutOpenat2(writes), "0 bytes 0 0 0;0 bytes 0 0 0;");
}
