/*
 * Tests check File and LogFile against real files in the working folder, reading bytes back
 * through test helpers. Each File test builds its own File and runs open, then read, write or
 * seek, then close. It checks both the return values and what ends up on disk. The tests also
 * follow the state a File reports: kNeverOpened until an open, then kOpen or kOpenFailed, then
 * kClosed after a close. The LogFile tests check that each line gets a ten-character tick stamp
 * and CRLF endings.
 */
#include "framework/core/File.h"

#include "SDL.h"
#include "framework/core/LogFile.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The "%10d: " stamp: ten characters, blanks then digits.
bool IsStamp(const std::string& stamp)
{
    // The digits begin at the first non-blank, so "        42" gives 8. An all-blank string gives
    // npos and is rejected.
    const std::string::size_type digits = stamp.find_first_not_of(' ');
    // "     12345" passes. "12345     " fails, because the trailing blanks are not digits.
    return stamp.size() == 10 && digits != std::string::npos &&
           stamp.find_first_not_of("0123456789", digits) == std::string::npos;
}

// One Write call: the text, the count argument, the value Write should return, and the bytes the
// file should then hold.
struct WriteCase
{
    std::string text;
    // The cases show that a count of zero, a negative count or one past the text's length writes
    // the whole text.
    int count;
    int result;
    std::string written;
};

} // namespace

TEST(File, WriteCountSelectsThePrefix)
{
    // Only a count inside 1..length cuts the text to a prefix, so 2 on "abc" gives "ab". Empty
    // text returns 0 and writes nothing.
    const WriteCase cases[] = {
        {"abc", 2, 1, "ab"},  {"abc", 1, 1, "a"},      {"abc", 3, 1, "abc"},
        {"abc", 5, 1, "abc"}, {"abc", 0, 1, "abc"},    {"abc", -1, 1, "abc"},
        {"", -1, 0, ""},      {"a\nb", -1, 1, "a\nb"}, // bytes go through untranslated
    };
    int index = 0;
    for (const WriteCase& c : cases) {
        // Each case gets its own file, so bytes left by an earlier case cannot be read back.
        const std::string name = "w" + std::to_string(index++) + ".txt";
        SCOPED_TRACE(name);
        File file(name);
        ASSERT_TRUE(file.OpenW());
        EXPECT_EQ(file.Write(c.text, c.count), c.result);
        // Closing before ReadFile puts any buffered bytes on disk.
        file.Close();
        EXPECT_EQ(ReadFile(name), c.written);
    }
}

TEST(File, ReadTakesWholeBlocksOnly)
{
    const std::string content = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ASSERT_EQ(content.size(), 40u);
    ASSERT_TRUE(WriteFile("data.bin", content));
    File file("data.bin");
    ASSERT_TRUE(file.OpenR());

    char buffer[101] = {};
    // Read asks for one block of the given size and returns 1 only when the whole block came: 4 of
    // the 40 bytes gives 1.
    EXPECT_EQ(file.Read(buffer, 4), 1);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.Read(buffer, 100), 0); // only 36 bytes remain
    // A null buffer or a zero size reads nothing and returns 0.
    EXPECT_EQ(file.Read(nullptr, 1), 0);
    EXPECT_EQ(file.Read(buffer, 0), 0);
}

TEST(File, FailedOpenLeavesEveryOperationInert)
{
    File file("missing.txt");
    EXPECT_EQ(file.GetState(), File::kNeverOpened);
    EXPECT_FALSE(file.OpenR());
    EXPECT_EQ(file.GetState(), File::kOpenFailed);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(file.Read(buffer, 4), 0);
    // A failed Read leaves the buffer untouched.
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(file.Write("abc", -1), 0);
    // Seek and Tell report -1 on a file whose open failed.
    EXPECT_EQ(file.Seek(-1, 2), -1);
    EXPECT_EQ(file.Seek(0, 0), -1);
    EXPECT_EQ(file.Tell(), -1);
    // Closing does not turn kOpenFailed into kClosed.
    file.Close();
    EXPECT_EQ(file.GetState(), File::kOpenFailed);
    // A failed OpenR does not create the file.
    EXPECT_FALSE(FileExists("missing.txt"));
}

TEST(File, StatesFollowOpenAndClose)
{
    File file("states.txt");
    // Closing a file that was never opened keeps kNeverOpened.
    file.Close();
    EXPECT_EQ(file.GetState(), File::kNeverOpened);
    // There is no extension before the first open, and "txt" after it.
    EXPECT_EQ(file.GetExtension(), nullptr);
    ASSERT_TRUE(file.OpenW());
    EXPECT_EQ(file.GetState(), File::kOpen);
    ASSERT_NE(file.GetExtension(), nullptr);
    EXPECT_STREQ(file.GetExtension(), "txt");
    file.Close();
    EXPECT_EQ(file.GetState(), File::kClosed);
    // A closed File can be opened again in another mode.
    EXPECT_TRUE(file.OpenR());
    EXPECT_EQ(file.GetState(), File::kOpen);
}

