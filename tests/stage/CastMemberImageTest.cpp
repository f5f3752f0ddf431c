/*
 * Tests a sprite that shows one frame of a sheet image on the stage. The tests cover its frame
 * loop timing, frame sequences, locking of named assets, who owns the image, clicks, hit tests on
 * a key colour, drops, painting, scaling, mirroring, drop shadows and shared frames. The fixture
 * opens a painted stage and clears its paint canvas to a green background. It keeps each sheet
 * image it makes alive until TearDown, and hands sprites made by OnStage to the stage's cast.
 * TearDown resets the manager before it frees those images, so no sprite outlives the sheet it
 * draws from.
 */
#include "framework/stage/CastMemberImage.h"

#include "SDL.h"
#include "framework/core/Application.h"
#include "framework/core/Asset.h"
#include "framework/core/Framework.h"
#include "framework/core/ImageResources.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/stage/ButtonListener.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/GameTime.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/stage/StageTestSupport.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// The paint canvas is cleared to this colour, so any pixel that no sprite or shadow covers
// compares equal to it.
const Color kBackground(0, 160, 0);
// Pixels of this colour count as see-through once a sprite is given it through UseTransparency.
const Color kKey(255, 0, 255);

// Gives every frame a different red value so a painted pixel shows which frame was drawn.
Color FrameColor(int frame)
{
    // Red is 20 + 25n, so frame 0 gives 20, frame 2 gives 70 and frame 7 gives 195. The cast to
    // unsigned char wraps from frame 10 on (270 becomes 14), and no sheet here has more than eight
    // frames.
    return Color(static_cast<unsigned char>(20 + 25 * frame), 90, 160);
}

// A sheet of cols x rows frames of fw x fh pixels, frame n filled with FrameColor(n); the
// returned image owns the sheet.
std::unique_ptr<Image> MakeSheet(int cols, int rows, int fw, int fh)
{
    // The resource is the whole grid, and cols and rows give its frame layout. For example, four
    // 10 x 10 frames in one row make a 40 x 10 sheet with 4 columns.
    auto* sheet = new ImageResource(cols * fw, rows * fh, cols, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Frames are numbered row by row, r * cols + c, the same order the sprite counts its
            // frames in.
            Rectangle cell(static_cast<short>(c * fw), static_cast<short>(r * fh),
                           static_cast<short>(fw), static_cast<short>(fh));
            sheet->FillRect(cell, FrameColor(r * cols + c));
        }
    }
    return std::make_unique<Image>(sheet, 0, 0, 1);
}

// An image that tells when it is deleted.
class TrackedImage : public Image
{
public:
    // The flag lets a test see whether a sprite deleted the image it was given.
    TrackedImage(ImageResource* sheet, bool* deleted) : Image(sheet, 0, 0, 1), _deleted(deleted) {}
    ~TrackedImage() override { *_deleted = true; }

private:
    // Points at a bool of the test, which must still be in scope when the image is deleted.
    bool* _deleted;
};

using stagetest::ClickLog;
using stagetest::CueLog;

class CastMemberImageTest : public stagetest::PaintedStageTest
{
protected:
    void SetUp() override
    {
        OpenPaintedStage();
        paint->Clear(kBackground);
    }
    void TearDown() override
    {
        // The stage deletes its sprites before the images they copied go.
        manager.reset();
        _images.clear();
        ClosePaintedStage();
        // Drop shadows are an application-wide switch that two tests turn on, so it is turned off
        // again for the tests that follow.
        Application::AllowDropShadows(false);
    }

    // Repaints the whole screen area of the paint canvas.
    void PaintAll() { PaintedStageTest::PaintAll(kBackground); }

    // MakeSheet kept until the stage and its sprites are gone: a copy of a one-frame image draws
    // from the sheet that the original owns.
    Image* Sheet(int cols, int rows, int fw, int fh) { return Own(MakeSheet(cols, rows, fw, fh)); }
    // Takes ownership until TearDown. The returned pointer stays valid when the vector grows,
    // because only the unique_ptr moves and the Image does not.
    Image* Own(std::unique_ptr<Image> image)
    {
        _images.push_back(std::move(image));
        return _images.back().get();
    }

