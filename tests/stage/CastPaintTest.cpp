/*
 * Tests how the stage paints: sprites with a lower priority number are drawn in front, and the
 * fade layer sits at the fade priority and covers the dirty rectangles. The tests check that only
 * dirty rectangles are repainted and that sprites are cleaned after painting, and that the cursor
 * is painted last and leaves its own rectangle dirty. They also cover the two-frame lifetime of
 * dirty rectangles, who owns a background image, background offsets and zoom, the block-darkening
 * low-detail fade, and the cues that end screen fades. Swatch is a one-colour sprite that counts
 * its paints, and Rgb packs pixels so that colours compare as single numbers.
 */
#include "SDL.h"
#include "framework/core/ImageResources.h"
#include "framework/core/Rectangle.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/GameTime.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

const Color kGreen(0, 160, 0);
const Color kRed(200, 0, 0);
const Color kBlue(0, 0, 200);
const Color kBlack(0, 0, 0);

// A sprite that fills its rectangle with one colour.
class Swatch : public CastMember
{
public:
    // The rectangle is set from w and h after construction; kind is returned as the member type,
    // so the value 5 makes the stage take the swatch as its cursor.
    Swatch(Cast* cast, int x, int y, int w, int h, int priority, Color color, int kind = 0)
        : CastMember(cast, x, y, priority), _color(color), _kind(kind)
    {
        SetDimensions(w, h);
    }
    int GetClassMemberType() override { return _kind; }
    // The paint fills the sprite's whole rectangle and counts each call, so tests can tell how
    // many dirty rectangles caused a repaint.
    void Paint(Canvas* canvas) override
    {
        Rectangle area(GetRect());
        canvas->FillRect(area, _color);
        ++paints;
    }
    int paints = 0;

private:
    Color _color;
    int _kind;
};

using stagetest::CueLog;

class CastPaintTest : public stagetest::PaintedStageTest
{
protected:
    void SetUp() override
    {
        OpenPaintedStage();
        paint->Clear(kGreen);
    }
    void TearDown() override { ClosePaintedStage(); }

    void Dirty(short x, short y, short w, short h)
    {
        ASSERT_TRUE(paint->AddDirtyRect(new Rectangle(x, y, w, h)));
    }

    // Red, green and blue of one pixel of the paint canvas, as 0xRRGGBB.
    unsigned Rgb(int x, int y)
    {
        const Color c = paint->GetPixel(x, y);
        // Alpha is left out, so for example kRed (200, 0, 0) packs as 0xC80000 whatever the
        // canvas's alpha is.
        return static_cast<unsigned>(c.GetR()) << 16 | static_cast<unsigned>(c.GetG()) << 8 |
               c.GetB();
    }

    static unsigned Rgb(const Color& c)
    {
        return static_cast<unsigned>(c.GetR()) << 16 | static_cast<unsigned>(c.GetG()) << 8 |
               c.GetB();
    }
};

} // namespace

TEST_F(CastPaintTest, FrontSpriteWinsAnOverlap)
{
    // The blue swatch has priority 3 and the red one 5, so blue is drawn over red where they
    // overlap at (150..199, 150..199).
    new Swatch(cast, 100, 100, 100, 100, 5, kRed);
    new Swatch(cast, 150, 150, 100, 100, 3, kBlue);
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);

    cast->Paint(paint.get(), false);
    EXPECT_EQ(Rgb(120, 120), Rgb(kRed));
    EXPECT_EQ(Rgb(175, 175), Rgb(kBlue));
    EXPECT_EQ(Rgb(240, 240), Rgb(kBlue));
    EXPECT_EQ(Rgb(50, 50), Rgb(kGreen));
}

TEST_F(CastPaintTest, FadeLayerLiesAtTheFadePriority)
{
    new Swatch(cast, 100, 100, 50, 50, 0, kRed);
    new Swatch(cast, 300, 300, 50, 50, -5, kBlue);
    // At master alpha 0 the fade layer is opaque black, covering everything behind it.
    manager->SetMasterAlpha(0); // opaque fade layer
    ASSERT_TRUE(cast->FadeOn());
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);

    struct Case
    {
        int fadePriority;
        bool redShows;
        bool blueShows;
    };
    // Sprites with a priority below the fade priority stay in front: at -2 only blue (-5) shows,
    // at 1 both show, and at -10 neither does.
    const Case cases[] = {{-2, false, true}, {1, true, true}, {-10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadePriority);
        cast->SetFadePriority(c.fadePriority);
        paint->Clear(kGreen);
        cast->Paint(paint.get(), true);
        EXPECT_EQ(Rgb(120, 120), c.redShows ? Rgb(kRed) : Rgb(kBlack));
        EXPECT_EQ(Rgb(320, 320), c.blueShows ? Rgb(kBlue) : Rgb(kBlack));
        EXPECT_EQ(Rgb(10, 10), Rgb(kBlack)) << "the fade layer covers the background";
    }
}

