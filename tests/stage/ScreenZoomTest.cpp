#include "framework/stage/ScreenZoom.h"

#include "SDL_rotozoom.h"
#include "framework/core/Framework.h"
#include "framework/media/SurfaceBudget.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int kMostW = ScreenZoom::kScreenZoomSides * Framework::kScreenWidth;
constexpr int kMostH = ScreenZoom::kScreenZoomSides * Framework::kScreenHeight;

// The factors the game itself uses pass unchanged; larger ones are brought down until the made
// surface fits the bound, never below the source's own size when a scale up was asked.
TEST(ScreenZoomTest, FactorsAreBoundedByWhatTheScreenShows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int w, h;
        double angle;
        float zoom;
        float expected; // 0: clamped, checked against the bound
    };
    const Case cases[] = {
        {"the splash's largest zoom of the screen", 800, 600, 0.0, 1.10f, 1.10f},
        {"a tile shrunk to nothing", 40, 50, 0.0, 0.1f, 0.1f},
        {"a sprite doubled", 100, 101, 0.0, 2.0f, 2.0f},
        {"a small sprite at the largest scale", 60, 60, 0.0, 10.0f, 10.0f},
        {"a screen zoomed 20 times", 800, 600, 0.0, 20.0f, 0.0f},
        {"a mirrored screen zoomed 20 times", 800, 600, 0.0, -20.0f, 0.0f},
        {"a sprite turned and scaled", 300, 200, 45.0, 10.0f, 0.0f},
        // At its own size it passes the bound of one surface (8 MiB) by the budget's two guard
        // rows; a thousandth less still makes 2046 x 1024 (a turn rounds each half side up), two
        // thousandths less 2044 x 1022, which fits with its guard rows.
        {"the largest picture at scale 10", 2048, 1024, 0.0, 10.0f, 0.999f * 0.999f},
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
        int w = 0;
        int h = 0;
        rotozoomSurfaceSize(c.w, c.h, c.angle, std::fabs(used), &w, &h);
        // A source larger than the screen's bound is at most its own size.
        EXPECT_LE(w, std::max(kMostW, c.w));
        EXPECT_LE(h, std::max(kMostH, c.h));
        // Brought down no further than the bound needs.
        EXPECT_TRUE(w > kMostW * 0.98 || h > kMostH * 0.98) << w << " x " << h;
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
