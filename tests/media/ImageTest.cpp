/*
 * Exercises Image, which draws from an ImageResource sheet or from a canvas, and ImageSet, which
 * holds images. Most tests load the fixture sheet that SetUp copies into a relative "images"
 * folder, while a ScreenFormat sets the canvases' default 32-bit format. They check pixels with
 * FramePixel, whose colour encodes frame, column and row. The tests cover one-frame and grid
 * sheets, frame choice and wrap-around, mirroring, colour keys, per-pixel alpha, copies, who
 * deletes the sheet, oversized BlitInto and images outliving their sheet. Logged failures are
 * checked by flushing the debug log and searching "debug.txt".
 */
#include "framework/media/Image.h"

#include "SDL.h"
#include "framework/media/Canvas.h"
#include "framework/media/ImageResource.h"
#include "framework/media/ImageSet.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using mediatest::FramePixel;

// Each test gets freshly copied fixtures and an 80 x 60 ScreenFormat that lives for the whole
// test, so canvases created inside the test take its pixel format.
class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed copy ends SetUp with a fatal failure, so the test body never runs on a missing
        // fixture.
        for (const char* f : {"sheet4x2.png", "alpha.png"}) {
            ASSERT_TRUE(mediatest::CopyImageFixture(f, std::string("images/") + f));
        }
        _screen = std::make_unique<mediatest::ScreenFormat>(80, 60);
    }
    // Destroying the ScreenFormat clears the canvases' default pixel format before the next test.
    void TearDown() override { _screen.reset(); }
    std::unique_ptr<mediatest::ScreenFormat> _screen;
};

} // namespace