    // A sprite of its own copy of image on the stage; the stage deletes it.
    CastMemberImage* OnStage(Image* image, int x, int y, int priority)
    {
        // The last argument 0 makes the sprite copy the image, as
        // KeepGivenImageDecidesWhoDeletesTheImage shows. The returned pointer is usable only until
        // TearDown resets the manager.
        return new CastMemberImage(cast, image, x, y, priority, 0);
    }

private:
    std::vector<std::unique_ptr<Image>> _images;
};

} // namespace

// --- frame loop ---

TEST_F(CastMemberImageTest, LoopFollowsSpeedRepeatCountAndPause)
{
    Image* sheet = Sheet(4, 1, 10, 10);
    CastMemberImage sprite(nullptr, sheet, 0, 0, 1, 0);
    // Sets the sprite's current time to 0, so the loop's first step is counted from then.
    sprite.Animate(0);
    // A step every 100 ms, two cycles, no start delay and 500 ms of pause before a new cycle.
    // After frame 0 at 400 ms, the next step is due at 400 + 100 + 500 = 1000.
    sprite.Loop(100, 2, 0, 500);
    ASSERT_TRUE(sprite.GetLooping());

    // Frames 1, 2, 3 at 100 ms steps, 0 after 400 ms, then 1 only after the frame time plus the
    // pause, and the second cycle ends the loop on frame 0.
    const struct
    {
        unsigned int now;
        int frame;
        bool looping;
    } steps[] = {{99, 0, true},   {100, 1, true},   {200, 2, true},  {300, 3, true},
                 {400, 0, true},  {999, 0, true},   {1000, 1, true}, {1100, 2, true},
                 {1200, 3, true}, {1300, 0, false}, {1500, 0, false}};
    for (const auto& step : steps) {
        sprite.Animate(step.now);
        EXPECT_EQ(sprite.GetFrame(), step.frame) << "at " << step.now;
        EXPECT_EQ(sprite.GetLooping(), step.looping) << "at " << step.now;
    }
}

TEST_F(CastMemberImageTest, LoopStartDelayZeroRepeatsAndStopping)
{
    Image* sheet = Sheet(4, 1, 10, 10);
    CastMemberImage sprite(nullptr, sheet, 0, 0, 1, 0);
    sprite.Animate(1000);

    // The first step comes speed + delay after Loop.
    sprite.Loop(50, -1, 200, 0);
    sprite.Animate(1249);
    EXPECT_EQ(sprite.GetFrame(), 0);
    sprite.Animate(1250);
    EXPECT_EQ(sprite.GetFrame(), 1);
    sprite.Animate(1300);
    EXPECT_EQ(sprite.GetFrame(), 2);

    // Stopping shows frame 0.
    sprite.StopLooping();
    EXPECT_FALSE(sprite.GetLooping());
    EXPECT_EQ(sprite.GetFrame(), 0);

    // A repeat count of 0 advances once and stops at once, back on frame 0.
    sprite.SetFrame(2, 0);
    // The last Animate was at 1300, so the one step at 1310 is due at once and also ends the loop.
    sprite.Loop(10, 0, 0, 0);
    sprite.Animate(1310);
    EXPECT_FALSE(sprite.GetLooping());
    EXPECT_EQ(sprite.GetFrame(), 0);

    // One frame: nothing to loop.
    Image* single = Sheet(1, 1, 10, 10);
    CastMemberImage still(nullptr, single, 0, 0, 1, 0);
    // A one-frame sheet refuses the loop, even with default arguments.
    still.Loop(10);
    EXPECT_FALSE(still.GetLooping());
    EXPECT_EQ(still.GetNumFrames(), 1);
}

