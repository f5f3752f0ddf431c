/*
 * Tests for DialogItem, the widget behind a dialog's buttons, check boxes, radio buttons, texts,
 * text boxes, sliders, list boxes and text inputs. Each test builds items against FakeDialog,
 * which answers the item's queries about its dialog and records every callback it receives. Each
 * test then paints the item on a 240 x 160 canvas cleared to a grey background and reads pixels
 * back, or asks the item and the fake for their state. SetUp must run TTF_Init before the font is
 * opened, and TearDown releases the font before TTF_Quit. Strip builds multi-frame images whose
 * frames each have their own colour, so a pixel shows which frame was drawn.
 */
#include "framework/dialogs/DialogItem.h"

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Color.h"
#include "framework/core/Debug.h"
#include "framework/core/Rectangle.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The dialog as an item sees it, recording every call back.
class FakeDialog : public DialogItem::Owner
{
public:
    // Items turn their dialog coordinates into stage coordinates with this rect: a button at item
    // (20, 30) is hit at stage (120, 80) while rect stays at (100, 50).
    Rectangle GetDialogRect() override { return rect; }
    Color GetSecondColor() override { return second; }
    // A reference is returned, so SetListBoxEntries on a list box writes straight into `entries`,
    // as ListBoxIndexAcceptsOnlyEntries checks.
    std::vector<std::string>& GetListBoxEntries() override { return entries; }
    void SetRadioSetting(int value) override { radioSetting = value; }
    // An item counts as a hidden arrow only while its address is in hiddenArrows; tests insert and
    // clear it to switch this on and off.
    bool IsArrowHidden(const DialogItem* item) override { return hiddenArrows.count(item) != 0; }
    // A null area stands for a repaint of the whole dialog and is only counted; any other area is
    // copied so tests can compare it. SetFrame shows up in repaintAll, a hover change in
    // repaintAreas.
    void RepaintAll(Rectangle* area) override
    {
        if (area == nullptr) {
            ++repaintAll;
        } else {
            repaintAreas.push_back(*area);
        }
    }
    void UpdateBackground() override { ++backgroundUpdates; }
    // Reports are kept in order as (item id, value) pairs, so a test can tell whether a value that
    // did not change was reported again.
    void SliderSet(int itemId, int value) override { sliderReports.emplace_back(itemId, value); }
    void ImmediateAction(DialogItem* item) override { immediate.push_back(item); }
    void CheckArrows() override { ++arrowChecks; }
    // Each query is logged before answering so tests can check where the room was measured from.
    // With roomRight 200 and x 24 the answer is 176; with roomRight left at 0 the answer is 0.
    int TextRoomAt(int x, int top, int bottom) override
    {
        roomAsked.push_back({x, top, bottom});
        return roomRight > 0 ? roomRight - x : 0;
    }

    // A 200 x 100 dialog at stage (100, 50); the pin tests replace it with other sizes.
    Rectangle rect{100, 50, 200, 100};
    // Texts end by this x (0: anywhere); each room asked, as x, top and bottom.
    int roomRight = 0;
    std::vector<std::vector<int>> roomAsked;
    // Shadows take this green, and tests find them by looking for pixels whose green channel is
    // far above red and blue.
    Color second{0, 220, 0, 255};
    std::vector<std::string> entries;
    // Stays -1 until a radio button reports a setting.
    int radioSetting = -1;
    std::set<const DialogItem*> hiddenArrows;
    // Counts only the null-area repaints; area repaints go to repaintAreas.
    int repaintAll = 0;
    std::vector<Rectangle> repaintAreas;
    int backgroundUpdates = 0;
    std::vector<std::pair<int, int>> sliderReports;
    std::vector<DialogItem*> immediate;
    int arrowChecks = 0;
};

// One colour per frame, so Strip can build at most six frames; the tests use up to five.
const Color kFrameColours[] = {Color(255, 0, 0),   Color(0, 255, 0),   Color(0, 0, 255),
                               Color(255, 255, 0), Color(255, 0, 255), Color(0, 255, 255)};
// A grey that equals none of white, black, the green shadow or the frame colours, so any drawn
// pixel differs from it.
const Color kBackground(90, 90, 90);
const Color kWhite(255, 255, 255);
const Color kBlack(0, 0, 0);

using testsupport::SameRgb;

// An image whose frames lie side by side, frame i filled with kFrameColours[i].
std::unique_ptr<Image> Strip(int frames, int frameW, int frameH)
{
    // The strip is frames * frameW wide: Strip(4, 10, 8) gives 40 x 8 pixels, with frame 2
    // covering columns 20 to 29.
    auto* canvas = new Canvas(frames * frameW, frameH, nullptr);
    for (int i = 0; i < frames; ++i) {
        Rectangle r(static_cast<short>(i * frameW), 0, static_cast<short>(frameW),
                    static_cast<short>(frameH));
        canvas->FillRect(r, kFrameColours[i]);
    }
    // The image covers the whole canvas; items cut it into frames from the frame count they were
    // built with.
    Rectangle whole(0, 0, static_cast<short>(frames * frameW), static_cast<short>(frameH));
    return std::make_unique<Image>(canvas, whole);
}

using dialogtest::Plain;

// Provides one fake dialog, a 12-point font, its line height and a grey canvas to every test that
// derives from it.
class DialogItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL_ttf has to be initialised before any Font is opened; the assertion stops the test
        // early if that fails.
        ASSERT_EQ(TTF_Init(), 0);
        _font = std::make_unique<Font>(mediatest::SansFont(), 12);
        ASSERT_NE(_font->GetRawFont(), nullptr);
        // The height of "W" serves as the line height in the text box and list box tests, so it
        // must be positive for their arithmetic.
        _lineHeight = _font->TextDim("W").GetH();
        ASSERT_GT(_lineHeight, 0);
        _canvas = std::make_unique<Canvas>(240, 160, nullptr);
        _canvas->Clear(kBackground);
    }

    // The font is released before TTF_Quit so that it is closed while SDL_ttf is still running.
    void TearDown() override
    {
        _canvas.reset();
        _font.reset();
        TTF_Quit();
    }

    void ClearCanvas() { _canvas->Clear(kBackground); }

    Color PixelAt(int x, int y) { return _canvas->GetPixel(x, y); }

    // The first row (from the top) within [x0, x1) that differs from the background; -1 none.
    int FirstInkRow(int x0, int x1, int y0, int y1)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!SameRgb(PixelAt(x, y), kBackground)) {
                    return y;
                }
            }
        }
        return -1;
    }

    bool HasInk(int x0, int x1, int y0, int y1) { return FirstInkRow(x0, x1, y0, y1) >= 0; }

    // Returns on the first pixel of the rectangle that satisfies the predicate; tests pass colour
    // tests such as "mostly green" to find shadows.
    template <typename Predicate> bool Any(int x0, int x1, int y0, int y1, Predicate p)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (p(PixelAt(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }

    // The rightmost column and the lowest row that hold ink on a white canvas; the red channel
    // marks black and green ink alike.
    std::pair<int, int> InkExtent()
    {
        // Both start at -1, which means no ink was seen. A white pixel has red 255, while black
        // text and the green shadow (red 0) both do not.
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < _canvas->GetH(); ++y) {
            for (int x = 0; x < _canvas->GetW(); ++x) {
                if (PixelAt(x, y).GetR() != 255) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return {right, bottom};
    }

    // Builds a text box at item (0, 0) with id 4 and black text without a shadow. boxHeight 0
    // makes the box as tall as its wrapped lines, and verticalAlignment places the lines inside a
    // taller box.
    std::unique_ptr<DialogItem> TextBox(const std::string& text, int width, int boxHeight,
                                        int verticalAlignment, int alignment = 0)
    {
        auto item = std::make_unique<DialogItem>(&_dialog, DialogItem::kTextBox, 0, 0, 4, alignment,
                                                 width, false, boxHeight, verticalAlignment);
        item->SetTextProperties(text, _font.get(), kBlack, 0);
        return item;
    }

    // The entries are moved into the fake dialog first because a list box reads them through
    // GetListBoxEntries. The box sits at item (10, 20) with id 8, is boxWidth wide and lines *
    // _lineHeight tall, and has a white fill.
    std::unique_ptr<DialogItem> ListBox(int boxWidth, int lines, std::vector<std::string> entries)
    {
        _dialog.entries = std::move(entries);
        auto item = std::make_unique<DialogItem>(&_dialog, DialogItem::kListBox, 10, 20, 8, 0,
                                                 boxWidth, lines * _lineHeight, kWhite, 0, false);
        // The call gives the list box its font. ListBoxWithoutFontRefusesClicks shows that a list
        // box without one takes no clicks.
        item->SetTextProperties(" ", _font.get(), kBlack, 0);
        return item;
    }

    // A 24-pixel-tall input with id 6 that starts empty. Its text colour is a red so that the
    // caret, drawn in that colour, can be told apart from the white box and black outline.
    std::unique_ptr<DialogItem> TextInput(int boxWidth, int maxChars, bool alphaNumericOnly)
    {
        auto item = std::make_unique<DialogItem>(&_dialog, DialogItem::kTextInput, 0, 0, 6, 0,
                                                 boxWidth, 24, kWhite, maxChars, false);
        item->SetAlphaNumericOnly(alphaNumericOnly);
        item->SetTextProperties("", _font.get(), Color(200, 0, 0), 0);
        return item;
    }

    // Stage y of the middle of list line `line` of a list box at item y 20.
    int LineY(int line) { return _dialog.rect.GetY() + 20 + line * _lineHeight + _lineHeight / 2; }

    FakeDialog _dialog;
    std::unique_ptr<Font> _font;
    std::unique_ptr<Canvas> _canvas;
    int _lineHeight = 0;
};

// ---- frames by state ----

TEST_F(DialogItemTest, ButtonFrameFollowsPressHoverFrontAndInactive)
{
    // Each case gives the state to set and the frame expected: 0 normal, 1 pressed, 2 hovered,
    // which wins over pressed, and 3 inactive, which wins over all. When the dialog is not in
    // front, only inactive still changes the frame.
    struct Case
    {
        bool pressed, hover, front, inactive;
        int frame;
    };
    const Case cases[] = {
        {false, false, true, false, 0}, {true, false, true, false, 1},
        {false, true, true, false, 2},  {true, true, true, false, 2},
        {true, false, false, false, 0}, {false, true, false, false, 0},
        {false, false, true, true, 3},  {true, true, false, true, 3},
    };
    auto image = Strip(4, 10, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " hover " << c.hover
                                        << " front " << c.front << " inactive " << c.inactive);
        // A four-frame button at (20, 30) with id 1 on a strip of 10 x 8 frames: painted at offset
        // 0 it covers columns 20 to 29, so (25, 34) is inside it.
        DialogItem button(&_dialog, DialogItem::kButton, 20, 30, 1, 4, false);
        button.SetImage(image.get());
        button.SetChecked(c.pressed);
        button.SwapImages(c.hover);
        button.SetInactive(c.inactive);
        ClearCanvas();
        // Paint returns true when the item was drawn; a fresh item is dirty, so the first paint
        // always draws.
        ASSERT_TRUE(button.Paint(_canvas.get(), 0, 0, c.front));
        EXPECT_EQ(button.GetFrame(), c.frame);
        EXPECT_TRUE(SameRgb(PixelAt(25, 34), kFrameColours[c.frame]));
        // Only the frame is drawn: its right neighbour stays background.
        EXPECT_TRUE(SameRgb(PixelAt(30, 34), kBackground));
    }
}

TEST_F(DialogItemTest, CheckBoxAndRadioFrameFollowsTickAndInactive)
{
    struct Case
    {
        int type;
        bool ticked, inactive;
        int frame;
    };
    // For check boxes and radio buttons: frame 0 unticked, 1 ticked, 2 inactive and unticked, 3
    // inactive and ticked.
    const Case cases[] = {
        {DialogItem::kCheckBox, false, false, 0}, {DialogItem::kCheckBox, true, false, 1},
        {DialogItem::kCheckBox, true, true, 3},   {DialogItem::kCheckBox, false, true, 2},
        {DialogItem::kRadio, false, false, 0},    {DialogItem::kRadio, true, false, 1},
        {DialogItem::kRadio, true, true, 3},      {DialogItem::kRadio, false, true, 2},
    };
    auto image = Strip(4, 12, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " ticked " << c.ticked << " inactive " << c.inactive);
        // The box is a 12 x 12 frame at (4, 4), so pixel (10, 10) is inside it.
        DialogItem box(&_dialog, c.type, 4, 4, 3, 4, false);
        box.SetImage(image.get());
        box.SetTextProperties("Sound", _font.get(), kBlack, 0);
        box.SetChecked(c.ticked);
        box.SetInactive(c.inactive);
        ClearCanvas();
        ASSERT_TRUE(box.Paint(_canvas.get(), 0, 0, true));
        EXPECT_EQ(box.GetFrame(), c.frame);
        EXPECT_TRUE(SameRgb(PixelAt(10, 10), kFrameColours[c.frame]));
        // The label starts after the box and the indent.
        EXPECT_FALSE(HasInk(16, 4 + 12 + 8, 0, 40));
        EXPECT_TRUE(HasInk(4 + 12 + 8, 80, 0, 40));
    }
}

