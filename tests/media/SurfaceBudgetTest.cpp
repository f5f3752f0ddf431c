// SurfaceBudget: every surface charged where it is made, refused before it passes a bound, and
// given back where it is freed.
#include "framework/media/SurfaceBudget.h"

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Debug.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kKilobyte = 1024;

std::string DebugLog()
{
    Debug::DebugFlush();
    return testsupport::ReadFile("debug.txt");
}

SDL_Surface* Make32(SurfaceBudget& budget, int w, int h, const std::string& what)
{
    return budget.CreateRGB(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0, what);
}

// Each maker, asked for a surface within the bounds and for one over the bound of one surface:
// the first is charged at its real size and given back when freed, the second is never made.
TEST(SurfaceBudgetTest, EveryMakerChargesWhatItMadeAndRefusesWhatPassesOneSurfacesBound)
{
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(mediatest::SansFont().c_str(), 24);
    ASSERT_NE(font, nullptr);
    // 64 KB a surface, 1 MB in all.
    SurfaceBudget budget(64 * kKilobyte, 1024 * kKilobyte);
    SDL_Surface* source = SDL_CreateRGBSurface(0, 100, 100, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* source24 = SDL_CreateRGBSurface(0, 60, 60, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* wide = SDL_CreateRGBSurface(0, 300, 100, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* as16 = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    const SDL_Color white{255, 255, 255, 0};

    struct Case
    {
        const char* what;
        std::function<SDL_Surface*()> fits;
        std::function<SDL_Surface*()> over;
    };
    const std::vector<Case> cases = {
        {"blank", [&] { return Make32(budget, 100, 100, "blank"); },
         [&] { return Make32(budget, 129, 128, "blank"); }},
        {"odd rows", [&] { return budget.CreateRGB(0, 33, 7, 24, 0, 0, 0, 0, "odd rows"); },
         [&] { return budget.CreateRGB(0, 16384, 2, 24, 0, 0, 0, 0, "odd rows"); }},
        {"converted", [&] { return budget.Convert(source, as16->format, 0, "converted"); },
         [&] { return budget.Convert(wide, wide->format, 0, "converted"); }},
        {"zoomed", [&] { return budget.Rotozoom(source, 0.0, 1.2, 1, "zoomed"); },
         [&] { return budget.Rotozoom(source, 0.0, 2.0, 1, "zoomed"); }},
        {"turned", [&] { return budget.Rotozoom(source24, 45.0, 1.0, 0, "turned"); },
         [&] { return budget.Rotozoom(source, 45.0, 1.5, 0, "turned"); }},
        {"text", [&] { return budget.RenderTextBlended(font, "Mahjong", white, "text"); },
         [&] { return budget.RenderTextBlended(font, std::string(200, 'M'), white, "text"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* made = c.fits();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(budget.Held(), SurfaceBudget::BytesOf(made));
        EXPECT_EQ(SurfaceBudget::BytesOf(made),
                  SurfaceBudget::BytesFor(made->w, made->h, made->format->BitsPerPixel));
        budget.Free(made);
        EXPECT_EQ(budget.Held(), 0);

        EXPECT_EQ(c.over(), nullptr);
        EXPECT_EQ(budget.Held(), 0);
        EXPECT_NE(DebugLog().find(std::string("Surface refused (over the bound of one surface): ")),
                  std::string::npos);
        EXPECT_NE(DebugLog().find(std::string(" bytes, for ") + c.what), std::string::npos);
    }
    EXPECT_GT(budget.MostHeld(), 0);
    EXPECT_LE(budget.MostHeld(), 64 * kKilobyte);
    for (SDL_Surface* s : {source, source24, wide, as16}) {
        SDL_FreeSurface(s);
    }
    TTF_CloseFont(font);
}

// Once the total is reached the next surface is refused and logged; freeing one makes room.
TEST(SurfaceBudgetTest, TotalReachedRefusesTheNextSurfaceUntilOneIsFreed)
{
    SurfaceBudget budget(64 * kKilobyte, 256 * kKilobyte);
    std::vector<SDL_Surface*> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(Make32(budget, 128, 128, "a quarter"));
        ASSERT_NE(held.back(), nullptr) << i;
    }
    EXPECT_EQ(budget.Held(), 256 * kKilobyte);
    EXPECT_EQ(Make32(budget, 1, 1, "one pixel more"), nullptr);
    EXPECT_FALSE(budget.Reserve(4, 1, 1, "a reservation"));
    EXPECT_NE(DebugLog().find("Surface refused (over the bound of all surfaces held): 1 x 1, 4 "
                              "bytes, for one pixel more"),
              std::string::npos);
    EXPECT_EQ(budget.Held(), 256 * kKilobyte);
    // Asked again every frame, the same refusal is logged at its 2nd, 4th, 8th ... time.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Make32(budget, 2, 2, "every frame"), nullptr);
    }
    const std::string log = DebugLog();
    size_t lines = 0;
    for (size_t at = log.find("for every frame"); at != std::string::npos;
         at = log.find("for every frame", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 4u);
    for (const char* said :
         {"for every frame (2 times)", "for every frame (4 times)", "for every frame (8 times)"}) {
        EXPECT_NE(log.find(said), std::string::npos) << said;
    }

    budget.Free(held.back());
    held.pop_back();
    held.push_back(Make32(budget, 128, 128, "a quarter again"));
    EXPECT_NE(held.back(), nullptr);
    for (SDL_Surface* s : held) {
        budget.Free(s);
    }
    EXPECT_EQ(budget.Held(), 0);
    EXPECT_EQ(budget.MostHeld(), 256 * kKilobyte);
    // A surface made elsewhere passes through uncharged.
    budget.Free(SDL_CreateRGBSurface(0, 8, 8, 32, 0, 0, 0, 0));
    EXPECT_EQ(budget.Held(), 0);
}

// A surface larger than its reservation (a decoder making more than its header said) is settled
// at its real size when that fits, and freed and refused when it does not.
TEST(SurfaceBudgetTest, SettlingTakesTheRealSizeOrRefusesWhatDoesNotFit)
{
    SurfaceBudget budget(64 * kKilobyte, 90 * kKilobyte);
    ASSERT_TRUE(budget.Reserve(4 * kKilobyte, 32, 32, "small"));
    SDL_Surface* larger = SDL_CreateRGBSurface(0, 64, 64, 32, 0, 0, 0, 0);
    EXPECT_EQ(budget.Settle(larger, 4 * kKilobyte, "small"), larger);
    EXPECT_EQ(budget.Held(), 16 * kKilobyte);

    SDL_Surface* filler = Make32(budget, 128, 128, "filler");
    ASSERT_NE(filler, nullptr);
    ASSERT_TRUE(budget.Reserve(4 * kKilobyte, 32, 32, "the last"));
    EXPECT_EQ(
        budget.Settle(SDL_CreateRGBSurface(0, 64, 64, 32, 0, 0, 0, 0), 4 * kKilobyte, "the last"),
        nullptr);
    EXPECT_NE(DebugLog().find("Surface refused (over the bound of all surfaces held): 64 x 64, "
                              "16384 bytes, for the last"),
              std::string::npos);
    EXPECT_EQ(budget.Held(), 80 * kKilobyte);
    // Nothing made gives the reservation back.
    ASSERT_TRUE(budget.Reserve(8 * kKilobyte, 32, 64, "a failed decode"));
    EXPECT_EQ(budget.Settle(nullptr, 8 * kKilobyte, "a failed decode"), nullptr);
    EXPECT_EQ(budget.Held(), 80 * kKilobyte);
    budget.Free(filler);
    budget.Free(larger);
    EXPECT_EQ(budget.Held(), 0);
}

// Two threads asking at once for the last room: the check and the charge are one step, so
// exactly one is given it, every round.
TEST(SurfaceBudgetTest, TwoThreadsRacingForTheLastRoomOnlyOneWins)
{
    constexpr int kRounds = 200;
    SurfaceBudget budget(64 * kKilobyte, 64 * kKilobyte);
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> ready{0};
        SDL_Surface* made[2] = {nullptr, nullptr};
        auto racer = [&](int i) {
            ++ready;
            while (ready.load() < 2) {
                std::this_thread::yield();
            }
            made[i] = Make32(budget, 128, 96, "a racer");
        };
        std::thread a(racer, 0);
        std::thread b(racer, 1);
        a.join();
        b.join();
        ASSERT_EQ((made[0] != nullptr) + (made[1] != nullptr), 1) << "round " << round;
        EXPECT_EQ(budget.Held(), 48 * kKilobyte);
        budget.Free(made[0]);
        budget.Free(made[1]);
        ASSERT_EQ(budget.Held(), 0);
    }
}

// With the total reached, only makes under a room scope on their own thread take the room above
// it, and only up to its size; once the scope ends, or on another thread, the total holds.
TEST(SurfaceBudgetTest, TheReservedRoomIsForMakesUnderItsScopeOnItsThreadOnly)
{
    SurfaceBudget budget(64 * kKilobyte, 128 * kKilobyte);
    SDL_Surface* ordinary[2] = {Make32(budget, 128, 128, "a picture"),
                                Make32(budget, 128, 128, "a picture")};
    ASSERT_NE(ordinary[1], nullptr);
    EXPECT_EQ(Make32(budget, 1, 1, "one pixel more"), nullptr);
    SDL_Surface* notice[2] = {nullptr, nullptr};
    {
        SurfaceBudget::RoomScope scope(64 * kKilobyte, budget);
        SDL_Surface* elsewhere = nullptr;
        std::thread([&] { elsewhere = Make32(budget, 1, 1, "another thread's"); }).join();
        EXPECT_EQ(elsewhere, nullptr) << "the scope is its thread's alone";
        {
            SurfaceBudget::RoomScope nested(64 * kKilobyte, budget);
            notice[0] = Make32(budget, 128, 64, "the notice's canvas");
        }
        notice[1] = Make32(budget, 128, 64, "the notice's frame");
        EXPECT_NE(notice[0], nullptr);
        EXPECT_NE(notice[1], nullptr) << "a nested scope's end leaves the outer one";
        EXPECT_EQ(Make32(budget, 1, 1, "past the room"), nullptr);
    }
    EXPECT_EQ(budget.Held(), 192 * kKilobyte);
    budget.Free(notice[1]);
    EXPECT_EQ(Make32(budget, 1, 1, "after the scope"), nullptr);
    for (SDL_Surface* s : {ordinary[0], ordinary[1], notice[0]}) {
        budget.Free(s);
    }
    EXPECT_EQ(budget.Held(), 0);
}

} // namespace