TEST_F(CastMemberImageTest, FrameSequenceIsSteppedFromItsSecondEntry)
{
    Image* sheet = Sheet(8, 1, 4, 4);
    CastMemberImage sprite(nullptr, sheet, 0, 0, 1, 0);
    EXPECT_EQ(sprite.GetFrameSequenceString(), "None");

    int frames[] = {3, 5, 7};
    // The sprite keeps the caller's array rather than a copy, as the pointer comparison below
    // shows, so the array must outlive its use.
    sprite.NewFrameSequence(frames, 3);
    EXPECT_EQ(sprite.GetFrameSequence(), frames);
    EXPECT_EQ(sprite.GetFrameSequenceString(), "3,5,7");
    EXPECT_EQ(sprite.GetFrame(), 0) << "a new sequence does not change the frame shown";

    sprite.Animate(0);
    // Stepping starts at entry 1 and wraps to entry 0 after the last one: 5 at 50 ms, 7 at 100 ms,
    // 3 at 150 ms, and so on.
    sprite.Loop(50);
    std::vector<int> shown;
    for (unsigned int t = 50; t <= 250; t += 50) {
        sprite.Animate(t);
        shown.push_back(sprite.GetFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 7, 3, 5, 7}));

    // A null array drops the sequence, whatever count is passed.
    sprite.NewFrameSequence(nullptr, 3);
    EXPECT_EQ(sprite.GetFrameSequenceString(), "None");
    sprite.Animate(300);
    EXPECT_EQ(sprite.GetFrame(), 0) << "back to the sheet's order: 7 + 1 wraps to 0";
}

TEST_F(CastMemberImageTest, NamedAssetSpriteLocksItAndLoopsFromFrameZero)
{
    // Both folders are made relative to the working directory, where ImageResources below looks
    // for them.
    mkdir("cfg", 0755);
    mkdir("images", 0755);
    Image* sheet = Sheet(4, 1, 10, 10);
    ASSERT_TRUE(testsupport::SavePng(sheet->GetImageResource()->GetSurface(), "images/strip.bmp"));
    FILE* list = std::fopen("cfg/images.cfg", "wb");
    ASSERT_NE(list, nullptr);
    // One entry in the list gives a name, the path, and the frame grid 4 x 1 that matches the
    // saved sheet, which gives four frames.
    std::fputs("[images]\r\nstrip=images/strip.bmp,4,1\r\n", list);
    std::fclose(list);
    // The resources must stay alive through the block, since the sprites look up and lock their
    // asset through them.
    ImageResources images("cfg/images.cfg", "images");

    {
        CastMemberImage sprite(cast, "strip", 5, 6, 1, 0);
        ASSERT_NE(sprite.GetImage(), nullptr);
        EXPECT_EQ(images.GetAsset("strip")->GetLockCount(), 1);
        EXPECT_EQ(sprite.GetW(), 10);
        EXPECT_EQ(sprite.GetH(), 10);
        EXPECT_EQ(sprite.GetNumFrames(), 4);
        EXPECT_EQ(sprite.GetFrame(), 0);

        // One whole cycle: 1, 2, 3, then back on 0 where the loop ends.
        sprite.Animate(0);
        // One cycle of 10 ms steps with no delay or pause, so the steps from 10 to 40 ms show 1,
        // 2, 3 and then 0.
        sprite.Loop(10, 1, 0, 0);
        std::vector<int> shown;
        for (unsigned int t = 10; t <= 40; t += 10) {
            sprite.Animate(t);
            shown.push_back(sprite.GetFrame());
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0}));
        EXPECT_FALSE(sprite.GetLooping());

        // The other name-first form shares the sheet and adds its own lock.
        CastMemberImage second(cast, 0, 0, 1, "strip", 7, 7);
        EXPECT_EQ(images.GetAsset("strip")->GetLockCount(), 2);
    }
    // Leaving the block destroys both sprites, and each gives back the lock it took.
    EXPECT_EQ(images.GetAsset("strip")->GetLockCount(), 0);
}

// --- the image and its ownership ---