TEST_F(DialogItemTest, CustomButtonUsesStateFramesOnlyWithThreeOrMore)
{
    struct Case
    {
        int frames;
        bool pressed, hover, inactive;
        int preset, frame;
    };
    // The preset column is the frame set with SetFrame before painting. With three or more frames,
    // pressed selects frame 1, hover frame 2, and inactive the last frame, for example 4 of 5.
    const Case cases[] = {
        {2, true, true, true, 1, 1},    // two frames: the frame set for it stays
        {2, false, false, false, 0, 0}, //
        {3, false, true, false, 0, 2},  //
        {3, false, false, true, 0, 2},  // inactive: the last frame
        {4, false, false, true, 0, 3},  //
        {5, true, false, true, 0, 4},   //
        {5, true, false, false, 0, 1},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames " << c.frames << " inactive " << c.inactive);
        auto image = Strip(c.frames, 6, 6);
        // Custom button with id 9 whose frame count matches the strip, so each 6 x 6 frame has
        // pixel (3, 3) at its centre.
        DialogItem button(&_dialog, DialogItem::kCustomButton, 0, 0, 9, c.frames, false);
        button.SetImage(image.get());
        button.SetFrame(c.preset);
        button.SetChecked(c.pressed);
        button.SwapImages(c.hover);
        button.SetInactive(c.inactive);
        ClearCanvas();
        ASSERT_TRUE(button.Paint(_canvas.get(), 0, 0, true));
        EXPECT_EQ(button.GetFrame(), c.frame);
        EXPECT_TRUE(SameRgb(PixelAt(3, 3), kFrameColours[c.frame]));
    }
}

// Paint returns false in four cases: the item is clean, hidden, a hidden arrow, or the canvas has
// no pixels. Only the hidden-arrow case leaves the item dirty.
TEST_F(DialogItemTest, PaintSkipsCleanHiddenAndArrowItems)
{
    auto image = Strip(4, 10, 10);
    DialogItem icon(&_dialog, DialogItem::kIcon, 0, 0, -1, 3, false);
    icon.SetImage(image.get());
    ASSERT_TRUE(icon.Paint(_canvas.get(), 0, 0, true));
    EXPECT_FALSE(icon.IsDirty());
    EXPECT_FALSE(icon.Paint(_canvas.get(), 0, 0, true)) << "clean items are not painted";

    icon.SetVisible(false);
    EXPECT_FALSE(icon.Paint(_canvas.get(), 0, 0, true));
    icon.SetVisible(true);

    // The fake reports this icon as a hidden arrow until the set is cleared three lines on.
    _dialog.hiddenArrows.insert(&icon);
    EXPECT_FALSE(icon.Paint(_canvas.get(), 0, 0, true));
    EXPECT_TRUE(icon.IsDirty()) << "a hidden arrow paints once its arrow shows";
    _dialog.hiddenArrows.clear();

    // A canvas built from a null surface: painting on it draws nothing.
    Canvas empty(nullptr);
    EXPECT_FALSE(icon.Paint(&empty, 0, 0, true));
    EXPECT_FALSE(icon.IsDirty()) << "no pixels: nothing drawn, no longer dirty";
}

TEST_F(DialogItemTest, ImageShowsItsCurrentFrameAtItsPositionPlusOffset)
{
    auto image = Strip(3, 10, 10);
    // Image at item (5, 6) with three frames on a strip of three 10 x 10 frames, so each frame is
    // 10 pixels wide.
    DialogItem picture(&_dialog, DialogItem::kImage, 5, 6, -1, 3, false);
    picture.SetImage(image.get());
    EXPECT_EQ(picture.GetFrameWidth(), 10);
    EXPECT_EQ(picture.GetFrameHeight(), 10);
    // The count is taken before SetFrame so the test can see that changing the frame asks for a
    // whole-dialog repaint.
    const int repaints = _dialog.repaintAll;
    picture.SetFrame(2);
    EXPECT_GT(_dialog.repaintAll, repaints);
    // Offset (20, 30) plus the position (5, 6) puts the frame at (25, 36): (30, 41) is inside it
    // and (24, 35) is just above and to the left of it.
    ASSERT_TRUE(picture.Paint(_canvas.get(), 20, 30, true));
    EXPECT_TRUE(SameRgb(PixelAt(30, 41), kFrameColours[2]));
    EXPECT_TRUE(SameRgb(PixelAt(24, 35), kBackground));
    EXPECT_EQ(picture.GetPaintRect(), Rectangle(25, 36, 10, 10));
}

// ---- texts ----

TEST_F(DialogItemTest, TextIsPlacedByItsAlignmentWithinItsWidth)
{
    // Measured with the same font the item uses, so the expected x values match its layout.
    const int textWidth = _font->TextDim("Hello").GetW();
    struct Case
    {
        int alignment, width, x;
    };
    // Alignment 0 is left, 2 centred, 3 right. With a 30-pixel text in a width of 100, centred
    // gives x = 10 + 35 = 45 and right gives 80.
    const Case cases[] = {
        {0, 100, 10}, {2, 100, 10 + (100 - textWidth) / 2}, {3, 100, 10 + 100 - textWidth},
        {3, 0, 10}, // no width: drawn at its position
        {2, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " width " << c.width);
        // Text item at (10, 20) with id 0. Its paint rect is expected one row lower, at y 21.
        DialogItem text(&_dialog, DialogItem::kText, 10, 20, 0, c.alignment, c.width, false, 0, 2);
        text.SetTextProperties("Hello", _font.get(), kBlack, 0);
        // The count before painting lets the test require exactly one background update for each
        // paint.
        const int updates = _dialog.backgroundUpdates;
        ClearCanvas();
        ASSERT_TRUE(text.Paint(_canvas.get(), 0, 0, true));
        EXPECT_EQ(text.GetPaintRect().GetX(), c.x);
        EXPECT_EQ(text.GetPaintRect().GetY(), 21);
        EXPECT_EQ(_dialog.backgroundUpdates, updates + 1) << "the background under the text";
        EXPECT_FALSE(HasInk(0, c.x, 0, 60));
        EXPECT_TRUE(HasInk(c.x, c.x + textWidth, 0, 60));
    }
}

TEST_F(DialogItemTest, TextShadowDepthDrawsOneOrTwoCopies)
{
    // Holds the depth-0 extent; the loop runs depth 0 first, so later depths are compared against
    // it.
    std::pair<int, int> plain;
    for (int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        DialogItem text(&_dialog, DialogItem::kText, 0, 0, 0, 0, 0, false, 0, 2);
        text.SetTextProperties("l", _font.get(), kBlack, depth);
        // The canvas is cleared to white here because InkExtent spots ink by a red channel below
        // 255.
        _canvas->Clear(kWhite);
        ASSERT_TRUE(text.Paint(_canvas.get(), 0, 0, true));
        const std::pair<int, int> extent = InkExtent();
        ASSERT_GE(extent.first, 0);
        if (depth == 0) {
            plain = extent;
        }
        // Each copy of the shadow lies one pixel further right and down.
        EXPECT_EQ(extent.first, plain.first + depth);
        EXPECT_EQ(extent.second, plain.second + depth);
        const bool greenSeen = Any(0, 40, 0, 40, [](const Color& c) {
            return c.GetG() > c.GetR() + 60 && c.GetG() > c.GetB() + 60;
        });
        EXPECT_EQ(greenSeen, depth > 0) << "the shadow takes the dialog's second colour";
    }
}

