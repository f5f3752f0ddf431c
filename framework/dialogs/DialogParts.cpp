#include "framework/dialogs/DialogParts.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/core/Point.h"
#include "framework/core/Rectangle.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The plain button: at least the size of the theme's buttons, with room around the word.
constexpr int kLeastPlainW = 90;
constexpr int kLeastPlainH = 32;
constexpr int kPadX = 16;
constexpr int kPadY = 6;

bool HasPicture(Image* image)
{
    return image != nullptr && image->GetCanvas() != nullptr &&
           image->GetCanvas()->GetSurface() != nullptr;
}

// The canvas of a picture's own alpha for image, or null: one of another size judges nothing.
Canvas* OwnAlphaOf(Image* image, Image* ownAlpha)
{
    if (!HasPicture(ownAlpha)) {
        return nullptr;
    }
    Canvas* own = ownAlpha->GetCanvas();
    Canvas* shown = image->GetCanvas();
    return own->GetW() == shown->GetW() && own->GetH() == shown->GetH() ? own : nullptr;
}

// Whether the pixel at (x, y) is opaque enough to be seen: in the picture's own alpha when it
// was read without it (own), else in its pixels' alpha (p).
bool OpaqueEnough(const Color& p, Canvas* own, int x, int y)
{
    const int alpha = own != nullptr ? own->GetPixel(x, y).GetA() : p.GetA();
    return alpha >= DialogParts::kLeastSeenAlpha;
}

// Whether two looks of a picture, keyed on its top-left pixel, show the same to the eye: the
// same pixels seen, of colours the eye does not tell apart.
bool LooksAlike(Image* image, int w, int h, int first, int second, Image* ownAlpha)
{
    Canvas& canvas = *image->GetCanvas();
    Canvas* own = OwnAlphaOf(image, ownAlpha);
    canvas.Lock();
    if (own != nullptr) {
        own->Lock();
    }
    const Color key = canvas.GetPixel(0, 0);
    const auto shown = [&](const Color& p, int x, int y) {
        return OpaqueEnough(p, own, x, y) && DialogParts::SeenApart(p, key);
    };
    bool alike = true;
    for (int y = 0; y < h && alike; ++y) {
        for (int x = 0; x < w && alike; ++x) {
            const Color a = canvas.GetPixel(first * w + x, y);
            const Color b = canvas.GetPixel(second * w + x, y);
            const bool seenA = shown(a, first * w + x, y);
            alike =
                seenA == shown(b, second * w + x, y) && (!seenA || !DialogParts::SeenApart(a, b));
        }
    }
    if (own != nullptr) {
        own->Unlock();
    }
    canvas.Unlock();
    return alike;
}

void Span(Canvas& canvas, int x, int y, int w, const Color& colour)
{
    if (w <= 0) {
        return;
    }
    Rectangle r(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), 1);
    canvas.FillRect(r, colour);
}

// A disc of radius r centred in the square of side at (x, 0).
void Disc(Canvas& canvas, int x, int side, double r, const Color& colour)
{
    const double centre = side / 2.0;
    for (int row = 0; row < side; ++row) {
        const double dy = row + 0.5 - centre;
        if (std::fabs(dy) >= r) {
            continue;
        }
        const double half = std::sqrt(r * r - dy * dy);
        const int left = static_cast<int>(std::lround(centre - half));
        const int right = static_cast<int>(std::lround(centre + half));
        Span(canvas, x + left, row, right - left, colour);
    }
}

} // namespace

const Color DialogParts::kThemeText(250, 238, 210);
const Color DialogParts::kThemeShadow(30, 6, 6);

bool DialogParts::SeenApart(const Color& a, const Color& b)
{
    const auto step = [](unsigned char p, unsigned char q) { return std::abs(int(p) - int(q)); };
    return std::max({step(a.GetR(), b.GetR()), step(a.GetG(), b.GetG()),
                     step(a.GetB(), b.GetB())}) >= kLeastSeenStep;
}