TEST_F(CastMemberImageTest, NullImageHidesAndANewImageResetsSizeScaleAndRotation)
{
    Image* big = Sheet(1, 1, 40, 30);
    Image* small = Sheet(1, 1, 20, 10);
    CastMemberImage* sprite = OnStage(big, 10, 10, 1);
    ASSERT_TRUE(sprite->IsVisible());
    // A scale other than 1 is set first, so the reset by SetImage below can be seen.
    sprite->SetScale(0.5f);
    ASSERT_LT(sprite->GetScale(), 1.0f);

    sprite->SetImage(nullptr);
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(sprite->GetImage(), nullptr);
    EXPECT_EQ(sprite->GetName(), "CastMemberImage NULL Image");

    sprite->SetImage(small);
    EXPECT_EQ(sprite->GetW(), 20);
    EXPECT_EQ(sprite->GetH(), 10);
    EXPECT_EQ(sprite->GetScale(), 1.0f);
    EXPECT_EQ(sprite->GetRotation(), 0.0f);
    EXPECT_EQ(sprite->GetScaledWidth(), 20);
    // rfind with a start of 0 is a starts-with check, because the rest of the name depends on the
    // image.
    EXPECT_EQ(sprite->GetName().rfind("CastMemberImage ", 0), 0u);
}

TEST_F(CastMemberImageTest, KeepGivenImageDecidesWhoDeletesTheImage)
{
    bool copiedDeleted = false;
    bool keptDeleted = false;
    // Each image gets its own resource, so deleting one cannot affect the other.
    auto* copied = new TrackedImage(new ImageResource(10, 10, 1, 1), &copiedDeleted);
    auto* kept = new TrackedImage(new ImageResource(10, 10, 1, 1), &keptDeleted);
    {
        // With the last argument 0 the sprite shows its own copy, so the pointer differs from
        // copied.
        CastMemberImage ownCopy(nullptr, copied, 0, 0, 1, 0);
        EXPECT_NE(ownCopy.GetImage(), copied);
        // With the last argument 1 the sprite keeps the very pointer and becomes its owner.
        CastMemberImage taker(nullptr, kept, 0, 0, 1, 1);
        EXPECT_EQ(taker.GetImage(), kept);

        // Giving a sprite the picture it shows keeps it alive in both modes.
        ownCopy.SetImage(ownCopy.GetImage());
        taker.SetImage(taker.GetImage());
        EXPECT_FALSE(keptDeleted);
        EXPECT_EQ(taker.GetImage(), kept);
        EXPECT_EQ(ownCopy.GetW(), 10);
    }
    EXPECT_FALSE(copiedDeleted) << "the caller's image outlives a sprite that copied it";
    EXPECT_TRUE(keptDeleted) << "a sprite that took the image deletes it";
    // The sprite only copied this image, so the test deletes it, which also sets copiedDeleted.
    delete copied;
}

// --- clicks, hit test and drops ---

TEST_F(CastMemberImageTest, ClickReportsIdAndButtonOnlyToAListener)
{
    Image* sheet = Sheet(1, 1, 40, 40);
    CastMemberImage* sprite = OnStage(sheet, 100, 100, 1);
    sprite->SetID(42);
    // Without a button listener a click is not reported, and the sprite does not accept clicks.
    EXPECT_FALSE(sprite->Clicked(nullptr, 1));
    EXPECT_FALSE(sprite->AllowClicks());

    ClickLog log;
    sprite->SetButtonListener(&log);
    EXPECT_TRUE(sprite->AllowInput());
    EXPECT_TRUE(sprite->AllowClicks());
    // With a listener, the call reports id 42 and button 3 to the log but still returns false.
    EXPECT_FALSE(sprite->Clicked(nullptr, 3));

    // A press and release on the stage completes a click.
    cast->MouseDown(110, 110, 1);
    cast->MouseUp(110, 110, 1);
    EXPECT_EQ(log.clicks, (std::vector<std::pair<int, int>>{{42, 3}, {42, 1}}));
}