// A text that keeps to its width (as one holding a player's name): a text that fits is drawn
// exactly as without the rule; a wider one is set in a smaller size of its font, shadow and all
// inside its width whatever its alignment, within the rows of the font's own line and not below
// the least readable size; one too wide even at that size is drawn at it. Without the rule the
// wider text runs past its width.
TEST_F(DialogItemTest, TextKeepingToItsWidthIsSetSmallerOnlyWhenWider)
{
    // A 24-point font makes the 14-W text wider than the 150-pixel width; the least-size font is
    // the smallest the rule may shrink to.
    Font font(mediatest::SansFont(), 24);
    Font least(mediatest::SansFont(), Font::kLeastSize);
    ASSERT_NE(font.GetRawFont(), nullptr);
    ASSERT_NE(least.GetRawFont(), nullptr);
    constexpr int kX = 20;
    constexpr int kY = 40;
    constexpr int kWidth = 150;
    // The text's row starts one pixel below the item's y, as the text alignment test shows. The
    // extra 2 rows at the bottom leave room for a shadow of depth 2.
    const int lineTop = kY + 1;
    const int lineBottom = lineTop + font.GetH() + 2;
    // The ink of the text drawn on a white canvas: its left, top, right and bottom.
    const auto draw = [&](const std::string& text, int alignment, int shadow, bool fits) {
        DialogItem item(&_dialog, DialogItem::kText, kX, kY, 0, alignment, kWidth, false, 0, 2);
        item.SetFitsWidth(fits);
        item.SetTextProperties(text, &font, kBlack, shadow);
        _canvas->Clear(kWhite);
        EXPECT_TRUE(item.Paint(_canvas.get(), 0, 0, true));
        Rectangle ink;
        int left = _canvas->GetW(), top = _canvas->GetH(), right = -1, bottom = -1;
        for (int y = 0; y < _canvas->GetH(); ++y) {
            for (int x = 0; x < _canvas->GetW(); ++x) {
                if (PixelAt(x, y).GetR() != 255) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return std::vector<int>{left, top, right, bottom};
    };
    // Packs each pixel into one 24-bit RGB value so that two whole canvases can be compared for
    // exact equality.
    const auto pixels = [&]() {
        std::vector<uint32_t> all;
        for (int y = 0; y < _canvas->GetH(); ++y) {
            for (int x = 0; x < _canvas->GetW(); ++x) {
                const Color c = PixelAt(x, y);
                all.push_back(static_cast<uint32_t>(c.GetR() << 16 | c.GetG() << 8 | c.GetB()));
            }
        }
        return all;
    };
    const std::string narrow = "Delete Bob?";
    const std::string wide(14, 'W');
    // These preconditions make the cases mean something: the short text fits with 2 pixels to
    // spare for the shadow, the wide one does not fit at 24 points, and it does fit at the least
    // size.
    ASSERT_LT(font.TextDim(narrow).GetW() + 2, kWidth);
    ASSERT_GT(font.TextDim(wide).GetW(), kWidth);
    ASSERT_LT(least.TextDim(wide).GetW() + 2, kWidth);
    for (int alignment : {0, 2, 3}) {
        for (int shadow : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " shadow " << shadow);
            // The first draw, without the rule, sets the reference picture that the same text
            // drawn with the rule must match pixel for pixel.
            draw(narrow, alignment, shadow, false);
            const std::vector<uint32_t> asBefore = pixels();
            draw(narrow, alignment, shadow, true);
            EXPECT_TRUE(pixels() == asBefore) << "a text that fits is drawn as before";

            const std::vector<int> ink = draw(wide, alignment, shadow, true);
            EXPECT_GE(ink[0], kX);
            EXPECT_LT(ink[2], kX + kWidth);
            EXPECT_GE(ink[1], lineTop);
            EXPECT_LT(ink[3], lineBottom);
            // The ink must be at least as wide as the text at the least size, less one pixel,
            // which shows the size was not shrunk below the least size.
            EXPECT_GE(ink[2] - ink[0] + 1, least.TextDim(wide).GetW() - 1)
                << "below the least readable size";

            // Without the rule a text set from the left runs past its width; one centred or
            // set right is laid out for its width, and keeps to it all the same.
            const std::vector<int> unruled = draw(wide, alignment, shadow, false);
            // Both sides are booleans: the unruled text must overflow for left alignment and must
            // stay inside the width for centred and right alignment.
            EXPECT_EQ(unruled[0] < kX || unruled[2] >= kX + kWidth, alignment == 0);
        }
    }
    // Too wide even at the least size: drawn at it, its start cut with an ellipsis inside the
    // width, whatever its alignment and shadow.
    const std::string wider(20, 'W');
    ASSERT_GT(least.TextDim(wider).GetW(), kWidth);
    for (int alignment : {0, 2, 3}) {
        for (int shadow : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " shadow " << shadow);
            const std::vector<int> ink = draw(wider, alignment, shadow, true);
            EXPECT_GE(ink[0], kX);
            EXPECT_LT(ink[2], kX + kWidth);
            // The cut text must fill the width except for at most the width of two Ws, so it is
            // not shrunk any further than needed.
            EXPECT_GE(ink[2] - ink[0] + 1, kWidth - least.TextDim("WW").GetW());
        }
    }
    DialogItem item(&_dialog, DialogItem::kText, kX, kY, 0, 0, kWidth, false, 0, 2);
    item.SetFitsWidth(true);
    item.SetTextProperties(wider, &font, kBlack, 0);
    EXPECT_EQ(item.GetText(), wider) << "the text is kept whole";
    const std::string shown = item.GetShownText();
    ASSERT_GE(shown.size(), 3u);
    // The shown text must end in the three UTF-8 bytes of the ellipsis character.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    // Everything before the ellipsis is Ws: the start of the text is kept and only its end is cut.
    EXPECT_EQ(shown.substr(0, shown.size() - 3), std::string(shown.size() - 3, 'W'));
}

// A check box's, radio button's or clickable text's words keep to the room the dialog leaves
// right of where they start: a smaller size, then their start with an ellipsis; the click area
// is what is drawn. Words that fit are drawn as they are.
TEST_F(DialogItemTest, ChoiceTextsKeepToTheRoomTheirDialogLeaves)
{
    Font least(mediatest::SansFont(), Font::kLeastSize);
    auto image = Strip(4, 12, 12);
    constexpr int kX = 4;
    constexpr int kRight = 200;
    // Every room query is answered up to x 200, so a text starting at x 24 gets 176 pixels.
    _dialog.roomRight = kRight;
    struct Case
    {
        int type;
        std::string text;
        bool cut; // too long even at the least size
    };
    const std::string longWord(60, 'W');
    const Case cases[] = {
        {DialogItem::kCheckBox, "Sound", false},
        {DialogItem::kCheckBox, "Full screen on the main monitor", false},
        {DialogItem::kRadio,
         std::string("\xC3\x89"
                     "cran ") +
             longWord,
         true},
        {DialogItem::kClickableText, longWord, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Check boxes and radio buttons draw their words beside a 12-pixel frame; a clickable text
        // has no image and starts at its own x.
        const bool beside = c.type != DialogItem::kClickableText;
        auto item =
            beside ? std::make_unique<DialogItem>(&_dialog, c.type, kX, 4, 3, 4, false)
                   : std::make_unique<DialogItem>(&_dialog, c.type, kX, 4, 3, 0, 0, false, 0, 2);
        if (beside) {
            item->SetImage(image.get());
        }
        item->SetTextProperties(c.text, _font.get(), kBlack, 2);
        // Beside an image the words start at 4 + 12 + 8 = 24, after the frame and the 8-pixel gap.
        const int textX = kX + (beside ? 12 + 8 : 0);
        // The 2 pixels cover the shadow of depth 2 set just above. "Sound" fits this room; the
        // 60-W word does not fit even at the least size.
        const bool fits = _font->TextDim(c.text).GetW() + 2 <= kRight - textX;
        EXPECT_EQ(item->GetText(), c.text) << "the text is kept whole";
        if (c.cut) {
            const std::string shown = item->GetShownText();
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
            // The shown text must come back unchanged from Font::AsUtf8; a multi-byte letter cut
            // in half, such as the two-byte É, would not.
            EXPECT_EQ(Font::AsUtf8(shown), shown) << "a letter split";
            EXPECT_EQ(item->GetShownFontSize(), Font::kLeastSize);
        } else {
            EXPECT_EQ(item->GetShownText(), c.text);
            // A shown font size of 0 means the text is shown at its own size, which must happen
            // exactly when it fits.
            EXPECT_EQ(item->GetShownFontSize() == 0, fits);
        }
        // The measured text width plus the 2-pixel shadow must stay inside the room, whatever
        // branch was taken above.
        EXPECT_LE(item->GetTextWidth() + 2, kRight - textX);
        ClearCanvas();
        ASSERT_TRUE(item->Paint(_canvas.get(), 0, 0, true));
        EXPECT_TRUE(HasInk(textX, kRight, 0, 40));
        EXPECT_FALSE(HasInk(kRight, 240, 0, 160)) << "drawn past the room";
        // Clicked where it is drawn, not past it.
        const Rectangle d = _dialog.rect;
        // Stage coordinates: dialog x 100 + 24 + 2 is inside the words; 100 + 200 + 4 is past the
        // room and must miss.
        EXPECT_TRUE(item->Contains(d.GetX() + textX + 2, d.GetY() + 10));
        EXPECT_FALSE(item->Contains(d.GetX() + kRight + 4, d.GetY() + 10));
    }
    ASSERT_FALSE(_dialog.roomAsked.empty());
    // The last room query was made from the item's own x (4), not from where its words start.
    EXPECT_EQ(_dialog.roomAsked.back()[0], kX);
}

TEST_F(DialogItemTest, LineWithoutFontOrTextPaintsNothing)
{
    // A text item with id -1 and no font or text, then turned into a line with SetLine.
    DialogItem line(&_dialog, DialogItem::kText, 5, 5, -1, 0, 0, false, 0, 2);
    line.SetTextProperties("", nullptr, kWhite, 0);
    line.SetLine(50, 5, -1);
    // Paint still reports drawing, yet no ink may appear.
    EXPECT_TRUE(line.Paint(_canvas.get(), 0, 0, true));
    EXPECT_FALSE(HasInk(0, 240, 0, 160));
}

// ---- text boxes ----

TEST_F(DialogItemTest, TextBoxBreaksLinesAtAtSigns)
{
    struct Case
    {
        std::string text;
        std::vector<bool> inkedLines;
    };
    // "@" forces a line break, so "@@" makes an empty middle line. The last case breaks at the
    // spaces after the second word.
    const Case cases[] = {
        {"a@@b", {true, false, true}},
        {"a@b", {true, true}},
        {"a", {true}},
        {"aaa bbb ccc", {true, true}}, // two words fit the width
    };
    // Words are measured one by one, each with its leading space.
    const int width = _font->TextDim("aaa").GetW() + _font->TextDim(" bbb").GetW();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto box = TextBox(c.text, width, 0, 0);
        const int lines = static_cast<int>(c.inkedLines.size());
        // A box of height 0 grows to its lines, one line height per line.
        EXPECT_EQ(box->GetFrameHeight(), lines * _lineHeight);
        ClearCanvas();
        ASSERT_TRUE(box->Paint(_canvas.get(), 0, 0, true));
        // The paint rect is the text width and lines plus two pixels in each direction.
        EXPECT_EQ(box->GetPaintRect(), Rectangle(0, 0, static_cast<short>(width + 2),
                                                 static_cast<short>(lines * _lineHeight + 2)));
        for (int i = 0; i < lines; ++i) {
            EXPECT_EQ(HasInk(0, width, i * _lineHeight, (i + 1) * _lineHeight), c.inkedLines[i])
                << "line " << i;
        }
        EXPECT_FALSE(HasInk(0, 240, lines * _lineHeight, 160));
    }
}

