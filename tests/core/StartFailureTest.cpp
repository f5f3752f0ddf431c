#include "framework/core/StartFailure.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(StartFailureTest, TheNamedDriverIsKeptAndNoneNamedIsTheWindow)
{
    const struct
    {
        const char* named;
        const char* chosen;
    } cases[] = {
        {nullptr, "x11"}, {"", "x11"}, {"dummy", "dummy"}, {"aalib", "aalib"}, {"x11", "x11"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartFailure::VideoDriver(c.named), c.chosen) << (c.named ? c.named : "unset");
    }
}

// Each cause in words a player can act on, on one line whatever SDL's error holds.
TEST(StartFailureTest, TheSdlLineNamesTheCause)
{
    const std::string error = "No available video device\nsecond line";
    const struct
    {
        const char* named;
        const char* display;
        bool video;
        const char* says;
    } cases[] = {
        {nullptr, nullptr, false, "there is no display (DISPLAY is not set)"},
        {nullptr, "", false, "there is no display (DISPLAY is not set)"},
        {nullptr, ":199", false, "the display \":199\" cannot be reached"},
        {"X11", "far:3", false, "the display \"far:3\" cannot be reached"},
        {"fbcon", ":0", false,
         "the video driver \"fbcon\" named in SDL_VIDEODRIVER does not work here (No available "
         "video device second line)"},
        {nullptr, ":0", true, "cannot start SDL (No available video device second line)"},
    };
    for (const auto& c : cases) {
        const std::string line = StartFailure::SdlLine(c.named, c.display, c.video, error);
        EXPECT_TRUE(Contains(line, c.says)) << line;
        EXPECT_FALSE(Contains(line, "\n")) << line;
    }
    EXPECT_EQ(StartFailure::WindowLine("Couldn't set video mode\n"),
              "The game cannot open its window (Couldn't set video mode)");
}

TEST(StartFailureTest, OnlyTheFirstCauseIsTold)
{
    StartFailure::Forget();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(StartFailure::Tell("first\ncause"));
    EXPECT_FALSE(StartFailure::Tell("what followed from it"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "first cause\n");
    EXPECT_TRUE(StartFailure::Told());
}