bool DialogParts::ShowsAPixel(Image* image, int x, int y, int w, int h, bool keyedOnTopLeft,
                              Image* ownAlpha)
{
    if (!HasPicture(image)) {
        return false;
    }
    Canvas& canvas = *image->GetCanvas();
    Canvas* own = OwnAlphaOf(image, ownAlpha);
    const SDL_Surface* surface = canvas.GetSurface();
    const int right = std::min(x + w, surface->w);
    const int bottom = std::min(y + h, surface->h);
    bool keyed = keyedOnTopLeft;
    Color key;
    canvas.Lock();
    if (own != nullptr) {
        own->Lock();
    }
    if ((surface->flags & SDL_SRCCOLORKEY) != 0) {
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(surface->format->colorkey, surface->format, &r, &g, &b);
        key = Color(r, g, b);
        keyed = true;
    } else if (keyedOnTopLeft) {
        key = canvas.GetPixel(x, y);
    }
    bool shows = false;
    for (int row = std::max(y, 0); row < bottom && !shows; ++row) {
        for (int col = std::max(x, 0); col < right && !shows; ++col) {
            const Color p = canvas.GetPixel(col, row);
            // A surface without alpha reads as opaque: its own alpha tells, when given.
            shows = OpaqueEnough(p, own, col, row) && !(keyed && !SeenApart(p, key));
        }
    }
    if (own != nullptr) {
        own->Unlock();
    }
    canvas.Unlock();
    return shows;
}

std::unique_ptr<Image> DialogParts::OwnAlpha(ConfigFile& file, const std::string& section,
                                             const std::string& key, Image* loaded, int cols,
                                             int rows)
{
    if (!HasPicture(loaded) || loaded->GetCanvas()->GetSurface()->format->Amask != 0) {
        return nullptr;
    }
    std::unique_ptr<Image> own(file.NewImage(section, key, true, cols, rows));
    return OwnAlphaOf(loaded, own.get()) != nullptr ? std::move(own) : nullptr;
}

DialogParts::Border DialogParts::TileBorder(Image* tiles, int cols, int rows)
{
    Border border{0, 0, 0, 0};
    // The image shows one tile; the sheet holds them all.
    Canvas* whole = tiles != nullptr ? tiles->GetImageResource() : nullptr;
    if (whole == nullptr || whole->GetSurface() == nullptr || cols <= 0 || rows <= 0) {
        return border;
    }
    Canvas& sheet = *whole;
    const int tileW = sheet.GetW() / cols;
    const int tileH = sheet.GetH() / rows;
    const int midCol = cols / 2;
    const int midRow = rows / 2;
    sheet.Lock();
    const auto differs = [&](int col, int row, int x, int y) {
        const Color a = sheet.GetPixel(col * tileW + x, row * tileH + y);
        const Color b = sheet.GetPixel(midCol * tileW + x, midRow * tileH + y);
        return a != b;
    };
    // Each side's edge tile against the middle: the side's border reaches as deep as it
    // differs.
    const auto deepest = [&](int col, int row, bool across, bool fromFar) {
        int depth = 0;
        for (int y = 0; y < tileH; ++y) {
            for (int x = 0; x < tileW; ++x) {
                if (differs(col, row, x, y)) {
                    const int at = across ? x : y;
                    const int side = across ? tileW : tileH;
                    depth = std::max(depth, fromFar ? side - at : at + 1);
                }
            }
        }
        return depth;
    };
    if (cols > 1) {
        border.left = deepest(0, midRow, true, false);
        border.right = deepest(cols - 1, midRow, true, true);
    }
    if (rows > 1) {
        border.top = deepest(midCol, 0, false, false);
        border.bottom = deepest(midCol, rows - 1, false, true);
    }
    // A corner's ornament inside both of its sides' borders deepens both.
    for (const bool right : {false, true}) {
        for (const bool bottom : {false, true}) {
            const int col = right ? cols - 1 : 0;
            const int row = bottom ? rows - 1 : 0;
            if ((col == midCol && cols > 1) || (row == midRow && rows > 1)) {
                continue;
            }
            int& across = right ? border.right : border.left;
            int& down = bottom ? border.bottom : border.top;
            int deepAcross = across;
            int deepDown = down;
            for (int y = 0; y < tileH; ++y) {
                for (int x = 0; x < tileW; ++x) {
                    const int inX = right ? tileW - x : x + 1;
                    const int inY = bottom ? tileH - y : y + 1;
                    if (inX > across && inY > down && differs(col, row, x, y)) {
                        deepAcross = std::max(deepAcross, inX);
                        deepDown = std::max(deepDown, inY);
                    }
                }
            }
            across = deepAcross;
            down = deepDown;
        }
    }
    sheet.Unlock();
    return border;
}