TEST_F(CastPaintTest, FadeLayerCoversEveryDirtyRectangleOfAnEmptyStage)
{
    manager->SetMasterAlpha(0);
    cast->SetFadeColor(kBlue);
    // With no sprites, the fade colour is still painted into each dirty rectangle and nowhere
    // between them, as the check at (50, 15) shows.
    Dirty(10, 10, 20, 20);
    Dirty(100, 10, 20, 20);

    cast->Paint(paint.get(), false);
    EXPECT_EQ(Rgb(15, 15), Rgb(kBlue));
    EXPECT_EQ(Rgb(115, 15), Rgb(kBlue));
    EXPECT_EQ(Rgb(50, 15), Rgb(kGreen));
}

// The layer is let go at full alpha and made again when the screen fades: in the stage's colour,
// set through the stage or the animation manager, before the fade or during it.
TEST_F(CastPaintTest, FadeColourHoldsHoweverAndWheneverItWasSet)
{
    struct Case
    {
        const char* name;
        bool throughManager;
        bool beforeTheFade;
        Color colour;
    };
    const Case cases[] = {
        {"stage, before the fade", false, true, kBlue},
        {"manager, before the fade", true, true, kRed},
        {"stage, during the fade", false, false, Color(0, 0, 120)},
        {"manager, during the fade", true, false, Color(120, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto setColour = [&] {
            if (c.throughManager) {
                manager->SetFadeColor(c.colour);
            } else {
                cast->SetFadeColor(c.colour);
            }
        };
        // Each case begins at full alpha, where the layer is gone, so the colour must survive the
        // layer being made again.
        manager->SetMasterAlpha(255);
        if (c.beforeTheFade) {
            setColour();
        }
        manager->SetMasterAlpha(0);
        if (!c.beforeTheFade) {
            setColour();
        }
        PaintAll(kGreen);
        EXPECT_EQ(Rgb(10, 10), Rgb(c.colour));
        // Up to full alpha (the layer goes) and down again (it is made again).
        manager->SetMasterAlpha(255);
        manager->SetMasterAlpha(0);
        PaintAll(kGreen);
        EXPECT_EQ(Rgb(10, 10), Rgb(c.colour)) << "after the layer was made again";
    }
}

TEST_F(CastPaintTest, MasterAlphaBackTo255HidesTheFadeLayer)
{
    new Swatch(cast, 100, 100, 50, 50, 0, kRed);
    manager->SetMasterAlpha(0);
    // 300 is clamped to 255, where the fade is off and the layer is hidden, leaving the red swatch
    // and the green background visible.
    manager->SetMasterAlpha(300); // clamped to 255
    EXPECT_FALSE(cast->FadeOn());
    EXPECT_EQ(cast->GetFadeAlpha(), 255);
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);
    cast->Paint(paint.get(), true);
    EXPECT_EQ(Rgb(120, 120), Rgb(kRed));
    EXPECT_EQ(Rgb(10, 10), Rgb(kGreen));
}

TEST_F(CastPaintTest, OnlyDirtyRectanglesAreRepainted)
{
    auto* big = new Swatch(cast, 0, 0, 300, 50, 1, kRed);
    Dirty(10, 10, 10, 10);
    Dirty(250, 10, 10, 10);

    // The 300-pixel-wide swatch overlaps both dirty rectangles, so it is painted twice and is
    // clean afterwards.
    cast->Paint(paint.get(), false);
    EXPECT_EQ(Rgb(15, 15), Rgb(kRed));
    EXPECT_EQ(Rgb(255, 15), Rgb(kRed)) << "a sprite shows in every rectangle it overlaps";
    EXPECT_EQ(Rgb(100, 15), Rgb(kGreen)) << "nothing outside the dirty rectangles";
    EXPECT_EQ(big->paints, 2);
    EXPECT_FALSE(big->IsDirty());

    // A clean sprite is painted again only when marked.
    paint->Clear(kGreen);
    // With no dirty rectangles left and the sprite clean, this paint draws nothing.
    cast->Paint(paint.get(), false);
    EXPECT_EQ(Rgb(15, 15), Rgb(kGreen));
}

TEST_F(CastPaintTest, MarkMoreDirtyMarksVisibleCleanOverlappingSprites)
{
    auto* left = new Swatch(cast, 0, 0, 100, 100, 1, kRed);
    auto* right = new Swatch(cast, 300, 0, 100, 100, 1, kRed);
    auto* hidden = new Swatch(cast, 0, 0, 100, 100, 2, kBlue);
    hidden->Hide();
    // Every member starts clean, so MarkMoreDirty's count covers only what it marks itself.
    for (CastMember* m : cast->GetCastMembers()) {
        m->ResetDirty();
    }

    Rectangle area(50, 50, 10, 10);
    // The count is the number of sprites newly marked: left overlaps (50, 50), right at x 300 does
    // not, and the hidden swatch is skipped even though it overlaps.
    EXPECT_EQ(cast->MarkMoreDirty(&area), 1);
    EXPECT_TRUE(left->IsDirty());
    EXPECT_FALSE(right->IsDirty());
    EXPECT_FALSE(hidden->IsDirty());
    EXPECT_EQ(cast->MarkMoreDirty(&area), 0) << "already dirty";
}

TEST_F(CastPaintTest, OffScreenSpriteIsCleanedWithoutPainting)
{
    // x 900 lies past the 800-pixel screen, so the sprite is marked clean without Paint ever being
    // called.
    auto* away = new Swatch(cast, 900, 10, 50, 50, 1, kRed);
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);
    ASSERT_TRUE(away->IsDirty());
    cast->Paint(paint.get(), false);
    EXPECT_FALSE(away->IsDirty());
    EXPECT_EQ(away->paints, 0);
}

