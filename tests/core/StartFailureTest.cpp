#include "framework/core/StartFailure.h"

#include "framework/core/LogFile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether the thread tid of this process sleeps, as the system shows it.
bool Asleep(long tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "tid (name) state ...": the name may hold anything, the state follows its last ')'.
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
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
        const char* wayland;
        bool video;
        const char* says;
    } cases[] = {
        {nullptr, nullptr, nullptr, false,
         "there is no display (DISPLAY is not set); start it from a desktop session"},
        {nullptr, "", nullptr, false, "there is no display (DISPLAY is not set)"},
        {nullptr, nullptr, "", false, "there is no display (DISPLAY is not set)"},
        {nullptr, nullptr, "wayland-0", false,
         "it needs an X display (XWayland), and this Wayland session gives none (DISPLAY is not "
         "set)"},
        {nullptr, "", "wayland-0", false, "it needs an X display (XWayland)"},
        {nullptr, ":199", nullptr, false, "the display \":199\" cannot be reached"},
        {nullptr, ":199", "wayland-0", false, "the display \":199\" cannot be reached"},
        {"X11", "far:3", nullptr, false, "the display \"far:3\" cannot be reached"},
        {"fbcon", ":0", nullptr, false,
         "the video driver \"fbcon\" named in SDL_VIDEODRIVER does not work here (No available "
         "video device second line)"},
        {nullptr, ":0", nullptr, true,
         "SDL does not start (No available video device second line)"},
    };
    for (const auto& c : cases) {
        const std::string line = StartFailure::Line(
            StartFailure::kCannotStart,
            StartFailure::SdlDetail(c.named, c.display, c.wayland, c.video, error));
        EXPECT_EQ(line.rfind("The game cannot start: ", 0), 0u) << line;
        EXPECT_TRUE(Contains(line, c.says)) << line;
        EXPECT_FALSE(Contains(line, "\n")) << line;
        if (c.wayland != nullptr && c.wayland[0] != '\0') {
            EXPECT_FALSE(Contains(line, "desktop session")) << line;
        }
    }
    EXPECT_EQ(StartFailure::Line(StartFailure::kCannotStart,
                                 StartFailure::WindowDetail("Couldn't set video mode\n")),
              "The game cannot start: its window cannot be opened (Couldn't set video mode)");
}

// Every fatal end has its own opening words and its own exit code, never 0: whoever started the
// program tells them apart by either.
TEST(StartFailureTest, EachFatalEndHasItsOpeningAndItsOwnExitCode)
{
    const struct
    {
        StartFailure::Cause cause;
        const char* opening;
    } cases[] = {
        {StartFailure::kCannotStart, "The game cannot start: "},
        {StartFailure::kSecondCopy, "The game cannot start: "},
        {StartFailure::kNoFont, "The game cannot show its texts: "},
        {StartFailure::kDisplayLost, "The game lost its display: "},
    };
    std::vector<int> codes;
    for (const auto& c : cases) {
        EXPECT_EQ(StartFailure::Line(c.cause, "why\nit ends\n"),
                  std::string(c.opening) + "why it ends");
        const int code = StartFailure::ExitCode(c.cause);
        EXPECT_GT(code, 0);
        EXPECT_LT(code, 126) << "above the codes a shell gives a program it could not run";
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
        codes.push_back(code);
    }
}

// The program ends with the code of the first cause told, whatever code its end came with; the
// log keeps every cause, each with the words it was told in.
TEST(StartFailureTest, OnlyTheFirstCauseIsToldAndEveryOneIsLogged)
{
    const std::string path = "start_failure_log.txt";
    std::remove(path.c_str());
    StartFailure::Forget();
    ::testing::internal::CaptureStderr();
    {
        LogFile log(path, false);
        ASSERT_TRUE(log.IsOpen());
        EXPECT_EQ(StartFailure::Fail(StartFailure::kNoFont, "first\ncause", &log),
                  StartFailure::ExitCode(StartFailure::kNoFont));
        EXPECT_EQ(StartFailure::Fail(StartFailure::kCannotStart, "what followed from it", &log),
                  StartFailure::ExitCode(StartFailure::kNoFont))
            << "the code of the cause told";
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "The game cannot show its texts: first cause\n");
    EXPECT_TRUE(StartFailure::Told());

    std::ifstream in(path);
    const std::string logged((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_TRUE(Contains(logged, "The game cannot show its texts: first cause\r\n")) << logged;
    EXPECT_TRUE(Contains(logged, "The game cannot start: what followed from it\r\n")) << logged;
    StartFailure::Forget();
    std::remove(path.c_str());
}

// Two ends at once (a watch of the display firing as Xlib finds it lost): the first is told,
// closed and ends the process with its code; the second waits for that end. Here the second
// comes while the first closes, which goes on once the second sleeps.
TEST(StartFailureTest, OfTwoEndsAtOnceTheFirstIsToldAndClosed)
{
    if (!std::ifstream("/proc/self/stat")) {
        GTEST_SKIP() << "no /proc here to see the second end wait";
    }
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            static std::atomic<long> second{0};
            static std::atomic<int> closings{0};
            StartFailure::Forget();
            StartFailure::SetEnding(nullptr, [](int) {
                if (++closings > 1) {
                    std::fprintf(stderr, "closed twice\n");
                    _exit(99);
                }
                std::thread([] {
                    second = syscall(SYS_gettid);
                    StartFailure::EndNow(StartFailure::kDisplayLost, "second");
                }).detach();
                while (second == 0 || !Asleep(second)) {
                }
            });
            StartFailure::EndNow(StartFailure::kCannotStart, "first");
        },
        ::testing::ExitedWithCode(StartFailure::ExitCode(StartFailure::kCannotStart)),
        "^The game cannot start: first\n$");
}
