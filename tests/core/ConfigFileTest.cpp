/*
 * Pins down how ConfigFile parses section and key lines, answers typed queries with fallbacks
 * along a parent chain, counts misses in NumErrors, and writes changes back. Each test writes its
 * input with WriteFile, builds a ConfigFile on it, then checks the returned values, the error
 * count and the log lines counted by CountLogLines. Flush tests compare the written bytes with
 * expected text or fixture files, and some read the result back to show it parses to the same
 * entries. Failure tests put a folder at the temporary or target name so the write fails, then
 * check that the old file and the changed flag survive.
 */
#include "framework/core/ConfigFile.h"

#include "framework/core/Debug.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testsupport::ConfigEntries;
using testsupport::ConfigValue;
using testsupport::CountLogLines;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A plain object, with the level-1 lines written.
struct Plain
{
    // The parent is passed through, so misses can fall back to it. SetLogLevel(2) turns on the
    // "INFO: Config File ... does not exist" lines, which the test of miss lines shows are not
    // written without it.
    explicit Plain(const std::string& file, ConfigFile* parent = nullptr)
        : cfg(file, parent, false, true, false)
    {
        cfg.SetLogLevel(2);
    }
    // A child built with a pointer to this member relies on the Plain that holds it outliving the
    // child.
    ConfigFile cfg;
};

// One file text and one lookup. found chooses between a hit, which must give value with no error
// counted, and a miss, which must give "<default>" with one error counted.
struct LineCase
{
    // Used both as the generated test name and by PrintTo, so each case needs a distinct name that
    // gtest accepts.
    const char* name;
    // Written verbatim. Cases built with the s suffix can hold a NUL byte, which a plain char
    // pointer would cut off.
    std::string file;
    std::string section;
    // Looked up byte for byte: blanks, tabs and case are part of the key.
    std::string key;
    bool found;
    std::string value;
};

// Test names carry the case; the default printer would dump its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty fixture: the cases come from the instantiation below.
class ConfigFileLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ConfigFileLines, ParseAsTheFormatSays)
{
    const LineCase& c = GetParam();
    // ASSERT stops the case when the write fails, so a t.cfg left by an earlier case is never
    // parsed.
    ASSERT_TRUE(WriteFile("t.cfg", c.file));
    ConfigFile cfg("t.cfg", false, true, false);
    const std::string got = ConfigValue(cfg, c.section, c.key);
    // In the found branch the error count stays 0 however odd the lines are, so parsing counts no
    // errors. In the miss branch the one error comes from the lookup itself.
    if (c.found) {
        EXPECT_EQ(got, c.value);
        EXPECT_EQ(cfg.NumErrors(), 0);
    } else {
        EXPECT_EQ(got, "<default>");
        EXPECT_EQ(cfg.NumErrors(), 1);
    }
}

using namespace std::string_literals;