TEST_F(CastPaintTest, CursorIsPaintedLastAndKeptDirty)
{
    // The cursor has priority 1 but is still drawn over the red swatch at -50, because it is
    // painted separately and last.
    auto* cursor = new Swatch(cast, 40, 40, 8, 8, 1, kBlue, 5);
    new Swatch(cast, 0, 0, 100, 100, -50, kRed);
    ASSERT_EQ(cast->GetCursor(), cursor);
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);
    // The dirty list is emptied, so the only rectangle left afterwards is the one the cursor paint
    // adds.
    cast->ClearDirtyRects(true);

    cast->Paint(paint.get(), false);
    cast->PaintCursor(paint.get(), false);
    EXPECT_EQ(Rgb(44, 44), Rgb(kBlue));
    EXPECT_EQ(Rgb(20, 20), Rgb(kRed));
    ASSERT_EQ(cast->GetDirtyRects().size(), 1u);
    // The cursor leaves its own 8 x 8 rectangle dirty with a frame count of 2, so the next frame
    // erases it where it was drawn.
    EXPECT_EQ(*cast->GetDirtyRects()[0], Rectangle(40, 40, 8, 8));
    EXPECT_EQ(cast->GetDirtyRects()[0]->GetFrameCount(), 2);
}

TEST_F(CastPaintTest, DirtyRectanglesLiveForTwoFrames)
{
    // A null rectangle and one lying off screen are both refused, and the caller still owns the
    // refused one.
    EXPECT_FALSE(cast->AddDirtyRect(nullptr));
    auto* offScreen = new Rectangle(800, 0, 10, 10);
    EXPECT_FALSE(cast->AddDirtyRect(offScreen)) << "the caller keeps it";
    delete offScreen;

    ASSERT_TRUE(cast->AddDirtyRect(new Rectangle(0, 0, 10, 10)));
    // Clearing with false ages the rectangles: one survives the first clear and is gone after the
    // second, while true drops them at once.
    cast->ClearDirtyRects(false);
    EXPECT_EQ(cast->GetDirtyRects().size(), 1u);
    cast->ClearDirtyRects(false);
    EXPECT_TRUE(cast->GetDirtyRects().empty());

    ASSERT_TRUE(cast->AddDirtyRect(new Rectangle(0, 0, 10, 10)));
    cast->ClearDirtyRects(true);
    EXPECT_TRUE(cast->GetDirtyRects().empty());
}