// A word wider than the box is broken between letters over lines of its own, from the first
// line, and no line runs past the box; a word that starts a paragraph after a fitting one too.
TEST_F(DialogItemTest, TextBoxBreaksAWordWiderThanTheBoxBetweenLetters)
{
    struct Case
    {
        const char* text;
        const char* firstLine;
    };
    // The first two texts break the word Extraordinary; "ab" fits before it and ends the first
    // line. The third holds two-byte and three-byte letters.
    const Case cases[] = {
        {"Extraordinary", nullptr},
        {"ab Extraordinary", "ab"},
        // Two-byte and three-byte letters: a break never splits one.
        {"\xC3\x89\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB\xC3\xA9\xC3\xA8\xC3\xAA\xE2\x82\xAC\xE2\x82\xAC",
         nullptr},
    };
    // One pixel more than "Ext", so no line can hold more than that width.
    const int width = _font->TextDim("Ext").GetW() + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto box = TextBox(c.text, width, 0, 0);
        const int lines = box->GetTextBoxLineCount();
        EXPECT_GE(lines, 3);
        EXPECT_EQ(box->GetFrameHeight(), lines * _lineHeight);
        ClearCanvas();
        ASSERT_TRUE(box->Paint(_canvas.get(), 0, 0, true));
        for (int i = 0; i < lines; ++i) {
            EXPECT_TRUE(HasInk(0, width, i * _lineHeight, (i + 1) * _lineHeight)) << "line " << i;
        }
        // Nothing past the box: no line was wider than it.
        EXPECT_FALSE(HasInk(width + 2, 240, 0, 160));
        std::string joined;
        for (int i = 0; i < lines; ++i) {
            const std::string line = box->GetTextBoxLine(i);
            EXPECT_LE(_font->TextDim(line).GetW(), width) << line;
            EXPECT_EQ(Font::AsUtf8(line), line) << "a letter split";
            joined += line;
        }
        std::string whole = c.text;
        // Spaces are dropped at the breaks, so the joined lines must equal the text without
        // spaces, letter for letter.
        whole.erase(std::remove(whole.begin(), whole.end(), ' '), whole.end());
        EXPECT_EQ(joined, whole) << "every letter is shown, once";
        if (c.firstLine != nullptr) {
            EXPECT_EQ(box->GetTextBoxLine(0), c.firstLine);
        }
    }
}

// A box of a set height whose lines pass it shows them in a smaller size of its font; past the
// least size its last line shown ends with an ellipsis.
TEST_F(DialogItemTest, TextBoxOfASetHeightFitsItsTextThenCutsIt)
{
    Font font(mediatest::SansFont(), 24);
    ASSERT_NE(font.GetRawFont(), nullptr);
    const int width = 200;
    // Room for two lines at 24 points; the three-line text below can only fit at a smaller size.
    const int height = 2 * font.GetH();
    const auto box = [&](const std::string& text) {
        auto made = std::make_unique<DialogItem>(&_dialog, DialogItem::kTextBox, 0, 0, 4, 0, width,
                                                 false, height, 0);
        made->SetTextProperties(text, &font, kBlack, 0);
        return made;
    };
    std::string three;
    // Builds "one@two@three", three forced lines.
    for (const char* word : {"one", "two", "three"}) {
        three += std::string(three.empty() ? "" : "@") + word;
    }
    const auto smaller = box(three);
    EXPECT_EQ(smaller->GetTextBoxLineCount(), 3);
    // A smaller line height shows the box dropped to a smaller size, yet no smaller than the least
    // size, as the next assertions check.
    EXPECT_LT(smaller->TextBoxLineHeight(), font.GetH());
    EXPECT_LE(3 * smaller->TextBoxLineHeight(), height);
    EXPECT_GE(smaller->TextBoxLineHeight(), Font(mediatest::SansFont(), Font::kLeastSize).GetH());

    std::string many;
    // Forty forced lines cannot fit even at the least size, so the box must cut them.
    for (int i = 0; i < 40; ++i) {
        many += std::string(many.empty() ? "" : "@") + "line";
    }
    const auto cut = box(many);
    const int least = Font(mediatest::SansFont(), Font::kLeastSize).GetH();
    EXPECT_EQ(cut->TextBoxLineHeight(), least);
    // The box keeps as many least-size lines as its height holds: a 56-pixel box with 14-pixel
    // lines would keep 4.
    EXPECT_EQ(cut->GetTextBoxLineCount(), height / least);
    const std::string last = cut->GetTextBoxLine(cut->GetTextBoxLineCount() - 1);
    // The last line kept ends with an ellipsis to show that text was cut.
    EXPECT_EQ(last, "line\xE2\x80\xA6");
    ClearCanvas();
    ASSERT_TRUE(cut->Paint(_canvas.get(), 0, 0, true));
    EXPECT_FALSE(HasInk(0, 240, height + 2, 160)) << "drawn past its height";
}

TEST_F(DialogItemTest, TextBoxAlignsItsLinesVerticallyAndHorizontally)
{
    const int boxHeight = 60;
    const int wordWidth = _font->TextDim("ab").GetW();
    struct Case
    {
        int vertical, horizontal, top, left;
    };
    // Vertical 0 and other unlisted values such as 4 mean top, 2 middle, and 5 bottom. With a
    // 60-pixel box and a 15-pixel line, middle puts the line at row 22.
    const Case cases[] = {
        {0, 0, 0, 0},
        {4, 0, 0, 0}, // any other value: top
        {2, 2, (boxHeight - _lineHeight) / 2, (100 - wordWidth) / 2},
        {5, 3, boxHeight - _lineHeight, 100 - wordWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical);
        auto box = TextBox("ab", 100, boxHeight, c.vertical, c.horizontal);
        EXPECT_EQ(box->GetFrameHeight(), boxHeight);
        ClearCanvas();
        ASSERT_TRUE(box->Paint(_canvas.get(), 0, 0, true));
        // The first inked row has to fall within the line's band, because glyphs start at
        // different heights inside it.
        const int ink = FirstInkRow(0, 102, 0, 160);
        EXPECT_GE(ink, c.top);
        EXPECT_LT(ink, c.top + _lineHeight);
        EXPECT_FALSE(HasInk(0, c.left, 0, 160));
        EXPECT_TRUE(HasInk(c.left, c.left + wordWidth, 0, 160));
    }
}

// A line is placed by its own width in the box, whatever the canvas it is painted on: a canvas
// narrower than the box cuts the line at its edge, and never moves it.
TEST_F(DialogItemTest, TextBoxAlignsEachLineByItsOwnWidthOnAnyCanvas)
{
    const int boxWidth = 420;
    std::string line = "W";
    // Adds Ws while the line stays within 350 pixels, so the line is wider than the 240-pixel
    // canvas yet narrower than the 420-pixel box.
    while (_font->TextDim(line + "W").GetW() <= 350) {
        line += "W";
    }
    const int lineWidth = _font->TextDim(line).GetW();
    ASSERT_GT(lineWidth, 300);
    struct Case
    {
        int alignment, canvasWidth, left;
    };
    const Case cases[] = {
        {3, 240, boxWidth - lineWidth},
        {3, 480, boxWidth - lineWidth},
        {2, 240, (boxWidth - lineWidth) / 2},
        {2, 480, (boxWidth - lineWidth) / 2},
        {0, 240, 0},
    };
    // One box for each alignment, painted on one canvas after another.
    std::unique_ptr<DialogItem> box;
    int boxAlignment = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "alignment " << c.alignment << " on a canvas of " << c.canvasWidth);
        // Replaces the fixture canvas with one of the case's width; ClearCanvas then grays it.
        _canvas = std::make_unique<Canvas>(c.canvasWidth, 160, nullptr);
        ClearCanvas();
        // A box is built only when the alignment changes, so the same box is drawn on the 240 and
        // the 480 canvas in turn. Nothing the first canvas left in it may move the line on the
        // second.
        if (boxAlignment != c.alignment) {
            box = TextBox(line, boxWidth, 0, 0, c.alignment);
            boxAlignment = c.alignment;
        }
        box->DrawTextBox(_canvas.get(), 0, 0);
        // "W" has no bearing to speak of: the ink starts where the line does.
        EXPECT_FALSE(HasInk(0, std::max(c.left - 1, 0), 0, 2 * _lineHeight));
        EXPECT_TRUE(HasInk(c.left, c.left + 4, 0, 2 * _lineHeight));
        // Cut only at the canvas's or the box's edge, whichever comes first.
        const int right = std::min(c.left + lineWidth, c.canvasWidth);
        // The six columns left of the cut must still hold ink, so the line reaches the cut.
        EXPECT_TRUE(HasInk(right - 6, right, 0, 2 * _lineHeight));
    }
}