DialogParts::Room DialogParts::LookRoom(ConfigFile& file)
{
    const Point least = file.ValueAsPoint("dialog", "minsize", Point(0, 0));
    if (least.GetX() <= 0 || least.GetY() <= 0) {
        // A dialog of no written size is judged as any dialog: half the screen's width and a
        // quarter of its height.
        return {AnimationManager::kScreenWidth / 2, AnimationManager::kScreenHeight / 4};
    }
    return {std::clamp(least.GetX(), kLeastPlainW, AnimationManager::kScreenWidth),
            std::clamp(least.GetY() / kDialogHeightPerLook, kLeastPlainH,
                       AnimationManager::kScreenHeight / kDialogHeightPerLook)};
}

const char* DialogParts::ButtonRefusal(Image* image, int looks, const Room& room, Image* ownAlpha)
{
    return ButtonRefusal(image, looks, room, kLeastButtonSide, "is too small to click", ownAlpha);
}

const char* DialogParts::ButtonRefusal(Image* image, int looks, const Room& room, int leastSide,
                                       const char* tooSmall, Image* ownAlpha)
{
    if (!HasPicture(image)) {
        return nullptr;
    }
    const SDL_Surface* surface = image->GetCanvas()->GetSurface();
    const int w = surface->w / std::max(looks, 1);
    const int h = surface->h;
    if (w < leastSide || h < leastSide) {
        return tooSmall;
    }
    if (w > room.w || h > room.h) {
        return "is larger than its dialog can hold";
    }
    // A button is drawn keyed on its top-left pixel.
    return ShowsAPixel(image, 0, 0, w, h, true, ownAlpha) ? nullptr : "has no visible pixel";
}

const char* DialogParts::CheckRefusal(Image* image, const Room& room, Image* ownAlpha)
{
    const char* why =
        ButtonRefusal(image, kButtonLooks, room, kLeastCheckSide, "is too small to see", ownAlpha);
    if (why != nullptr || !HasPicture(image)) {
        return why;
    }
    const SDL_Surface* surface = image->GetCanvas()->GetSurface();
    return LooksAlike(image, surface->w / kButtonLooks, surface->h, 0, 1, ownAlpha)
               ? "shows its ticked look as its unticked one"
               : nullptr;
}