TEST_F(ImageTest, ImageOfAFileDrawsItsOnlyFrameFromTheSheet)
{
    // With a null format the file loads as a single frame, and the image draws from the sheet's
    // own canvas without owning it.
    Image image("images/sheet4x2.png", nullptr);
    ASSERT_NE(image.GetCanvas(), nullptr);
    EXPECT_EQ(image.GetCanvas(), image.GetImageResource()); // a one-frame sheet is its own frame
    EXPECT_FALSE(image.OwnsCanvas());
    EXPECT_EQ(image.GetW(), 400);
    EXPECT_EQ(image.GetH(), 100);
    EXPECT_EQ(image.GetFrameW(), 400);
    EXPECT_FALSE(image.SetFrame(0, 0));
    // rfind with position 0 can only match at the start, so this checks that the full name begins
    // with the prefix.
    EXPECT_EQ(image.GetFullName().rfind("(Image-1-images/sheet4x2.png", 0), 0u);

    // The new surface starts zero-filled, so pixels the blit does not reach read back as opaque
    // black.
    Canvas screen(SDL_CreateRGBSurface(0, 500, 200, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    ASSERT_TRUE(image.Blit(&screen, 50, 20));
    // Screen (200, 80) is image (150, 60): column 150 / 100 = 1 with local x 50, and row 60 / 50 =
    // 1 with local y 10. That is frame 1 * 4 + 1 = 5.
    EXPECT_EQ(screen.GetPixel(50 + 150, 20 + 60), FramePixel(5, 50, 10));
    EXPECT_EQ(screen.GetPixel(49, 20), Color(0, 0, 0, 255));

    // The buttons' way: one image cut into a grid afterwards; it still draws from the sheet.
    image.SetFrames(4, 1);
    // SetFrames(4, 1) cuts the 400-pixel width into four 100-pixel frames in one row, and the
    // frame height stays the full 100.
    EXPECT_EQ(image.GetNumFrames(), 4);
    EXPECT_EQ(image.GetFrameW(), 100);
    EXPECT_EQ(image.GetFrameH(), 100);
}

TEST_F(ImageTest, MissingFileGivesAnImageThatDrawsNothing)
{
    // A missing file leaves both the canvas and the sheet null, and each call below must cope with
    // that.
    Image image("images/none.png", nullptr);
    EXPECT_EQ(image.GetCanvas(), nullptr);
    EXPECT_EQ(image.GetImageResource(), nullptr);
    Canvas screen(10, 10, nullptr);
    EXPECT_FALSE(image.Blit(&screen, 0, 0));
    EXPECT_FALSE(image.SetFrame(1, 0));
    EXPECT_FALSE(image.NextFrame());
    EXPECT_FALSE(image.ResetFrame());
    image.SetAlpha(10);
    image.UseTransparency(true, false);
    // Each size query of the failed image reports 0.
    for (int v : {image.GetNumFrames(), image.GetNumRows(), image.GetSurfaceW(),
                  image.GetSurfaceH(), image.GetFrameW(), image.GetFrameH()}) {
        EXPECT_EQ(v, 0);
    }
    // The log is buffered, so it is flushed before "debug.txt" is read.
    Debug::DebugFlush();
    EXPECT_NE(testsupport::ReadFile("debug.txt").find("Image Init Failed - images/none.png"),
              std::string::npos);
}

TEST_F(ImageTest, FramesOfASharedSheet)
{
    auto* sheet = new ImageResource("images/sheet4x2.png", 4, 2, nullptr);
    Image image(sheet, 0, 0, 1); // deletes the sheet
    ASSERT_NE(image.GetCanvas(), nullptr);
    EXPECT_TRUE(image.OwnsCanvas());
    EXPECT_EQ(image.GetW(), 100);
    EXPECT_EQ(image.GetH(), 50);
    EXPECT_EQ(image.GetSurfaceW(), 100);
    EXPECT_EQ(image.GetFrameW(), 25); // the width divided by the sheet's columns
    EXPECT_EQ(image.GetNumFrames(), 4);
    EXPECT_EQ(image.GetNumRows(), 2);

    EXPECT_TRUE(image.SetFrame(5, 1)); // column too big: column 0 of row 1
    // GetFrame reports the column, which was clamped to 0. The red channel of FramePixel(4, ...)
    // confirms sheet frame 4: row 1 times four columns, plus column 0.
    EXPECT_EQ(image.GetFrame(), 0);
    EXPECT_TRUE(image.IsCurrentFrame(0, 1));
    EXPECT_EQ(image.GetCanvas()->GetPixel(10, 10), FramePixel(4, 10, 10));

    ASSERT_TRUE(image.SetFrame(3, 1));
    // From the last frame, column 3 of row 1, NextFrame wraps to column 0 of row 0 and still
    // returns true.
    ASSERT_TRUE(image.NextFrame());
    EXPECT_TRUE(image.IsCurrentFrame(0, 0));
    EXPECT_EQ(image.GetCanvas()->GetPixel(10, 10), FramePixel(0, 10, 10));

    // Mirroring is applied when the flag changes, and once only.
    image.MirrorHorizontal(true);
    // Flipped horizontally, pixel (0, 0) of the 100-wide frame shows source x 100 - 1 = 99.
    EXPECT_EQ(image.GetCanvas()->GetPixel(0, 0), FramePixel(0, 99, 0));
    image.GetCanvas()->SetPixel(0, 0, Color(1, 2, 3, 255));
    image.MirrorHorizontal(true);
    // Passing the same flag again leaves the hand-set pixel in place, which shows nothing was
    // flipped a second time.
    EXPECT_EQ(image.GetCanvas()->GetPixel(0, 0), Color(1, 2, 3, 255));
    image.MirrorVertical(true);
    // The vertical flip takes effect on top of the horizontal one, so (0, 0) now shows source (99,
    // 50 - 1 = 49).
    EXPECT_EQ(image.GetCanvas()->GetPixel(0, 0), FramePixel(0, 99, 49));
    image.MirrorHorizontal(false);
    image.MirrorVertical(false);
    // Clearing both flags brings back the unflipped frame.
    EXPECT_EQ(image.GetCanvas()->GetPixel(0, 0), FramePixel(0, 0, 0));
}

TEST_F(ImageTest, TransparentFramesLeaveTheirKeyPixelsOut)
{
    auto* sheet = new ImageResource("images/sheet4x2.png", 4, 2, nullptr);
    // Column 1 of row 0 is sheet frame 1.
    Image image(sheet, 1, 0, 1);
    image.UseTransparency(true, false); // the colour of the frame's pixel (0, 0)
    Canvas screen(SDL_CreateRGBSurface(0, 100, 50, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    screen.Clear(Color(7, 7, 7, 255));
    ASSERT_TRUE(image.Blit(&screen, 0, 0));
    // The frame's pixel (0, 0), FramePixel(1, 0, 0), is the key, so the grey background shows
    // through.
    EXPECT_EQ(screen.GetPixel(0, 0), Color(7, 7, 7, 255));
    // Pixel (1, 0) has green 2 rather than 0, so it differs from the key and is drawn.
    EXPECT_EQ(screen.GetPixel(1, 0), FramePixel(1, 1, 0));

    Image keyed(new ImageResource("images/sheet4x2.png", 4, 2, nullptr), 0, 0, 1);
    // Here the key is given explicitly as the colour of frame pixel (1, 0), so that pixel is left
    // out and (0, 0) is drawn.
    keyed.UseTransparency(FramePixel(0, 1, 0), false);
    screen.Clear(Color(7, 7, 7, 255));
    keyed.Blit(&screen, 0, 0);
    EXPECT_EQ(screen.GetPixel(1, 0), Color(7, 7, 7, 255));
    EXPECT_EQ(screen.GetPixel(0, 0), FramePixel(0, 0, 0));
}

TEST_F(ImageTest, MirroringAnImageThatDrawsFromItsSheetLeavesTheSheetAlone)
{
    // With 1 x 1 frames the whole 400 x 100 sheet is one frame, so an unmirrored image can draw
    // from the sheet itself.
    auto* sheet = new ImageResource("images/sheet4x2.png", 1, 1, nullptr);
    Image mirrored(sheet, 0, 0, 1); // deletes the sheet
    Image plain(sheet, 0, 0, 0);
    plain.MarkAsCastMemberCopy(); // the sheet allows deletion: only one image may do it
    mirrored.MirrorHorizontal(true);
    EXPECT_NE(mirrored.GetCanvas(), sheet);
    EXPECT_TRUE(mirrored.OwnsCanvas());
    // The mirrored frame is the whole sheet, so (0, 0) shows sheet x 399. That is column 3 with
    // local x 99, which is frame 3.
    EXPECT_EQ(mirrored.GetCanvas()->GetPixel(0, 0), FramePixel(3, 99, 0));
    EXPECT_EQ(plain.GetCanvas(), sheet);
    // The sheet's own pixel is unflipped, so the mirror went into the image's separate canvas.
    EXPECT_EQ(sheet->GetPixel(0, 0), FramePixel(0, 0, 0));
}

TEST_F(ImageTest, PerPixelAlphaScalesTheFrameAndNotTheSheet)
{
    // Loading with the per-pixel format keeps the file's alpha channel.
    Image image("images/alpha.png", Canvas::PerPixelFormat());
    ASSERT_NE(image.GetCanvas(), nullptr);
    ImageResource* sheet = image.GetImageResource();
    ASSERT_NE(image.GetCanvas(), sheet); // a per-pixel sheet gives a frame canvas of its own
    EXPECT_TRUE(image.OwnsCanvas());
    image.SetAlpha(128);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The fixture's alpha is 0 in column 0 and 40 + x * 30 elsewhere, so column 7 has
            // alpha 250.
            const int a = x == 0 ? 0 : 40 + x * 30;
            const Color got = image.GetCanvas()->GetPixel(x, y);
            // Alpha is scaled with integer division. For column 7 that is 250 * 128 / 255 = 125,
            // while red is unchanged.
            EXPECT_EQ(got.GetA(), a * 128 / 255) << x << "," << y;
            EXPECT_EQ(got.GetR(), x * 30);
            EXPECT_EQ(sheet->GetPixel(x, y).GetA(), a);
        }
    }
    image.SetAlpha(255);
    // Setting 255 gives back the sheet's 250 rather than 125 rescaled, so alpha is recomputed from
    // the sheet each time, not compounded.
    EXPECT_EQ(image.GetCanvas()->GetPixel(7, 0).GetA(), 250);
}

TEST_F(ImageTest, CopiesShareTheSheetButNeverDeleteIt)
{
    auto* original = new Image("images/sheet4x2.png", nullptr);
    ImageResource* sheet = original->GetImageResource();
    {
        // A copy constructed from a pointer shares the original's sheet and is marked as a
        // cast-member copy.
        Image copy(original);
        EXPECT_TRUE(copy.IsCastMemberCopy());
        EXPECT_EQ(copy.GetImageResource(), sheet);
        EXPECT_EQ(copy.GetFullName().rfind("(Image-Copy-(Image-1-", 0), 0u);
    }
    // The sheet outlived the copy; the original still draws from it and deletes it.
    Canvas screen(SDL_CreateRGBSurface(0, 400, 100, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0));
    EXPECT_TRUE(original->Blit(&screen, 0, 0));
    // Screen (399, 99) is sheet column 3, row 1: frame 7 with local (99, 49).
    EXPECT_EQ(screen.GetPixel(399, 99), FramePixel(7, 99, 49));

    // Column 2 of row 1 is frame 1 * 4 + 2 = 6, and the copy must show the same frame.
    auto* framed = new Image(new ImageResource("images/sheet4x2.png", 4, 2, nullptr), 2, 1, 1);
    auto* framedCopy = new Image(framed);
    EXPECT_TRUE(framedCopy->IsCurrentFrame(2, 1));
    EXPECT_EQ(framedCopy->GetCanvas()->GetPixel(0, 0), FramePixel(6, 0, 0));
    delete framedCopy;
    delete framed;
    delete original;

    // A copy of an image made from a canvas gets pixels of its own.
    SDL_Surface* s = SDL_CreateRGBSurface(0, 3, 3, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    // With no alpha mask the fill sets red 0x12, green 0x34 and blue 0x56.
    SDL_FillRect(s, nullptr, 0x00123456);
    Rectangle part(1, 1, 2, 2);
    auto* fromCanvas = new Image(new Canvas(s), part);
    // A canvas-backed image has no sheet, so its frame size is the size of the part.
    EXPECT_EQ(fromCanvas->GetFrameW(), 2); // no sheet: the plain width
    EXPECT_EQ(fromCanvas->GetFrameH(), 2);
    EXPECT_FALSE(fromCanvas->SetFrame(0, 0));
    Image canvasCopy(fromCanvas);
    // The source is deleted before the copy is read, so the copy's pixels cannot be the source's.
    delete fromCanvas;
    ASSERT_NE(canvasCopy.GetCanvas(), nullptr);
    EXPECT_EQ(canvasCopy.GetCanvas()->GetPixel(1, 1), Color(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(canvasCopy.SrcRect(), part);
}

TEST_F(ImageTest, LongNamesAreKeptWhole)
{
    // The name is more than 5000 characters, to show that names are not cut to a fixed buffer.
    const std::string longName = "images/" + std::string(5000, 'x') + ".png";
    Image image(longName, nullptr);
    EXPECT_NE(image.GetName().find(longName), std::string::npos);
    ImageResource sheet(longName, 3, 2, nullptr);
    // A sheet's name adds its column and row counts to the file name.
    EXPECT_NE(sheet.GetName().find(longName + "-3-2"), std::string::npos);
}

TEST_F(ImageTest, BlitIntoCopiesAWholeImageAndReportsOverruns)
{
    // Target is a 20 x 10 canvas owned by the image.
    Image target(new ImageResource(20, 10, 1, 1), 0, 0, 1);
    target.GetCanvas()->Clear(Color(0, 0, 0, 255));
    SDL_Surface* s = SDL_CreateRGBSurface(0, 5, 5, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    SDL_FillRect(s, nullptr, 0x0000FF00);
    Rectangle whole(0, 0, 5, 5);
    Image green(new Canvas(s), whole);
    // The 5-wide image at x 17 ends at 22, past the target's 20, so only columns 17 to 19 are
    // filled and the overrun is logged.
    target.BlitInto(&green, 17, 0);
    EXPECT_EQ(target.GetCanvas()->GetPixel(19, 4), Color(0, 255, 0, 255));
    EXPECT_EQ(target.GetCanvas()->GetPixel(16, 4), Color(0, 0, 0, 255));
    Debug::DebugFlush();
    EXPECT_NE(testsupport::ReadFile("debug.txt").find("BlitInto Failed Width Too big 22 > 20"),
              std::string::npos);

    // A canvas in another pixel format (a picture as decoded) is copied in the target's.
    SDL_Surface* rgb = SDL_CreateRGBSurface(0, 4, 12, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0x12, 0x34, 0x56));
    Canvas decoded(rgb);
    // The 4 x 12 picture placed at x 2 covers columns 2 to 5; its 12 rows exceed the target's 10,
    // and the log line carries 12 > 10.
    target.BlitInto(decoded, 2, 0);
    EXPECT_EQ(target.GetCanvas()->GetPixel(2, 9), Color(0x12, 0x34, 0x56, 255));
    // Column 6 lies just past the picture's last column, 5, so it stays black.
    EXPECT_EQ(target.GetCanvas()->GetPixel(6, 9), Color(0, 0, 0, 255));
    Debug::DebugFlush();
    EXPECT_NE(testsupport::ReadFile("debug.txt").find("BlitInto Failed Width Too big 12 > 10"),
              std::string::npos);
}

// ImageSet deletes the images it still holds when it is destroyed; a null entry is kept and
// counted.
TEST(ImageSetTest, OwnsItsImagesAndFindsThemByPointer)
{
    auto* a = new Image("images/none.png", nullptr);
    auto* b = new Image("images/none.png", nullptr);
    Image outsider("images/none.png", nullptr);
    {
        ImageSet set;
        EXPECT_EQ(set.ImageCount(), 0);
        set.AddImage(a);
        set.AddImage(b);
        set.AddImage(nullptr);
        EXPECT_EQ(set.FindImage(&outsider), -1);
        set.RemoveImage(&outsider);
        // The null entry counts, and removing an image that is not in the set changes nothing.
        EXPECT_EQ(set.ImageCount(), 3);
        EXPECT_TRUE(set.HasImage(b));
        set.RemoveImage(a);
        // Removing a shifts the later entries down, so b moves to index 0 and the null entry to
        // index 1.
        EXPECT_EQ(set.FindImage(b), 0);
        EXPECT_EQ(set.ImageCount(), 2);
        EXPECT_EQ(set.GetImage(0), b);
        EXPECT_EQ(set.GetImage(1), nullptr);
        EXPECT_FALSE(set.HasImage(a));
    } // deletes b, skips the null entry
    // a was removed from the set before it was destroyed, so the test deletes it.
    delete a;
}

// Both sheets are deleted before the images that use them, and destroying those images afterwards
// must not touch the freed sheets.
TEST_F(ImageTest, ImageOutlivingItsSheetIsDestroyedSafely)
{
    // The registry deletes its sheets at exit while sprites still hold images of them.
    auto* sheet = new ImageResource("images/sheet4x2.png", 4, 2, nullptr);
    auto* single = new ImageResource("images/sheet4x2.png", 1, 1, nullptr);
    auto* framed = new Image(sheet, 1, 0, 0);
    auto* whole = new Image(single, 0, 0, 0);
    delete sheet;
    delete single;
    delete framed; // its own frame canvas goes; the sheet is not touched
    delete whole;  // drew from the sheet itself
}