// For example, "x = 1" is split at its first "=" into key "x " and value " 1", with nothing
// trimmed. "k=v\r\r\n" loses only the last carriage return, leaving "v\r". "[]" switches back to
// the empty section, where k is then found. In "LastDuplicateWins", section s is reopened and k=3
// replaces 1 and 2. The name generator reuses each case's name.
INSTANTIATE_TEST_SUITE_P(
    OddLines, ConfigFileLines,
    ::testing::Values(
        LineCase{"BlanksBelongToKey", "[a]\nx = 1\n", "a", "x ", true, " 1"},
        LineCase{"BlanksNotTrimmed", "[a]\nx = 1\n", "a", "x", false, ""},
        LineCase{"TabsKept", "[a]\n\tx\t=\t1\t\n", "a", "\tx\t", true, "\t1\t"},
        LineCase{"HashComment", "#k=v\n", "", "#k", false, ""},
        LineCase{"SemicolonComment", "[s]\n;k=v\n", "s", ";k", false, ""},
        LineCase{"BlankBeforeHashIsEntry", " #k=v\n", "", " #k", true, "v"},
        LineCase{"BlankBeforeBracketIsEntry", " [s]\n", "", " [s]", true, " [s]"},
        LineCase{"HeaderWithoutClose", "[a\nk=v\n", "a", "k", true, "v"},
        LineCase{"TextAfterHeaderIgnored", "[a]junk]\nk=v\n", "a", "k", true, "v"},
        LineCase{"EmptyHeaderIsEmptySection", "[x]\n[]\nk=v\n", "", "k", true, "v"},
        LineCase{"EntriesBeforeHeader", "k=v\n[s]\n", "", "k", true, "v"},
        LineCase{"NoEqualsKeyIsValue", "[s]\nnoequals\n", "s", "noequals", true, "noequals"},
        LineCase{"EmptyValue", "[s]\nk=\n", "s", "k", true, ""},
        LineCase{"EmptyKey", "[s]\n=v\n", "s", "", true, "v"},
        LineCase{"SplitAtFirstEquals", "[s]\nk=a=b==c\n", "s", "k", true, "a=b==c"},
        LineCase{"CaseKept", "[s]\nMusicvol=1\n", "s", "musicvol", false, ""},
        LineCase{"LastDuplicateWins", "[s]\nk=1\nk=2\n[t]\nk=9\n[s]\nk=3\n[t]\n", "s", "k", true,
                 "3"},
        LineCase{"CrLfLineEnds", "[s]\r\nk=v\r\n", "s", "k", true, "v"},
        LineCase{"OnlyOneCarriageReturnDropped", "[s]\nk=v\r\r\n", "s", "k", true, "v\r"},
        LineCase{"CarriageReturnAtEndWithoutLineFeedKept", "[s]\nk=v\r", "s", "k", true, "v\r"},
        LineCase{"LastLineWithoutLineEnd", "[s]\nlast=1", "s", "last", true, "1"},
        LineCase{"SlashInSectionName", "[a/b]\nk=v\n", "a/b", "k", true, "v"},
        LineCase{"NulInValueKept", "[s]\nk=a\0b\n"s, "s", "k", true, "a\0b"s},
        LineCase{"EmptyLinesSkipped", "\n\n[s]\n\n\nk=v\n\n", "s", "k", true, "v"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// An existing empty file lists no sections and, unlike a missing file, logs no not-found line.
TEST(ConfigFile, EmptyFileHasNoEntriesAndNoMissingLine)
{
    ASSERT_TRUE(WriteFile("empty.cfg", ""));
    ConfigFile cfg("empty.cfg", false, true, false);
    EXPECT_TRUE(cfg.GetSectionsThatStartWith("").empty());
    EXPECT_EQ(CountLogLines("FILE NOT FOUND!"), 0);
}

// Opening a missing file logs one not-found line but counts no error. Only the later query counts
// one.
TEST(ConfigFile, MissingFileIsEmptyAndCountsOnlyQueries)
{
    ConfigFile cfg("missing.cfg", false, true, false);
    EXPECT_EQ(CountLogLines("-1 FILE NOT FOUND! - missing.cfg"), 1);
    EXPECT_EQ(cfg.NumErrors(), 0);
    EXPECT_EQ(ConfigValue(cfg, "a", "b"), "<default>");
    EXPECT_EQ(cfg.NumErrors(), 1);
    // Reading never makes a file.
    EXPECT_FALSE(testsupport::FileExists("missing.cfg"));
}

// The fourth argument true lets a miss return the default. A number default comes back as text
// with six decimals, so 64 reads as "64.000000" and still converts back to 64.0. The two misses
// count 2.
TEST(ConfigFile, NumberDefaultIsFormattedAndCounted)
{
    ConfigFile cfg("missing.cfg", false, true, false);
    const MultiType v = cfg.Value("game", "musicvol", 64, true);
    EXPECT_EQ(static_cast<std::string>(v), "64.000000");
    EXPECT_EQ(static_cast<double>(v), 64.0);
    EXPECT_EQ(static_cast<std::string>(cfg.Value("game", "x", -0.5, true)), "-0.500000");
    EXPECT_EQ(cfg.NumErrors(), 2);
}

// With false, a hit still returns the stored text. A miss throws the C string "does not exist",
// for a text default and a number default alike. Each throw counts one error and writes one INFO
// line at level 2.
TEST(ConfigFile, ValueWithoutDefaultThrowsDoesNotExist)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=v\n"));
    Plain p("t.cfg");
    EXPECT_EQ(static_cast<std::string>(p.cfg.Value("s", "k", "x", false)), "v");
    try {
        p.cfg.Value("s", "nope", "x", false);
        FAIL() << "no exception";
    } catch (const char* what) {
        EXPECT_STREQ(what, "does not exist");
    }
    EXPECT_THROW(p.cfg.Value("s", "nope", 1.0, false), const char*);
    EXPECT_EQ(p.cfg.NumErrors(), 2);
    EXPECT_EQ(CountLogLines("INFO: Config File s/nope does not exist"), 2);
}

// The logged line holds "sec%s/k%d%n" as given, so section and key names are not treated as a
// format string.
TEST(ConfigFile, MissLineTakesNamesLiterally)
{
    Plain p("missing.cfg");
    ConfigValue(p.cfg, "sec%s", "k%d%n");
    EXPECT_EQ(CountLogLines(": INFO: Config File sec%s/k%d%n does not exist"), 1);
}

// At the default log level no INFO line is written. The text miss and the point miss are still
// both counted.
TEST(ConfigFile, MissLinesNeedLogLevelAboveOneButAlwaysCount)
{
    ConfigFile cfg("missing.cfg", false, true, false);
    ConfigValue(cfg, "s", "k");
    cfg.ValueAsPoint("s", "k", Point(1, 2));
    EXPECT_EQ(CountLogLines("INFO:"), 0);
    EXPECT_EQ(cfg.NumErrors(), 2);
}

// text is what follows "p=". Invalid rows must yield the default Point(7, 8), with one error and
// one log line.
struct PointCase
{
    const char* text;
    bool valid;
    int x;
    int y;
};

// Each side of the single comma is read as a leading integer, with trailing text ignored. " -3
// ,+4x" gives -3 and 4, and "a,b" gives 0,0 with no error. Out-of-range numbers are clamped:
// 99999999999 becomes 2147483647. No comma, or two commas as in "1,2,3", falls back.
TEST(ConfigFile, PointsNeedExactlyOneComma)
{
    const std::vector<PointCase> cases = {
        {"3,4", true, 3, 4},       {"3, 4", true, 3, 4},
        {" -3 ,+4x", true, -3, 4}, {",", true, 0, 0},
        {"a,b", true, 0, 0},       {"99999999999,-99999999999", true, 2147483647, -2147483647 - 1},
        {"3", false, 0, 0},        {"1,2,3", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const PointCase& c : cases) {
        ASSERT_TRUE(WriteFile("t.cfg", std::string("[s]\np=") + c.text + "\n"));
        // The count is taken before this case, so only the one line this case adds is compared.
        const int lines = CountLogLines("INFO: Config File s/p does not represent a Point");
        Plain p("t.cfg");
        const Point got = p.cfg.ValueAsPoint("s", "p", Point(7, 8));
        if (c.valid) {
            EXPECT_EQ(got, Point(c.x, c.y)) << c.text;
            EXPECT_EQ(p.cfg.NumErrors(), 0) << c.text;
        } else {
            EXPECT_EQ(got, Point(7, 8)) << c.text;
            EXPECT_EQ(p.cfg.NumErrors(), 1) << c.text;
            EXPECT_EQ(CountLogLines("INFO: Config File s/p does not represent a Point"), lines + 1)
                << c.text;
        }
    }
}

// Malformed and out-of-range text both give the default. Only a malformed text counts an error and
// logs a line.
enum class ColourRead {
    kUsed,       // three numbers in 0..255
    kMalformed,  // not three numbers: a miss, logged as one
    kOutOfRange, // three numbers, one past a byte: the default, with no miss logged
};

struct ColorCase
{
    const char* text;
    ColourRead read;
    // Compared only in kUsed rows. Every other row must return the fallback.
    Color expected;
};

// "1,2,3,4" uses the first three numbers and sets alpha to 255. Signs and blanks around a number
// are accepted. Unlike a point, each part must be a whole number: "12abc" and "1.5" are malformed.
// "256,0,0" parses but lies outside a byte, so the fallback is returned silently.
TEST(ConfigFile, AColourIsThreeNumbersEachInOneByte)
{
    const std::vector<ColorCase> cases = {
        {"255,0,0", ColourRead::kUsed, Color(255, 0, 0, 255)},
        {"1,2,3,4", ColourRead::kUsed, Color(1, 2, 3, 255)},
        {" +7 , -0 ,\t9 ", ColourRead::kUsed, Color(7, 0, 9, 255)},
        // Once taken modulo 256: 300 read as 44, -1 as 255.
        {"256,0,0", ColourRead::kOutOfRange, Color()},
        {"-1,-1,-1", ColourRead::kOutOfRange, Color()},
        {"300, 10, 20", ColourRead::kOutOfRange, Color()},
        {"0,0,99999999999", ColourRead::kOutOfRange, Color()},
        {"1,2", ColourRead::kMalformed, Color()},
        {"red", ColourRead::kMalformed, Color()},
        // Three parts, not three numbers: once read as black.
        {"zz,yy,xx", ColourRead::kMalformed, Color()},
        {"1,2,", ColourRead::kMalformed, Color()},
        {",,", ColourRead::kMalformed, Color()},
        {"1,x,3", ColourRead::kMalformed, Color()},
        {"12abc,0,0", ColourRead::kMalformed, Color()},
        {"1.5,2,3", ColourRead::kMalformed, Color()},
        {"- 1,2,3", ColourRead::kMalformed, Color()},
    };
    for (const ColorCase& c : cases) {
        ASSERT_TRUE(WriteFile("t.cfg", std::string("[s]\nc=") + c.text + "\n"));
        const int lines = CountLogLines("INFO: Config File s/c does not represent a Color");
        Plain p("t.cfg");
        // It differs from every expected colour, so a returned fallback cannot pass for a parsed
        // value.
        const Color fallback(9, 9, 9, 9);
        const Color got = p.cfg.ValueAsColor("s", "c", fallback);
        const bool malformed = c.read == ColourRead::kMalformed;
        EXPECT_EQ(got, c.read == ColourRead::kUsed ? c.expected : fallback) << c.text;
        EXPECT_EQ(p.cfg.NumErrors(), malformed ? 1 : 0) << c.text;
        EXPECT_EQ(CountLogLines("INFO: Config File s/c does not represent a Color"),
                  lines + (malformed ? 1 : 0))
            << c.text;
    }
}

// A hit is parsed as two numbers. A missing key and a text without a comma both give 0,0, whatever
// default is passed, and each counts one error.
TEST(ConfigFile, DimensionIgnoresItsDefault)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[s]\nd=40,15\nbad=4\n"));
    Plain p("t.cfg");
    EXPECT_EQ(p.cfg.ValueAsDimension("s", "d", Dimension(1, 1)), Dimension(40, 15));
    EXPECT_EQ(p.cfg.ValueAsDimension("s", "none", Dimension(40, 15)), Dimension(0, 0));
    EXPECT_EQ(p.cfg.ValueAsDimension("s", "bad", Dimension(40, 15)), Dimension(0, 0));
    EXPECT_EQ(p.cfg.NumErrors(), 2);
}

TEST(ConfigFile, MissesFallBackAlongTheParentChain)
{
    ASSERT_TRUE(WriteFile("grand.cfg", "[s]\ndeep=grand\ncol=1,2,3\np=5,6\n"));
    ASSERT_TRUE(WriteFile("parent.cfg", "[s]\nmid=parent\nbadp=1\n"));
    ASSERT_TRUE(WriteFile("child.cfg", "[s]\nown=child\nbadp=2,2,2\n"));
    Plain grand("grand.cfg");
    // Each child holds a pointer to its parent's cfg. Declaring them grand, parent, child makes
    // them destroyed in reverse, so no parent dies first.
    Plain parent("parent.cfg", &grand.cfg);
    Plain child("child.cfg", &parent.cfg);

    EXPECT_EQ(ConfigValue(child.cfg, "s", "own"), "child");
    EXPECT_EQ(parent.cfg.NumErrors(), 0) << "a hit never asks the parent";
    EXPECT_EQ(ConfigValue(child.cfg, "s", "mid"), "parent");
    EXPECT_EQ(ConfigValue(child.cfg, "s", "deep"), "grand");
    EXPECT_EQ(static_cast<double>(child.cfg.Value("s", "none", 3, true)), 3.0);
    EXPECT_EQ(child.cfg.ValueAsColor("s", "col", Color()), Color(1, 2, 3, 255));
    // Unreadable here, missing in the parent, found in the grandparent.
    EXPECT_EQ(child.cfg.ValueAsPoint("s", "p", Point()), Point(5, 6));
    // Unreadable in child and parent alike: the default.
    EXPECT_EQ(child.cfg.ValueAsPoint("s", "badp", Point(-1, -1)), Point(-1, -1));

    // Each object counts its own misses. The child misses mid, deep, none, col and p, and cannot
    // read badp: 6. The parent finds only mid and misses the other five. The grandparent misses
    // only none and badp: 2.
    EXPECT_EQ(child.cfg.NumErrors(), 6);
    EXPECT_EQ(parent.cfg.NumErrors(), 5);
    EXPECT_EQ(grand.cfg.NumErrors(), 2);
    // Without useDefault the parent is not asked.
    EXPECT_THROW(child.cfg.Value("s", "mid", "", false), const char*);
}

// A value of "0", an empty value and an absent key all name no file and give an empty string. An
// inherited key is found through the parent.
TEST(ConfigFile, FileKeyNamesNoFileWhenAbsentZeroOrEmpty)
{
    ASSERT_TRUE(WriteFile("parent.cfg", "[s]\ninherited=images/b.png\n"));
    ASSERT_TRUE(WriteFile("child.cfg", "[s]\nnamed=images/a.png\nzero=0\nempty=\n"));
    Plain parent("parent.cfg");
    Plain child("child.cfg", &parent.cfg);
    const std::map<std::string, std::string> cases = {
        {"named", "images/a.png"},
        {"inherited", "images/b.png"},
        {"zero", ""},
        {"empty", ""},
        {"absent", ""},
    };
    for (const auto& [key, file] : cases) {
        EXPECT_EQ(child.cfg.FileValue("s", key), file) << key;
    }
}

// GetKeysInSection matches the whole section name only, so "lev" gives nothing, and section "a/b"
// is listed under "a" as key "b/k". GetSectionsThatStartWith gives one entry per key, sorted by
// bytes. So level1 appears three times, "levelX" sorts after "level2", the prefix "level1/b" still
// matches level1, and the seven keys give seven entries.
TEST(ConfigFile, ListsKeysAndSectionsInByteOrder)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[level2]\nz=1\n[level1]\nb=1\na=1\nc=1\n[levelX]\nq=1\n"
                                   "[level]\nk=1\n[a/b]\nk=v\n"));
    Plain p("t.cfg");
    EXPECT_EQ(p.cfg.GetKeysInSection("level1"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(p.cfg.GetKeysInSection("level3").empty());
    EXPECT_TRUE(p.cfg.GetKeysInSection("lev").empty());
    EXPECT_EQ(p.cfg.GetKeysInSection("a"), (std::vector<std::string>{"b/k"}));
    EXPECT_EQ(
        p.cfg.GetSectionsThatStartWith("level"),
        (std::vector<std::string>{"level", "level1", "level1", "level1", "level2", "levelX"}));
    EXPECT_EQ(p.cfg.GetSectionsThatStartWith("level1/b"), (std::vector<std::string>{"level1"}));
    EXPECT_EQ(p.cfg.GetSectionsThatStartWith("").size(), 7u);
    EXPECT_EQ(p.cfg.NumErrors(), 0);
}

// Every typed Write, a key delete and a section delete go through one Flush. After it the object
// reports no pending change.
TEST(ConfigFile, FlushWritesTheFileByteForByte)
{
    ASSERT_TRUE(WriteFile("t.cfg", ReadFile(testsupport::FixturePath("config/flush-in.cfg"))));
    {
        ConfigFile cfg("t.cfg", false, true, false);
        cfg.Write("new", "int", 42);
        cfg.Write("new", "float", 2.5f);
        cfg.Write("new", "point", Point(-3, 4));
        cfg.Write("new", "size", Dimension(640, 480));
        cfg.Write("new", "colour", Color(1, 2, 3, 4));
        cfg.Write("video", "depth", "16");
        cfg.DeleteKey("video", "gone");
        cfg.DeleteSection("dropped");
        cfg.Flush();
        EXPECT_FALSE(cfg.IsChanged());
    }
    EXPECT_EQ(ReadFile("t.cfg"), ReadFile(testsupport::FixturePath("config/flush-out.cfg")));
}

// Each written line ends in "\r\n", keys are sorted, and each named section starts with an empty
// line and its header.
TEST(ConfigFile, FlushLayoutCases)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        // Entries of the empty section alone: no header, no empty line.
        {"b=2\na=1\n", "a=1\r\nb=2\r\n"},
        // The empty section first, then the others.
        {"[x]\nk=v\n[]\ne=1\n", "e=1\r\n\r\n[x]\r\nk=v\r\n"},
        // A section sorting before "/" puts the empty section under an empty header.
        {"[!]\nk=v\n[]\ne=1\n", "\r\n[!]\r\nk=v\r\n\r\n[]\r\ne=1\r\n"},
        // A section name with "/" comes back cut at it.
        {"[a/b]\nk=v\n", "\r\n[a]\r\nb/k=v\r\n"},
        {"[a]\nline without equals\n", "\r\n[a]\r\nline without equals=line without equals\r\n"},
        // Cut at a later "/" where the first would put "=" or "[" at the start of the key.
        {"[a/=2]\nk=v\n[a/[b]\nk=w\n", "\r\n[a/=2]\r\nk=v\r\n\r\n[a/[b]\r\nk=w\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile("t.cfg", c.in));
        std::map<std::string, std::string> before;
        {
            ConfigFile cfg("t.cfg", false, true, false);
            before = ConfigEntries(cfg);
            // Writing and then deleting an existing key leaves the entries as read but marks the
            // object changed, so its destructor writes the file.
            cfg.Write("zz", "k", "v");
            cfg.DeleteKey("zz", "k");
        }
        EXPECT_EQ(ReadFile("t.cfg"), c.out) << c.in;
        // What was written reads back the same.
        ConfigFile again("t.cfg", false, true, false);
        // The entries read back equal those taken before the write, so the layout changes nothing
        // that is parsed.
        EXPECT_EQ(ConfigEntries(again), before) << c.in;
    }
}

