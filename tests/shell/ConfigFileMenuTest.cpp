/*
 * Tests that ConfigFileMenu reads a menu config file into public fields: the background, the
 * welcome label, the five fixed buttons, the start buttons and the animations. Keys the file lacks
 * are taken from a parent ConfigFile, and keys missing from both fall back to built-in defaults.
 * Each test writes its text through the fixture's Read helper and checks the fields of the menu
 * that comes back. Bounded values are checked by counting a log line before and after the read, so
 * only the line from that read counts. The last test switches encryption on and checks that
 * SetPromo writes straight to the scrambled file.
 */
#include "framework/shell/ConfigFileMenu.h"

#include "SDL_ttf.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/MenuAnimInfo.h"
#include "framework/shell/MenuButtonInfo.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CountLogLines;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Images are made at once, so a screen format must exist; "images/sheet.png" is a sheet of
// 400 x 100.
class ConfigFileMenuTest : public ::testing::Test
{
protected:
    // ASSERT here stops the test if the sheet cannot be copied or SDL_ttf fails to start; TTF_Init
    // returns 0 on success, and the welcome font in a later test needs it running.
    void SetUp() override
    {
        ASSERT_TRUE(mediatest::CopyImageFixture("sheet4x2.png", "images/sheet.png"));
        ASSERT_EQ(TTF_Init(), 0);
    }
    // Pairs each TTF_Init from SetUp with one TTF_Quit, so every test starts SDL_ttf afresh.
    void TearDown() override { TTF_Quit(); }

    // EXPECT rather than ASSERT because the helper returns a value; a failed write is recorded,
    // but a menu is still built from whatever file is there.
    std::unique_ptr<ConfigFileMenu> Read(const std::string& text, ConfigFile* parent = nullptr)
    {
        EXPECT_TRUE(WriteFile("menu.cfg", text));
        // A scrambled twin from an earlier read would be read instead of the new text.
        std::remove("menu.cfge");
        // Each loop case in the tests declares its own pointer, so the previous menu is destroyed
        // at the end of its iteration, before the next file is written.
        return std::make_unique<ConfigFileMenu>("menu.cfg", parent, false);
    }

    // Members are built in the fixture's constructor, before SetUp, so the 800 x 600 format exists
    // for every Read.
    mediatest::ScreenFormat _screen{800, 600};
};

// The file holds only an empty background section, and the parent holds none of the menu's
// sections, so every checked value comes from the defaults.
TEST_F(ConfigFileMenuTest, EmptyFileAndParentGiveTheDefaults)
{
    ASSERT_TRUE(WriteFile("theme.cfg", "[other]\nx=1\n"));
    ConfigFile theme("theme.cfg", false, true, false);
    auto menu = Read("[background]\n", &theme);
    EXPECT_EQ(menu->_bgImage, nullptr);
    EXPECT_EQ(menu->_welcomeFont, nullptr);
    EXPECT_EQ(menu->_fadeTime, 0);
    // Unset text keys default to the string "0", not to an empty string.
    EXPECT_EQ(menu->_music, "0");
    EXPECT_EQ(menu->_volumeSound, "0");
    EXPECT_EQ(menu->_dropShadowDefault, Point(7, 7));
    EXPECT_EQ(menu->_welcomeColor, Color(0, 0, 0, 255));
    EXPECT_EQ(menu->_updateAvailable, "Update Available!");
    EXPECT_EQ(menu->_newerVersion, "A newer version of the game is available.");
    EXPECT_EQ(menu->_downloadNow, "Would you like to download it now?");
    EXPECT_EQ(menu->_news, "Special News!");
    EXPECT_EQ(menu->_clickYes, "Click Yes to check it out now!");
    EXPECT_TRUE(menu->_startButtons.empty());
    EXPECT_TRUE(menu->_animations.empty());
    EXPECT_EQ(menu->_promoLink, "0");

    // Pairs each fixed button with the pri and alpha it should have when nothing sets them.
    struct Fixed
    {
        const char* name;
        const MenuButtonInfo* info;
        int pri;
        int alpha;
    };
    // The update button shows by default; the other four are invisible unless told.
    const std::vector<Fixed> fixed = {
        {"update", menu->_updateButton, 1, 255}, {"player", menu->_playerButton, 0, 0},
        {"options", menu->_optionsButton, 0, 0}, {"rules", menu->_rulesButton, 0, 0},
        {"quit", menu->_quitButton, 0, 0},
    };
    for (const Fixed& f : fixed) {
        ASSERT_NE(f.info, nullptr) << f.name;
        EXPECT_EQ(f.info->_image, nullptr) << f.name;
        EXPECT_EQ(f.info->_pos, Point(0, 0)) << f.name;
        EXPECT_EQ(f.info->_shadow, Point(0, 0)) << f.name;
        EXPECT_EQ(f.info->_pri, f.pri) << f.name;
        EXPECT_EQ(f.info->_alpha, f.alpha) << f.name;
    }
    // At log level 2, asking for an absent key writes a "does not exist" line; exactly one must be
    // found.
    menu->SetLogLevel(2);
    menu->Value("welcome", "nothere", 0, true);
    EXPECT_EQ(CountLogLines("ConfigFileMenu welcome/nothere does not exist"), 1);
}

