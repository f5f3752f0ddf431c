#include "framework/shell/SpriteRunnerConfigFile.h"

#include "SDL_ttf.h"
#include "framework/media/Font.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::WriteFile;

TEST(SpriteRunnerConfigFileTest, MissingFileGivesNoAnimationAndTheDefaults)
{
    SpriteRunnerConfigFile description("cfg/none.cfg");
    EXPECT_EQ(description._background, "0");
    EXPECT_EQ(description._seconds, 60);
    EXPECT_EQ(description._frameMillis, 500);
    EXPECT_EQ(description._bgOffset, 0);
    EXPECT_EQ(description._bgColor, Color(0, 0, 0, 255));
    EXPECT_EQ(description._num, 0);
    EXPECT_TRUE(description._anims.empty());
    EXPECT_EQ(description._subtitleFont, nullptr);
    EXPECT_EQ(description._subtitleFontFile, "0");
    // Each fixed key is read once, with its default: five of "main", nine of "subtitle", "num".
    EXPECT_EQ(description.NumErrors(), 15);
}

TEST(SpriteRunnerConfigFileTest, ReadsMainSubtitleAndEveryAnimationField)
{
    ASSERT_TRUE(TTF_Init() == 0);
    ASSERT_TRUE(WriteFile("anim.cfg", "[main]\nbackground=images/bg.png\nseconds=7\n"
                                      "framemillis=100\nbgoffset=75\nbgcolor=10,20,30\n"
                                      "[subtitle]\npos=400,540\nshadow=2,3\ncol=250,230,180\n"
                                      "shadowcol=20,10,5\njustify=1\nwidth=800\nfont=" +
                                          mediatest::SansFont() +
                                          "\nfontstyle=1\nfontsize=24\n"
                                          "[animations]\nnum=1\nanim0img=images/logo.png\n"
                                          "anim0frames=3\nanim0pos=190,120\nanim0shadow=4,4\n"
                                          "anim0pri=2\nanim0loops=-1\nanim0speed=80\n"
                                          "anim0begindelay=10\nanim0loopdelay=20\n"
                                          "anim0transparency=2\nanim0alpha=128\n"
                                          "anim0visible=0\nanim0smooth=0.5\nanim0scale=0.6\n"
                                          "anim0rotation=-12.5\nanim0rotmillis=300\n"
                                          "anim0sequence=0,1,2\nanim0mirror=h\n"));
    {
        SpriteRunnerConfigFile description("anim.cfg");
        EXPECT_EQ(description._background, "images/bg.png");
        EXPECT_EQ(description._seconds, 7);
        EXPECT_EQ(description._frameMillis, 100);
        EXPECT_EQ(description._bgOffset, 75);
        EXPECT_EQ(description._bgColor, Color(10, 20, 30, 255));
        EXPECT_EQ(description._subtitlePos, Point(400, 540));
        EXPECT_EQ(description._subtitleShadow, Point(2, 3));
        EXPECT_EQ(description._subtitleColor, Color(250, 230, 180, 255));
        EXPECT_EQ(description._subtitleShadowColor, Color(20, 10, 5, 255));
        EXPECT_EQ(description._subtitleJustify, 1);
        EXPECT_EQ(description._subtitleWidth, 800);
        EXPECT_EQ(description._subtitleFontStyle, 1);
        EXPECT_EQ(description._subtitleFontSize, 24);
        ASSERT_NE(description._subtitleFont, nullptr);
        EXPECT_NE(description._subtitleFont->GetRawFont(), nullptr);

        ASSERT_EQ(description._anims.size(), 1u);
        const AnimData& a = *description._anims[0];
        EXPECT_EQ(a._image, "images/logo.png");
        EXPECT_EQ(a._frames, 3);
        EXPECT_EQ(a._pos, Point(190, 120));
        EXPECT_EQ(a._shadow, Point(4, 4));
        EXPECT_EQ(a._pri, 2);
        EXPECT_EQ(a._loops, -1);
        EXPECT_EQ(a._speed, 80);
        EXPECT_EQ(a._beginDelay, 10);
        EXPECT_EQ(a._loopDelay, 20);
        EXPECT_EQ(a._transparency, 2);
        EXPECT_EQ(a._alpha, 128);
        EXPECT_FALSE(a._visible);
        EXPECT_TRUE(a._smooth); // any non-zero number
        EXPECT_FLOAT_EQ(a._scale, 0.6f);
        EXPECT_FLOAT_EQ(a._rotation, -12.5f);
        EXPECT_EQ(a._rotMillis, 300);
        EXPECT_EQ(a._sequence, "0,1,2");
        EXPECT_EQ(a._mirror, "h");
    }
    TTF_Quit();
}

TEST(SpriteRunnerConfigFileTest, AnimationWithoutKeysTakesTheRecordDefaults)
{
    // Record 0 has no key at all; record 1 after it keeps it in its place.
    ASSERT_TRUE(WriteFile("anim.cfg", "[animations]\nnum=2\nanim1img=b.png\n"));
    SpriteRunnerConfigFile description("anim.cfg");
    ASSERT_EQ(description._anims.size(), 2u);
    const AnimData& a = *description._anims[0];
    EXPECT_EQ(a._image, "0"); // kept: its sheet fails to load and its sprite gets only an id
    EXPECT_EQ(a._frames, 1);
    EXPECT_EQ(a._pri, 5);
    EXPECT_EQ(a._transparency, 1);
    EXPECT_EQ(a._alpha, 255);
    EXPECT_TRUE(a._visible);
    EXPECT_TRUE(a._smooth);
    EXPECT_FLOAT_EQ(a._scale, 1.0f);
    EXPECT_EQ(a._sequence, "");
    EXPECT_EQ(a._mirror, "");
}

