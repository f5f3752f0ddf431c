#include "framework/dialogs/PlainFrame.h"

#include "framework/core/Color.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