// A text the surface budget refused shows nothing, and is made at a later paint once there is
// room again: a plain text, and a line of a text box.
TEST_F(DialogItemTest, TextRefusedByTheBudgetIsMadeAgainAtALaterPaint)
{
    for (const int type : {DialogItem::kText, DialogItem::kTextBox}) {
        SCOPED_TRACE(type == DialogItem::kText ? "text" : "text box");
        ClearCanvas();
        // While `full` holds the budget, no text surface can be made; Release hands the room back.
        testsupport::FullSurfaceBudget full;
        // The same constructor makes either a text or a text box, 100 wide at (0, 0), with id 0.
        auto item = std::make_unique<DialogItem>(&_dialog, type, 0, 0, 0, 0, 100, false, 0, 0);
        item->SetTextProperties("Refused", _font.get(), kBlack, 1);
        // Paint still counts as drawing even though the budget allowed nothing to be made.
        ASSERT_TRUE(item->Paint(_canvas.get(), 0, 0, true));
        EXPECT_FALSE(HasInk(0, 240, 0, 160)) << "nothing could be made";

        full.Release();
        item->SetVisible(true); // anything that paints the item again
        ASSERT_TRUE(item->Paint(_canvas.get(), 0, 0, true));
        EXPECT_TRUE(HasInk(0, 100, 0, 2 * _lineHeight));
    }
}

// A text box renders the lines it shows, however much text it holds or however large its font:
// the lines of a box, of the canvas it is painted on when the box is taller, and a word wider
// than the box only as far as the box reaches. Lines alternate wide and narrow so that the ink
// tells which line shows where.
TEST_F(DialogItemTest, TextBoxRendersOnlyTheLinesItShows)
{
    struct Case
    {
        const char* name;
        int fontSize;
        int lines;     // wrapped lines of text
        int boxHeight; // 0: as tall as its text
        int dy;        // where the box is painted: above the canvas when negative, in lines
        bool longWord; // one line is a word far wider than the box
    };
    // Each case gives the font size, the number of wrapped lines, the box height in lines (0 means
    // as tall as the text, -1 means 160 pixels), the vertical offset in lines, and whether the
    // text is one huge word.
    const Case cases[] = {
        {"a box of three lines over 1000 lines", 12, 1000, 3, 0, false},
        {"a box as tall as 1000 lines, on a 160-pixel canvas", 12, 1000, 0, 0, false},
        {"the same box 40 lines above the canvas", 12, 1000, 0, -40, false},
        {"the largest font, a box of 160 pixels", 96, 400, -1, 0, false},
        {"a word of 20000 letters in the largest font", 96, 1, -1, 0, true},
    };
    const int boxWidth = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(mediatest::SansFont(), c.fontSize);
        ASSERT_NE(font.GetRawFont(), nullptr);
        const int lineHeight = font.GetH();
        std::string text;
        for (int i = 0; i < c.lines; ++i) {
            // Even lines are "WW" and odd lines "i", so ink right of a narrow "i" shows that an
            // even line is drawn in that row.
            text += (i == 0 ? "" : "@") + std::string(i % 2 == 0 ? "WW" : "i");
        }
        if (c.longWord) {
            text = std::string(20000, 'W');
        }
        // A negative height gives a 160-pixel box, 0 leaves the box as tall as its text, and any
        // other value counts font lines.
        const int boxHeight = c.boxHeight < 0 ? 160 : c.boxHeight * lineHeight;
        auto box = std::make_unique<DialogItem>(&_dialog, DialogItem::kTextBox, 0, 0, 4, 0,
                                                boxWidth, false, boxHeight, 0);
        box->SetTextProperties(text, &font, kBlack, 1);
        // Lines are made only at paint, so a huge text costs nothing to set.
        EXPECT_EQ(box->GetRenderedTextBoxLines(), 0) << "nothing is rendered before a paint";
        ClearCanvas();
        const int dy = c.dy * lineHeight;
        ASSERT_TRUE(box->Paint(_canvas.get(), 0, dy, true));

        // What the canvas shows of the box, in lines (one more for a line cut at the foot).
        const int shownHeight = std::min(boxHeight > 0 ? boxHeight + 2 : c.lines * lineHeight,
                                         _canvas->GetH() - std::max(dy, 0));
        // Lines are as tall as the size the box shows them at.
        const int shownLines =
            std::min(shownHeight / box->TextBoxLineHeight() + 2, box->GetTextBoxLineCount());
        EXPECT_LE(box->GetRenderedTextBoxLines(), shownLines);
        // Each line and its shadow at most as wide as the box plus a letter, 4 bytes a pixel.
        const int64_t widest = boxWidth + 2 + font.TextDim("W").GetW();
        // The factor 2 counts each line and its shadow copy; 4 bytes per pixel.
        EXPECT_LE(box->GetRenderedTextBoxBytes(), 2 * shownLines * widest * lineHeight * 4);

        if (!c.longWord) {
            // The line at each row is the line of the text that belongs there, in the size the
            // box shows its lines at; a box cut to its height ends its last line with an
            // ellipsis.
            const int shownLine = box->TextBoxLineHeight();
            // When the box cut its text, stop checking before its last line, which ends with an
            // ellipsis; otherwise check every shown row.
            const int cutAt = box->GetTextBoxLineCount() < c.lines
                                  ? (box->GetTextBoxLineCount() - 1) * shownLine
                                  : shownHeight;
            // A column just past the width of "i" with 3 pixels to spare, measured in the size the
            // lines are drawn at: only "WW" lines reach beyond it.
            const int wideFrom =
                box->TextBoxLineHeight() == lineHeight
                    ? font.TextDim("i").GetW() + 3
                    : Font(mediatest::SansFont(), Font::kLeastSize).TextDim("i").GetW() + 3;
            for (int row = 0; row + shownLine <= std::min({cutAt, shownHeight, _canvas->GetH()});
                 row += shownLine) {
                const int line = (row - dy) / shownLine;
                SCOPED_TRACE(testing::Message() << "line " << line);
                EXPECT_TRUE(HasInk(0, wideFrom, row, row + shownLine));
                EXPECT_EQ(HasInk(wideFrom, boxWidth, row, row + shownLine), line % 2 == 0);
            }
        } else {
            // The word broken over the box's lines, from the first.
            EXPECT_TRUE(HasInk(0, boxWidth, 0, box->TextBoxLineHeight()));
            // Ink below the first line proves the word carried on to further lines instead of
            // stopping after one.
            EXPECT_TRUE(HasInk(0, boxWidth, box->TextBoxLineHeight(), boxHeight));
        }
    }
}

// Painted again after the box moved, the box lets go of the lines that went out of view.
TEST_F(DialogItemTest, TextBoxLetsGoOfLinesThatLeaveTheView)
{
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += (i == 0 ? "" : "@") + std::string("line");
    }
    // A text box 100 wide holding 200 forced lines, as tall as its text.
    auto box = TextBox(text, 100, 0, 0);
    ASSERT_TRUE(box->Paint(_canvas.get(), 0, 0, true));
    const int shown = box->GetRenderedTextBoxLines();
    EXPECT_GT(shown, 0);
    // Scrolls the box up by 1, 34, 67 and 100 lines. Each time the rendered count may exceed the
    // first paint's by at most one, so lines above the view are released.
    for (int step = 1; step <= 100; step += 33) {
        ClearCanvas();
        box->DrawTextBox(_canvas.get(), 0, -step * _lineHeight);
        EXPECT_LE(box->GetRenderedTextBoxLines(), shown + 1) << "at line " << step;
        EXPECT_TRUE(HasInk(0, 100, 0, _lineHeight)) << "at line " << step;
    }
}

// ---- sliders ----

class SliderTest : public DialogItemTest
{
protected:
    // A 110-pixel track with a 10-pixel thumb at item (10, 5) of a dialog at (100, 50).
    std::unique_ptr<DialogItem> Slider(bool horizontal, int endMargin, int value = 0,
                                       int thumbHeight = 10)
    {
        // Red track, blue second image and green thumb, so the colour of a pixel tells which image
        // was drawn there.
        _track = horizontal ? Plain(110, 8, Color(255, 0, 0)) : Plain(8, 110, Color(255, 0, 0));
        _second = horizontal ? Plain(110, 8, Color(0, 0, 255)) : Plain(8, 110, Color(0, 0, 255));
        _thumb = Plain(10, thumbHeight, Color(0, 255, 0));
        auto slider =
            std::make_unique<DialogItem>(&_dialog, DialogItem::kSlider, 10, 5, 11, 1, true);
        slider->InitSlider(_track.get(), _second.get(), _thumb.get(), value, horizontal, endMargin);
        return slider;
    }

    std::unique_ptr<Image> _track;
    std::unique_ptr<Image> _second;
    std::unique_ptr<Image> _thumb;
};

TEST_F(SliderTest, ValueFollowsTheMouseAlongTheTrack)
{
    struct Case
    {
        bool horizontal;
        int endMargin, mouse, value;
    };
    // The thumb's travel starts at dialog 100 + item 10 + half the thumb 5 = 115 across, and at
    // 50 + 5 + 5 = 60 down.
    const Case cases[] = {
        {true, 0, 115, 0},   {true, 0, 90, 0},    {true, 0, 165, 50},   {true, 0, 214, 99},
        {true, 0, 215, 100}, {true, 0, 400, 100}, {true, 20, 155, 50},  {true, 20, 195, 100},
        {false, 0, 60, 0},   {false, 0, 110, 50}, {false, 0, 500, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "horizontal " << c.horizontal << " margin "
                                        << c.endMargin << " mouse " << c.mouse);
        // Every case starts from 42, so each expected value has to be set by SetSlider.
        auto slider = Slider(c.horizontal, c.endMargin, 42);
        const int x = c.horizontal ? c.mouse : 0;
        const int y = c.horizontal ? 0 : c.mouse;
        // SetSlider returns the value it set, which must match what the getter then reports.
        EXPECT_EQ(slider->SetSlider(x, y), c.value);
        EXPECT_EQ(slider->GetSliderValue(), c.value);
    }
}

