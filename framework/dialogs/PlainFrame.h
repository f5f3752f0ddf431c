#pragma once

#include "framework/core/Color.h"
#include "framework/core/Export.h"

class Canvas;

// The frame drawn without any picture file, for a dialog whose theme gives no usable frame
// tiles and for the file notice's plain look: a filled box with a border in the text colour and
// a dark line outside it. The fill is the theme's shadow colour when the text reads on it, else
// a dark fill under light text or a light one under dark text.
class FRAMEWORK_API PlainFrame final
{
public:
    // The least contrast ratio (1 to 21, as for text on screens) of text on its fill.
    static constexpr double kLeastContrast = 4.5;

    struct Colours
    {
        Color edge;
        Color fill;
    };

    // The frame's colours for text of this colour over the theme's shadow colour.
    static Colours For(const Color& text, const Color& shadow);
    // The contrast ratio of two colours: 1 for equal ones, 21 for black and white.
    static double Contrast(const Color& a, const Color& b);
    // b mixed into a by percentOfB.
    static Color Mix(const Color& a, const Color& b, int percentOfB);

    // A filled box with a dark outer line and a border of edge inside it.
    static void Box(Canvas& canvas, int x, int y, int w, int h, const Color& edge,
                    const Color& fill);
    // The frame for text of this colour over the theme's shadow colour, filling w x h at (x, y).
    static void Draw(Canvas& canvas, int x, int y, int w, int h, const Color& text,
                     const Color& shadow);

    // The border's width inside the outer line.
    static constexpr int kBorder = 2;
};