TEST_F(CastMemberImageTest, PressOnColourKeyFallsThrough)
{
    Image* back = Sheet(1, 1, 60, 60);
    // The front picture is transparent (key colour) on its left half.
    auto* frontSheet = new ImageResource(60, 60, 1, 1);
    frontSheet->Clear(Color(200, 200, 0));
    Rectangle left(0, 0, 30, 60);
    frontSheet->FillRect(left, kKey);
    Image* frontImage = Own(std::make_unique<Image>(frontSheet, 0, 0, 1));

    // The front sprite has the smaller priority number, and presses on its opaque pixels reach it
    // rather than the one behind.
    CastMemberImage* behind = OnStage(back, 100, 100, 5);
    CastMemberImage* front = OnStage(frontImage, 100, 100, 2);
    front->UseTransparency(kKey);
    behind->SetID(1);
    front->SetID(2);
    ClickLog log;
    behind->SetButtonListener(&log);
    front->SetButtonListener(&log);

    // At x 110 the offset is 10, inside the keyed left half (0 to 29). At 140 the offset is 40,
    // which is opaque. At 170 the offset is 70, past the 60-pixel width.
    EXPECT_FALSE(front->OnPixel(110, 130));
    EXPECT_TRUE(front->OnPixel(140, 130));
    EXPECT_FALSE(front->OnPixel(170, 130)) << "outside the sprite";

    const struct
    {
        int x;
        bool perPixel;
        int expectedId;
    } presses[] = {{110, true, 1}, {140, true, 2}, {110, false, 2}};
    for (const auto& press : presses) {
        log.clicks.clear();
        front->UsePerPixelAccuracy(press.perPixel);
        cast->MouseDown(press.x, 130, 1);
        cast->MouseUp(press.x, 130, 1);
        ASSERT_EQ(log.clicks.size(), 1u) << "press at " << press.x;
        EXPECT_EQ(log.clicks[0].first, press.expectedId) << "press at " << press.x;
    }

    // A scaled sprite is hit-tested on its scaled look.
    front->UsePerPixelAccuracy(true);
    front->SetScale(2.0f);
    // Scale 2 makes the look 120 wide, centred at 100 - (120 - 60) / 2 = 70.
    ASSERT_EQ(front->GetScaledX(), 70);
    // Screen x 100 is 30 into the scaled look, which is column 15 of the picture and keyed. Screen
    // x 180 maps to column 55, which is opaque. The look ends at 70 + 120 = 190.
    EXPECT_FALSE(front->OnPixel(100, 130)) << "left, transparent half of the scaled look";
    EXPECT_TRUE(front->OnPixel(180, 130));
    EXPECT_FALSE(front->OnPixel(195, 130)) << "right of the scaled look";
}

TEST_F(CastMemberImageTest, DropIsPulledBackOntoTheScreen)
{
    Image* sheet = Sheet(1, 1, 50, 40);
    CastMemberImage* sprite = OnStage(sheet, 0, 0, 1);

    // Touching the right or bottom edge counts as pulled back, like leaving the screen.
    const struct
    {
        int x, y;
        int expectedX, expectedY;
        bool taken;
    } drops[] = {
        {100, 100, 100, 100, true},  {-10, 100, 0, 100, false},   {100, -5, 100, 0, false},
        {750, 100, 750, 100, false}, {790, 590, 750, 560, false}, {749, 559, 749, 559, true},
    };
    for (const auto& drop : drops) {
        sprite->Move(drop.x, drop.y, false);
        // Dragged returns true only when the drop is kept where it landed.
        EXPECT_EQ(sprite->Dragged(nullptr), drop.taken) << drop.x << "," << drop.y;
        EXPECT_EQ(sprite->GetX(), drop.expectedX) << drop.x << "," << drop.y;
        EXPECT_EQ(sprite->GetY(), drop.expectedY) << drop.x << "," << drop.y;
        if (!drop.taken) {
            // A pulled-back sprite also gets its previous position set to where it now is.
            EXPECT_EQ(sprite->GetPrevX(), drop.expectedX);
            EXPECT_EQ(sprite->GetPrevY(), drop.expectedY);
        }
    }
}

