#pragma once

#include "framework/core/Color.h"
#include "framework/core/Export.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/PlainFrame.h"

#include <memory>
#include <string>

class ConfigFile;
class Debug;
class Font;
class Image;

// The checks a dialog makes of the pictures its theme gives its parts, and the plain looks that
// stand in for a part that fails them: a button whose picture cannot be seen, clicked or held in
// its dialog becomes a plain button with its word; a check box or radio picture that fails the
// same checks, or whose ticked look cannot be told from its unticked one, becomes a plain box or
// circle with a mark; frame tiles that cannot be seen or whose border would cover the dialog's
// content give way to the plain frame (see ControlBackground and CastMemberDialogResizable).
// Each fallback is named to the player once a run, with the file and the key that named it.
class FRAMEWORK_API DialogParts final
{
public:
    // The theme's colours of a dialog's texts and their shadows when its description names none,
    // or one that cannot be read.
    static const Color kThemeText;
    static const Color kThemeShadow;

    // The looks side by side in a button's picture: normal, pressed, mouse over, disabled; and in
    // a check box's or radio button's: unticked, ticked, and both disabled.
    static constexpr int kButtonLooks = 4;
    // The least side of a button's look: a target a pointer reaches in one easy move.
    static constexpr int kLeastButtonSide = 16;
    // The least side of a check box's or radio button's look, whose text is clicked too: a mark
    // the eye finds.
    static constexpr int kLeastCheckSide = 8;
    // A look may take at most the dialog's least height divided by this: the rest is its text
    // and its other rows.
    static constexpr int kDialogHeightPerLook = 3;

    // The most one look of a part may take in its dialog.
    struct Room
    {
        int w;
        int h;
    };
    // The room of a look in the dialog file describes: as wide as the dialog's least width
    // ("minsize" of its "dialog" section), a kDialogHeightPerLook part of its least height, never
    // more than the screen and never less than the plain button.
    static Room LookRoom(ConfigFile& file);

    // Why a picture of looks side by side cannot serve as a button in room (a look under the
    // least side, its first look with no pixel seen but the colour key its top-left pixel gives,
    // or a look larger than room), or null when it can or there is no picture. ownAlpha: the
    // same file read with its alpha when image was read without it (OwnAlpha).
    static const char* ButtonRefusal(Image* image, int looks, const Room& room,
                                     Image* ownAlpha = nullptr);
    static const char* ButtonRefusal(Image* image, int looks, const Room& room, int leastSide,
                                     const char* tooSmall, Image* ownAlpha = nullptr);
    // The same for a check box's or radio button's picture, of kLeastCheckSide at least, which
    // also fails when its ticked look shows the same pixels as its unticked one.
    static const char* CheckRefusal(Image* image, const Room& room, Image* ownAlpha = nullptr);
    // How deep a frame's border reaches into the dialog from each side: where its corner and edge
    // tiles stop differing from the middle tile, which fills the rest.
    struct Border
    {
        int left;
        int top;
        int right;
        int bottom;
    };
    // The border of a sheet of cols x rows tiles of tileW x tileH, painted as a resizable dialog
    // paints it (the middle tile is the one at cols / 2, rows / 2).
    static Border TileBorder(Image* tiles, int cols, int rows);

    // A pixel is seen when it is at least this opaque (of 255), in the picture's own alpha...
    static constexpr int kLeastSeenAlpha = 48;
    // ...and two colours are told apart when red, green or blue differ by at least this much: a
    // pixel a shade or two off its colour key is drawn as a blot of the key's colour.
    static constexpr int kLeastSeenStep = 16;
    static bool SeenApart(const Color& a, const Color& b);

    // Whether the picture's sheet shows a pixel the player sees in the area (x, y, w, h): one at
    // least kLeastSeenAlpha opaque and, where a colour key applies (the surface's own, else the
    // top-left pixel when keyedOnTopLeft), seen apart from the key. A picture read without its
    // alpha was blended onto black, where a pixel nearly see-through is a dark one as opaque as
    // any: given ownAlpha (OwnAlpha), a pixel is seen only where its alpha there is.
    static bool ShowsAPixel(Image* image, int x, int y, int w, int h, bool keyedOnTopLeft,
                            Image* ownAlpha = nullptr);
    // The picture the key of section names read again with its alpha, when loaded was read
    // without it: what ShowsAPixel and the refusals judge loaded's pixels by. Null when loaded
    // has no picture or its own alpha, or the file gives no picture of loaded's size.
    static std::unique_ptr<Image> OwnAlpha(ConfigFile& file, const std::string& section,
                                           const std::string& key, Image* loaded, int cols = 1,
                                           int rows = 1);

    // The picture of the button file describes in section, as the dialog uses it: loaded (the
    // image read from the section's "img", may be null) when it serves, else (loaded deleted)
    // a plain button with the button's word; a picture read but refused is named to the player.
    // Null only when no font of the description makes the word. wordFont, when given, receives
    // the font the plain button's word is made in (its file empty when loaded serves).
    static Image* UsableButton(ConfigFile& file, const std::string& section, Image* loaded,
                               DialogFontSize::Named* wordFont = nullptr);
    // The picture of the check box (round: the radio button) file describes in section: loaded
    // when it serves, else (loaded deleted) the plain look of side pixels in colours; a picture
    // read but refused is named to the player.
    static Image* UsableCheck(ConfigFile& file, const std::string& section, Image* loaded,
                              bool round, int side, const PlainFrame::Colours& colours);
    // A button's word: its section's "word", else the section's name without "button".
    static std::string ButtonWord(ConfigFile& file, const std::string& section);
    // A picture of the plain button's looks side by side, the word (UTF-8) in font and edge over
    // fills made from fill, each of which the word reads on. The whole look keeps to room: the
    // word is made smaller, then cut with an ellipsis. Null when the font cannot make the word.
    static Image* PlainButton(Font& font, const std::string& word, const Color& edge,
                              const Color& fill, const Room& room);
    // A picture of the plain check box's (round: radio button's) looks side by side, each a box
    // of side pixels in edge over fill, the ticked ones with a mark of edge.
    static Image* PlainCheck(int side, bool round, const Color& edge, const Color& fill);
    // The fill of each look of the plain button: the word in edge reads on each.
    static void ButtonFills(const Color& edge, const Color& fill, Color (&fills)[kButtonLooks]);
    // The plain parts' colours from the description's "dialog" section.
    static PlainFrame::Colours Colours(ConfigFile& file);

    // Names to the player, once a run, that the picture the key of section names (or, with no
    // picture named, the key itself) fails for why and instead is shown.
    static void NameFallback(ConfigFile& file, const std::string& section, const std::string& key,
                             const std::string& why, const std::string& instead);
    // The same, logged by by, with the key as the player is told of it (ConfigFile::KeyName) and
    // the picture it names.
    static void NamePart(Debug& by, const std::string& naming, const std::string& picture,
                         const std::string& why, const std::string& instead);
};
