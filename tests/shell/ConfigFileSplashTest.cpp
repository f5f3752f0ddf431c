/*
 * Checks that ConfigFileSplash reads the splash description. An empty [background] gives defaults
 * for seven background keys and four keys for each of the three cursors, each miss counted as an
 * error. Values read as numbers are truncated toward zero, and flags are set by any nonzero value.
 * The fade and the loop delays are held to 0 to 5000 ms, with one log line per value out of range.
 * The arrow, hand and wait cursors are each read from their own section.
 */
#include "framework/shell/ConfigFileSplash.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::CountLogLines;
using testsupport::WriteFile;

TEST(ConfigFileSplash, EmptyFileGivesEveryDefaultAndLogsEachMissWithTheClassName)
{
    ASSERT_TRUE(WriteFile("splash.cfg", "[background]\n"));
    ConfigFileSplash splash("splash.cfg");
    EXPECT_EQ(splash._bgImg, "0");
    EXPECT_EQ(splash._fadeTime, 0);
    EXPECT_FALSE(splash._noMenu);
    EXPECT_EQ(splash._music, "0");
    EXPECT_EQ(splash._defaultFont, "fonts/arial.ttf");
    EXPECT_FALSE(splash._cursorsUsePerPixelAlpha);
    EXPECT_EQ(splash._cursorShadow, Point(4, 4));
    // Holding the image by reference lets the loop check the splash object's own string.
    struct Cursor
    {
        const char* name;
        const std::string& img;
        int frames;
        Point hotspot;
        int loopDelay;
    };
    const std::vector<Cursor> cursors = {
        {"arrow", splash._arrowImg, splash._arrowFrames, splash._arrowHotspot,
         splash._arrowLoopDelay},
        {"hand", splash._handImg, splash._handFrames, splash._handHotspot, splash._handLoopDelay},
        {"wait", splash._waitImg, splash._waitFrames, splash._waitHotspot, splash._waitLoopDelay},
    };
    for (const Cursor& c : cursors) {
        EXPECT_EQ(c.img, "0") << c.name;
        EXPECT_EQ(c.frames, 0) << c.name;
        EXPECT_EQ(c.hotspot, Point(0, 0)) << c.name;
        // The loop delay defaults to 32, the only cursor default that is not zero.
        EXPECT_EQ(c.loopDelay, 32) << c.name;
    }
    // Seven background keys and four per cursor.
    EXPECT_EQ(splash.NumErrors(), 7 + 3 * 4);
    // After SetLogLevel(2), asking Value for an absent key writes one line naming the class,
    // section and key.
    splash.SetLogLevel(2);
    splash.Value("background", "nothere", 0, true);
    EXPECT_EQ(CountLogLines("ConfigFileSplash background/nothere does not exist"), 1);
}

TEST(ConfigFileSplash, ValuesAreReadAsNumbersTruncatedAndFlagsSetByAnythingButZero)
{
    struct Case
    {
        const char* value;
        bool flag;
        int number;
    };
    // The flag follows the number before truncation: "0.5" sets it while frames truncates to 0,
    // "-1.9" truncates to -1, and "abc" reads as 0 for both.
    const std::vector<Case> cases = {
        {"0", false, 0}, {"2", true, 2}, {"0.5", true, 0}, {"-1.9", true, -1}, {"abc", false, 0},
    };
    // Plain files only: a scrambled twin from the first read would be read in place of the next.
    ConfigFile::TurnEncryption(false);
    for (const Case& c : cases) {
        const std::string v = c.value;
        ASSERT_TRUE(WriteFile("splash.cfg", "[background]\nnomenu=" + v +
                                                "\ncursorsuseperpixelalpha=" + v +
                                                "\n[handcursor]\nframes=" + v + "\n"));
        ConfigFileSplash splash("splash.cfg");
        EXPECT_EQ(splash._noMenu, c.flag) << v;
        EXPECT_EQ(splash._cursorsUsePerPixelAlpha, c.flag) << v;
        EXPECT_EQ(splash._handFrames, c.number) << v;
    }
}