TEST_F(CastMemberImageTest, DraggedToTheRightEdgeStaysWithoutDropCue)
{
    Image* sheet = Sheet(1, 1, 50, 40);
    CastMemberImage* sprite = OnStage(sheet, 600, 100, 1);
    sprite->AllowInput(true);
    sprite->AllowDragging(true);
    CueLog cues;
    sprite->SetCueListener(&cues);

    // Dropped well inside: taken, cue 10.
    cast->MouseDown(610, 110, 1);
    cast->MouseDrag(510, 210);
    cast->MouseUp(510, 210, 1);
    EXPECT_EQ(sprite->GetX(), 500);
    EXPECT_EQ(sprite->GetY(), 200);
    EXPECT_EQ(cues.cues, std::vector<int>{CueListener::kDropTaken});

    // Dropped with its right edge exactly on the screen's: it stays there, no cue.
    cues.cues.clear();
    cast->MouseDown(510, 210, 1);
    // The mouse at 760 puts x at 750, and the right edge at 800, on the screen's edge.
    cast->MouseDrag(760, 210);
    cast->MouseUp(760, 210, 1);
    EXPECT_EQ(sprite->GetX(), 750);
    EXPECT_EQ(sprite->GetY(), 200);
    EXPECT_TRUE(cues.cues.empty());
}

// --- looks ---

TEST_F(CastMemberImageTest, PaintShowsTheCurrentFrameInsideTheRepaintedArea)
{
    Image* sheet = Sheet(4, 1, 20, 20);
    CastMemberImage* sprite = OnStage(sheet, 100, 100, 1);
    PaintAll();
    // Screen x 110 is inside the 20-wide frame at 100, and x 99 is just left of it.
    EXPECT_EQ(paint->GetPixel(110, 110), FrameColor(0));
    EXPECT_EQ(paint->GetPixel(99, 110), kBackground);

    sprite->SetFrame(2, 0);
    PaintAll();
    EXPECT_EQ(paint->GetPixel(110, 110), FrameColor(2));

    // Painted into one dirty rectangle only: the rest of the sprite is left alone.
    paint->Clear(kBackground);
    // Only columns 100 to 104 are marked dirty, so x 102 is repainted and x 110 is not.
    ASSERT_TRUE(paint->AddDirtyRect(new Rectangle(100, 100, 5, 20)));
    cast->Paint(paint.get(), true);
    // Clears the marks so later paints are not limited to this rectangle.
    paint->ClearDirtyRects();
    EXPECT_EQ(paint->GetPixel(102, 110), FrameColor(2));
    EXPECT_EQ(paint->GetPixel(110, 110), kBackground);
}

