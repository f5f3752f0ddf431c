#include "framework/stage/ScreenZoom.h"

#include "SDL_rotozoom.h"
#include "framework/core/Debug.h"
#include "framework/core/Framework.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ScreenZoom {
namespace {

constexpr int kMaxW = kScreenZoomSides * Framework::kScreenWidth;
constexpr int kMaxH = kScreenZoomSides * Framework::kScreenHeight;
// The depth SurfaceBudget::RotozoomBytes weighs a made surface at.
constexpr int kRotozoomDepth = 32;

std::atomic<bool> g_spriteScaleTold{false};
std::atomic<bool> g_backgroundZoomTold{false};

bool FitsScreen(int w, int h, double angle, double zoom)
{
    int dw = 0;
    int dh = 0;
    rotozoomSurfaceSize(w, h, angle, zoom, &dw, &dh);
    return dw <= kMaxW && dh <= kMaxH;
}

// Whether the made surface passes the bound of one surface, as the budget will weigh it.
bool FitsOneSurface(int w, int h, double angle, double zoom)
{
    int dw = 0;
    int dh = 0;
    return SurfaceBudget::RotozoomBytes(w, h, angle, zoom, &dw, &dh) <=
           SurfaceBudget::Process().MostSurfaceBytes();
}

// The largest factor up to from for which fits holds, stepping down a thousandth at a time: the
// sides grow in step with the factor, give or take the rounding of a pixel. Never below floor.
template <typename Fits> double StepDown(double from, double floor, Fits fits)
{
    double used = from;
    while (used > floor && !fits(used)) {
        used *= 0.999;
    }
    return std::max(used, floor);
}

// why: which bound brought the factor down, when one did.
float Clamp(int w, int h, double angle, float zoom, const char*& why)
{
    why = "the screen shows no more";
    if (!std::isfinite(zoom) || !std::isfinite(angle)) {
        return 1.0f;
    }
    // A negative factor mirrors the picture; only its size is bounded.
    const double size = std::fabs(static_cast<double>(zoom));
    if (w <= 0 || h <= 0 || size == 0.0) {
        return zoom;
    }
    const auto screen = [&](double z) { return FitsScreen(w, h, angle, z); };
    const auto oneSurface = [&](double z) { return FitsOneSurface(w, h, angle, z); };
    if ((size <= 1.0 || screen(size)) && oneSurface(size)) {
        return zoom;
    }
    int unitW = 0;
    int unitH = 0;
    rotozoomSurfaceSize(w, h, angle, 1.0, &unitW, &unitH);
    unitW = std::max(unitW, 1);
    unitH = std::max(unitH, 1);
    double used = size;
    if (size > 1.0 && !screen(size)) {
        // The screen's bound never turns a scale up into a shrink.
        used = std::min(static_cast<double>(kMaxW) / unitW, static_cast<double>(kMaxH) / unitH);
        used = std::min(StepDown(std::min(used, size), 1.0, screen), size);
    }
    if (!oneSurface(used)) {
        why = "one surface may hold no more";
        // A surface the budget would refuse shows nothing at all: the one-surface bound may
        // shrink even a picture turned at its own size.
        const double pixels =
            static_cast<double>(SurfaceBudget::Process().MostSurfaceBytes()) / (kRotozoomDepth / 8);
        const double area = static_cast<double>(std::max(unitW, w)) * std::max(unitH, h);
        used = std::min(used, std::sqrt(pixels / area));
        used = StepDown(used, 1.0 / std::max(std::max(unitW, unitH), 1), oneSurface);
    }
    return static_cast<float>(zoom < 0.0f ? -used : used);
}

} // namespace

float Bound(Debug* log, Kind kind, int w, int h, double angle, float zoom)
{
    const char* why = nullptr;
    const float used = Clamp(w, h, angle, zoom, why);
    if (used == zoom) {
        return used;
    }
    std::atomic<bool>& told = kind == Kind::kSpriteScale ? g_spriteScaleTold : g_backgroundZoomTold;
    if (log != nullptr && !told.exchange(true)) {
        log->DebugVar(-1, "%s %g of a %d x %d picture clamped to %g: %s",
                      kind == Kind::kSpriteScale ? "Scale" : "Zoom", static_cast<double>(zoom), w,
                      h, static_cast<double>(used), why);
    }
    return used;
}

} // namespace ScreenZoom