// A record whose image value is empty is dropped and the later ones move up, so that the sprite
// numbers of the keyframe sections follow the records that remain.
TEST(SpriteRunnerConfigFileTest, EmptyImageValueDropsTheRecord)
{
    ASSERT_TRUE(WriteFile("anim.cfg", "[animations]\nnum=3\nanim0img=a.png\nanim1img=\n"
                                      "anim1pri=9\nanim2img=c.png\nanim2pri=7\n"));
    SpriteRunnerConfigFile description("anim.cfg");
    EXPECT_EQ(description._num, 3);
    ASSERT_EQ(description._anims.size(), 2u);
    EXPECT_EQ(description._anims[0]->_image, "a.png");
    EXPECT_EQ(description._anims[1]->_image, "c.png");
    EXPECT_EQ(description._anims[1]->_pri, 7);
}

// The count is held to what a scene can show, with a line in the log; records without an image
// key keep their place only before a record that names a picture, so the sprite numbers stay.
TEST(SpriteRunnerConfigFileTest, HostileCountsAreBoundedAndTrailingRecordsWithoutAPictureDropped)
{
    struct Case
    {
        const char* name;
        std::string animations;
        int num;
        std::vector<std::string> images;
        const char* line; // logged once, or null for no clamp line
    };
    const std::vector<Case> cases = {
        {"a thousand",
         "num=1000\nanim0img=a.png\n",
         64,
         {"a.png"},
         "animations num=1000 out of range, using 64"},
        {"negative", "num=-1\nanim0img=a.png\n", 0, {}, "animations num=-1 out of range, using 0"},
        {"absent image keys after the last picture",
         "num=4\nanim0img=a.png\nanim2pri=3\n",
         4,
         {"a.png"},
         nullptr},
        {"an absent image key between pictures",
         "num=3\nanim0img=a.png\nanim2img=c.png\n",
         3,
         {"a.png", "0", "c.png"},
         nullptr},
        // Last: before the bound this one made records until memory ran out.
        {"the largest int",
         "num=2147483647\nanim0img=a.png\n",
         64,
         {"a.png"},
         "animations num=2147483647 out of range, using 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scrambled twin from the case before would be read instead of the new text.
        std::remove("anim.cfge");
        ASSERT_TRUE(
            WriteFile("anim.cfg", "[main]\nbackground=bg.png\n[animations]\n" + c.animations));
        const int before = c.line != nullptr ? testsupport::CountLogLines(c.line) : 0;
        SpriteRunnerConfigFile description("anim.cfg");
        EXPECT_EQ(description._num, c.num);
        std::vector<std::string> images;
        for (const auto& record : description._anims) {
            images.push_back(record->_image);
        }
        EXPECT_EQ(images, c.images);
        if (c.line != nullptr) {
            EXPECT_EQ(testsupport::CountLogLines(c.line), before + 1);
        }
    }
}

// The length in seconds is held to 0..3600 (the frame count, (1000 / framemillis) x seconds,
// overflowed on a large one) and the records' delays to 0..5 s, each out of range logged once.
TEST(SpriteRunnerConfigFileTest, LengthAndDelaysAreHeldAndLoggedWhenOutOfRange)
{
    struct Case
    {
        const char* value;
        int seconds;
        int ms;
    };
    const std::vector<Case> cases = {
        {"12", 12, 12},
        {"3600", 3600, 3600},
        {"4000", 3600, 4000}, // too long an animation, a delay that may stand
        {"2147483647", 3600, 5000},
        {"-1", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        SCOPED_TRACE(v);
        std::remove("anim.cfge");
        ASSERT_TRUE(WriteFile("anim.cfg", "[main]\nbackground=bg.png\nframemillis=1\nseconds=" + v +
                                              "\n[animations]\nnum=1\nanim0img=a.png\n"
                                              "anim0begindelay=" +
                                              v + "\nanim0loopdelay=" + v + "\n"));
        const std::string secondsLine =
            "main seconds=" + v + " out of range, using " + std::to_string(c.seconds);
        const std::string delayLine =
            "animations anim0loopdelay=" + v + " ms out of range, using " + std::to_string(c.ms);
        const int secondsBefore = testsupport::CountLogLines(secondsLine);
        const int delayBefore = testsupport::CountLogLines(delayLine);
        SpriteRunnerConfigFile description("anim.cfg");
        EXPECT_EQ(description._seconds, c.seconds);
        ASSERT_EQ(description._anims.size(), 1u);
        EXPECT_EQ(description._anims[0]->_beginDelay, c.ms);
        EXPECT_EQ(description._anims[0]->_loopDelay, c.ms);
        EXPECT_EQ(testsupport::CountLogLines(secondsLine) - secondsBefore,
                  c.seconds != std::atoi(c.value) ? 1 : 0);
        EXPECT_EQ(testsupport::CountLogLines(delayLine) - delayBefore,
                  c.ms != std::atoi(c.value) ? 1 : 0);
    }
}

TEST(SpriteRunnerConfigFileTest, NumbersAreTruncatedAndTextReadsAsZero)
{
    ASSERT_TRUE(WriteFile("anim.cfg", "[main]\nbackground=bg.png\nseconds=7.9\n"
                                      "framemillis=abc\n[animations]\nnum=2.7\nanim0img=a.png\n"
                                      "anim0visible=0.0\nanim1img=b.png\nanim1alpha=-3.6\n"));
    SpriteRunnerConfigFile description("anim.cfg");
    EXPECT_EQ(description._seconds, 7);
    EXPECT_EQ(description._frameMillis, 0);
    ASSERT_EQ(description._anims.size(), 2u);
    EXPECT_FALSE(description._anims[0]->_visible);
    EXPECT_EQ(description._anims[1]->_alpha, -3);
}

} // namespace