TEST_F(CastMemberImageTest, ScalingCentresTheLookAndMirroringFlipsIt)
{
    Image* sheet = Sheet(1, 1, 100, 101);
    CastMemberImage* sprite = OnStage(sheet, 10, 20, 1);

    // On a 100 x 101 picture the width becomes 50 and x = 10 + (100 - 50) / 2 = 35. Whether the
    // height of 50.5 rounds to 50 or 51, (101 - h) / 2 is 25, which gives y 45.
    sprite->SetScale(0.5f);
    EXPECT_EQ(sprite->GetScaledWidth(), 50);
    EXPECT_EQ(sprite->GetScaledX(), 35);
    EXPECT_EQ(sprite->GetScaledY(), 20 + (101 - sprite->GetScaledHeight()) / 2);
    EXPECT_EQ(sprite->GetScaledY(), 45);
    PaintAll();
    // The point 60,70 is inside the scaled look (x from 35 to 84). The point 20,30 is inside the
    // unscaled area but outside the scaled one.
    EXPECT_EQ(paint->GetPixel(60, 70), FrameColor(0));
    EXPECT_EQ(paint->GetPixel(20, 30), kBackground) << "the unscaled area is not painted";

    sprite->SetScale(2.0f);
    EXPECT_EQ(sprite->GetScaledWidth(), 200);
    EXPECT_EQ(sprite->GetScaledHeight(), 202);
    // Centring a 200-wide look on a 100-wide sprite at x 10 puts its left edge at 10 - 50 = -40.
    EXPECT_EQ(sprite->GetScaledX(), 10 - 50);

    // A quarter turn swaps width and height.
    SDL_Surface* turned = sprite->CreateScaledSurface(90.0f, 1.0f, false);
    ASSERT_NE(turned, nullptr);
    // The width and height may each differ by one pixel, to allow for rounding in the rotation.
    EXPECT_NEAR(turned->w, 101, 1);
    EXPECT_NEAR(turned->h, 100, 1);

    // Mirroring keeps the size and flips the pixels of the frame.
    auto* stripe = new ImageResource(20, 10, 1, 1);
    stripe->Clear(Color(10, 10, 10));
    Rectangle leftEdge(0, 0, 5, 10);
    stripe->FillRect(leftEdge, Color(250, 250, 250));
    Image* stripeImage = Own(std::make_unique<Image>(stripe, 0, 0, 1));
    CastMemberImage* mirrored = OnStage(stripeImage, 300, 300, 1);
    // Mirrored, the white columns 0 to 4 move to columns 15 to 19. Offset 2 then shows dark and
    // offset 17 shows white.
    mirrored->MirrorHorizontal(true);
    EXPECT_EQ(mirrored->GetW(), 20);
    PaintAll();
    EXPECT_EQ(paint->GetPixel(302, 305), Color(10, 10, 10));
    EXPECT_EQ(paint->GetPixel(317, 305), Color(250, 250, 250));
}

TEST_F(CastMemberImageTest, ScaleMakesNoLookLargerThanTheScreenShows)
{
    // The count before the test is taken first, so only lines logged by this test are compared.
    const int logged = testsupport::CountLogLines("Scale 10 of a 400 x 300 picture clamped to 4");
    CastMemberImage* sprite = OnStage(Sheet(1, 1, 400, 300), 200, 150, 1);
    // A 400 x 300 picture at scale 10 would be 4000 x 3000. The look is clamped to 1600 x 1200,
    // twice the screen, which is scale 4.
    sprite->SetScale(10.0f);
    EXPECT_EQ(sprite->GetScaledWidth(), 2 * AnimationManager::kScreenWidth);
    EXPECT_EQ(sprite->GetScaledHeight(), 2 * AnimationManager::kScreenHeight);
    // Still centred on the sprite.
    EXPECT_EQ(sprite->GetScaledX(), 200 - (1600 - 400) / 2);
    sprite->SetScale(9.0f);
    EXPECT_EQ(testsupport::CountLogLines("Scale 10 of a 400 x 300 picture clamped to 4") - logged,
              1)
        << "told once";
    PaintAll();
    // The clamped look runs from -400 to 1200 across and from -300 to 900 down, so it covers the
    // screen's corner.
    EXPECT_EQ(paint->GetPixel(10, 10), FrameColor(0));
}

TEST_F(CastMemberImageTest, DropShadowIsDrawnBehindAtTheOffset)
{
    Application::AllowDropShadows(true);
    Image* sheet = Sheet(1, 1, 20, 20);
    CastMemberImage* sprite = OnStage(sheet, 100, 100, 1);
    sprite->SetDropShadow(5, 5, Color(0, 0, 0), 255);
    // A shadow offset of 5,5 grows the 20 x 20 area to 25 x 25.
    EXPECT_EQ(sprite->GetTotalScreenRect(), Rectangle(100, 100, 25, 25));
    PaintAll();
    EXPECT_EQ(paint->GetPixel(110, 110), FrameColor(0)) << "the picture over its shadow";
    // The point 122,122 lies in the shadow (105 to 124) but outside the picture (100 to 119).
    const Color shadow = paint->GetPixel(122, 122);
    EXPECT_LT(shadow.GetG(), kBackground.GetG()) << "darkened by the shadow";
    // At x 103 the point is left of the shadow's start at 105, and at y 122 it is below the
    // picture.
    EXPECT_EQ(paint->GetPixel(103, 122), kBackground) << "left of the shadow";
}

