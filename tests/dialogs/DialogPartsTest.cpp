#include "framework/dialogs/DialogParts.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "tests/dialogs/ControlTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace controltest;

namespace {

class DialogPartsTest : public ControlFixture
{
protected:
    // One look of a picture of looks side by side.
    struct Look
    {
        int x;
        int w;
        int h;
    };
    static Look LookOf(Image& picture, int look)
    {
        const int w = picture.GetCanvas()->GetW() / DialogParts::kButtonLooks;
        return {look * w, w, picture.GetCanvas()->GetH()};
    }
    // The colour of the look's fill, just inside its border, and the pixel of the look that
    // stands out most from it: the word's.
    static Color FillOf(Image& picture, const Look& look)
    {
        return picture.GetCanvas()->GetPixel(look.x + 2 + PlainFrame::kBorder, look.h / 2);
    }
    static double WordContrast(Image& picture, const Look& look)
    {
        Canvas& canvas = *picture.GetCanvas();
        const Color fill = FillOf(picture, look);
        const int inside = 2 + PlainFrame::kBorder;
        double most = 1;
        for (int y = inside; y < look.h - inside; ++y) {
            for (int x = look.x + inside; x < look.x + look.w - inside; ++x) {
                most = std::max(most, PlainFrame::Contrast(canvas.GetPixel(x, y), fill));
            }
        }
        return most;
    }
};

// A sheet of 3 x 3 tiles of side: the middle's colour everywhere, a rim of rim pixels along the
// sheet's edge (the border of the edge tiles), and in the top-left corner a mark of 3 x 3 at
// (mark, mark) when mark > 0.
bool WriteTiles(const std::string& path, int side, int rim, int mark)
{
    const int w = 3 * side;
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, w, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (s == nullptr) {
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 60, 10, 10));
    const Uint32 gold = SDL_MapRGB(s->format, 212, 170, 72);
    for (const SDL_Rect& band : {SDL_Rect{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(rim)},
                                 SDL_Rect{0, static_cast<Sint16>(w - rim), static_cast<Uint16>(w),
                                          static_cast<Uint16>(rim)},
                                 SDL_Rect{0, 0, static_cast<Uint16>(rim), static_cast<Uint16>(w)},
                                 SDL_Rect{static_cast<Sint16>(w - rim), 0, static_cast<Uint16>(rim),
                                          static_cast<Uint16>(w)}}) {
        SDL_Rect r = band;
        SDL_FillRect(s, &r, gold);
    }
    if (mark > 0) {
        SDL_Rect r{static_cast<Sint16>(mark), static_cast<Sint16>(mark), 3, 3};
        SDL_FillRect(s, &r, gold);
    }
    const bool ok = testsupport::SavePng(s, path);
    SDL_FreeSurface(s);
    return ok;
}

constexpr int kNormal = 0;
constexpr int kMouseOver = 2;

} // namespace

// The word of a plain button reads on the fills it is really drawn on, normal and mouse over,
// and the mouse over shows: white on a grey the frame accepts at 4.54 lost its contrast on the
// lighter fills made toward the word.
TEST_F(DialogPartsTest, APlainButtonsWordReadsOnTheFillsItIsDrawnOn)
{
    const struct
    {
        const char* what;
        Color text;
        Color shadow;
    } cases[] = {
        {"white on a grey that just carries it", Color(255, 255, 255), Color(118, 118, 118)},
        {"the shipped cream on dark red", Color(250, 238, 210), Color(30, 6, 6)},
        {"dark on light", Color(30, 30, 30), Color(235, 235, 235)},
        {"a mid grey on itself", Color(120, 120, 120), Color(120, 120, 120)},
        {"black on black", Color(0, 0, 0), Color(0, 0, 0)},
    };
    Font font("fonts/sans.ttf", 18);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainFrame::Colours colours = PlainFrame::For(c.text, c.shadow);
        std::unique_ptr<Image> button(
            DialogParts::PlainButton(font, "OK", colours.edge, colours.fill, {400, 100}));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetCanvas(), nullptr);
        button->GetCanvas()->Lock();
        for (const int look : {kNormal, kMouseOver}) {
            SCOPED_TRACE(look == kNormal ? "normal" : "mouse over");
            EXPECT_GE(WordContrast(*button, LookOf(*button, look)), PlainFrame::kLeastContrast);
        }
        EXPECT_FALSE(testsupport::SameRgb(FillOf(*button, LookOf(*button, kNormal)),
                                          FillOf(*button, LookOf(*button, kMouseOver))))
            << "the mouse over looks as the normal look";
        button->GetCanvas()->Unlock();
    }
}