TEST_F(SliderTest, ReportsOnlyChangedValues)
{
    auto slider = Slider(true, 0);
    // Starts from value 0, so moving to 0 again must not be reported.
    slider->SetSlider(115, 0);
    EXPECT_TRUE(_dialog.sliderReports.empty()) << "0 was the value already";
    slider->SetSlider(165, 0);
    // A horizontal slider ignores y, so (165, 77) keeps 50 and sends no report.
    slider->SetSlider(165, 77);
    slider->SetSlider(1000, 0);
    // 1200 is clamped to 100, the value already reported, so nothing new is sent.
    slider->SetSlider(1200, 0);
    const std::vector<std::pair<int, int>> expected{{11, 50}, {11, 100}};
    EXPECT_EQ(_dialog.sliderReports, expected);
}

TEST_F(SliderTest, TrackNoLongerThanItsThumbStaysAtZero)
{
    // An end margin of 100 leaves the 110-pixel track no travel beyond its 10-pixel thumb.
    auto slider = Slider(true, 100);
    EXPECT_EQ(slider->SetSlider(400, 0), 0);
    EXPECT_TRUE(_dialog.sliderReports.empty());
}

TEST_F(SliderTest, TrackLeftOfTheThumbCentreShowsTheFirstImage)
{
    // Value 50, margin 20, and a thumb 10 wide but only 6 tall, so both the track and the thumb
    // show above and below it.
    auto slider = Slider(true, 20, 50, 6);
    slider->SetIndent(-1);
    ASSERT_TRUE(slider->Paint(_canvas.get(), 0, 0, true));
    // The paint rect is the track's own size at the item position, not the thumb's.
    EXPECT_EQ(slider->GetPaintRect(), Rectangle(10, 5, 110, 8));
    // Length 80: the thumb starts at 10 + 10 + 40 = 60 and its centre is at 65; it covers the
    // rows 5 to 9 (lifted by the indent, clipped to the track).
    const Color red(255, 0, 0);
    const Color blue(0, 0, 255);
    const Color green(0, 255, 0);
    EXPECT_TRUE(SameRgb(PixelAt(10, 8), red));
    EXPECT_TRUE(SameRgb(PixelAt(59, 8), red));
    EXPECT_TRUE(SameRgb(PixelAt(60, 5), green));
    EXPECT_TRUE(SameRgb(PixelAt(69, 9), green));
    EXPECT_TRUE(SameRgb(PixelAt(70, 8), blue));
    EXPECT_TRUE(SameRgb(PixelAt(119, 12), blue));
    EXPECT_TRUE(SameRgb(PixelAt(64, 11), red)) << "under the thumb, left of its centre";
    EXPECT_TRUE(SameRgb(PixelAt(65, 11), blue)) << "under the thumb, from its centre on";
    EXPECT_TRUE(SameRgb(PixelAt(62, 4), kBackground));
    EXPECT_TRUE(SameRgb(PixelAt(120, 8), kBackground));
}

// ---- pins ----

TEST_F(DialogItemTest, PinsPlaceTheFrameWithinTheDialog)
{
    struct Case
    {
        int pin;
        bool noMargins;
        int dialogW, x, y;
    };
    // Frame 40 x 20 in a 200 x 100 dialog, margin 10, top 5, bottom 7, from (33, 47).
    const Case cases[] = {
        {0x00, false, 200, 33, 47},  {0x01, false, 200, 10, 47}, {0x01, true, 200, 0, 47},
        {0x02, false, 200, 150, 47}, {0x02, true, 200, 160, 47}, {0x04, false, 200, 33, 15},
        {0x04, true, 200, 33, 0},    {0x08, false, 200, 33, 63}, {0x08, true, 200, 33, 80},
        {0x10, false, 200, 80, 47},  {0x20, false, 200, 33, 40}, {0x30, false, 200, 80, 40},
        {0x11, false, 200, 10, 47},  {0x40, false, 200, 30, 45}, {0x50, false, 203, 80, 45},
        {0x0A, false, 200, 150, 63},
    };
    auto image = Strip(1, 40, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pin " << c.pin << " no margins " << c.noMargins);
        // The dialog sits at (300, 200), yet no expected value includes that offset: pins use only
        // the dialog's size.
        _dialog.rect = Rectangle(300, 200, static_cast<short>(c.dialogW), 100);
        DialogItem item(&_dialog, DialogItem::kImage, 33, 47, -1, 1, false);
        item.SetImage(image.get());
        item.SetPin(c.pin);
        item.SetNoMargins(c.noMargins);
        // The margin, top and bottom values used in the sums above.
        item.PinAdjust(10, 5, 7);
        EXPECT_EQ(item.GetX(), c.x);
        EXPECT_EQ(item.GetY(), c.y);
    }
}

TEST_F(DialogItemTest, PinsWithoutMarginsLogTheNewPosition)
{
    auto image = Strip(1, 40, 20);
    DialogItem item(&_dialog, DialogItem::kImage, 0, 0, -1, 1, false);
    item.SetImage(image.get());
    item.SetPin(0x0A);
    item.SetNoMargins(true);
    item.PinAdjust(10, 5, 7);
    // The no-margin pin placements (x 160 and y 80, as in the cases above) must appear in the log
    // under these labels.
    const std::string log = mediatest::ReadLog();
    EXPECT_NE(log.find("PIN RIGHT NO-M 160"), std::string::npos);
    EXPECT_NE(log.find("PIN BOTTOM NO-M 80"), std::string::npos);
}

// ---- hit tests and clicks ----

TEST_F(DialogItemTest, ContainsUsesStagePositionAndItemKind)
{
    auto image = Strip(4, 10, 10);
    DialogItem button(&_dialog, DialogItem::kButton, 20, 30, 1, 4, false);
    button.SetImage(image.get());
    // A 10 x 10 frame at stage (120, 80) takes clicks up to (130, 90), since both edges count.
    EXPECT_TRUE(button.Contains(120, 80));
    EXPECT_TRUE(button.Contains(130, 90)) << "edges included";
    EXPECT_FALSE(button.Contains(131, 85));
    EXPECT_FALSE(button.Contains(25, 35)) << "dialog coordinates are not stage coordinates";

    // Same place and image as the button, yet an image refuses every click.
    DialogItem picture(&_dialog, DialogItem::kImage, 20, 30, -1, 4, false);
    picture.SetImage(image.get());
    EXPECT_FALSE(picture.Contains(125, 85)) << "images take no clicks";

    DialogItem box(&_dialog, DialogItem::kCheckBox, 20, 30, 3, 4, false);
    box.SetImage(image.get());
    box.SetTextProperties("Music", _font.get(), kBlack, 0);
    // The hit area runs to the end of the label: stage x 120, the 10-pixel frame, the 8-pixel gap,
    // then the text.
    const int right = 120 + 10 + 8 + _font->TextDim("Music").GetW();
    EXPECT_TRUE(box.Contains(right, 85)) << "the label counts";
    EXPECT_FALSE(box.Contains(right + 1, 85));
}

TEST_F(DialogItemTest, ClickableTextIsHitWhereItIsDrawn)
{
    // Clickable text with id 12, centred (alignment 2) in a width of 200 at item (0, 0).
    DialogItem link(&_dialog, DialogItem::kClickableText, 0, 0, 12, 2, 200, false, 0, 2);
    link.SetTextProperties("web", _font.get(), kBlack, 0);
    const int textWidth = _font->TextDim("web").GetW();
    // With a 24-pixel word, left is 100 + 88 = 188, and the word is hit from 189 to 212.
    const int left = 100 + (200 - textWidth) / 2;
    EXPECT_FALSE(link.Contains(101, 55));
    EXPECT_TRUE(link.Contains(left + 1, 55));
    EXPECT_TRUE(link.Contains(left + textWidth, 55));
    EXPECT_FALSE(link.Contains(left + textWidth + 1, 55));
}

TEST_F(DialogItemTest, CheckBoxClickFlipsAndReportsWhenImmediate)
{
    auto image = Strip(4, 10, 10);
    std::vector<DialogItem*> items;
    DialogItem quiet(&_dialog, DialogItem::kCheckBox, 0, 0, 3, 4, false);
    DialogItem loud(&_dialog, DialogItem::kCheckBox, 0, 20, 4, 4, true);
    // Both boxes share one item list, as they would in a dialog.
    for (DialogItem* box : {&quiet, &loud}) {
        box->SetImage(image.get());
        items.push_back(box);
    }
    // Each click flips the tick and returns true. The quiet box is not immediate, so the dialog is
    // never told.
    EXPECT_TRUE(quiet.Set(&items, false, 0, 0));
    EXPECT_TRUE(quiet.GetChecked());
    EXPECT_TRUE(quiet.Set(&items, false, 0, 0));
    EXPECT_FALSE(quiet.GetChecked());
    EXPECT_TRUE(_dialog.immediate.empty());

    // The immediate box reports itself to the dialog once and is left dirty so that its new tick
    // gets painted.
    EXPECT_TRUE(loud.Set(&items, false, 0, 0));
    ASSERT_EQ(_dialog.immediate.size(), 1u);
    EXPECT_EQ(_dialog.immediate[0], &loud);
    EXPECT_TRUE(loud.GetChecked());
    EXPECT_TRUE(loud.IsDirty());
}

class RadioGroupTest : public DialogItemTest
{
protected:
    // Three radio buttons with id 7 and values 1 to 3 at y 20, 40 and 60; only the third is
    // immediate. A ticked check box with the same id comes fourth.
    void SetUp() override
    {
        DialogItemTest::SetUp();
        _image = Strip(4, 10, 10);
        for (int value = 1; value <= 3; ++value) {
            auto radio = std::make_unique<DialogItem>(&_dialog, DialogItem::kRadio, 0, value * 20,
                                                      7, 4, value == 3);
            radio->SetValue(value);
            radio->SetImage(_image.get());
            _items.push_back(std::move(radio));
        }
        // A check box that shares the group's id is no member of it.
        auto box =
            std::make_unique<DialogItem>(&_dialog, DialogItem::kCheckBox, 0, 90, 7, 4, false);
        box->SetImage(_image.get());
        box->SetChecked(true);
        box->SetSavedChecked(true);
        _items.push_back(std::move(box));
    }

