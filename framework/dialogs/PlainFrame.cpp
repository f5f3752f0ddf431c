#include "framework/dialogs/PlainFrame.h"

#include "framework/core/Rectangle.h"
#include "framework/media/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// The fills the text falls back to when the shadow colour does not carry it.
const Color kDarkFill(24, 20, 20);
const Color kLightFill(236, 232, 224);

double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c)
{
    return 0.2126 * Linear(c.GetR()) + 0.7152 * Linear(c.GetG()) + 0.0722 * Linear(c.GetB());
}

void Fill(Canvas& canvas, int x, int y, int w, int h, const Color& colour)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    Rectangle r(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                static_cast<short>(h));
    canvas.FillRect(r, colour);
}

} // namespace

double PlainFrame::Contrast(const Color& a, const Color& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PlainFrame::Colours PlainFrame::For(const Color& text, const Color& shadow)
{
    const Color edge(text.GetR(), text.GetG(), text.GetB());
    if (Contrast(text, shadow) >= kLeastContrast) {
        return {edge, Color(shadow.GetR(), shadow.GetG(), shadow.GetB())};
    }
    // Whichever of the two fills the text stands out on more.
    const bool dark = Contrast(text, kDarkFill) >= Contrast(text, kLightFill);
    return {edge, dark ? kDarkFill : kLightFill};
}

Color PlainFrame::Mix(const Color& a, const Color& b, int percentOfB)
{
    const auto part = [percentOfB](int x, int y) {
        return static_cast<unsigned char>((x * (100 - percentOfB) + y * percentOfB) / 100);
    };
    return Color(part(a.GetR(), b.GetR()), part(a.GetG(), b.GetG()), part(a.GetB(), b.GetB()));
}

void PlainFrame::Box(Canvas& canvas, int x, int y, int w, int h, const Color& edge,
                     const Color& fill)
{
    Fill(canvas, x, y, w, h, Mix(fill, Color(0, 0, 0), 60));
    Fill(canvas, x + 1, y + 1, w - 2, h - 2, edge);
    Fill(canvas, x + 1 + kBorder, y + 1 + kBorder, w - 2 - 2 * kBorder, h - 2 - 2 * kBorder, fill);
}

void PlainFrame::Draw(Canvas& canvas, int x, int y, int w, int h, const Color& text,
                      const Color& shadow)
{
    const Colours colours = For(text, shadow);
    Box(canvas, x, y, w, h, colours.edge, colours.fill);
}
