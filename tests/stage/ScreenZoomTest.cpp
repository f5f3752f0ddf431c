#include "framework/stage/ScreenZoom.h"

#include "SDL_rotozoom.h"
#include "framework/core/Framework.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int kMostW = ScreenZoom::kScreenZoomSides * Framework::kScreenWidth;
constexpr int kMostH = ScreenZoom::kScreenZoomSides * Framework::kScreenHeight;

// Whether a w x h source turned by angle at factor zoom makes a surface within both bounds: its
// sides within the screen's bound (or the source's own, when larger) and its bytes within what
// one surface may hold.
bool Fits(int w, int h, double angle, double zoom)
{
    int madeW = 0;
    int madeH = 0;
    const int64_t bytes = SurfaceBudget::RotozoomBytes(w, h, angle, zoom, &madeW, &madeH);
    return madeW <= std::max(kMostW, w) && madeH <= std::max(kMostH, h) &&
           bytes <= SurfaceBudget::Process().MostSurfaceBytes();
}

// The factors the game itself uses pass unchanged; a larger one is brought down to a factor
// that fits both bounds while one slightly larger does not, never below the source's own size
// when the screen's bound alone brought it down.
TEST(ScreenZoomTest, FactorsAreBoundedByWhatTheScreenShows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int w, h;
        double angle;
        float zoom;
        float expected; // 0: clamped, checked against the bounds
    };
    const Case cases[] = {
        {"the splash's largest zoom of the screen", 800, 600, 0.0, 1.10f, 1.10f},
        {"a tile shrunk to nothing", 40, 50, 0.0, 0.1f, 0.1f},
        {"a sprite doubled", 100, 101, 0.0, 2.0f, 2.0f},
        {"a small sprite at the largest scale", 60, 60, 0.0, 10.0f, 10.0f},
        {"a screen zoomed 20 times", 800, 600, 0.0, 20.0f, 0.0f},
        {"a mirrored screen zoomed 20 times", 800, 600, 0.0, -20.0f, 0.0f},
        {"a sprite turned and scaled", 300, 200, 45.0, 10.0f, 0.0f},
        // At its own size it passes the bound of one surface by the budget's guard rows.
        {"the largest picture at scale 10", 2048, 1024, 0.0, 10.0f, 0.0f},
        {"the largest picture halved", 2048, 1024, 0.0, 0.5f, 0.5f},
        {"no number", 800, 600, 0.0, nan, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float used =
            ScreenZoom::Bound(nullptr, ScreenZoom::Kind::kSpriteScale, c.w, c.h, c.angle, c.zoom);
        if (c.expected != 0.0f) {
            EXPECT_FLOAT_EQ(used, c.expected);
            continue;
        }
        EXPECT_LT(std::fabs(used), std::fabs(c.zoom));
        EXPECT_EQ(used < 0.0f, c.zoom < 0.0f) << "a mirror stays a mirror";
        const double size = std::fabs(used);
        EXPECT_TRUE(Fits(c.w, c.h, c.angle, size)) << "factor " << size;
        // Brought down no further than the bounds need: half a percent more passes one.
        EXPECT_FALSE(Fits(c.w, c.h, c.angle, size * 1.005)) << "factor " << size * 1.005;
    }
}

// A clamped factor makes a surface the bound of one surface allows, at the size and depth the
// turn and zoom make, so the sprite shows: a tall splash picture turned a quarter, a wide one
// turned at its own size, a small one scaled up far.
TEST(ScreenZoomTest, ClampedFactorsMakeASurfaceTheBudgetAllows)
{
    struct Case
    {
        const char* name;
        int w, h;
        double angle;
        float zoom;
    };
    const Case cases[] = {
        {"a tall picture turned a quarter at scale 10", 682, 1024, 90.0, 10.0f},
        {"a tall picture at scale 10", 682, 1024, 0.0, 10.0f},
        {"a tall picture mirrored and turned", 682, 1024, 270.0, -10.0f},
        {"the largest picture turned at its own size", 2048, 1024, 45.0, 1.0f},
        {"the largest picture turned and shrunk a little", 2048, 1024, 30.0, 0.9f},
        {"a square turned at scale 10", 600, 600, 45.0, 10.0f},
        {"a small sprite turned at scale 10", 120, 90, 10.0, 10.0f},
    };
    SurfaceBudget& budget = SurfaceBudget::Process();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float used =
            ScreenZoom::Bound(nullptr, ScreenZoom::Kind::kSpriteScale, c.w, c.h, c.angle, c.zoom);
        EXPECT_EQ(used < 0.0f, c.zoom < 0.0f) << "a mirror stays a mirror";
        EXPECT_LE(std::fabs(used), std::fabs(c.zoom));
        SDL_Surface* source =
            SDL_CreateRGBSurface(0, c.w, c.h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        ASSERT_NE(source, nullptr);
        SDL_Surface* made = budget.Rotozoom(source, c.angle, used, 0, "a clamped test sprite");
        EXPECT_NE(made, nullptr) << "factor " << used << " refused";
        budget.Free(made);
        // Brought down no further than a bound needs: a hundredth more passes one or the other.
        if (used != c.zoom) {
            SDL_Surface* larger =
                budget.Rotozoom(source, c.angle, used * 1.01, 0, "a clamped test sprite");
            EXPECT_TRUE(larger == nullptr || larger->w > std::max(kMostW, c.w) ||
                        larger->h > std::max(kMostH, c.h))
                << larger->w << " x " << larger->h;
            budget.Free(larger);
        }
        SDL_FreeSurface(source);
    }
}

} // namespace