// With nothing changed, Flush leaves comments, duplicate keys and "\n" line ends as they were.
TEST(ConfigFile, FlushOfUnchangedObjectLeavesTheFile)
{
    const std::string original = "# comment\n\n[s]\nk=v\nk=w\n; more\n";
    ASSERT_TRUE(WriteFile("t.cfg", original));
    {
        ConfigFile cfg("t.cfg", false, true, false);
        ConfigValue(cfg, "s", "k");
        cfg.Flush();
    }
    EXPECT_EQ(ReadFile("t.cfg"), original);
}

// A missing file gives nothing to delete from, so no change is marked.
TEST(ConfigFile, ChangedFlagFollowsWritesAndDeletes)
{
    ConfigFile none("missing.cfg", false, true, false);
    none.DeleteSection("s");
    EXPECT_FALSE(none.IsChanged()) << "nothing to delete from";
    none.DeleteKey("s", "k");
    EXPECT_FALSE(none.IsChanged()) << "a key that is not there changes nothing";

    ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=v\n[t]\nk=v\n"));
    ConfigFile cfg("t.cfg", false, true, false);
    EXPECT_FALSE(cfg.IsChanged());
    // On a loaded file, deleting a section marks a change even when that section is absent.
    cfg.DeleteSection("other");
    EXPECT_TRUE(cfg.IsChanged());
    cfg.DeleteSection("s");
    EXPECT_EQ(cfg.GetSectionsThatStartWith(""), std::vector<std::string>{"t"});

    // Only a key that is there makes a file to write.
    ASSERT_TRUE(WriteFile("u.cfg", "[s]\nk=v\n[t]\nk=v\n"));
    ConfigFile keys("u.cfg", false, true, false);
    keys.DeleteKey("s", "missing");
    keys.DeleteKey("missing", "k");
    EXPECT_FALSE(keys.IsChanged());
    keys.DeleteKey("t", "k");
    EXPECT_TRUE(keys.IsChanged());
    EXPECT_TRUE(keys.Flush());
    // Deleting t's only key drops the section from the written file.
    EXPECT_EQ(ReadFile("u.cfg"), "\r\n[s]\r\nk=v\r\n");

    // Only a value the file does not hold yet makes a file to write.
    ASSERT_TRUE(WriteFile("w.cfg", "[s]\nk=v\nn=3\n"));
    ConfigFile values("w.cfg", false, true, false);
    values.Write("s", "k", "v");
    values.Write("s", "n", 3);
    // A write is a change only when the stored text differs: 3 is stored as "3", which matches.
    EXPECT_FALSE(values.IsChanged()) << "the values the file holds";
    values.Write("s", "other", "v");
    EXPECT_TRUE(values.IsChanged()) << "a key the file does not hold";
    EXPECT_TRUE(values.Flush());
    values.Write("s", "n", 4);
    EXPECT_TRUE(values.IsChanged()) << "a value the file does not hold";
    EXPECT_TRUE(values.Flush());
    EXPECT_EQ(ReadFile("w.cfg"), "\r\n[s]\r\nk=v\r\nn=4\r\nother=v\r\n");
}