// The fade and the cursors' loop delays are held to 0..5 s, each value out of range logged
// once: a fade of 2147483647 ms left the window black with no word.
TEST(ConfigFileSplash, TimesAreHeldToFiveSecondsAndLoggedWhenOutOfRange)
{
    struct Case
    {
        const char* value;
        int ms;
        bool logged;
    };
    // "5001" clamps to 5000 and "-1" to 0, both logged; "0.5" truncates to 0, which is in range,
    // so nothing is logged.
    const std::vector<Case> cases = {
        {"600", 600, false},        {"0", 0, false}, {"5000", 5000, false},    {"5001", 5000, true},
        {"2147483647", 5000, true}, {"-1", 0, true}, {"-2147483648", 0, true}, {"0.5", 0, false},
    };
    ConfigFile::TurnEncryption(false);
    for (const Case& c : cases) {
        const std::string v = c.value;
        SCOPED_TRACE(v);
        ASSERT_TRUE(WriteFile("splash.cfg", "[background]\nfadetime=" + v +
                                                "\n[arrowcursor]\nloopdelay=" + v +
                                                "\n[handcursor]\nloopdelay=" + v +
                                                "\n[waitcursor]\nloopdelay=" + v + "\n"));
        // For example "background fadetime=5001 ms out of range, using 5000".
        const std::string tail = "=" + v + " ms out of range, using " + std::to_string(c.ms);
        const std::vector<std::string> lines = {
            "background fadetime" + tail, "arrowcursor loopdelay" + tail,
            "handcursor loopdelay" + tail, "waitcursor loopdelay" + tail};
        // The log builds up over the run, so each line is counted before the read and only the
        // difference is checked.
        std::vector<int> before;
        for (const std::string& line : lines) {
            before.push_back(CountLogLines(line));
        }
        ConfigFileSplash splash("splash.cfg");
        EXPECT_EQ(splash._fadeTime, c.ms);
        EXPECT_EQ(splash._arrowLoopDelay, c.ms);
        EXPECT_EQ(splash._handLoopDelay, c.ms);
        EXPECT_EQ(splash._waitLoopDelay, c.ms);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(CountLogLines(lines[i]) - before[i], c.logged ? 1 : 0) << lines[i];
        }
    }
}

TEST(ConfigFileSplash, ReadsTheCursorSectionsApart)
{
    // Each cursor section leaves out a different key, so a default taken from the wrong section
    // shows.
    ASSERT_TRUE(WriteFile("splash.cfg", "[background]\nfadetime=600\nmusic=audio/M.ogg\n"
                                        "defaultfont=fonts/x.ttf\ncursorshadow=3,2\n"
                                        "[arrowcursor]\nimg=a.png\nframes=1\nhotspot=1,2\n"
                                        "[handcursor]\nimg=h.png\nhotspot=9,3\nloopdelay=5\n"
                                        "[waitcursor]\nimg=w.png\nframes=8\nhotspot=16,16\n"
                                        "loopdelay=0\n"));
    ConfigFileSplash splash("splash.cfg");
    EXPECT_EQ(splash._fadeTime, 600);
    EXPECT_EQ(splash._music, "audio/M.ogg");
    EXPECT_EQ(splash._defaultFont, "fonts/x.ttf");
    EXPECT_EQ(splash._cursorShadow, Point(3, 2));
    EXPECT_EQ(splash._arrowImg, "a.png");
    EXPECT_EQ(splash._arrowFrames, 1);
    EXPECT_EQ(splash._arrowHotspot, Point(1, 2));
    // The arrow section gives no loopdelay, so it keeps the default 32.
    EXPECT_EQ(splash._arrowLoopDelay, 32);
    EXPECT_EQ(splash._handImg, "h.png");
    EXPECT_EQ(splash._handFrames, 0);
    EXPECT_EQ(splash._handHotspot, Point(9, 3));
    EXPECT_EQ(splash._handLoopDelay, 5);
    EXPECT_EQ(splash._waitImg, "w.png");
    EXPECT_EQ(splash._waitFrames, 8);
    EXPECT_EQ(splash._waitHotspot, Point(16, 16));
    // 0 ms is in range and kept, not replaced by the default.
    EXPECT_EQ(splash._waitLoopDelay, 0);
}

} // namespace