// Both a single key (fadetime) and a key in a whole section the file lacks (quitbutton alpha) come
// from the parent, while music, which the file sets, stays the file's own.
TEST_F(ConfigFileMenuTest, TheParentAnswersWhatTheFileMisses)
{
    ASSERT_TRUE(WriteFile("theme.cfg", "[background]\nfadetime=250\n[quitbutton]\nalpha=200\n"));
    ConfigFile theme("theme.cfg", false, true, false);
    auto menu = Read("[background]\nmusic=m.ogg\n", &theme);
    EXPECT_EQ(menu->_fadeTime, 250);
    EXPECT_EQ(menu->_music, "m.ogg");
    EXPECT_EQ(menu->_quitButton->_alpha, 200);
}

TEST_F(ConfigFileMenuTest, ReadsTheWelcomeLabelAndTheFixedButtons)
{
    auto menu = Read("[background]\nimg=images/sheet.png\nfadetime=500\n"
                     "[welcome]\npos=10,20\nwidth=400\njustify=1\ncol=250,238,210\n"
                     "shadowcol=20,10,5\nshadow=2,2\nfont=" +
                     mediatest::SansFont() +
                     "\nfontsize=22\npri=3\n"
                     "[quitbutton]\nimg=images/sheet.png\npos=5,6\nshadow=1,1\npri=2\n"
                     "alpha=255\n");
    ASSERT_NE(menu->_bgImage, nullptr);
    EXPECT_EQ(menu->_bgImage->GetW(), 400);
    EXPECT_EQ(menu->_fadeTime, 500);
    EXPECT_EQ(menu->_welcomePos, Point(10, 20));
    EXPECT_EQ(menu->_welcomeWidth, 400);
    EXPECT_EQ(menu->_welcomeJustify, 1);
    // Only three components are given, and alpha comes out as 255.
    EXPECT_EQ(menu->_welcomeColor, Color(250, 238, 210, 255));
    EXPECT_EQ(menu->_welcomeShadowColor, Color(20, 10, 5, 255));
    EXPECT_EQ(menu->_welcomeShadow, Point(2, 2));
    EXPECT_EQ(menu->_welcomePri, 3);
    ASSERT_NE(menu->_welcomeFont, nullptr);
    EXPECT_NE(menu->_welcomeFont->GetRawFont(), nullptr);
    // A button sheet holds its four looks side by side.
    ASSERT_NE(menu->_quitButton->_image, nullptr);
    // The 400-wide sheet split into four looks gives 400 / 4 = 100 per look; the background keeps
    // the full 400.
    EXPECT_EQ(menu->_quitButton->_image->GetW(), 100);
    EXPECT_EQ(menu->_quitButton->_pos, Point(5, 6));
    EXPECT_EQ(menu->_quitButton->_shadow, Point(1, 1));
    EXPECT_EQ(menu->_quitButton->_pri, 2);
    EXPECT_EQ(menu->_quitButton->_alpha, 255);
}