    // Value 1 to 3 maps to index 0 to 2; the check box is index 3.
    DialogItem& Radio(int value) { return *_items[value - 1]; }
    DialogItem& Box() { return *_items[3]; }

    std::unique_ptr<Image> _image;
    std::vector<std::unique_ptr<DialogItem>> _items;
};

TEST_F(RadioGroupTest, InitialSelectionSetsCurrentAndSavedStates)
{
    Radio(1).SetChecked(true);
    Radio(1).SetSavedChecked(true);
    // true marks the initial selection: current and saved ticks both move to radio 2, and the
    // dialog receives the setting 2.
    EXPECT_TRUE(Radio(2).Set(_items, true, -1, -1));
    EXPECT_FALSE(Radio(1).GetChecked());
    EXPECT_FALSE(Radio(1).GetSavedChecked());
    EXPECT_TRUE(Radio(2).GetChecked());
    EXPECT_TRUE(Radio(2).GetSavedChecked());
    EXPECT_EQ(_dialog.radioSetting, 2);
    // The check box keeps both its ticks even though it shares the radios' id.
    EXPECT_TRUE(Box().GetChecked());
    EXPECT_TRUE(Box().GetSavedChecked());
}

TEST_F(RadioGroupTest, ClickLeavesSavedStatesForCancel)
{
    // Radio 1 is set as the initial choice, so its saved tick is on before the click.
    Radio(1).Set(_items, true, -1, -1);
    const int repaints = _dialog.repaintAll;
    // A click moves only the current ticks; saved ones stay for cancel. It asks for a whole-dialog
    // repaint, and radio 2 is not immediate, so it is not reported.
    EXPECT_TRUE(Radio(2).Set(_items, false, 0, 0));
    EXPECT_FALSE(Radio(1).GetChecked());
    EXPECT_TRUE(Radio(1).GetSavedChecked());
    EXPECT_TRUE(Radio(2).GetChecked());
    EXPECT_FALSE(Radio(2).GetSavedChecked());
    EXPECT_EQ(_dialog.radioSetting, 2);
    EXPECT_GT(_dialog.repaintAll, repaints);
    EXPECT_TRUE(_dialog.immediate.empty());
    EXPECT_TRUE(Box().GetChecked()) << "only radio buttons are cleared";

    // The raw-pointer list of the dialog works the same.
    std::vector<DialogItem*> raw;
    for (auto& item : _items) {
        raw.push_back(item.get());
    }
    // The overload taking raw pointers clears radio 2 the same way, and the immediate radio 3
    // reports itself.
    EXPECT_TRUE(Radio(3).Set(&raw, false, 0, 0));
    EXPECT_FALSE(Radio(2).GetChecked());
    EXPECT_TRUE(Radio(3).GetChecked());
    ASSERT_EQ(_dialog.immediate.size(), 1u);
    EXPECT_EQ(_dialog.immediate[0], &Radio(3));
}

// ---- list boxes ----

TEST_F(DialogItemTest, ListBoxClickSelectsTheLineUnderTheMouse)
{
    // Five entries in a four-line box, so one entry starts out of view.
    auto list = ListBox(120, 4, {"e0", "e1", "e2", "e3", "e4"});
    // The line height is measured on the first click: no division by zero.
    EXPECT_TRUE(list->Set(nullptr, false, 150, LineY(2)));
    EXPECT_EQ(list->GetListBoxIndex(), 2);
    EXPECT_EQ(list->GetListBoxSelectedText(), "e2");
    ASSERT_EQ(_dialog.immediate.size(), 1u);

    EXPECT_FALSE(list->Set(nullptr, false, 150, LineY(2))) << "selection unchanged";
    // Clicking the same line returns false but is still reported, so the dialog hears about every
    // click on an entry.
    EXPECT_EQ(_dialog.immediate.size(), 2u) << "reported for every line inside the entries";

    EXPECT_TRUE(list->Set(nullptr, false, 150, LineY(0)));
    EXPECT_TRUE(list->Set(nullptr, false, 150, LineY(0))) << "line 0 always counts";
    EXPECT_EQ(list->GetListBoxIndex(), 0);

    list->SetListBoxScrollPos(1);
    EXPECT_TRUE(list->Set(nullptr, false, 150, LineY(3)));
    EXPECT_EQ(list->GetListBoxSelectedText(), "e4") << "the first visible line counts";
}

TEST_F(DialogItemTest, ListBoxClickPastTheEntriesSelectsNothing)
{
    auto list = ListBox(120, 4, {"e0", "e1"});
    // Selects entry 1 and records the report count, so the click below must change neither.
    list->SetListBoxIndex(1);
    const size_t reports = _dialog.immediate.size();
    EXPECT_FALSE(list->Set(nullptr, false, 150, LineY(3)));
    EXPECT_EQ(list->GetListBoxIndex(), 1);
    EXPECT_EQ(_dialog.immediate.size(), reports);
}

TEST_F(DialogItemTest, ListBoxWithoutFontRefusesClicks)
{
    _dialog.entries = {"e0", "e1"};
    // Built without SetTextProperties, so the list box has no font.
    DialogItem list(&_dialog, DialogItem::kListBox, 10, 20, 8, 0, 120, 60, kWhite, 0, false);
    EXPECT_FALSE(list.Set(nullptr, false, 150, 75));
    EXPECT_EQ(list.GetListBoxNumLines(), 0);
    EXPECT_EQ(list.GetListBoxIndex(), 0);
}

TEST_F(DialogItemTest, ListBoxArrowColumnTakesNoClicks)
{
    auto list = ListBox(120, 4, {"e0", "e1", "e2"});
    // The box starts at stage x 110 and is 120 wide; its last 16 columns hold the scroll arrows.
    const int left = 100 + 10;
    EXPECT_TRUE(list->Contains(left, LineY(1)));
    // Column 214, the last one before the 16-pixel arrow column, still takes clicks; 215 to 229 do
    // not.
    EXPECT_TRUE(list->Contains(left + 120 - 16, LineY(1))) << "edges included";
    for (int x = left + 120 - 15; x < left + 120; ++x) {
        EXPECT_FALSE(list->Contains(x, LineY(1))) << x;
    }
    // One row below the four lines, outside the box.
    EXPECT_FALSE(list->Contains(left + 20, 50 + 20 + 4 * _lineHeight + 1));
}

TEST_F(DialogItemTest, ListBoxIndexAcceptsOnlyEntries)
{
    auto list = ListBox(120, 4, {"e0", "e1", "e2"});
    list->SetListBoxIndex(2);
    // -1 and 3 lie outside the three entries, so both are ignored and the selection stays 2.
    list->SetListBoxIndex(-1);
    EXPECT_EQ(list->GetListBoxIndex(), 2);
    list->SetListBoxIndex(3);
    EXPECT_EQ(list->GetListBoxIndex(), 2);

    // The entries are replaced through the dialog, leaving the old index 2 past the two new
    // entries.
    list->SetListBoxEntries({"x", "y"});
    EXPECT_EQ(_dialog.entries, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(list->GetListBoxSelectedText(), "") << "the selection lies past the new entries";

    // A text item answers the list box queries with -1, 0 and an empty string, and ignores new
    // entries.
    DialogItem text(&_dialog, DialogItem::kText, 0, 0, 0, 0, 0, false, 0, 2);
    EXPECT_EQ(text.GetListBoxIndex(), -1);
    EXPECT_EQ(text.GetListBoxNumLines(), 0);
    EXPECT_EQ(text.GetListBoxSelectedText(), "");
    text.SetListBoxEntries({"z"});
    EXPECT_EQ(_dialog.entries, (std::vector<std::string>{"x", "y"}));
}

TEST_F(DialogItemTest, ListBoxScrollsWithinItsEntries)
{
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back("e" + std::to_string(i));
    }
    // Ten entries in four lines: the scroll position can reach 10 - 4 = 6.
    auto list = ListBox(120, 4, ten);
    EXPECT_EQ(list->GetListBoxNumLines(), 4);

    // Eight scroll downs, but only six move; the two at the end neither move nor check the arrows.
    for (int i = 0; i < 8; ++i) {
        list->ListBoxScrollDown();
    }
    EXPECT_EQ(list->GetListBoxScrollPos(), 6);
    EXPECT_EQ(_dialog.arrowChecks, 6) << "arrows are checked after each scroll";

    list->ListBoxScrollUp();
    EXPECT_EQ(list->GetListBoxScrollPos(), 5);
    // 9 is clamped to the last position, 6.
    list->SetListBoxScrollPos(9);
    EXPECT_EQ(list->GetListBoxScrollPos(), 6);
    list->SetListBoxScrollPos(0);
    list->ListBoxScrollUp();
    EXPECT_EQ(list->GetListBoxScrollPos(), 0);

    // Two entries fit in four lines, so the list cannot scroll at all.
    auto shortList = ListBox(120, 4, {"a", "b"});
    shortList->ListBoxScrollDown();
    EXPECT_EQ(shortList->GetListBoxScrollPos(), 0);
    shortList->SetListBoxScrollPos(5);
    EXPECT_EQ(shortList->GetListBoxScrollPos(), 0);
}