std::string DialogParts::ButtonWord(ConfigFile& file, const std::string& section)
{
    const std::string word = file.Value(section, "word", "", true);
    // A word of blanks would leave the button a blank box.
    if (word.find_first_not_of(" \t") != std::string::npos && word != "0") {
        return word;
    }
    std::string name = section;
    const std::size_t at = name.find("button");
    if (at != std::string::npos && name.size() > 6) {
        name.erase(at, 6);
    }
    // "ok" reads as the word it is; longer names take a capital.
    const std::size_t capitals = name.size() <= 2 ? name.size() : 1;
    for (std::size_t i = 0; i < capitals; ++i) {
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return name;
}

PlainFrame::Colours DialogParts::Colours(ConfigFile& file)
{
    return PlainFrame::For(file.ValueAsColor("dialog", "fontcolor", kThemeText),
                           file.ValueAsColor("dialog", "shadowcol", kThemeShadow));
}

void DialogParts::ButtonFills(const Color& edge, const Color& fill, Color (&fills)[kButtonLooks])
{
    const Color base(fill.GetR(), fill.GetG(), fill.GetB());
    // Each look leans toward the word's colour by its share, as far as the word still reads on
    // it.
    const auto toward = [&](int percent) {
        for (int p = percent; p > 0; p -= 5) {
            const Color mixed = PlainFrame::Mix(base, edge, p);
            if (PlainFrame::Contrast(edge, mixed) >= PlainFrame::kLeastContrast) {
                return mixed;
            }
        }
        return base;
    };
    // Normal, pressed (darker), mouse over (lighter), disabled.
    fills[0] = toward(25);
    fills[1] = toward(10);
    fills[2] = toward(40);
    fills[3] = base;
    if (fills[2].Equals(fills[0])) {
        // No look nearer the word reads: the mouse-over look leans away from it instead.
        const Color black(0, 0, 0);
        const Color white(255, 255, 255);
        const bool darker = PlainFrame::Contrast(edge, black) >= PlainFrame::Contrast(edge, white);
        const Color away = PlainFrame::Mix(fills[0], darker ? black : white, 40);
        fills[2] = PlainFrame::Contrast(edge, away) >= PlainFrame::kLeastContrast
                       ? away
                       : PlainFrame::Mix(fills[0], darker ? white : black, 40);
    }
}

Image* DialogParts::PlainButton(Font& font, const std::string& word, const Color& edge,
                                const Color& fill, const Room& room)
{
    const int mostW = std::max(room.w, kLeastPlainW) - 2 * kPadX;
    const int mostH = std::max(room.h, kLeastPlainH) - 2 * kPadY;
    Font* used = &font;
    std::unique_ptr<Font> smaller;
    const int wordW = font.TextDim(word).GetW();
    const int wordH = font.GetH();
    if (wordW > mostW || wordH > mostH) {
        // Letters grow alike across and down: the width at which the word's height fits too.
        const int width =
            wordH > mostH ? std::min(mostW, wordW * mostH / std::max(wordH, 1)) : mostW;
        smaller = font.SmallerToFit(word, width, Font::kLeastSize);
        if (smaller != nullptr && smaller->GetRawFont() != nullptr) {
            used = smaller.get();
        }
    }
    // At the least size a word still too wide keeps its start.
    const std::string shown = used->CutToFit(word, mostW);
    SDL_Surface* rendered = used->RenderBlended(shown, edge, "a plain button's word");
    if (rendered == nullptr) {
        return nullptr;
    }
    const int w = std::max(kLeastPlainW, rendered->w + 2 * kPadX);
    const int h = std::max(kLeastPlainH, rendered->h + 2 * kPadY);
    // One picture of the looks side by side, as a button's file is: the button cuts it.
    auto* strip = new ImageResource(w * kButtonLooks, h, 1, 1);
    // Normal, pressed (the word a pixel down), mouse over, disabled (its border faded).
    Color fills[kButtonLooks];
    ButtonFills(edge, fill, fills);
    const Color edges[kButtonLooks] = {edge, edge, edge, PlainFrame::Mix(fill, edge, 50)};
    const int drops[kButtonLooks] = {0, 1, 0, 0};
    for (int look = 0; look < kButtonLooks; ++look) {
        const int x = look * w;
        PlainFrame::Box(*strip, x, 0, w, h, edges[look], fills[look]);
        strip->Blit(rendered, x + (w - rendered->w) / 2, (h - rendered->h) / 2 + drops[look]);
    }
    SurfaceBudget::Process().Free(rendered);
    // The image goes with its strip; a strip the surface budget refused gives an image without
    // a picture, as a refused file does.
    strip->AllowImageDelete(true);
    return new Image(strip, 0, 0, 0);
}

Image* DialogParts::PlainCheck(int side, bool round, const Color& edge, const Color& fill)
{
    side = std::max(side, kLeastButtonSide);
    auto* strip = new ImageResource(side * kButtonLooks, side, 1, 1);
    // Outside the box: the colour the dialog keys away (its top-left pixel), never the box's.
    const Color base(fill.GetR(), fill.GetG(), fill.GetB());
    Color outside = PlainFrame::Mix(base, Color(0, 0, 0), 60);
    if (outside.Equals(base) || outside.Equals(edge)) {
        outside = PlainFrame::Mix(base, Color(255, 255, 255), 60);
    }
    const int inset = std::max(side / 4, 1 + PlainFrame::kBorder + 1);
    Rectangle whole(0, 0, static_cast<short>(side * kButtonLooks), static_cast<short>(side));
    strip->FillRect(whole, outside);
    // Unticked, ticked, and both disabled (their lines faded into the fill).
    for (int look = 0; look < kButtonLooks; ++look) {
        const int x = look * side;
        const bool ticked = look == 1 || look == 3;
        const Color line = look >= 2 ? PlainFrame::Mix(base, edge, 50) : edge;
        if (round) {
            const double r = side / 2.0 - 1;
            Disc(*strip, x, side, r, line);
            Disc(*strip, x, side, r - PlainFrame::kBorder, base);
            if (ticked) {
                Disc(*strip, x, side, side / 2.0 - inset, line);
            }
        } else {
            PlainFrame::Box(*strip, x, 0, side, side, line, base);
            if (ticked) {
                Rectangle mark(static_cast<short>(x + inset), static_cast<short>(inset),
                               static_cast<short>(side - 2 * inset),
                               static_cast<short>(side - 2 * inset));
                strip->FillRect(mark, line);
            }
        }
        // The top-left pixel keys the picture: the box's own corner must not be it.
        strip->SetPixel(x, 0, outside);
    }
    strip->AllowImageDelete(true);
    return new Image(strip, 0, 0, 0);
}

Image* DialogParts::UsableButton(ConfigFile& file, const std::string& section, Image* loaded,
                                 DialogFontSize::Named* wordFont)
{
    const std::string named = file.Value(section, "img", "", true);
    const Room room = LookRoom(file);
    // Read without its alpha, the picture is judged by the alpha its file gives it.
    const std::unique_ptr<Image> own = OwnAlpha(file, section, "img", loaded);
    const char* why = ButtonRefusal(loaded, kButtonLooks, room, own.get());
    if (HasPicture(loaded) && why == nullptr) {
        return loaded;
    }
    delete loaded;
    const std::string word = ButtonWord(file, section);
    if (why != nullptr) {
        // The notice's text is not the word's: a long word, or one beyond ASCII, is not quoted.
        constexpr std::size_t kMostQuoted = 24;
        const bool quoted =
            word.size() <= kMostQuoted && std::all_of(word.begin(), word.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x20 &&
                       static_cast<unsigned char>(c) < 0x7F;
            });
        NameFallback(file, section, "img", why,
                     quoted ? "a plain " + word + " button" : "a plain button with its word");
    } else {
        // A key naming no file is the theme's choice, not a fault to tell; a file that cannot
        // be read is named by its loader.
        file.DebugVar(-1, "No button picture: [%s] img \"%s\"; a plain %s button is shown",
                      section.c_str(), named.c_str(), word.c_str());
    }
    const PlainFrame::Colours colours = Colours(file);
    // The word is held to the sizes every dialog text is made at.
    DialogFontSize::Named opened;
    std::unique_ptr<Font> font(
        DialogFontSize::Open(file, "dialog", "font", "fontsize", "fontstyle", &opened));
    if (wordFont != nullptr) {
        *wordFont = opened;
    }
    return font != nullptr ? PlainButton(*font, word, colours.edge, colours.fill, room) : nullptr;
}

