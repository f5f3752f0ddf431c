#pragma once

#include "framework/core/Export.h"

#include <functional>

// The one rule by which a thing that must keep to a room is made smaller until it fits: a text
// in its box, a dialog on the screen, a notice's lines. A size is anything that grows what it
// measures: a font's size, the most letters or lines shown.
class FRAMEWORK_API SizeFit
{
public:
    SizeFit() = delete;

    // Whether the thing, made at size, fits its room. May make it at that size as it measures:
    // the last size asked need not be the one returned.
    using Fits = std::function<bool(int size)>;

    // The largest size of least..most at which fits holds; least when it holds at none above
    // least, whose own fit is never asked (a caller that must know asks least - 1 as least).
    // most is asked first, so a thing that fits as it is costs one measure; below it the sizes
    // are halved between the largest known to fit and the least known not to, as a smaller size
    // never measures larger. least above most gives least.
    static int Largest(int most, int least, const Fits& fits);
};