TEST_F(DialogItemTest, ListBoxPaintsBarEntriesAndArrowColumn)
{
    const Color blue(0, 0, 255);
    const auto greenish = [](const Color& c) {
        return c.GetG() > c.GetR() + 60 && c.GetG() > c.GetB() + 60;
    };
    for (int depth : {0, 1}) {
        SCOPED_TRACE(depth);
        _dialog.entries = {"e0", "e1", "e2"};
        // A list box at (0, 0), 120 wide and four lines tall, with selection 1 highlighted in
        // blue.
        DialogItem list(&_dialog, DialogItem::kListBox, 0, 0, 8, 0, 120, 4 * _lineHeight, kWhite, 0,
                        false);
        list.SetTextProperties(" ", _font.get(), kBlack, depth);
        list.SetListBoxHilightCol(blue);
        list.SetListBoxIndex(1);
        ClearCanvas();
        ASSERT_TRUE(list.Paint(_canvas.get(), 0, 0, true));
        // A row inside the second line's band, where the highlight bar for entry 1 lies.
        const int barY = 4 - 2 + _lineHeight + 1;
        EXPECT_TRUE(SameRgb(PixelAt(1, barY), blue));
        // The bar runs from column 1 to 103; column 104 (120 - 16) is the black outline of the
        // arrow column.
        EXPECT_TRUE(SameRgb(PixelAt(103, barY), blue));
        EXPECT_TRUE(SameRgb(PixelAt(104, barY), kBlack)) << "the arrow column's outline";
        EXPECT_TRUE(SameRgb(PixelAt(110, barY), kWhite)) << "the bar stops 16 pixels short";
        // Columns 0 and 119 are the box's black outline.
        EXPECT_TRUE(SameRgb(PixelAt(0, 5), kBlack));
        EXPECT_TRUE(SameRgb(PixelAt(119, 5), kBlack));
        // Entries are centred in the width left of the arrow column.
        const auto dark = [](const Color& c) {
            return c.GetR() < 100 && c.GetG() < 100 && c.GetB() < 100;
        };
        // Entries are centred in the 104 columns left of the arrows, so ink shows near the middle
        // and none near the left edge.
        EXPECT_TRUE(Any(40, 64, 4, 4 + _lineHeight, dark));
        EXPECT_FALSE(Any(2, 30, 2, 4 * _lineHeight - 2, dark));
        EXPECT_FALSE(HasInk(120, 240, 0, 160));
        // Only a shadow depth above 0 brings the dialog's green into the box.
        EXPECT_EQ(Any(1, 103, 1, 4 * _lineHeight - 1, greenish), depth > 0);
    }
}

// ---- text input ----

TEST_F(DialogItemTest, TextInputTakesPrintableCharactersOnly)
{
    struct Case
    {
        bool alphaNumericOnly;
        unsigned short key;
        bool taken;
        std::string text;
    };
    // Printable ASCII is taken; carriage return, escape, backspace, delete, 0 and 0xE9 are
    // refused. Alphanumeric-only also takes letters, digits, underscore and space, and refuses
    // '!'.
    const Case cases[] = {
        {false, 'a', true, "a"}, {false, '!', true, "!"}, {false, ' ', true, " "},
        {false, 13, false, ""},  {false, 27, false, ""},  {false, 8, false, ""},
        {false, 127, false, ""}, {false, 0, false, ""},   {false, 0xE9, false, ""},
        {true, 'Z', true, "Z"},  {true, '7', true, "7"},  {true, '_', true, "_"},
        {true, ' ', true, " "},  {true, '!', false, ""},  {true, 13, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "alphanumeric " << c.alphaNumericOnly << " key " << c.key);
        // Each case starts with a fresh, empty input 200 wide that holds up to 10 characters.
        auto input = TextInput(200, 10, c.alphaNumericOnly);
        EXPECT_EQ(input->TypeCharacter(c.key), c.taken);
        EXPECT_EQ(input->GetText(), c.text);
    }
}

TEST_F(DialogItemTest, TextInputEditsWithinItsLimits)
{
    auto input = TextInput(300, 10, true);
    // Erasing from an empty input is still handled, returning true.
    EXPECT_TRUE(input->EraseLastCharacter()) << "handled on an empty input";
    EXPECT_EQ(input->GetText(), "");
    // Typing keeps returning true after the limit, but only the first 10 letters are kept.
    for (char c : std::string("abcdefghijkl")) {
        EXPECT_TRUE(input->TypeCharacter(static_cast<unsigned short>(c)));
    }
    EXPECT_EQ(input->GetText(), "abcdefghij");
    EXPECT_TRUE(input->EraseLastCharacter());
    EXPECT_EQ(input->GetText(), "abcdefghi");
    EXPECT_EQ(input->GetMaxChars(), 10);

    // A plain text neither takes nor erases characters, and its text is left as it was.
    DialogItem text(&_dialog, DialogItem::kText, 0, 0, 0, 0, 0, false, 0, 2);
    text.SetTextProperties("x", _font.get(), kBlack, 0);
    EXPECT_FALSE(text.TypeCharacter('a'));
    EXPECT_FALSE(text.EraseLastCharacter());
    EXPECT_EQ(text.GetText(), "x");
}

TEST_F(DialogItemTest, TextInputCutsTextThatDoesNotFitItsBox)
{
    // Allows 100 characters in a box 100 wide, so the pixel width, not the count, is what stops
    // typing.
    auto input = TextInput(100, 100, true);
    for (int i = 0; i < 30; ++i) {
        input->TypeCharacter('W');
    }
    const std::string kept = input->GetText();
    ASSERT_FALSE(kept.empty());
    // The kept text fits 74 pixels and one more W would not, so typing stopped at the last W that
    // fit.
    EXPECT_LE(_font->TextDim(kept).GetW(), 74);
    EXPECT_GT(_font->TextDim(kept + "W").GetW(), 74);
}

TEST_F(DialogItemTest, TextInputPaintsBoxTextAndCaret)
{
    const Color red(200, 0, 0);
    auto input = TextInput(120, 10, true);
    input->TypeCharacter('i');
    ASSERT_TRUE(input->Paint(_canvas.get(), 0, 0, true));
    EXPECT_EQ(input->GetPaintRect(), Rectangle(0, 0, 120, 24));
    // The caret stands one pixel after the typed text, which starts at x 7.
    const int caretX = 7 + _font->TextDim("i").GetW() + 1;
    EXPECT_TRUE(SameRgb(PixelAt(caretX, 12), red));
    EXPECT_TRUE(SameRgb(PixelAt(caretX, 2), kWhite)) << "the caret starts 3 pixels down";
    // Past the text and caret the box is white, and column 121 is outside the 120-pixel box.
    EXPECT_TRUE(SameRgb(PixelAt(100, 12), kWhite));
    EXPECT_TRUE(SameRgb(PixelAt(121, 12), kBackground));

    // Hiding the caret marks the input dirty, so the next paint redraws it without the caret.
    input->SetCaret(false);
    EXPECT_TRUE(input->IsDirty());
    ASSERT_TRUE(input->Paint(_canvas.get(), 0, 0, true));
    EXPECT_TRUE(SameRgb(PixelAt(caretX, 12), kWhite));
}

// ---- small state operations ----

TEST_F(DialogItemTest, KindSpecificSettersIgnoreOtherKinds)
{
    auto image = Strip(4, 10, 10);
    DialogItem box(&_dialog, DialogItem::kCheckBox, 0, 0, 3, 4, false);
    // An exit value is kept only by buttons; the check box keeps 0.
    box.SetExit(5);
    EXPECT_EQ(box.GetExit(), 0);
    DialogItem button(&_dialog, DialogItem::kButton, 0, 0, 1, 4, false);
    button.SetExit(5);
    EXPECT_EQ(button.GetExit(), 5);

    button.SetImage(image.get());
    ASSERT_TRUE(button.Paint(_canvas.get(), 0, 0, true));
    // A button has no caret, so SetCaret leaves it clean after its paint.
    button.SetCaret(false);
    EXPECT_FALSE(button.IsDirty()) << "the caret belongs to text inputs";
}

TEST_F(DialogItemTest, HoverChangeRepaintsTheButtonArea)
{
    auto image = Strip(4, 10, 12);
    DialogItem button(&_dialog, DialogItem::kButton, 20, 30, 1, 4, false);
    button.SetImage(image.get());
    // SwapImages returns true only when the hover state changes. Each of the two changes asks for
    // a repaint of the button's frame area, in dialog coordinates.
    EXPECT_TRUE(button.SwapImages(true));
    EXPECT_FALSE(button.SwapImages(true));
    EXPECT_TRUE(button.SwapImages(false));
    ASSERT_EQ(_dialog.repaintAreas.size(), 2u);
    EXPECT_EQ(_dialog.repaintAreas[0], Rectangle(20, 30, 10, 12));
}

TEST_F(DialogItemTest, ShadowColourIsTheDialogsSecondColourAtConstruction)
{
    // The blue is set only until the item is built, then replaced by green: the blue shadow and
    // the absence of green show the colour was taken at construction.
    _dialog.second = Color(10, 20, 230);
    DialogItem text(&_dialog, DialogItem::kText, 0, 0, 0, 0, 0, false, 0, 2);
    _dialog.second = Color(0, 220, 0);
    text.SetTextProperties("l", _font.get(), kBlack, 2);
    _canvas->Clear(kWhite);
    ASSERT_TRUE(text.Paint(_canvas.get(), 0, 0, true));
    EXPECT_TRUE(Any(0, 40, 0, 40, [](const Color& c) {
        return c.GetB() > c.GetR() + 60 && c.GetB() > c.GetG() + 60;
    }));
    EXPECT_FALSE(Any(0, 40, 0, 40, [](const Color& c) { return c.GetG() > c.GetR() + 60; }));
}

// ---- ownership ----

TEST(DialogItemOwnershipTest, FlaggedItemDeletesItsImagesOnce)
{
    FakeDialog dialog;
    // The images are taken out of their unique_ptrs because the flagged slider is to delete them.
    Image* track = Plain(30, 6, Color(255, 0, 0)).release();
    Image* second = Plain(30, 6, Color(0, 0, 255)).release();
    auto* slider = new DialogItem(&dialog, DialogItem::kSlider, 0, 0, 11, 1, true);
    // The track serves as thumb too: it must be deleted once.
    slider->InitSlider(track, second, track, 50, true, 0);
    // The item must delete its images when destroyed; the track is passed as both track and thumb.
    slider->SetMustDestroyImage(true);
    delete slider;
    // The debug file is closed before it is read, so the object summary is in it.
    Debug::CloseDebugFile();
    const std::string log = testsupport::ReadFile("debug.txt");
    // The log must have no "Not Cleaned UP" line, yet must hold its "Total objects used" line.
    EXPECT_EQ(log.find("Not Cleaned UP"), std::string::npos) << log;
    EXPECT_NE(log.find("Total objects used"), std::string::npos);
}

TEST(DialogItemOwnershipTest, UnflaggedItemLeavesItsImages)
{
    FakeDialog dialog;
    auto image = Strip(4, 10, 10);
    {
        DialogItem button(&dialog, DialogItem::kButton, 0, 0, 1, 4, false);
        button.SetImage(image.get());
    }
    // The image still reports its 40-pixel width (4 frames of 10) after the button is gone.
    EXPECT_EQ(image->GetSurfaceW(), 40);
}

} // namespace
