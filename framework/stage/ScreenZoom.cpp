#include "framework/stage/ScreenZoom.h"

#include "SDL_rotozoom.h"
#include "framework/core/Debug.h"
#include "framework/core/Framework.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ScreenZoom {
namespace {

constexpr int kMaxW = kScreenZoomSides * Framework::kScreenWidth;
constexpr int kMaxH = kScreenZoomSides * Framework::kScreenHeight;

std::atomic<bool> g_spriteScaleTold{false};
std::atomic<bool> g_backgroundZoomTold{false};

bool Fits(int w, int h, double angle, double zoom)
{
    int dw = 0;
    int dh = 0;
    rotozoomSurfaceSize(w, h, angle, zoom, &dw, &dh);
    return dw <= kMaxW && dh <= kMaxH;
}

float Clamp(int w, int h, double angle, float zoom)
{
    if (!std::isfinite(zoom) || !std::isfinite(angle)) {
        return 1.0f;
    }
    // A negative factor mirrors the picture; only its size is bounded.
    const double size = std::fabs(static_cast<double>(zoom));
    if (w <= 0 || h <= 0 || size <= 1.0 || Fits(w, h, angle, size)) {
        return zoom;
    }
    int unitW = 0;
    int unitH = 0;
    rotozoomSurfaceSize(w, h, angle, 1.0, &unitW, &unitH);
    double used = std::min(static_cast<double>(kMaxW) / std::max(unitW, 1),
                           static_cast<double>(kMaxH) / std::max(unitH, 1));
    // The sides grow in step with the factor, give or take the rounding of a pixel.
    while (used > 1.0 && !Fits(w, h, angle, used)) {
        used *= 0.999;
    }
    used = std::min(std::max(used, 1.0), size);
    return static_cast<float>(zoom < 0.0f ? -used : used);
}

} // namespace

float Bound(Debug* log, Kind kind, int w, int h, double angle, float zoom)
{
    const float used = Clamp(w, h, angle, zoom);
    if (used == zoom) {
        return used;
    }
    std::atomic<bool>& told = kind == Kind::kSpriteScale ? g_spriteScaleTold : g_backgroundZoomTold;
    if (log != nullptr && !told.exchange(true)) {
        log->DebugVar(-1, "%s %g of a %d x %d picture clamped to %g: the screen shows no more",
                      kind == Kind::kSpriteScale ? "Scale" : "Zoom", static_cast<double>(zoom), w,
                      h, static_cast<double>(used));
    }
    return used;
}

} // namespace ScreenZoom
