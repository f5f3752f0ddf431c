/*
 * Tests the progress-bar sprite against a painted stage: the percent is clamped to 0..100 and
 * fills that share of the 100-pixel inside, and the caption keeps 90 characters plus a clamped
 * number. The caption is placed once at its first paint and is made again at a later paint after
 * the surface budget refused it. The tests also cover the caption's own alpha, the colour key and
 * the scaled look. The fixture opens the stage before it builds the bar and closes it before it
 * frees the font, so the bar, which the stage deletes, never outlives the font it was given.
 */
#include "framework/stage/CastMemberProgress.h"

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/stage/Cast.h"
#include "framework/stage/GameTime.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Four distinct colours, so every pixel counted on row 110 is exactly one of background, frame,
// filled bar or unfilled inside.
const Color kBackground(0, 160, 0);
const Color kFrame(255, 255, 255);
const Color kBar(0, 0, 255);
const Color kUnder(40, 40, 40);

class CastMemberProgressTest : public stagetest::PaintedStageTest
{
protected:
    void SetUp() override
    {
        // TrueType must be initialised before a Font can be made; the assertion stops the fixture
        // if it fails.
        ASSERT_EQ(TTF_Init(), 0);
        font = std::make_unique<Font>(mediatest::SansFont(), 12, 0);
        OpenPaintedStage();
        // A bar 102 x 20 at (100, 100): 100 pixels inside the frame.
        bar = new CastMemberProgress(cast, font.get(), kFrame, kBar, 102, 20, 100, 100, 1);
        // Without an under colour the unfilled inside could not be counted exactly, and the kUnder
        // counts below depend on it.
        bar->SetUnderColor(kUnder);
    }
    void TearDown() override
    {
        // The stage, which deletes the bar, is closed before the font the bar points to is freed.
        ClosePaintedStage();
        font.reset();
    }

    void PaintAll() { PaintedStageTest::PaintAll(kBackground); }

    // Pixels of row y from x0 to x1 (exclusive) that are exactly c.
    int CountRow(int y, int x0, int x1, const Color& c)
    {
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            n += paint->GetPixel(x, y).Equals(c) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<Font> font;
    CastMemberProgress* bar = nullptr; // the stage deletes it
};

} // namespace

TEST_F(CastMemberProgressTest, PercentFillsThatShareOfTheInside)
{
    EXPECT_EQ(bar->GetClassMemberType(), CastMember::kProgressKind);
    EXPECT_EQ(bar->GetName(), "CastMemberProgress");
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetW(), 102);
    EXPECT_EQ(bar->GetH(), 20);

    // Each case gives the value passed to SetPercent, the value GetPercent must return after
    // clamping to 0..100, and the number of filled inside pixels; for example 150 is stored as 100
    // and -3 as 0.
    const struct
    {
        int asked;
        int stored;
        int filled;
    } cases[] = {{50, 50, 50}, {150, 100, 100}, {-3, 0, 0}, {33, 33, 33}, {100, 100, 100}};
    for (const auto& c : cases) {
        bar->SetPercent(c.asked);
        EXPECT_EQ(bar->GetPercent(), c.stored) << "asked " << c.asked;
        PaintAll();
        // Row 110 is the middle of the bar (100 + 20 / 2), and columns 101..200 are the 100 inside
        // pixels, so the filled count equals the percent.
        EXPECT_EQ(CountRow(110, 101, 201, kBar), c.filled) << "asked " << c.asked;
        EXPECT_EQ(CountRow(110, 101, 201, kUnder), 100 - c.filled) << "asked " << c.asked;
        // The frame occupies columns 100 and 201 and the top row 100; columns 99 and 202, just
        // outside, must stay background.
        EXPECT_EQ(paint->GetPixel(100, 110), kFrame);
        EXPECT_EQ(paint->GetPixel(201, 110), kFrame);
        EXPECT_EQ(paint->GetPixel(150, 100), kFrame);
        EXPECT_EQ(paint->GetPixel(99, 110), kBackground);
        EXPECT_EQ(paint->GetPixel(202, 110), kBackground);
    }
    bar->SetPercent(50);
    PaintAll();
    // At 50 percent the fill covers columns 101..150, so 151 is the first unfilled pixel.
    EXPECT_EQ(paint->GetPixel(101, 110), kBar);
    EXPECT_EQ(paint->GetPixel(150, 110), kBar);
    EXPECT_EQ(paint->GetPixel(151, 110), kUnder);
}

TEST_F(CastMemberProgressTest, CaptionKeepsNinetyCharactersAndAClampedNumber)
{
    // A 120-character text is cut to 90 characters, followed by a space and the value clamped to
    // 0..100, so 150 shows as " 100" and -5 as " 0".
    const std::string long120(120, 'x');
    const struct
    {
        int value;
        const char* suffix;
    } cases[] = {{150, " 100"}, {-5, " 0"}, {42, " 42"}};
    for (const auto& c : cases) {
        bar->SetText(long120, c.value);
        EXPECT_EQ(bar->GetCaption(), std::string(90, 'x') + c.suffix);
    }
    bar->SetText("Loading", 7);
    EXPECT_EQ(bar->GetCaption(), "Loading 7");
    // Without a value no number is appended.
    bar->SetText("Plain");
    EXPECT_EQ(bar->GetCaption(), "Plain");
}