// With count 12, only sections 1 to 10 are read, and section 2's empty img drops it: nine records,
// 1 and 3 to 10. With count 3, sections 1 to 3 give only 1 and 3, and section 4 is not read to
// fill the gap. "4.9" is taken as 4, giving 1, 3 and 4. The count field keeps the capped count,
// not the number of records.
TEST_F(ConfigFileMenuTest, StartButtonsAreCappedAndSkippedSectionsCloseUp)
{
    // Each section places its button at x = its number, so the records show where they came
    // from. Section 2 has an empty img, section 4 none at all.
    std::string sections;
    for (int i = 1; i <= 12; ++i) {
        sections += "[startbutton" + std::to_string(i) + "]\npos=" + std::to_string(i) + ",0\n";
        if (i == 2) {
            sections += "img=\n";
        } else if (i != 4) {
            sections += "img=images/sheet.png\n";
        }
    }
    struct Case
    {
        const char* count;
        int numStartButtons;
        std::vector<int> fromSections;
    };
    const std::vector<Case> cases = {
        {"12", 10, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"-3", 0, {}},
        {"0", 0, {}},
        {"3", 3, {1, 3}},
        {"4.9", 4, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        auto menu = Read(std::string("[background]\nnumstartbuttons=") + c.count + "\n" + sections);
        EXPECT_EQ(menu->_numStartButtons, c.numStartButtons) << c.count;
        std::vector<int> from;
        for (const MenuButtonInfo* b : menu->_startButtons) {
            from.push_back(b->_pos.GetX());
            // Start buttons show by default.
            EXPECT_EQ(b->_pri, 1);
            EXPECT_EQ(b->_alpha, 255);
            // Without an img key the button is kept, with no picture.
            EXPECT_EQ(b->_image == nullptr, b->_pos.GetX() == 4) << "section " << b->_pos.GetX();
        }
        EXPECT_EQ(from, c.fromSections) << c.count;
    }
}

// Counts out of range are held to what the menu can show, with a line in the log; an animation
// that names no picture makes no record (it would be a sprite showing nothing).
TEST_F(ConfigFileMenuTest, HostileCountsAreBoundedAndAnimationsWithoutAPictureLeftOut)
{
    // Unlike start buttons, an animation with no img key, an empty one or "0" makes no record, yet
    // the count keeps the value as read. In the third case, animations 1 and 3 are dropped,
    // leaving x = 2.
    struct Case
    {
        const char* name;
        std::string text;
        int numAnimations;
        std::vector<int> fromKeys; // the x of each record, which is its key number
        const char* line;          // logged once, or null for no clamp line
        int numStartButtons;
    };
    // The last case expects x 0 because anim1 sets no pos and so keeps the default (0,0).
    const std::vector<Case> cases = {
        {"a thousand",
         "[animations]\nnum=1000\nanim3img=images/sheet.png\nanim3pos=3,0\n",
         64,
         {3},
         "animations num=1000 out of range, using 64",
         0},
        {"negative",
         "[animations]\nnum=-5\nanim1img=images/sheet.png\n",
         0,
         {},
         "animations num=-5 out of range, using 0",
         0},
        {"absent and \"0\" image keys",
         "[animations]\nnum=3\nanim1pos=1,0\nanim2img=images/sheet.png\nanim2pos=2,0\n"
         "anim3img=0\nanim3pos=3,0\n",
         3,
         {2},
         nullptr,
         0},
        {"negative start buttons",
         "[background]\nnumstartbuttons=-3\n",
         0,
         {},
         "background numstartbuttons=-3 out of range, using 0",
         0},
        {"too many start buttons",
         "[background]\nnumstartbuttons=2147483647\n",
         0,
         {},
         "background numstartbuttons=2147483647 out of range, using 10",
         10},
        // Last: before the bound this one made records until memory ran out.
        {"the largest int",
         "[animations]\nnum=2147483647\nanim1img=images/sheet.png\n",
         64,
         {0},
         "animations num=2147483647 out of range, using 64",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken before the read because the same line may already be in the log from
        // an earlier case or run.
        const int before = c.line != nullptr ? CountLogLines(c.line) : 0;
        auto menu = Read(c.text);
        EXPECT_EQ(menu->_numAnimations, c.numAnimations);
        EXPECT_EQ(menu->_numStartButtons, c.numStartButtons);
        std::vector<int> from;
        for (const MenuAnimInfo* a : menu->_animations) {
            from.push_back(a->_pos.GetX());
            EXPECT_NE(a->_image, nullptr);
        }
        EXPECT_EQ(from, c.fromKeys);
        if (c.line != nullptr) {
            EXPECT_EQ(CountLogLines(c.line), before + 1);
        }
    }
}

// The menu's fade and its animations' delays are held to 0..5 s, each value out of range
// logged once: a fade of 2147483647 ms left the menu dark with no word.
TEST_F(ConfigFileMenuTest, TimesAreHeldToFiveSecondsAndLoggedWhenOutOfRange)
{
    // 5000 is the inclusive upper bound and logs nothing. 2147483647 becomes 5000, and -1 and
    // -2147483648 become 0, each logged.
    struct Case
    {
        const char* value;
        int ms;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"500", 500, false}, {"5000", 5000, false},    {"2147483647", 5000, true},
        {"-1", 0, true},     {"-2147483648", 0, true},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        SCOPED_TRACE(v);
        // The shared end of all three lines; for "-1" it reads "=-1 ms out of range, using 0".
        const std::string tail = "=" + v + " ms out of range, using " + std::to_string(c.ms);
        const std::vector<std::string> lines = {"background fadetime" + tail,
                                                "animations anim1begindelay" + tail,
                                                "animations anim1loopdelay" + tail};
        std::vector<int> before;
        for (const std::string& line : lines) {
            before.push_back(CountLogLines(line));
        }
        // The one value is used for the fade and for both delays, so a single case checks all
        // three bounds at once.
        auto menu = Read("[background]\nfadetime=" + v +
                         "\n[animations]\nnum=1\nanim1img=images/sheet.png\nanim1begindelay=" + v +
                         "\nanim1loopdelay=" + v + "\n");
        EXPECT_EQ(menu->_fadeTime, c.ms);
        ASSERT_EQ(menu->_animations.size(), 1u);
        EXPECT_EQ(menu->_animations[0]->_beginDelay, c.ms);
        EXPECT_EQ(menu->_animations[0]->_loopDelay, c.ms);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Only lines added by this read count: one when the value was clamped, none when it
            // was kept.
            EXPECT_EQ(CountLogLines(lines[i]) - before[i], c.logged ? 1 : 0) << lines[i];
        }
    }
}