Image* DialogParts::UsableCheck(ConfigFile& file, const std::string& section, Image* loaded,
                                bool round, int side, const PlainFrame::Colours& colours)
{
    const std::unique_ptr<Image> own = OwnAlpha(file, section, "img", loaded);
    const char* why = CheckRefusal(loaded, LookRoom(file), own.get());
    if (HasPicture(loaded) && why == nullptr) {
        return loaded;
    }
    delete loaded;
    const std::string instead = round ? "a plain radio button" : "a plain check box";
    if (why != nullptr) {
        NameFallback(file, section, "img", why, instead);
    } else {
        file.DebugVar(-1, "No check picture: [%s] img \"%s\"; %s is shown", section.c_str(),
                      static_cast<std::string>(file.Value(section, "img", "", true)).c_str(),
                      instead.c_str());
    }
    return PlainCheck(side, round, colours.edge, colours.fill);
}

void DialogParts::NameFallback(ConfigFile& file, const std::string& section, const std::string& key,
                               const std::string& why, const std::string& instead)
{
    NamePart(file, file.KeyName(section, key),
             static_cast<std::string>(file.Value(section, key, "", true)), why, instead);
}

void DialogParts::NamePart(Debug& by, const std::string& naming, const std::string& picture,
                           const std::string& why, const std::string& instead)
{
    by.DebugVar(-1, "Dialog part refused (%s): %s %s; %s is shown", why.c_str(), naming.c_str(),
                picture.c_str(), instead.c_str());
    const std::string text =
        ConfigFile::NamesFile(picture)
            ? picture + " " + why + " (" + naming + "); dialogs show " + instead + " in its place."
            : naming + " " + why + "; dialogs show " + instead + ".";
    // Every dialog reads the same theme: told once, whichever dialog met it first.
    ConfigFile::NoteUnusable(naming + "=" + picture, text);
}