// The folder at the temporary name makes the write fail. The old file keeps its bytes, the change
// stays pending, and one not-written line is logged. Once the folder is removed, the next Flush
// writes the file and leaves no temporary file behind.
TEST(ConfigFile, FailedFlushKeepsOldFileAndChange)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=old\n"));
    // A folder where the temporary file would go: the write fails, whoever runs the test.
    ASSERT_EQ(mkdir("t.cfg.tmp", 0755), 0);
    ConfigFile cfg("t.cfg", false, true, false);
    cfg.Write("s", "k", "new");
    cfg.Flush();
    EXPECT_TRUE(cfg.IsChanged());
    EXPECT_EQ(ReadFile("t.cfg"), "[s]\nk=old\n");
    EXPECT_EQ(CountLogLines("-1 FILE NOT WRITTEN! - t.cfg"), 1);

    ASSERT_EQ(rmdir("t.cfg.tmp"), 0);
    cfg.Flush();
    EXPECT_FALSE(cfg.IsChanged());
    EXPECT_EQ(ReadFile("t.cfg"), "\r\n[s]\r\nk=new\r\n");
    EXPECT_FALSE(testsupport::FileExists("t.cfg.tmp"));
}

// With a folder at the target name, the flush fails, the folder stays, no temporary file is left,
// and the change stays pending.
TEST(ConfigFile, FlushOverAFolderFailsWithoutLosingIt)
{
    ASSERT_EQ(mkdir("dir.cfg", 0755), 0);
    ConfigFile cfg("dir.cfg", false, true, false);
    cfg.Write("s", "k", "v");
    cfg.Flush();
    EXPECT_TRUE(cfg.IsChanged());
    struct stat st;
    ASSERT_EQ(stat("dir.cfg", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(testsupport::FileExists("dir.cfg.tmp"));
    // Not written again by the destructor either.
}

// The hook records each sync and what was on disk at that moment. The expected list shows that
// each write syncs the temporary file while it alone stands, renames it, then syncs the folder.
// This happens twice: once for the copy ending in "cfge", then again for the change.
TEST(ConfigFile, WritesSyncTheFileBeforeItsRenameAndTheFolderAfter)
{
    ASSERT_TRUE(WriteFile("x.cfg", "[s]\nk=plain\n"));
    const std::string here = std::filesystem::canonical(".").string();
    std::vector<std::string> synced;
    testsupport::OnSync([&](const std::string& path, bool folder) {
        // What each sync finds on disk: the temporary file, or the renamed copy.
        synced.push_back(std::string(folder ? "folder" : path.substr(here.size() + 1)) +
                         (testsupport::FileExists("x.cfge.tmp") ? " tmp" : "") +
                         (testsupport::FileExists("x.cfge") ? " copy" : ""));
    });
    // The copy made from the plain file, then a change written.
    ConfigFile cfg("x.cfg", false, false, false);
    cfg.Write("s", "k", "new");
    EXPECT_TRUE(cfg.Flush());
    // Clears the hook so no later sync calls a lambda that refers to this test's local vector.
    testsupport::OnSync(nullptr);
    EXPECT_EQ(synced, (std::vector<std::string>{"x.cfge.tmp tmp", "folder copy",
                                                "x.cfge.tmp tmp copy", "folder copy"}));
}

// The destructor writes the change, and the replaced file keeps mode 0600.
TEST(ConfigFile, FlushKeepsThePermissionsOfTheOldFile)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=v\n"));
    ASSERT_EQ(chmod("t.cfg", 0600), 0);
    {
        ConfigFile cfg("t.cfg", false, true, false);
        cfg.Write("s", "k", "w");
    }
    struct stat st;
    ASSERT_EQ(stat("t.cfg", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct WriteCase
{
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

// A line feed or carriage return anywhere, "=" in a key, a key starting with "#", ";" or "[", and
// "]" in a section are each refused. The refusal logs one line and marks no change. The later
// write of "ok" shows the object still accepts other writes, and the file holds only k=old and
// ok=1.
TEST(ConfigFile, WritesThatWouldInjectLinesAreRefused)
{
    const std::vector<WriteCase> refused = {
        {"LineFeedInValue", "s", "k", "v\n[evil]"}, {"CarriageReturnInValue", "s", "k", "v\rw"},
        {"LineFeedInKey", "s", "k\nx", "v"},        {"LineFeedInSection", "s\n", "k", "v"},
        {"EqualsInKey", "s", "a=b", "v"},           {"HashKey", "s", "#k", "v"},
        {"SemicolonKey", "s", ";k", "v"},           {"BracketKey", "s", "[k]", "v"},
        {"BracketInSection", "a]b", "k", "v"},
    };
    for (const WriteCase& c : refused) {
        ASSERT_TRUE(WriteFile("t.cfg", "[s]\nk=old\n"));
        const int refusals = CountLogLines("-1 WRITE REFUSED");
        {
            Plain p("t.cfg");
            p.cfg.Write(c.section, c.key, c.value);
            EXPECT_FALSE(p.cfg.IsChanged()) << c.name;
            EXPECT_EQ(CountLogLines("-1 WRITE REFUSED"), refusals + 1) << c.name;
            p.cfg.Write("s", "ok", 1);
        }
        ConfigFile back("t.cfg", false, true, false);
        EXPECT_EQ(ConfigEntries(back),
                  (std::map<std::string, std::string>{{"s/k", "old"}, {"s/ok", "1"}}))
            << c.name;
    }
    // Only the first byte of a key can start a comment or a header.
    Plain p("t.cfg");
    // Only the first byte of a key is checked, and values may hold "=", ";", "#" and "[".
    p.cfg.Write("s", " [k", "v=w;#");
    p.cfg.Write("s", "k#;[", "[x]");
    EXPECT_EQ(ConfigValue(p.cfg, "s", " [k"), "v=w;#");
    EXPECT_EQ(ConfigValue(p.cfg, "s", "k#;["), "[x]");
}

// Loading logs one line for the sound file that does not exist. Absent and empty file keys make
// each factory return null. Only the two absent "none" keys count errors. NewFont then misses its
// font, size and style keys, adding three more for 5.
TEST(ConfigFile, FactoriesWithoutAFileNameGiveNull)
{
    ASSERT_TRUE(WriteFile("t.cfg", "[img]\nempty=\n[sounds]\nDELAY_CLICK=missing.wav\n"));
    ConfigFile cfg("t.cfg", false, true, false);
    EXPECT_EQ(CountLogLines("-1 Missing Sound file missing.wav"), 1);
    EXPECT_EQ(cfg.NewImage("img", "none", false, 1, 1), nullptr);
    EXPECT_EQ(cfg.NewImage("img", "empty", true, 4, 2), nullptr);
    EXPECT_EQ(cfg.NewImageResource("img", "none"), nullptr);
    EXPECT_EQ(cfg.NewImageResource("img", "empty"), nullptr);
    EXPECT_EQ(cfg.NumErrors(), 2);
    // Size and style are read, and counted, before the missing font file is noticed.
    EXPECT_EQ(cfg.NewFont("img", "font", "fontsize", "fontstyle"), nullptr);
    EXPECT_EQ(cfg.NumErrors(), 5);
}

} // namespace
