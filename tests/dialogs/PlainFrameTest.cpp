#include "framework/dialogs/PlainFrame.h"

#include "SDL.h"
#include "framework/core/Color.h"
#include "framework/media/Canvas.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::SameRgb;

int Brightness(const Color& c)
{
    return c.GetR() + c.GetG() + c.GetB();
}

TEST(PlainFrameTest, ContrastIsTheRatioOfScreenText)
{
    EXPECT_NEAR(PlainFrame::Contrast(Color(0, 0, 0), Color(255, 255, 255)), 21.0, 0.01);
    EXPECT_NEAR(PlainFrame::Contrast(Color(255, 255, 255), Color(0, 0, 0)), 21.0, 0.01);
    EXPECT_NEAR(PlainFrame::Contrast(Color(90, 40, 200), Color(90, 40, 200)), 1.0, 0.001);
    // Green weighs most in what the eye sees as light.
    EXPECT_GT(PlainFrame::Contrast(Color(0, 0, 0), Color(0, 255, 0)),
              PlainFrame::Contrast(Color(0, 0, 0), Color(0, 0, 255)));
}

TEST(PlainFrameTest, TheFillKeepsTheTextReadable)
{
    enum class Fill { kShadow, kDarker, kLighter };
    struct Case
    {
        const char* name;
        Color text;
        Color shadow;
        Fill fill;
    };
    const Case cases[] = {
        {"cream text on the theme's dark red", Color(250, 238, 210), Color(30, 6, 6),
         Fill::kShadow},
        {"cream text on light grey", Color(250, 238, 210), Color(192, 192, 192), Fill::kDarker},
        {"white text on white", Color(255, 255, 255), Color(255, 255, 255), Fill::kDarker},
        {"dark text on light grey", Color(20, 20, 20), Color(230, 230, 230), Fill::kShadow},
        {"dark text on dark grey", Color(20, 20, 20), Color(60, 60, 60), Fill::kLighter},
        {"black text on black", Color(0, 0, 0), Color(0, 0, 0), Fill::kLighter},
        // Mid grey reads on the dark fill, not on the light one.
        {"mid grey text on itself", Color(128, 128, 128), Color(128, 128, 128), Fill::kDarker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainFrame::Colours colours = PlainFrame::For(c.text, c.shadow);
        EXPECT_TRUE(SameRgb(colours.edge, c.text));
        EXPECT_GE(PlainFrame::Contrast(c.text, colours.fill), PlainFrame::kLeastContrast);
        switch (c.fill) {
        case Fill::kShadow:
            EXPECT_TRUE(SameRgb(colours.fill, c.shadow));
            break;
        case Fill::kDarker:
            EXPECT_LT(Brightness(colours.fill), Brightness(c.text));
            break;
        case Fill::kLighter:
            EXPECT_GT(Brightness(colours.fill), Brightness(c.text));
            break;
        }
    }
}

// The fill is chosen from every text of the dialog: the first of the theme's shadow, the two
// fixed fills and black or white that carries them all, else the one that carries most, and a
// text it does not carry is drawn in black or white.
TEST(PlainFrameTest, TheFillCarriesEveryTextItCan)
{
    const Color cream(250, 238, 210), gold(212, 170, 72), dark(30, 30, 30), midGrey(120, 120, 120);
    const Color lightShadow(235, 235, 235), darkShadow(30, 6, 6);
    struct Case
    {
        const char* name;
        std::vector<Color> texts;
        Color main;
        Color shadow;
        // How many texts the fill carries.
        std::size_t carried;
    };
    const Case cases[] = {
        {"cream and gold labels on the theme's dark red", {cream, gold}, cream, darkShadow, 2},
        {"cream and gold labels beside dark text on a light shadow",
         {cream, gold},
         dark,
         lightShadow,
         2},
        {"mid grey, which reads only on black", {midGrey}, midGrey, midGrey, 1},
        {"mid grey beside cream", {midGrey, cream}, midGrey, midGrey, 2},
        {"mid grey beside two dark texts", {midGrey, dark, dark}, midGrey, midGrey, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlainFrame::Colours colours = PlainFrame::ForAll(c.texts, c.main, c.shadow);
        std::size_t carried = 0;
        for (const Color& text : c.texts) {
            carried += PlainFrame::Contrast(text, colours.fill) >= PlainFrame::kLeastContrast;
            // What it does not carry is drawn so that it reads.
            EXPECT_GE(PlainFrame::Contrast(PlainFrame::Readable(text, colours.fill), colours.fill),
                      PlainFrame::kLeastContrast);
        }
        EXPECT_EQ(carried, c.carried);
        EXPECT_GE(PlainFrame::Contrast(colours.edge, colours.fill), PlainFrame::kLeastContrast);
    }
    // A text that reads keeps its own colour.
    EXPECT_TRUE(SameRgb(PlainFrame::Readable(cream, darkShadow), cream));
}

// A dialog drawn see-through keys on the frame's corner: the outer line never has the fill's
// colour, or the whole fill would vanish (a black fill under mid grey text).
TEST(PlainFrameTest, TheOuterLineIsNeverTheFill)
{
    for (const Color& text : {Color(120, 120, 120), Color(250, 238, 210), Color(20, 20, 20)}) {
        Canvas canvas(SDL_CreateRGBSurface(0, 40, 40, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
        PlainFrame::Draw(canvas, 0, 0, 40, 40, text, text);
        canvas.Lock();
        const Color corner = canvas.GetPixel(0, 0);
        const Color middle = canvas.GetPixel(20, 20);
        canvas.Unlock();
        EXPECT_FALSE(SameRgb(corner, middle))
            << int(middle.GetR()) << "," << int(middle.GetG()) << "," << int(middle.GetB());
    }
}

} // namespace