// A word is drawn as UTF-8 and kept to the room its dialog gives: made smaller, then cut with an
// ellipsis. A word of letters with marks is as wide as the same letters without them, where
// drawn as Latin-1 its bytes made twice the letters.
TEST_F(DialogPartsTest, APlainButtonsWordIsDrawnAsUtf8WithinItsRoom)
{
    Font font("fonts/sans.ttf", 40);
    const PlainFrame::Colours colours = PlainFrame::For(Color(250, 238, 210), Color(30, 6, 6));
    const DialogParts::Room room{340, 85};
    std::unique_ptr<Image> plain(
        DialogParts::PlainButton(font, "AAAA", colours.edge, colours.fill, room));
    std::unique_ptr<Image> marked(DialogParts::PlainButton(font, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84",
                                                           colours.edge, colours.fill, room));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->GetCanvas()->GetW(), plain->GetCanvas()->GetW());

    Font large("fonts/sans.ttf", 96);
    for (const std::string& word :
         {std::string(500, 'W'), std::string("Cancel"), std::string(200, 'x') + "\xC3\xA9"}) {
        SCOPED_TRACE(word.substr(0, 12));
        std::unique_ptr<Image> button(
            DialogParts::PlainButton(large, word, colours.edge, colours.fill, room));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetCanvas(), nullptr);
        const Look look = LookOf(*button, kNormal);
        EXPECT_LE(look.w, room.w);
        EXPECT_LE(look.h, room.h);
        EXPECT_GE(look.w, DialogParts::kLeastButtonSide);
    }
}

// The cut keeps whole letters and ends with the ellipsis; a word that fits is kept whole.
TEST_F(DialogPartsTest, AWordTooWideIsCutBetweenLettersWithAnEllipsis)
{
    Font font("fonts/sans.ttf", 18);
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(font.CutToFit("OK", 200), "OK");
    std::string umlauts;
    for (int i = 0; i < 100; ++i) {
        umlauts += "\xC3\x84";
    }
    for (const std::string& word : {std::string(500, 'W'), umlauts}) {
        const std::string cut = font.CutToFit(word, 120);
        ASSERT_GT(cut.size(), ellipsis.size());
        EXPECT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis);
        EXPECT_LE(font.TextDim(cut).GetW(), 120);
        const std::string kept = cut.substr(0, cut.size() - ellipsis.size());
        EXPECT_EQ(word.compare(0, kept.size(), kept), 0) << "the word's start";
        // A cut inside a letter leaves a lone lead byte: the umlauts are two bytes each.
        if (word[0] != 'W') {
            EXPECT_EQ(kept.size() % 2, 0u);
        }
    }
}

// A word set smaller for its room is measured as it is drawn, as UTF-8: measured as Latin-1 each
// two-byte letter counts as two, and the word comes out smaller than its room needs.
TEST_F(DialogPartsTest, AWordSetSmallerIsMeasuredAsUtf8)
{
    Font font("fonts/sans.ttf", 40);
    std::string umlauts;
    for (int i = 0; i < 8; ++i) {
        umlauts += "\xC3\x84";
    }
    const int room = font.TextDim(umlauts).GetW() * 3 / 4;
    const std::unique_ptr<Font> smaller = font.SmallerToFit(umlauts, room, Font::kLeastSize);
    ASSERT_NE(smaller, nullptr);
    EXPECT_LE(smaller->TextDim(umlauts).GetW(), room);
    // The largest size that fits, not one that a wrong measure took for it.
    int largest = 39;
    while (largest > Font::kLeastSize &&
           Font("fonts/sans.ttf", largest).TextDim(umlauts).GetW() > room) {
        --largest;
    }
    EXPECT_EQ(smaller->GetH(), Font("fonts/sans.ttf", largest).GetH());
}

// A word that is empty, blank or "0" gives the default word, from the button's section.
TEST_F(DialogPartsTest, AnEmptyWordGivesTheDefaultWord)
{
    for (const char* written : {"word=\n", "word=   \n", "word=0\n", ""}) {
        SCOPED_TRACE(written);
        ConfigFile* file =
            Description(std::string("[okbutton]\n") + written + "[cancelbutton]\n" + written);
        EXPECT_EQ(DialogParts::ButtonWord(*file, "okbutton"), "OK");
        EXPECT_EQ(DialogParts::ButtonWord(*file, "cancelbutton"), "Cancel");
    }
}

// A frame's border reaches as deep as its edge tiles differ from the middle, deeper where a
// corner's ornament lies inside both of its sides' borders; tiles like the middle have none.
TEST_F(DialogPartsTest, AFramesBorderIsWhereItsRimTilesDifferFromTheMiddle)
{
    const struct
    {
        const char* what;
        int side;
        int rim;
        int mark;
        DialogParts::Border border;
    } cases[] = {
        {"the theme's: a rim of 7 and a corner mark", 16, 7, 9, {12, 12, 7, 7}},
        {"a rim only", 16, 4, 0, {4, 4, 4, 4}},
        {"tiles of one colour", 16, 0, 0, {0, 0, 0, 0}},
        {"tiles at the limit, their rim the whole tile", 180, 180, 0, {180, 180, 180, 180}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own: pictures are kept by name once read.
        const std::string path = "img/frame" + std::to_string(++n) + ".png";
        ASSERT_TRUE(WriteTiles(path, c.side, c.rim, c.mark));
        ConfigFile* file = Description("[bg]\ntileimage=" + path + "\n");
        std::unique_ptr<Image> tiles(file->NewImage("bg", "tileimage", false, 3, 3));
        ASSERT_NE(tiles, nullptr);
        const DialogParts::Border border = DialogParts::TileBorder(tiles.get(), 3, 3);
        EXPECT_EQ(border.left, c.border.left);
        EXPECT_EQ(border.top, c.border.top);
        EXPECT_EQ(border.right, c.border.right);
        EXPECT_EQ(border.bottom, c.border.bottom);
    }
}
