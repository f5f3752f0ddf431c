#include "framework/dialogs/PlainFrame.h"

#include "framework/core/Rectangle.h"
#include "framework/media/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The fills the text falls back to when the shadow colour does not carry it, then the two that
// carry what those cannot (a mid grey reads only on black or only on white).
const Color kDarkFill(24, 20, 20);
const Color kLightFill(236, 232, 224);
const Color kBlack(0, 0, 0);
const Color kWhite(255, 255, 255);
// The outer line of a black fill, which no darker shade sets apart.
const Color kOuterOnBlack(48, 44, 44);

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
    return ForAll({text}, text, shadow);
}

PlainFrame::Colours PlainFrame::ForAll(const std::vector<Color>& texts, const Color& main,
                                       const Color& shadow)
{
    // The theme's own colour first; then the fixed fills, the one the main text stands out on
    // more before the other.
    const bool darkFirst = Contrast(main, kDarkFill) >= Contrast(main, kLightFill);
    const Color candidates[] = {Color(shadow.GetR(), shadow.GetG(), shadow.GetB()),
                                darkFirst ? kDarkFill : kLightFill,
                                darkFirst ? kLightFill : kDarkFill, darkFirst ? kBlack : kWhite,
                                darkFirst ? kWhite : kBlack};
    // The first that carries every text, else the first that carries most.
    const Color* best = nullptr;
    std::size_t bestCarried = 0;
    for (const Color& fill : candidates) {
        const auto carried =
            static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&](const Color& t) {
                return Contrast(t, fill) >= kLeastContrast;
            }));
        if (best == nullptr || carried > bestCarried) {
            best = &fill;
            bestCarried = carried;
        }
        if (carried == texts.size()) {
            break;
        }
    }
    return {Readable(main, *best), *best};
}

Color PlainFrame::Readable(const Color& text, const Color& fill)
{
    if (Contrast(text, fill) >= kLeastContrast) {
        return text;
    }
    return Contrast(kBlack, fill) >= Contrast(kWhite, fill) ? kBlack : kWhite;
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
    // The outer line is never the fill's colour: a dialog drawn see-through keys on it.
    const Color darker = Mix(fill, kBlack, 60);
    Fill(canvas, x, y, w, h, darker.Equals(fill) ? kOuterOnBlack : darker);
    Fill(canvas, x + 1, y + 1, w - 2, h - 2, edge);
    Fill(canvas, x + 1 + kBorder, y + 1 + kBorder, w - 2 - 2 * kBorder, h - 2 - 2 * kBorder, fill);
}

void PlainFrame::Draw(Canvas& canvas, int x, int y, int w, int h, const Color& text,
                      const Color& shadow)
{
    const Colours colours = For(text, shadow);
    Box(canvas, x, y, w, h, colours.edge, colours.fill);
}