// anim2 has an empty img and is dropped, so _animations[1] holds the third section, while
// _numAnimations stays 3.
TEST_F(ConfigFileMenuTest, AnimationsSkipAnEmptyImageAndKeepTheCountAsRead)
{
    auto menu = Read("[animations]\nnum=3\n"
                     "anim1img=images/sheet.png\nanim1frames=4\nanim1pos=1,2\nanim1shadow=3,4\n"
                     "anim1pri=5\nanim1loops=0\nanim1speed=80\nanim1begindelay=100\n"
                     "anim1loopdelay=900\nanim1transparency=0.5\nanim1alpha=128\n"
                     "anim2img=\nanim2pos=9,9\n"
                     "anim3img=images/sheet.png\nanim3pos=30,0\n");
    EXPECT_EQ(menu->_numAnimations, 3);
    ASSERT_EQ(menu->_animations.size(), 2u);
    const MenuAnimInfo& first = *menu->_animations[0];
    EXPECT_EQ(first._frames, 4);
    EXPECT_EQ(first._pos, Point(1, 2));
    EXPECT_EQ(first._shadow, Point(3, 4));
    EXPECT_EQ(first._pri, 5);
    EXPECT_EQ(first._loops, 0);
    EXPECT_EQ(first._speed, 80);
    EXPECT_EQ(first._beginDelay, 100);
    EXPECT_EQ(first._loopDelay, 900);
    EXPECT_TRUE(first._transparency) << "0.5 is not 0";
    EXPECT_EQ(first._alpha, 128);
    ASSERT_NE(first._image, nullptr);
    // Four frames across the 400-wide sheet give 400 / 4 = 100 per frame.
    EXPECT_EQ(first._image->GetW(), 100);

    // No frame count: kept as 0, and the sheet is shown whole as one frame.
    const MenuAnimInfo& third = *menu->_animations[1];
    EXPECT_EQ(third._pos, Point(30, 0));
    EXPECT_EQ(third._frames, 0);
    EXPECT_FALSE(third._transparency);
    ASSERT_NE(third._image, nullptr);
    // With _frames 0, the image keeps the sheet's full width of 400.
    EXPECT_EQ(third._image->GetW(), 400);
}

TEST_F(ConfigFileMenuTest, SetPromoIsReadBackScrambledAndCannotAddLines)
{
    // Turns on scrambling for the ConfigFile class, so the write from SetPromo and the later read
    // both go through the scrambled twin.
    ConfigFile::TurnEncryption(true);
    {
        auto menu = Read("[background]\nfadetime=5\n[promolink]\nurl=0\n");
        // Carriage returns, newlines and tabs are removed while spaces are kept, so "[evil]"
        // cannot start a line of its own.
        menu->SetPromo("http://example.org/a b\r\n[evil]\nurl=1\t");
        EXPECT_EQ(menu->_promoLink, "http://example.org/a b[evil]url=1");
    }
    // On disk at once, in the scrambled twin; the plain file is left as it was.
    EXPECT_EQ(ReadFile("menu.cfg").find("example.org"), std::string::npos);
    // Built directly instead of through Read, so the scrambled twin is not removed and is what
    // gets read.
    ConfigFileMenu again("menu.cfg", nullptr, false);
    EXPECT_EQ(again._promoLink, "http://example.org/a b[evil]url=1");
    EXPECT_EQ(again._fadeTime, 5);
    // The stripped text stays inside the url value, creating no evil section and no key besides
    // url in promolink.
    EXPECT_TRUE(again.GetSectionsThatStartWith("evil").empty());
    EXPECT_EQ(again.GetKeysInSection("promolink"), std::vector<std::string>{"url"});
}

} // namespace
