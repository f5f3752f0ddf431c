#include "framework/dialogs/DialogParts.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <cctype>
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

} // namespace

const Color DialogParts::kThemeText(250, 238, 210);
const Color DialogParts::kThemeShadow(30, 6, 6);

bool DialogParts::ShowsAPixel(Image* image, int x, int y, int w, int h, bool keyedOnTopLeft)
{
    if (!HasPicture(image)) {
        return false;
    }
    Canvas& canvas = *image->GetCanvas();
    const SDL_Surface* surface = canvas.GetSurface();
    const int right = std::min(x + w, surface->w);
    const int bottom = std::min(y + h, surface->h);
    bool keyed = keyedOnTopLeft;
    Color key;
    canvas.Lock();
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
            // A surface without alpha reads as opaque.
            shows = p.GetA() != 0 && !(keyed && p.GetR() == key.GetR() && p.GetG() == key.GetG() &&
                                       p.GetB() == key.GetB());
        }
    }
    canvas.Unlock();
    return shows;
}

const char* DialogParts::ButtonRefusal(Image* image, int looks)
{
    if (!HasPicture(image)) {
        return nullptr;
    }
    const SDL_Surface* surface = image->GetCanvas()->GetSurface();
    const int w = surface->w / std::max(looks, 1);
    const int h = surface->h;
    if (w < kLeastButtonSide || h < kLeastButtonSide) {
        return "is too small to click";
    }
    if (w > AnimationManager::kScreenWidth / kMostButtonWidthShare ||
        h > AnimationManager::kScreenHeight / kMostButtonHeightShare) {
        return "is larger than a dialog can hold";
    }
    // A button is drawn keyed on its top-left pixel.
    return ShowsAPixel(image, 0, 0, w, h, true) ? nullptr : "has no visible pixel";
}

std::string DialogParts::ButtonWord(ConfigFile& file, const std::string& section)
{
    const std::string word = file.Value(section, "word", "", true);
    if (!word.empty() && word != "0") {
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

Image* DialogParts::PlainButton(Font& font, const std::string& word, const Color& text,
                                const Color& shadow)
{
    SDL_Surface* rendered = font.RenderBlended(word, text, "a plain button's word");
    if (rendered == nullptr) {
        return nullptr;
    }
    const int w = std::max(kLeastPlainW, rendered->w + 2 * kPadX);
    const int h = std::max(kLeastPlainH, rendered->h + 2 * kPadY);
    // One picture of the looks side by side, as a button's file is: the button cuts it.
    auto* strip = new ImageResource(w * kButtonLooks, h, 1, 1);
    // Normal, pressed (darker, the word a pixel down), mouse over (lighter), disabled (faded).
    const Color fills[kButtonLooks] = {PlainFrame::Mix(shadow, text, 25),
                                       PlainFrame::Mix(shadow, text, 10),
                                       PlainFrame::Mix(shadow, text, 40), shadow};
    const Color edges[kButtonLooks] = {text, text, text, PlainFrame::Mix(shadow, text, 50)};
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

Image* DialogParts::UsableButton(ConfigFile& file, const std::string& section, Image* loaded,
                                 DialogFontSize::Named* wordFont)
{
    const std::string named = file.Value(section, "img", "", true);
    const char* why = ButtonRefusal(loaded, kButtonLooks);
    if (HasPicture(loaded) && why == nullptr) {
        return loaded;
    }
    delete loaded;
    const std::string word = ButtonWord(file, section);
    if (why != nullptr) {
        NameFallback(file, section, "img", why, "a plain " + word + " button");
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
    return font != nullptr ? PlainButton(*font, word, colours.edge, colours.fill) : nullptr;
}

void DialogParts::NameFallback(ConfigFile& file, const std::string& section, const std::string& key,
                               const std::string& why, const std::string& instead)
{
    NamePart(file, file.FileHolding(section, key), section, key,
             static_cast<std::string>(file.Value(section, key, "", true)), why, instead);
}

void DialogParts::NamePart(Debug& by, const std::string& holder, const std::string& section,
                           const std::string& key, const std::string& picture,
                           const std::string& why, const std::string& instead)
{
    // A description made in memory has no file to name.
    const std::string where = "[" + section + "] " + key + (holder.empty() ? "" : " of " + holder);
    by.DebugVar(-1, "Dialog part refused (%s): %s %s; %s is shown", why.c_str(), where.c_str(),
                picture.c_str(), instead.c_str());
    const std::string text =
        ConfigFile::NamesFile(picture)
            ? picture + " " + why + " (" + where + "); dialogs show " + instead + " in its place."
            : (holder.empty() ? "" : holder + ": ") + "[" + section + "] " + key + " " + why +
                  "; dialogs show " + instead + ".";
    // Every dialog reads the same theme: told once, whichever dialog met it first.
    ConfigFile::NoteUnusable(holder + " [" + section + "] " + key + "=" + picture, text);
}