TEST_F(CastMemberProgressTest, CaptionIsPlacedOnceAtItsFirstPaint)
{
    // -999 marks a caption that has not been placed yet.
    EXPECT_EQ(bar->GetTextX(), -999);
    bar->SetText("ab", 1);
    PaintAll();
    const int width = font->TextDim("ab 1").GetW();
    // The caption is centred across the 102-pixel width and then moved 10 pixels left; with a text
    // width of 30 this gives (102 - 30) / 2 - 10 = 26.
    EXPECT_EQ(bar->GetTextX(), (102 - width) / 2 - 10);
    const int placed = bar->GetTextX();

    // A longer caption keeps the place computed at the first paint instead of being centred again.
    bar->SetText("a much longer caption", 99);
    PaintAll();
    EXPECT_EQ(bar->GetTextX(), placed);
    // The caption is drawn over the bar: some pixels of the inside are neither bar nor under.
    const int inside = CountRow(110, 101, 201, kUnder) + CountRow(110, 101, 201, kBar);
    EXPECT_LT(inside, 100);
}

// A caption the surface budget refused is drawn at a later paint once there is room again.
TEST_F(CastMemberProgressTest, CaptionRefusedByTheBudgetIsMadeAgainAtALaterPaint)
{
    {
        // While this object is in scope, no caption surface can be made, so the whole inside stays
        // in the under colour.
        testsupport::FullSurfaceBudget full;
        bar->SetText("Loading", 7);
        PaintAll();
        EXPECT_EQ(CountRow(110, 101, 201, kUnder), 100) << "no caption could be made";
    }
    // Outside the budget's scope the next paint makes the caption, which then covers some inside
    // pixels.
    PaintAll();
    EXPECT_LT(CountRow(110, 101, 201, kUnder), 100);
}

TEST_F(CastMemberProgressTest, CaptionAlphaOfItsOwnOrTheSprites)
{
    bar->SetTextColor(Color(255, 255, 0));
    bar->SetText("WWWW", 0);
    // With alpha 1 the yellow caption barely changes the pixels, so at least 95 of the 100 inside
    // pixels still read exactly as the under colour.
    bar->SetTextAlpha(1); // almost invisible caption
    PaintAll();
    const int hidden = CountRow(110, 101, 201, kUnder);
    EXPECT_GE(hidden, 95);

    bar->SetTextAlpha(0); // follows the sprite's alpha (255) again
    PaintAll();
    EXPECT_LT(CountRow(110, 101, 201, kUnder), hidden);
}

TEST_F(CastMemberProgressTest, TransparencySwitchesTheColourKey)
{
    bar->UseTransparency(true);
    ASSERT_TRUE(bar->GetCanvas()->HasColorKey());
    // Passing true turns on the key (254, 0, 254); passing a Color sets that colour as the key
    // instead.
    EXPECT_EQ(bar->GetCanvas()->GetColorKey(), Color(254, 0, 254));
    bar->UseTransparency(false);
    EXPECT_FALSE(bar->GetCanvas()->HasColorKey());
    bar->UseTransparency(Color(1, 2, 3));
    EXPECT_EQ(bar->GetCanvas()->GetColorKey(), Color(1, 2, 3));
}

TEST_F(CastMemberProgressTest, ScaledBarShowsTheCurrentPercent)
{
    bar->SetScale(0.5f);
    // Half of 102 is 51, and the scaled bar is centred in the full one: x = 100 + (102 - 51) / 2 =
    // 125.
    EXPECT_EQ(bar->GetScaledWidth(), 51);
    EXPECT_EQ(bar->GetScaledX(), 100 + (102 - 51) / 2);
    EXPECT_EQ(bar->GetScaledY(), 100 + (20 - bar->GetScaledHeight()) / 2);

    bar->SetPercent(100);
    PaintAll();
    // The scan takes the middle row of the scaled bar and skips 2 pixels at each end for the
    // frame; scaled pixels may be blended, so a blue above 200 counts instead of an exact match.
    const int y = bar->GetScaledY() + bar->GetScaledHeight() / 2;
    const int x0 = bar->GetScaledX() + 2;
    const int x1 = bar->GetScaledX() + bar->GetScaledWidth() - 2;
    int blue = 0;
    for (int x = x0; x < x1; ++x) {
        blue += paint->GetPixel(x, y).GetB() > 200 ? 1 : 0;
    }
    // Two pixels of slack allow for blending at the ends of the scan.
    EXPECT_GE(blue, x1 - x0 - 2) << "the scaled look was made after the percent changed";
}
