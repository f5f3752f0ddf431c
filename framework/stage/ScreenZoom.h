#pragma once

#include "framework/core/Export.h"

class Debug;

// A zoom or scale is bounded by what the screen can show: the surface it makes keeps its sides
// within kScreenZoomSides times the screen's, or at most the source's own size when the source is
// larger than that already (a scale up is never turned into a shrink). It is bounded as well by
// what one surface may hold (SurfaceBudget), at the size and depth the turn and zoom will make:
// a factor the budget would refuse shows nothing, so that bound shrinks the picture if it must.
namespace ScreenZoom {

constexpr int kScreenZoomSides = 2;

enum class Kind { kSpriteScale, kBackgroundZoom };

// The factor to use in place of zoom for a w x h source turned by angle degrees. A factor that
// is not a finite number is taken as 1. The first clamp of each kind in the program's life is
// logged at level -1 through log (when given) with the factor asked and the factor used.
FRAMEWORK_API float Bound(Debug* log, Kind kind, int w, int h, double angle, float zoom);

} // namespace ScreenZoom