TEST(File, ExtensionIsTheTextAfterTheLastDot)
{
    // The dot in the folder name and the first dot of "tar.gz" are passed over: only the text
    // after the last dot counts.
    ASSERT_EQ(mkdir("dir.d", 0755), 0);
    File twoDots("dir.d/archive.tar.gz");
    ASSERT_TRUE(twoDots.OpenW());
    EXPECT_STREQ(twoDots.GetExtension(), "gz");
    File noDot("plain");
    ASSERT_TRUE(noDot.OpenW());
    EXPECT_EQ(noDot.GetExtension(), nullptr);
}

struct ModeCase
{
    const char* label;
    // A pointer to one of File's open methods, called through .* below.
    bool (File::*open)();
    bool existing;
    bool opens;
    std::string afterWrite; // file content after writing "XY" at the opening position
};

TEST(File, ModesMatchTheirMeaning)
{
    // "w" empties an existing file. "a" and "wa" write after the old text. "rw" overwrites from
    // the start, so "XY" over "hello" gives "XYllo". "r" and "rw" do not create a missing file.
    const ModeCase cases[] = {
        {"r existing", &File::OpenR, true, true, "hello"}, // writes fail
        {"r missing", &File::OpenR, false, false, ""},
        {"w existing", &File::OpenW, true, true, "XY"},
        {"w missing", &File::OpenW, false, true, "XY"},
        {"a existing", &File::OpenA, true, true, "helloXY"},
        {"a missing", &File::OpenA, false, true, "XY"},
        {"rw existing", &File::OpenRW, true, true, "XYllo"},
        {"rw missing", &File::OpenRW, false, false, ""},
        {"wa existing", &File::OpenWA, true, true, "helloXY"},
        {"wa missing", &File::OpenWA, false, true, "XY"},
    };
    int index = 0;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = "mode" + std::to_string(index++) + ".txt";
        if (c.existing) {
            ASSERT_TRUE(WriteFile(name, "hello"));
        }
        File file(name);
        ASSERT_EQ((file.*c.open)(), c.opens);
        if (c.opens) {
            file.Write("XY", -1);
        }
        file.Close();
        // The file exists afterwards when it was there before or when the open created it.
        EXPECT_EQ(FileExists(name), c.existing || c.opens);
        EXPECT_EQ(ReadFile(name), c.afterWrite);
    }
}

TEST(File, ReadWriteModeReadsTheExistingText)
{
    ASSERT_TRUE(WriteFile("rw.txt", "hello"));
    File file("rw.txt");
    ASSERT_TRUE(file.OpenRW());
    char buffer[5];
    // "rw" mode starts at offset 0, so the whole five-byte block comes back and Read returns 1.
    ASSERT_EQ(file.Read(buffer, 5), 1);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

TEST(File, SeekMovesForEveryOffset)
{
    ASSERT_TRUE(WriteFile("seek.bin", "0123456789"));
    File file("seek.bin");
    ASSERT_TRUE(file.OpenR());
    char c = 0;
    // Whence 0, 1 and 2 count from the start, the current position and the end, and Seek returns
    // the new position: -3 from the end of 10 bytes gives 7.
    EXPECT_EQ(file.Seek(-3, 2), 7);
    EXPECT_EQ(file.Tell(), 7);
    ASSERT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, '7');
    // Reading '7' moved the position to 8, so -2 from here gives 6.
    EXPECT_EQ(file.Seek(-2, 1), 6);
    EXPECT_EQ(file.Seek(2, 0), 2);
    // From 2, +3 from the current position gives 5.
    EXPECT_EQ(file.Seek(3, 1), 5);
    ASSERT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, '5');
    EXPECT_EQ(file.Seek(0, 2), 10);
    // A target before the start returns -1 and leaves the position at 10.
    EXPECT_EQ(file.Seek(-20, 0), -1); // before the start
    EXPECT_EQ(file.Tell(), 10);
}

TEST(File, FlushPutsWrittenTextOnDiskAndAppendsAfter)
{
    File file("flush.txt");
    ASSERT_TRUE(file.OpenW());
    file.Write("one", -1);
    // After Flush the text is readable on disk while the File stays open, and a later write lands
    // after it.
    file.Flush();
    EXPECT_EQ(ReadFile("flush.txt"), "one");
    EXPECT_EQ(file.GetState(), File::kOpen);
    file.Write("two", -1);
    file.Close();
    EXPECT_EQ(ReadFile("flush.txt"), "onetwo");
}

