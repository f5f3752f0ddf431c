#pragma once

#include "framework/core/Color.h"
#include "framework/core/Export.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/PlainFrame.h"

#include <string>

class ConfigFile;
class Debug;
class Font;
class Image;

// The checks a dialog makes of the pictures its theme gives its parts, and the plain looks that
// stand in for a part that fails them: a button whose picture cannot be seen, clicked or held
// becomes a plain button with its word; frame tiles that cannot be seen or dwarf the dialog
// give way to the plain frame (see ControlBackground). Each fallback is named to the player
// once a run, with the file and the key that named it.
class FRAMEWORK_API DialogParts final
{
public:
    // The theme's colours of a dialog's texts and their shadows when its description names none,
    // or one that cannot be read.
    static const Color kThemeText;
    static const Color kThemeShadow;

    // The looks side by side in a button's picture: normal, pressed, mouse over, disabled.
    static constexpr int kButtonLooks = 4;
    // The least side of a button's look: a target a pointer reaches in one easy move.
    static constexpr int kLeastButtonSide = 16;
    // A look wider than this part of the screen's width, or taller than this part of its height,
    // leaves its dialog no room for its text and other buttons.
    static constexpr int kMostButtonWidthShare = 2;
    static constexpr int kMostButtonHeightShare = 4;

    // Why a picture of looks side by side cannot serve as a button (a look under the least
    // side, its first look with no pixel but the colour key its top-left pixel gives and none
    // that is not wholly see-through, or a look larger than a dialog can hold), or null when it
    // can or there is no picture.
    static const char* ButtonRefusal(Image* image, int looks);
    // Whether the picture's sheet shows a pixel in the area (x, y, w, h): one neither wholly
    // see-through nor of the colour key (the surface's own, else the top-left pixel when
    // keyedOnTopLeft).
    static bool ShowsAPixel(Image* image, int x, int y, int w, int h, bool keyedOnTopLeft);

    // The picture of the button file describes in section, as the dialog uses it: loaded (the
    // image read from the section's "img", may be null) when it serves, else (loaded deleted)
    // a plain button with the button's word; a picture read but refused is named to the player.
    // Null only when no font of the description makes the word. wordFont, when given, receives
    // the font the plain button's word is made in (its file empty when loaded serves).
    static Image* UsableButton(ConfigFile& file, const std::string& section, Image* loaded,
                               DialogFontSize::Named* wordFont = nullptr);
    // A button's word: its section's "word", else the section's name without "button".
    static std::string ButtonWord(ConfigFile& file, const std::string& section);
    // A picture of the plain button's looks side by side, the word in font and text over the
    // theme's shadow colour; null when the font cannot make the word.
    static Image* PlainButton(Font& font, const std::string& word, const Color& text,
                              const Color& shadow);
    // The plain parts' colours from the description's "dialog" section.
    static PlainFrame::Colours Colours(ConfigFile& file);

    // Names to the player, once a run, that the picture the key of section names (or, with no
    // picture named, the key itself) fails for why and instead is shown.
    static void NameFallback(ConfigFile& file, const std::string& section, const std::string& key,
                             const std::string& why, const std::string& instead);
    // The same, logged by by, with the file that holds the key (ConfigFile::FileHolding) and the
    // picture it names.
    static void NamePart(Debug& by, const std::string& holder, const std::string& section,
                         const std::string& key, const std::string& picture, const std::string& why,
                         const std::string& instead);
};