TEST_F(CastMemberImageTest, SpritesSharingAFramePaintAsIfEachHadItsOwn)
{
    Application::AllowDropShadows(true);
    Image* sheet = Sheet(4, 1, 20, 20);
    // Two sprites sharing their frame above, the same two each with a copy of its own below.
    CastMemberImage* shared[] = {OnStage(sheet, 50, 50, 1), OnStage(sheet, 250, 50, 1)};
    CastMemberImage* own[] = {OnStage(sheet, 50, 250, 1), OnStage(sheet, 250, 250, 1)};
    for (CastMemberImage* sprite : shared) {
        sprite->ShareFrames();
    }
    const auto both = [&](int n, const std::function<void(CastMemberImage*)>& change) {
        change(shared[n]);
        change(own[n]);
    };
    // Compares a 60 x 60 window around each shared sprite with the same window of its twin. The
    // window is wide enough for the shadows and for the 40 x 40 look at scale 2.
    const auto expectAlike = [&](const char* what) {
        PaintAll();
        int differing = 0;
        for (int n = 0; n < 2; ++n) {
            for (int y = -15; y < 45; ++y) {
                for (int x = -15; x < 45; ++x) {
                    const int sx = shared[n]->GetX() + x;
                    differing +=
                        paint->GetPixel(sx, 50 + y) == paint->GetPixel(sx, 250 + y) ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(differing, 0) << what;
    };
    for (int n = 0; n < 2; ++n) {
        both(n, [](CastMemberImage* s) { s->SetFrame(1, 0); });
    }
    // After moving to the same frame, both shared sprites draw through one canvas, so any change
    // made for one sprite could show on the other.
    ASSERT_EQ(shared[0]->GetImage()->GetCanvas(), shared[1]->GetImage()->GetCanvas());
    both(0, [](CastMemberImage* s) { s->SetDropShadow(5, 5, Color(0, 0, 0), 255); });
    both(1, [](CastMemberImage* s) { s->SetDropShadow(3, 6, Color(0, 0, 90), 64); });
    expectAlike("shadows of their own");
    both(1, [](CastMemberImage* s) { s->SetAlpha(100); });
    expectAlike("one sprite see-through");
    // Alpha is set back before scaling, so the next check tests scaling alone.
    both(1, [](CastMemberImage* s) { s->SetAlpha(255); });
    both(0, [](CastMemberImage* s) { s->SetScale(2.0f); });
    expectAlike("one sprite scaled");
    both(0, [](CastMemberImage* s) { s->SetScale(1.0f); });
    both(0, [](CastMemberImage* s) { s->SetFrame(2, 0); });
    expectAlike("one sprite on another frame");
}

// --- the stage of a sprite made without one ---

TEST(CastMemberImageDefaultTest, SpriteMadeWithoutAStageJoinsTheOneTheApplicationShows)
{
    {
        CastMemberImage alone;
        // Before any Framework is set up, a default sprite has no cast.
        EXPECT_EQ(alone.GetCast(), nullptr) << "no application yet";
        EXPECT_EQ(alone.GetImage(), nullptr);
    }
    // OnInit needs this font file and game.cfg in the working directory.
    std::filesystem::create_directories("fonts");
    std::filesystem::copy_file(mediatest::SansFont(), "fonts/bankgbtm.ttf");
    ASSERT_TRUE(testsupport::WriteFile("game.cfg", "[game]\nallowwebupdater=0\n"));
    Framework app;
    ASSERT_TRUE(app.OnInit(0, nullptr));
    ASSERT_NE(app._animationManager, nullptr);
    CastMemberImage sprite;
    // Once the application has its animation manager, a default sprite joins that manager's cast.
    EXPECT_EQ(sprite.GetCast(), app._animationManager->GetCast());
    EXPECT_EQ(sprite.GetClassMemberType(), CastMember::kImageKind);
}
