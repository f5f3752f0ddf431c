/*
 * Checks how the started framework builds its pointer sprite from a splash description: the
 * sheets, hotspots and loop delays of the three looks, the shadow offset, keeping the cursor when
 * no description is given, refusing pictures too big for a pointer, and holding hotspots inside
 * their frame. Each test builds through the fixture's Create, or calls CreateCursors or
 * CreateCursorSprite directly, then reads the result back through GetCursor. The tests use the
 * cast's cursor and the notices ConfigFile collects for the player.
 */
#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Image.h"
#include "framework/shell/ConfigFileSplash.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberCursor.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::WriteFile;

// A started framework (its window on the dummy driver) and the cursor pictures: "arrow.png" a
// sheet of 400 x 100, "small.png" one of 120 x 30.
class FrameworkCursorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("fonts");
        std::filesystem::copy_file(mediatest::SansFont(), "fonts/bankgbtm.ttf");
        // Every file is written relative to the working directory before OnInit runs, since the
        // framework is started once per test here.
        ASSERT_TRUE(WriteFile("game.cfg", "[game]\nallowwebupdater=0\n"));
        ASSERT_TRUE(mediatest::CopyImageFixture("sheet4x2.png", "images/arrow.png"));
        ASSERT_TRUE(mediatest::WritePlainPng("images/small.png", 120, 30));
        app = std::make_unique<Framework>();
        ASSERT_TRUE(app->OnInit(0, nullptr));
        // Turned off after start so the plain-text descriptions the tests write are read as
        // written.
        ConfigFile::TurnEncryption(false);
    }
    void TearDown() override { app.reset(); }

    // The background lines are spliced under [background], so each must end in a newline or the
    // next section header would share its line.
    CastMemberCursor* Create(const std::string& background)
    {
        // Frame widths follow from the sheets: arrow 400 / 4 = 100, hand 120 / 2 = 60, and the
        // wait look's frames=0 keeps the whole 120-wide sheet as one frame.
        EXPECT_TRUE(WriteFile("splash.cfg", "[background]\n" + background +
                                                "[arrowcursor]\nimg=images/arrow.png\nframes=4\n"
                                                "hotspot=1,1\n"
                                                "[handcursor]\nimg=images/small.png\nframes=2\n"
                                                "hotspot=9,2\nloopdelay=70\n"
                                                "[waitcursor]\nimg=images/small.png\nframes=0\n"
                                                "hotspot=16,16\nloopdelay=0\n"));
        ConfigFileSplash splash("splash.cfg");
        // Replaces any cursor made before; GetCursor then returns the new sprite.
        app->CreateCursors(&splash, app->_animationManager->GetCast());
        return app->GetCursor();
    }

    std::unique_ptr<Framework> app;
};

TEST_F(FrameworkCursorsTest, TheThreeCursorsTakeTheirSheetsHotSpotsAndLoopDelays)
{
    CastMemberCursor* cursor = Create("cursorshadow=3,3\n");
    ASSERT_NE(cursor, nullptr);
    // The sprite the framework hands out is the same one the cast holds.
    EXPECT_EQ(app->_animationManager->GetCast()->GetCursor(), cursor);
    struct Case
    {
        int kind;
        Point hotspot;
        int loopDelay;
        int frames; // 0 frames in the description show the whole sheet as one frame
        int frameWidth;
    };
    // Kinds 1, 2 and 3 are the arrow, hand and wait sections; the arrow has no loopdelay line yet
    // is expected to loop every 32.
    const std::vector<Case> cases = {
        {1, Point(1, 1), 32, 4, 100},
        {2, Point(9, 2), 70, 2, 60},
        {3, Point(16, 16), 0, 1, 120},
    };
    for (const Case& c : cases) {
        cursor->SetCursor(c.kind);
        EXPECT_EQ(cursor->GetCursor(), c.kind);
        EXPECT_EQ(cursor->GetHotSpot(), c.hotspot) << c.kind;
        ASSERT_NE(cursor->GetImage(), nullptr);
        EXPECT_EQ(cursor->GetImage()->GetNumFrames(), c.frames) << c.kind;
        // The loop is checked only for looks that have more than one frame to step through.
        if (c.frames > 1) {
            EXPECT_EQ(cursor->GetLoopPause(), c.loopDelay) << c.kind;
            EXPECT_TRUE(cursor->GetLooping()) << c.kind;
        }
        EXPECT_EQ(cursor->GetImage()->GetW(), c.frameWidth) << c.kind;
    }
}

