#pragma once

#include "framework/core/Color.h"
#include "framework/core/Export.h"

#include <vector>

class Canvas;

// The frame drawn without any picture file, for a dialog whose theme gives no usable frame
// tiles and for the file notice's plain look: a filled box with a border in the text colour and
// a dark line outside it. The fill is the theme's shadow colour when every text of the dialog
// reads on it, else a dark fill under light texts or a light one under dark texts, else black or
// white. When no fill carries every text, the one that carries most is taken and a text it does
// not carry is drawn in black or white (Readable), one of which reads on any fill.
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
    // The frame's colours for a dialog whose texts have these colours (main, the dialog's own
    // text colour, gives the border and decides between fills that carry as many texts).
    static Colours ForAll(const std::vector<Color>& texts, const Color& main, const Color& shadow);
    // text when it reads on fill, else black or white, whichever reads better.
    static Color Readable(const Color& text, const Color& fill);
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