TEST(File, FlushThatCannotReopenDropsLaterWrites)
{
    ASSERT_EQ(mkdir("gone", 0755), 0);
    File file("gone/f.txt");
    ASSERT_TRUE(file.OpenW());
    ASSERT_EQ(unlink("gone/f.txt"), 0);
    ASSERT_EQ(rmdir("gone"), 0);
    // With the folder gone, Flush leaves the state kOpenFailed. From then on writes return 0 and
    // Tell gives -1.
    file.Flush();
    EXPECT_EQ(file.GetState(), File::kOpenFailed);
    EXPECT_EQ(file.Write("lost", -1), 0);
    EXPECT_EQ(file.Tell(), -1);
}

TEST(File, DeleteTreatsAnAbsentFileAsRemoved)
{
    ASSERT_TRUE(WriteFile("victim.txt", "x"));
    EXPECT_EQ(File::Delete("victim.txt"), 0);
    EXPECT_FALSE(FileExists("victim.txt"));
    // Deleting a file that is already gone, even under a missing folder, still returns 0.
    EXPECT_EQ(File::Delete("victim.txt"), 0);
    EXPECT_EQ(File::Delete("no/such/folder/file.txt"), 0);

    // A folder that is not empty cannot be removed.
    ASSERT_EQ(mkdir("full", 0755), 0);
    ASSERT_TRUE(WriteFile("full/inside.txt", "x"));
    EXPECT_EQ(File::Delete("full"), -1);
    EXPECT_TRUE(FileExists("full/inside.txt"));
    // A null path returns -1.
    EXPECT_EQ(File::Delete(nullptr), -1);
}

TEST(File, ExistsForAnythingUnderThePathReadableOrNot)
{
    ASSERT_TRUE(WriteFile("plain", "x"));
    ASSERT_TRUE(WriteFile("locked", "x"));
    // With every permission removed, the file still counts as existing: only the path is looked
    // at.
    ASSERT_EQ(chmod("locked", 0), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    // A link to nothing counts as existing, because the link itself is there.
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    for (const char* there : {"plain", "locked", "folder", "dangling"}) {
        EXPECT_TRUE(File::Exists(there)) << there;
    }
    EXPECT_FALSE(File::Exists("missing"));
    EXPECT_FALSE(File::Exists("folder/missing"));
}

TEST(LogFile, ConstructionEmptiesAnExistingLog)
{
    ASSERT_TRUE(WriteFile("log.txt", "old text\r\n"));
    // Without the keep flag, construction empties the log but leaves it open.
    LogFile log("log.txt");
    EXPECT_EQ(log.GetState(), File::kOpen);
    EXPECT_EQ(ReadFile("log.txt"), "");
}

TEST(LogFile, KeepingTheOldTextAppends)
{
    ASSERT_TRUE(WriteFile("log.txt", "old text\r\n"));
    {
        // The second argument true keeps the old text, and new lines are appended after it.
        LogFile log("log.txt", true);
        log.OutLine("new");
    }
    const std::string bytes = ReadFile("log.txt");
    // Expected length: 10 old bytes, 10 stamp characters, ": " (2) and "new\r\n" (5).
    ASSERT_EQ(bytes.size(), 10u + 10u + 2u + 5u) << bytes;
    EXPECT_EQ(bytes.substr(0, 10), "old text\r\n");
    EXPECT_TRUE(IsStamp(bytes.substr(10, 10))) << bytes;
    EXPECT_EQ(bytes.substr(20), ": new\r\n");
}

TEST(LogFile, LinesCarryAStampAndCrLf)
{
    LogFile log("log.txt");
    const Uint32 before = SDL_GetTicks();
    log.OutLine("first");
    log.ErrLine("Bad");
    const Uint32 after = SDL_GetTicks();

    // The error line flushes, so everything is on disk without closing.
    // Each stamp is checked, then replaced by "@", the last one first.
    std::string bytes = ReadFile("log.txt");
    // The first line, ten-character stamp + ": first\r\n", is 19 bytes. The banner takes 13 and
    // the "***ERROR***" prefix 11, so the second stamp starts at 43. That later stamp is replaced
    // first, because each replacement shortens the text by 9 bytes and would shift any offset
    // after it.
    const std::string::size_type stamps[] = {10 + 9 + 13 + 11, 0};
    ASSERT_GT(bytes.size(), stamps[0] + 10);
    for (const std::string::size_type at : stamps) {
        const std::string stamp = bytes.substr(at, 10);
        ASSERT_TRUE(IsStamp(stamp)) << bytes;
        // The stamp is a SDL_GetTicks reading, so it must fall between the ticks taken before and
        // after the writes.
        const long ticks = std::stol(stamp);
        EXPECT_GE(ticks, static_cast<long>(before));
        EXPECT_LE(ticks, static_cast<long>(after));
        bytes.replace(at, 10, "@");
    }
    // ErrLine wraps its stamped line, itself prefixed by the banner, between two banner lines.
    EXPECT_EQ(bytes, "@: first\r\n"
                     "***ERROR***\r\n"
                     "***ERROR***@: Bad\r\n"
                     "***ERROR***\r\n");
}