TEST_F(FrameworkCursorsTest, TheShadowIsDrawnOnlyWithoutPerPixelAlpha)
{
    struct Case
    {
        const char* background;
        Point shadow;
    };
    // No shadow line gives 4,4; any per-pixel alpha value that is not zero, 1 or 0.5, gives 0,0
    // even when a shadow is asked for.
    const std::vector<Case> cases = {
        {"cursorshadow=3,3\n", Point(3, 3)},
        {"", Point(4, 4)},
        {"cursorsuseperpixelalpha=1\ncursorshadow=3,3\n", Point(0, 0)},
        {"cursorsuseperpixelalpha=0.5\n", Point(0, 0)},
    };
    for (const Case& c : cases) {
        // Each case rewrites splash.cfg and builds again in the same started framework.
        CastMemberCursor* cursor = Create(c.background);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetShadowPos(), c.shadow) << c.background;
    }
}

TEST_F(FrameworkCursorsTest, NoDescriptionKeepsTheCursorThereIs)
{
    CastMemberCursor* before = Create("");
    // A null description leaves the existing sprite in place instead of clearing it.
    app->CreateCursors(nullptr, app->_animationManager->GetCast());
    EXPECT_EQ(app->GetCursor(), before);
}

// A pointer picture whose frames pass a pointer's size is refused and named to the player. A hand
// or wait look without its picture shows the arrow; without the arrow no sprite is made and the
// system's pointer is shown and hidden in its place.
TEST_F(FrameworkCursorsTest, PicturesLargerThanAPointerAreRefusedAndAPointerStillShows)
{
    const int most = Framework::kMostCursorSide;
    struct Case
    {
        const char* name;
        int arrowW, arrowH, arrowFrames, handW, handH;
        bool arrowRefused, handRefused;
    };
    // With four frames the sheet width divides by four: 4 * (most + 1) gives frames one pixel too
    // wide, while 4 * most gives frames of exactly the largest side and passes.
    const Case cases[] = {
        {"a screen-sized arrow", 2048, 1024, 1, 32, 32, true, false},
        {"an arrow one pixel too tall", 32, most + 1, 1, 32, 32, true, false},
        {"an arrow sheet whose frames are too wide", 4 * (most + 1), 32, 4, 32, 32, true, false},
        {"arrow frames of the largest size", 4 * most, most, 4, 32, 32, false, false},
        {"a screen-sized hand", 32, 32, 1, 2048, 1024, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of their own per case, so a path found in a notice can belong only to this case.
        const std::string arrow = "images/cursors/arrow" + std::to_string(n) + ".png";
        const std::string hand = "images/cursors/hand" + std::to_string(n) + ".png";
        ++n;
        ASSERT_TRUE(mediatest::WritePlainPng(arrow, c.arrowW, c.arrowH));
        ASSERT_TRUE(mediatest::WritePlainPng(hand, c.handW, c.handH));
        // Drains notices left by earlier cases so only this build's are read below.
        ConfigFile::TakeFileNotices(true);
        // The pointer is shown before each build, so the SDL query below reflects what the build
        // left.
        app->ShowCursor();
        const Framework::CursorLook arrowLook{arrow, c.arrowFrames, Point(1, 1), 0, arrow, ""};
        // The same look serves as hand and wait, so a refused hand is named by its one path.
        const Framework::CursorLook handLook{hand, 1, Point(2, 2), 0, hand, ""};
        app->CreateCursorSprite(arrowLook, handLook, handLook, false, Point(3, 3),
                                app->_animationManager->GetCast());
        const std::vector<std::string> notices = ConfigFile::TakeFileNotices(true);
        // A picture counts as named when any notice contains its path.
        const auto named = [&](const std::string& path) {
            for (const std::string& text : notices) {
                if (text.find(path) != std::string::npos) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_EQ(named(arrow), c.arrowRefused);
        EXPECT_EQ(named(hand), c.handRefused);

        // The system pointer is used exactly when the arrow is refused, whatever happens to the
        // hand.
        EXPECT_EQ(app->UsesSystemPointer(), c.arrowRefused);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, c.arrowRefused);
        CastMemberCursor* cursor = app->GetCursor();
        if (c.arrowRefused) {
            EXPECT_EQ(cursor, nullptr);
            EXPECT_EQ(app->_animationManager->GetCast()->GetCursor(), nullptr);
            // Without a sprite, hiding and showing act on the SDL pointer directly.
            app->HideCursor();
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
            app->ShowCursor();
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
            continue;
        }
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(cursor->GetImage(), nullptr);
        EXPECT_LE(cursor->GetImage()->GetW(), most);
        EXPECT_LE(cursor->GetImage()->GetH(), most);
        cursor->SetCursor(2);
        // A refused hand falls back to the arrow, so asking for kind 2 leaves kind 1.
        EXPECT_EQ(cursor->GetCursor(), c.handRefused ? 1 : 2);
        ASSERT_NE(cursor->GetImage(), nullptr);
        EXPECT_LE(cursor->GetImage()->GetW(), most);
    }
}

// A hotspot is held inside its frame (arrow.png's four frames are 100 x 100), so the picture
// always lies under the pointer's position; one outside it is named with where it is described.
TEST_F(FrameworkCursorsTest, AHotspotOutsideItsFrameIsHeldInsideAndNamed)
{
    struct Case
    {
        const char* hotspot;
        Point held;
        bool named;
    };
    // Held values clamp into the 100 x 100 frame: -5000 becomes 0 and 99999 becomes 99; 100
    // becomes 99, the last pixel.
    const Case cases[] = {
        {"-5000,99999", Point(0, 99), true},
        {"100,50", Point(99, 50), true},
        {"-1,0", Point(0, 0), true},
        {"99,99", Point(99, 99), false},
        {"0,0", Point(0, 0), false},
        // Not two numbers: told as one outside the frame is, held where it was read.
        {"abc", Point(0, 0), true},
        {"5,x", Point(5, 0), true},
        {"1,2,3", Point(0, 0), true},
    };
    // A description of its own each time: the player hears of one once a run.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotspot);
        // A new file name each time, since a description's notice is told once a run.
        const std::string file = "splash" + std::to_string(n++) + ".cfg";
        ASSERT_TRUE(
            WriteFile(file, std::string("[arrowcursor]\nimg=images/arrow.png\nframes=4\nhotspot=") +
                                c.hotspot + "\n"));
        ConfigFile::TakeFileNotices(true);
        ConfigFileSplash splash(file);
        app->CreateCursors(&splash, app->_animationManager->GetCast());
        CastMemberCursor* cursor = app->GetCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetHotSpot(), c.held);
        // The pointer at the middle of the screen lies on the picture it shows.
        cursor->Move(400, 300, false);
        EXPECT_LE(cursor->GetX(), 400);
        EXPECT_GT(cursor->GetX() + cursor->GetImage()->GetW(), 400);
        EXPECT_LE(cursor->GetY(), 300);
        EXPECT_GT(cursor->GetY() + cursor->GetImage()->GetH(), 300);
        const std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
        // Only digits, minus signs and commas with exactly one comma count as two numbers; "1,2,3"
        // has two commas and is told as not two numbers, while "-5000,99999" is told as outside
        // its picture.
        const bool numbers =
            std::string(c.hotspot).find_first_not_of("-0123456789,") == std::string::npos &&
            std::count(c.hotspot, c.hotspot + std::strlen(c.hotspot), ',') == 1;
        const std::string said = file + " [arrowcursor]: the pointer's hotspot " +
                                 std::string(c.hotspot) +
                                 (numbers ? " is outside its picture" : " is not two numbers");
        // rfind with position 0 checks that the notice begins with the expected text.
        const bool named = std::any_of(told.begin(), told.end(),
                                       [&](const std::string& t) { return t.rfind(said, 0) == 0; });
        EXPECT_EQ(named, c.named) << ::testing::PrintToString(told);
    }
}

} // namespace