TEST_F(CastPaintTest, BackgroundGivenAsImageStaysTheCallers)
{
    // A 32-bit surface with red, green and blue masks and no alpha, the size of the screen.
    auto* pixels =
        Canvas::CreateRGB(0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight, 32,
                          0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    pixels->Clear(kBlue);
    Rectangle whole(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);
    auto image = std::make_unique<Image>(pixels, whole);

    cast->SetBackground(image.get());
    EXPECT_EQ(cast->GetBackground(), image.get());
    Rectangle area(0, 0, 50, 50);
    cast->PaintBackground(paint.get(), &area);
    EXPECT_EQ(Rgb(10, 10), Rgb(kBlue));
    EXPECT_EQ(Rgb(60, 10), Rgb(kGreen)) << "clipped to the rectangle";

    // Neither replacing nor deleting the background frees the caller's image.
    cast->SetBackground(std::string("unknown"));
    cast->SetBackground(image.get());
    cast->DeleteBackground();
    EXPECT_EQ(cast->GetBackground(), nullptr);
    // The image is still intact at its 800-pixel width after replacing and deleting the
    // background.
    EXPECT_EQ(image->GetW(), 800);
}

TEST_F(CastPaintTest, BackgroundByNameWithOffsetAndZoom)
{
    mkdir("cfg", 0755);
    mkdir("images", 0755);
    SDL_Surface* file = SDL_CreateRGBSurface(0, 100, 100, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(file, nullptr, SDL_MapRGB(file->format, kBlue.GetR(), kBlue.GetG(), kBlue.GetB()));
    ASSERT_TRUE(testsupport::SavePng(file, "images/bg.bmp"));
    SDL_FreeSurface(file);
    // The config maps the name "bg" to the 100 x 100 picture that ImageResources loads for
    // SetBackground by name.
    ASSERT_TRUE(testsupport::WriteFile("cfg/images.cfg", "[images]\r\nbg=images/bg.bmp\r\n"));
    ImageResources images("cfg/images.cfg", "images");

    cast->SetBackground(std::string("bg"));
    ASSERT_NE(cast->GetBackground(), nullptr);
    Rectangle area(0, 0, 300, 300);
    cast->PaintBackground(paint.get(), &area);
    EXPECT_EQ(Rgb(50, 50), Rgb(kBlue));
    // The picture covers only 100 x 100; past it the background colour, black here, shows.
    EXPECT_EQ(Rgb(150, 150), Rgb(kBlack)) << "past the picture: the background colour";

    Color band(200, 200, 0);
    // An offset of 20 moves the picture down 20 rows and fills the rows above it and everything
    // past it with the band colour, as the checks at (50, 10), (50, 30) and (150, 150) show.
    cast->SetBackgroundOffset(20, band);
    paint->Clear(kGreen);
    cast->PaintBackground(paint.get(), &area);
    EXPECT_EQ(Rgb(50, 10), Rgb(band));
    EXPECT_EQ(Rgb(50, 30), Rgb(kBlue));
    EXPECT_EQ(Rgb(150, 150), Rgb(band)) << "the colour fills the rest of the rectangle";
    cast->SetBackgroundOffset(0, band);

    // 2x zoom: 200 x 200 pixels, drawn from its point (50, 0) at the screen's corner.
    cast->ZoomBackground(2.0f, 50, 0);
    paint->Clear(kGreen);
    cast->PaintBackground(paint.get(), &area);
    EXPECT_EQ(Rgb(120, 150), Rgb(kBlue));
    EXPECT_EQ(Rgb(160, 150), Rgb(band)) << "the colour is kept with the offset back at 0";
    cast->ZoomBackground(3.0f, 0, 0); // replaces the copy
    // Made no larger than twice the screen's sides, whatever the factor asked.
    const int logged = testsupport::CountLogLines("Zoom 40 of a 100 x 100 picture clamped to 12");
    // For a 100-pixel picture the factor 40 is clamped to 12, giving 1200 pixels, which is twice
    // the screen height, and the clamp is logged once.
    cast->ZoomBackground(40.0f, 0, 0);
    ASSERT_NE(cast->GetZoomedBackground(), nullptr);
    EXPECT_EQ(cast->GetZoomedBackground()->h, 2 * AnimationManager::kScreenHeight);
    EXPECT_LE(cast->GetZoomedBackground()->w, 2 * AnimationManager::kScreenWidth);
    EXPECT_EQ(testsupport::CountLogLines("Zoom 40 of a 100 x 100 picture clamped to 12") - logged,
              1);
    // At factor 1 the plain picture is drawn from (0, 0) again, while the band colour set earlier
    // still fills the area past it.
    cast->ZoomBackground(1.0f, 7, 9);
    paint->Clear(kGreen);
    cast->PaintBackground(paint.get(), &area);
    EXPECT_EQ(Rgb(2, 2), Rgb(kBlue)) << "the plain background at (0, 0) again";
    EXPECT_EQ(Rgb(120, 150), Rgb(band));

    // A background loaded by name belongs to the stage, which frees it on delete.
    cast->SetBackground(std::string("bg")); // the stage frees what it loaded
    cast->DeleteBackground();
    EXPECT_EQ(cast->GetBackground(), nullptr);
}

TEST_F(CastPaintTest, LowDetailFadeDrawsDarkenedBlocksInsteadOfSprites)
{
    // In low detail the fade darkens the screen in blocks instead of painting sprites.
    manager->SetHighDetail(false);
    auto* sprite = new Swatch(cast, 600, 400, 50, 50, 1, kRed);
    manager->SetMasterAlpha(0);
    manager->FadeIn(1000, nullptr);
    ticks.Advance(981); // 255 x 0.981 = 250
    manager->DoFades();
    ASSERT_EQ(cast->GetFadeAlpha(), 250);

    // White left of x = 400, black from it on.
    Rectangle left(0, 0, 400, 600);
    paint->Clear(kBlack);
    paint->FillRect(left, Color(255, 255, 255));
    Dirty(0, 0, AnimationManager::kScreenWidth, AnimationManager::kScreenHeight);
    cast->Paint(paint.get(), true);

    EXPECT_EQ(sprite->paints, 0);
    // Blocks of 10 (256 - 250 = 6, raised to 10) keeping 190/200 of the brightness.
    EXPECT_EQ(Rgb(0, 0), 0xF2F2F2u);
    EXPECT_EQ(Rgb(9, 9), 0xF2F2F2u);
    // The block at x = 390 averages two white and two black corners: 127 x 190 / 200.
    EXPECT_EQ(Rgb(395, 5), 0x787878u);
    EXPECT_EQ(Rgb(620, 420), 0u);

    manager->SetHighDetail(true);
    paint->Clear(kGreen);
    cast->Paint(paint.get(), true);
    EXPECT_EQ(sprite->paints, 1) << "in high detail the sprites are painted";
}

TEST_F(CastPaintTest, ScreenFadesEndWithTheirCues)
{
    CueLog log;
    // The screen is already at 255, so fading in cues at once and no fade is running.
    manager->FadeIn(500, &log);
    EXPECT_EQ(log.cues, std::vector<int>{CueListener::kScreenFadedIn}) << "already at 255";
    EXPECT_FALSE(manager->FadingIn());

    manager->FadeOut(0, &log); // lasts 1 ms
    EXPECT_TRUE(manager->FadingOut());
    ticks.Advance(1);
    manager->DoFades();
    EXPECT_EQ(manager->GetMasterAlpha(), 0);
    EXPECT_EQ(cast->GetFadeAlpha(), 0);
    EXPECT_EQ(log.cues,
              (std::vector<int>{CueListener::kScreenFadedIn, CueListener::kScreenFadedOut}));

    // From 0 to 100 over 200 ms: after 100 ms the alpha is 50, and after 250 ms it has reached 100
    // and sends the other-fade cue.
    manager->FadeTo(100, 200, &log);
    ticks.Advance(100);
    manager->DoFades();
    EXPECT_EQ(manager->GetMasterAlpha(), 50);
    ticks.Advance(150);
    manager->DoFades();
    EXPECT_EQ(manager->GetMasterAlpha(), 100);
    EXPECT_EQ(log.cues, (std::vector<int>{CueListener::kScreenFadedIn, CueListener::kScreenFadedOut,
                                          CueListener::kScreenFadedOther}));
    // Asking for the alpha it already has cues at once.
    manager->FadeTo(100, 200, &log);
    EXPECT_EQ(log.cues,
              (std::vector<int>{CueListener::kScreenFadedIn, CueListener::kScreenFadedOut,
                                CueListener::kScreenFadedOther, CueListener::kScreenFadedOther}));
}

TEST_F(CastPaintTest, ListenerMayStartTheNextFadeFromItsCue)
{
    // Starting a fade from inside the cue must work: the fade-out's end starts a fade-in from
    // alpha 0.
    class Bouncer : public CueListener
    {
    public:
        explicit Bouncer(AnimationManager* m) : _m(m) {}
        void Cue(CastMember*, int cue, int) override
        {
            if (cue == CueListener::kScreenFadedOut) {
                _m->FadeIn(100, this);
            }
        }

    private:
        AnimationManager* _m;
    };
    Bouncer bouncer(manager.get());
    manager->FadeOut(100, &bouncer);
    ticks.Advance(100);
    manager->DoFades();
    EXPECT_EQ(manager->GetMasterAlpha(), 0);
    EXPECT_TRUE(manager->FadingIn());
    EXPECT_EQ(manager->GetFadeStartAlpha(), 0);
    ticks.Advance(50);
    manager->DoFades();
    // Halfway through the 100 ms fade-in, 255 / 2 gives 127.
    EXPECT_EQ(manager->GetMasterAlpha(), 127);
}
