#pragma once

#include "SDL_ttf.h"
#include "framework/core/Debug.h"
#include "framework/core/Dimension.h"
#include "framework/core/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Color;

// One TrueType font opened at a point size, with its style, metrics and the measuring of text
// that may hold line feeds. A font that could not be opened (or was closed) measures everything
// as 0 and logs that once, so callers that skip the check cannot crash in SDL_ttf.
//
// A font file is named to the player (ConfigFile::NoteUnusable, once per file) when it is there
// but cannot be used: SDL_ttf refuses it, it cannot measure or render a short probe text (damaged
// tables can open and fail only later), or that probe alone would pass the bound of one surface.
// Such a font is closed at once, so it acts as one that could not be opened. A text it renders
// later that would pass the bound names the file too, and a file that is not there is named as
// missing (ConfigFile::NoteMissing).
class FRAMEWORK_API Font : public Debug
{
public:
    // Sizes are held to kLeastSize..kMostSize points (HeldSize): below the least, letters are a
    // few pixels high; past the most, a text no longer fits a dialog on the screen, and every
    // glyph and rendering grows with the square of the size. kLeastSize is also the one least
    // readable size every text made smaller to fit its room stops at, in dialogs and outside
    // them. A size asked outside the range is logged once for each file and size.
    static constexpr int kLeastSize = 10;
    static constexpr int kMostSize = 96;
    static int HeldSize(int size);

    // A file text that names no file (ConfigFile::NamesFile) gives a font that is not open,
    // without a failure logged or told.
    Font(const std::string& file, int size);
    // The style is any combination of TTF_STYLE_BOLD, TTF_STYLE_ITALIC and TTF_STYLE_UNDERLINE.
    Font(const std::string& file, int size, int style);
    // A font that uses kept's open font, which must outlive it, and never closes it: a font kept
    // open for the program's life lends itself this way. A style set through either is the
    // other's too.
    explicit Font(Font* kept);
    ~Font() override;

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Close();
    // Null when the file could not be opened or used, or after Close.
    TTF_Font* GetRawFont() const { return _font; }

    // The size the font was made at (held, HeldSize).
    int GetSize() const { return _size; }
    int Ascent();
    int Descent();
    int GetH();
    int LineSkip();
    bool Monospaced();

    // Styles outside 0..7 give the normal style.
    void SetStyle(int style);
    // The same file and style at the largest size below this one's, not below leastSize, at
    // which text is no wider than width (SizeFit); at leastSize when none is. Null when this font
    // fits text already, is not open, or is no larger than leastSize: a text that must keep to a
    // box is set smaller rather than run out of it. Texts are measured as UTF-8.
    std::unique_ptr<Font> SmallerToFit(const std::string& text, int width, int leastSize);
    // The same file and style at the largest size below this one's, not below leastSize, at
    // which fits holds (a smaller size never fits worse); at leastSize when none does. Null when
    // this font fits already, is not open, or is no larger than leastSize.
    std::unique_ptr<Font> SmallerWhere(const std::function<bool(Font&)>& fits, int leastSize);

    // Texts are UTF-8 (AsUtf8). Cut at each "\n": the widest line by the sum of the line heights.
    Dimension TextDim(const std::string& text);
    // Appends the lines of text (cut at each "\n") to lines. size: the widest line by
    // (entries in lines - 1) line skips plus the height of the last line.
    void ParseStr(const std::string& text, std::vector<std::string>& lines, Dimension& size);
    void ParseStr(const std::string& text, std::vector<std::string>& lines);

    // The text rendered blended in color, charged to the process's surface budget under what;
    // null when the font is not open, the text is empty or it cannot be made. One that would pass
    // the bound of one surface names the font's file to the player. mayFitLater, when given, says
    // of a text not made whether it could be once room comes back: it is sized, and within that
    // bound.
    SDL_Surface* RenderBlended(const std::string& text, const Color& color, const std::string& what,
                               bool* mayFitLater = nullptr);
    // The longest start of line, cut between letters (LetterStarts), that is no wider than
    // width with after behind it: its length in bytes, 0 when not even one letter fits.
    std::size_t FittingStart(const std::string& line, int width,
                             const std::string& after = std::string());
    // line (in UTF-8) when it is no wider than width, else its longest start, cut between
    // letters, that fits with an ellipsis after it (empty when not even that fits).
    std::string CutToFit(const std::string& line, int width);
    // word (UTF-8) in pieces, cut between letters, each no wider than width where one letter
    // is; a letter wider than width is a piece of its own.
    std::vector<std::string> BreakToFit(const std::string& word, int width);

    // Every text is measured and drawn as UTF-8. A byte that starts no well-formed UTF-8 letter
    // is read as a Latin-1 letter, so a text written in Latin-1 still shows as written.
    static std::string AsUtf8(const std::string& text);
    // Where each letter of text starts, as AsUtf8 reads it: a cut at one never splits a letter.
    static std::vector<std::size_t> LetterStarts(const std::string& text);
    // text without its last letter (all of its bytes); empty text stays empty.
    static std::string WithoutLastLetter(const std::string& text);

    // The letters every text of the game is written in: a font that lacks one draws the game's
    // texts with boxes in its place.
    static constexpr const char* kGameLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Whether the open font has a glyph of its own for every letter of letters (read as AsUtf8
    // reads a text; a letter past U+FFFF, which SDL_ttf draws in no font, is passed over); when
    // it lacks one it is refused as a font that cannot be used (closed, its file
    // named to the player), so a text waiting for it is made in another font. False when the font
    // is not open. A borrowed font closes only itself.
    bool KeepIfItDraws(const std::string& letters);

private:
    void Open(const std::string& file, int size);
    // Why the open font cannot be used, or null: see the class comment.
    const char* ProbeRefusal();
    // Closes a font that cannot be used and names its file to the player with why.
    void Refuse(const std::string& why);
    // True when the font is open; otherwise logs the first time and returns false.
    bool CheckOpen();
    // Width and height of one line; 0 by 0 when SDL_ttf cannot measure it.
    Dimension LineDim(const std::string& line);

    TTF_Font* _font = nullptr; // owned; closed by Close and the destructor
    std::string _file;
    int _size = 0; // as opened, after clamping
    bool _reportedClosed = false;
    bool _borrowed = false; // _font is another font's
};
