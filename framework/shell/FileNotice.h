#pragma once

#include "framework/core/Export.h"
#include "framework/shell/FileNoticeLook.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CastMemberDialogResizable;
class ConfigFile;
class Image;

// The dialog of a notice telling lines (one per file that could not be read or saved, or per
// file or value that cannot be used), built from a section of a description, its "text" written
// over it. It names as many lines as it shows whole inside the screen, then "... and K more files
// not read, in the log debug.txt." ("read or saved" when a line left out is about a save), or
// "... and K more notes about the game's files, in the log debug.txt." when one left out tells of
// neither (ConfigFile::TellsUnreadFile). Every line is written to the log in full as the
// notice is built.
// Built so that it is always seen and answered: whole inside the screen with its text and an OK
// (item 1) that takes a click, Return and Escape. When the description's pictures do not give that
// (refused, missing, or larger than the screen lets the notice be), the notice has a plain frame
// and button drawn by itself; when its font cannot make its texts, it takes another of the game's
// fonts. A font that makes the text too large to name even the first file gives way to a smaller
// size or another font, and the notice says so in its first line, naming the cause: the font's
// size, or a first line too long where a short one would show. When no font at any size shows the
// first line, the notice only counts the lines, after saying that the first is too long to show.
// What the notice says, as shown, is logged line by line.
//
// The menu's and the game's notices are both built here. Its surfaces, as it is built, shown
// and painted, may take the room the notice's description reserves in the surface budget.
class FRAMEWORK_API FileNotice final
{
public:
    using DialogMaker = std::function<CastMemberDialogResizable*()>;

    // The item the notice's OK button is, and the pin that puts it in the middle of the frame's
    // foot.
    static constexpr int kOkItem = 1;
    static constexpr int kOkPin = 0x08 | 0x10;

    // make gives a new dialog, not yet built. description must outlive Build.
    FileNotice(ConfigFile* description, std::string section, DialogMaker make);

    // The built notice (not shown), or null when no font of the game can make its text: then
    // that is said on the standard error (StartFailure's kNoFont) and in the log, and the program
    // is asked to end with that cause's code.
    CastMemberDialogResizable* Build(const std::vector<std::string>& lines);

    // Whether dialog, built, can be seen and answered: inside the screen with its frame, every
    // line of its message and its OK button's picture.
    static bool ShowsWhole(CastMemberDialogResizable* dialog);

    // How many dialogs the last Build made (its fit is found in a few).
    int BuildsMade() const { return _builds; }

private:
    using FontChoice = FileNoticeLook::FontChoice;
    // A notice that names no file, only their count: kept for when no font names one.
    struct CountOnly
    {
        std::unique_ptr<CastMemberDialogResizable> dialog;
        std::string text;
        std::optional<FontChoice> font; // none: the notice's own
        bool plain = false;
    };

    // The notice in the first font that names at least one file (its own, then the others);
    // else the notice kept in countOnly; null when no font makes its text.
    CastMemberDialogResizable* ChooseFont(const std::vector<std::string>& lines);
    // The notice in font (null: its own) with its pictures, else with the plain look, naming as
    // many lines as show whole; null when neither shows least of them (a notice that shows
    // their count only is kept in countOnly).
    CastMemberDialogResizable* FitLines(const FontChoice* font,
                                        const std::vector<std::string>& lines, std::size_t least,
                                        CountOnly& countOnly);
    // The notice kept in countOnly, else (when it shows whole) the same count after a line
    // saying that the first line is too long to show: no font at any size names it.
    CastMemberDialogResizable* CountedOnly(CountOnly& countOnly,
                                           const std::vector<std::string>& lines);
    // Whether the start of the first line (kept to a long word) shows whole in the notice's own
    // font: when it does and the whole line does not, the line's length, not the font's size,
    // keeps the notice from naming it.
    bool StartShows(const std::vector<std::string>& lines);
    // dialog, the notice chosen, with the font (null: its own) and the look it was fitted in
    // logged.
    CastMemberDialogResizable* Chosen(CastMemberDialogResizable* dialog, const FontChoice* font,
                                      std::size_t least);

    // The notice in one look: the most lines that show whole (named says how many, SizeFit);
    // null when not even the count of files does.
    CastMemberDialogResizable* Fit(FileNoticeLook& look, const std::vector<std::string>& lines,
                                   std::size_t& named);
    // dialog, with the text it shows written to the log.
    CastMemberDialogResizable* Shown(CastMemberDialogResizable* dialog);
    CastMemberDialogResizable* BuildNamed(FileNoticeLook& look,
                                          const std::vector<std::string>& lines, std::size_t named);
    // The notice in look, saying text.
    CastMemberDialogResizable* BuildText(FileNoticeLook& look, const std::string& text);
    // The game's other fonts than ownFont (the notice's own), in the order they are tried: those
    // the description and the theme name (the theme's dialog font first), then the framework's
    // default font.
    std::vector<FontChoice> OtherFonts(const FontChoice& ownFont) const;
    static FontChoice ReadFont(ConfigFile& file, const std::string& section);

    ConfigFile* _description; // not owned
    std::string _section;
    DialogMaker _make;
    int _builds = 0;
    std::string _text;   // of the last dialog built
    bool _plain = false; // the last notice fitted took the plain look
};
