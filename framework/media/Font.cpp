#include "framework/media/Font.h"

#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/DataFile.h"
#include "framework/core/SizeFit.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kAllStyles = TTF_STYLE_BOLD | TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE;
// Measured and rendered once at open: a capital and a descender span the font's line.
constexpr char kProbeText[] = "Mg";
// What the player is told after the file's name. A dialog's text whose font cannot be used is
// made in another font (DialogFontSize::Make); the other texts of a closed font are not made.
constexpr char kNotAFont[] = "is not a font the game can use; dialogs show its texts in another "
                             "font where one can be used, and its other texts are left out.";
constexpr char kTooLarge[] = "makes its texts too large to show; dialogs show them in another "
                             "font where one can be used, and the others are left out.";
constexpr char kSomeTooLarge[] = "makes some of its texts too large to show; those are left out.";

// The size of a blended rendering of text, as the surface budget charges it: the line is never
// lower than the font's height. False when SDL_ttf cannot measure it or gives no size.
bool RenderedSize(TTF_Font* font, const std::string& text, int& w, int& h)
{
    if (TTF_SizeUTF8(font, Font::AsUtf8(text).c_str(), &w, &h) != 0) {
        return false;
    }
    h = std::max(h, TTF_FontHeight(font));
    return w > 0 && h > 0;
}

// Every piece between line feeds is a line, the last one too, even when empty.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// SDL_ttf's font library takes one open or close at a time, and fonts are opened on loading
// threads while the main thread opens and closes others.
std::mutex& OpenCloseLock()
{
    static std::mutex lock;
    return lock;
}

// Whether a size asked of a file was held already: the log says so once for each.
bool FirstHeld(const std::string& file, int size)
{
    static std::mutex lock;
    static std::set<std::pair<std::string, int>> told;
    const std::lock_guard<std::mutex> hold(lock);
    return told.emplace(file, size).second;
}

// The length of the well-formed UTF-8 letter at text[at], or 0 where none starts: a stray
// continuation byte, a lead byte without its continuations, an overlong form or a surrogate.
// *code, when given, gets the letter's code point where one starts.
std::size_t Utf8LetterLength(const std::string& text, std::size_t at, unsigned* code = nullptr)
{
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
        if (code != nullptr) {
            *code = lead;
        }
        return 1;
    }
    std::size_t length = 0;
    unsigned least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    unsigned point = lead & (0x3Fu >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    if (code != nullptr) {
        *code = point;
    }
    return length;
}

} // namespace

Font::Font(const std::string& file, int size) : Debug("Font 1")
{
    Open(file, size);
}

Font::Font(const std::string& file, int size, int style) : Debug("Font 2")
{
    Open(file, size);
    if (_font != nullptr) {
        TTF_SetFontStyle(_font, style);
    }
}

Font::Font(Font* kept) : Debug("Font 3")
{
    _font = kept != nullptr ? kept->_font : nullptr;
    if (kept != nullptr) {
        _file = kept->_file;
        _size = kept->_size;
    }
    _borrowed = true;
    _reportedClosed = _font == nullptr;
}

Font::~Font()
{
    Close();
}

int Font::HeldSize(int size)
{
    // The game's descriptions use sizes from 14 to 40 points; 2000 points took a gigabyte for
    // one label.
    return std::clamp(size, kLeastSize, kMostSize);
}

void Font::Open(const std::string& file, int size)
{
    _file = file;
    const int clamped = HeldSize(size);
    if (!ConfigFile::NamesFile(file)) {
        // Nothing to open, and no failure: a font key may name none.
        _size = clamped;
        _reportedClosed = true;
        return;
    }
    if (clamped != size && FirstHeld(file, size)) {
        DebugVar(-1, "Font size %d of %s made %d", size, file.c_str(), clamped);
    }
    _size = clamped;
    bool read = false;
    DataFile::Outcome outcome = DataFile::Outcome::kMissing;
    {
        const std::lock_guard<std::mutex> hold(OpenCloseLock());
        // The font reads its glyphs from the stream while it is open, and closes it.
        SDL_RWops* stream = DataFile::OpenStream(file, DataFile::kMostFontBytes, outcome, this);
        read = stream != nullptr;
        _font = read ? TTF_OpenFontRW(stream, 1, clamped) : nullptr;
    }
    if (_font == nullptr) {
        DebugVar(-1, "Cannot create %s font of size:", file.c_str());
        // The failure is already on record; queries on this font stay quiet.
        _reportedClosed = true;
        if (read) {
            // An unreadable file is the data file's to tell; this one was read.
            Refuse(kNotAFont);
        } else if (outcome == DataFile::Outcome::kMissing) {
            ConfigFile::NoteMissing(file);
        }
        return;
    }
    if (const char* why = ProbeRefusal()) {
        Refuse(why);
    }
}

const char* Font::ProbeRefusal()
{
    int w = 0;
    int h = 0;
    if (!RenderedSize(_font, kProbeText, w, h)) {
        return kNotAFont;
    }
    const int64_t bytes = SurfaceBudget::BytesFor(w, h, 32);
    SurfaceBudget& budget = SurfaceBudget::Process();
    if (bytes > budget.MostSurfaceBytes()) {
        return kTooLarge;
    }
    const std::string what = "the probe of the font " + _file;
    // With no room left now nothing is learnt of the font: its texts meet the budget as any.
    if (!budget.Reserve(bytes, w, h, what)) {
        return nullptr;
    }
    SDL_Surface* probe = TTF_RenderUTF8_Blended(_font, kProbeText, SDL_Color{255, 255, 255, 0});
    const bool rendered = probe != nullptr;
    budget.Free(budget.Settle(probe, bytes, what));
    return rendered ? nullptr : kNotAFont;
}

void Font::Refuse(const std::string& why)
{
    DebugVar(-1, "Font %s at size %d refused: it %s", _file.c_str(), _size, why.c_str());
    Close();
    _reportedClosed = true;
    ConfigFile::NoteUnusable(_file, _file + " " + why);
}

void Font::Close()
{
    if (_font != nullptr && _borrowed) {
        _font = nullptr;
    } else if (_font != nullptr) {
        const std::lock_guard<std::mutex> hold(OpenCloseLock());
        TTF_CloseFont(_font);
        _font = nullptr;
    }
}

bool Font::CheckOpen()
{
    if (_font != nullptr) {
        return true;
    }
    if (!_reportedClosed) {
        _reportedClosed = true;
        DebugVar(-1, "Font used while not open: sizes are 0 and text is not rendered.");
    }
    return false;
}

int Font::Ascent()
{
    return CheckOpen() ? TTF_FontAscent(_font) : 0;
}

int Font::Descent()
{
    return CheckOpen() ? TTF_FontDescent(_font) : 0;
}

int Font::GetH()
{
    return CheckOpen() ? TTF_FontHeight(_font) : 0;
}

int Font::LineSkip()
{
    return CheckOpen() ? TTF_FontLineSkip(_font) : 0;
}

bool Font::Monospaced()
{
    return CheckOpen() && TTF_FontFaceIsFixedWidth(_font) != 0;
}

void Font::SetStyle(int style)
{
    if (!CheckOpen()) {
        return;
    }
    if (style < 0 || style > kAllStyles) {
        style = TTF_STYLE_NORMAL;
    }
    TTF_SetFontStyle(_font, style);
}

std::unique_ptr<Font> Font::SmallerToFit(const std::string& text, int width, int leastSize)
{
    return SmallerWhere([&](Font& font) { return font.TextDim(text).GetW() <= width; }, leastSize);
}

std::unique_ptr<Font> Font::SmallerWhere(const std::function<bool(Font&)>& fits, int leastSize)
{
    if (_font == nullptr || _size <= leastSize || fits(*this)) {
        return nullptr;
    }
    const int style = TTF_GetFontStyle(_font);
    // Each size that fits is larger than the one before: the last kept is the one found, unless
    // none above the least fitted.
    std::unique_ptr<Font> fitted;
    const int size = SizeFit::Largest(_size - 1, leastSize, [&](int tried) {
        auto font = std::make_unique<Font>(_file, tried, style);
        const bool fit = fits(*font);
        if (fit) {
            fitted = std::move(font);
        }
        return fit;
    });
    if (fitted == nullptr || fitted->_size != size) {
        fitted = std::make_unique<Font>(_file, size, style);
    }
    return fitted;
}

std::string Font::AsUtf8(const std::string& text)
{
    std::string utf8;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8LetterLength(text, at);
        if (length == 0) {
            // A Latin-1 letter: U+0080..U+00FF in two bytes.
            const auto latin1 = static_cast<unsigned char>(text[at]);
            utf8 += static_cast<char>(0xC0 | (latin1 >> 6));
            utf8 += static_cast<char>(0x80 | (latin1 & 0x3F));
            ++at;
            continue;
        }
        utf8.append(text, at, length);
        at += length;
    }
    return utf8;
}

std::vector<std::size_t> Font::LetterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        at += std::max<std::size_t>(Utf8LetterLength(text, at), 1);
    }
    return starts;
}

std::string Font::WithoutLastLetter(const std::string& text)
{
    const std::vector<std::size_t> starts = LetterStarts(text);
    return starts.empty() ? text : text.substr(0, starts.back());
}

std::size_t Font::FittingStart(const std::string& line, int width, const std::string& after)
{
    std::vector<std::size_t> starts = LetterStarts(line);
    starts.push_back(line.size());
    // A longer start is never narrower: the most letters kept is a size that fits (SizeFit).
    const int most = static_cast<int>(starts.size()) - 1;
    const int fits = SizeFit::Largest(most, 0, [&](int letters) {
        return TextDim(line.substr(0, starts[letters]) + after).GetW() <= width;
    });
    return starts[fits];
}

std::string Font::CutToFit(const std::string& given, int width)
{
    if (TextDim(given).GetW() <= width) {
        return given;
    }
    const std::string line = AsUtf8(given);
    // A font without the ellipsis' glyph would show a box for it.
    constexpr Uint16 kEllipsis = 0x2026;
    const std::string mark =
        _font != nullptr && TTF_GlyphIsProvided(_font, kEllipsis) != 0 ? "\xE2\x80\xA6" : "...";
    const std::size_t kept = FittingStart(line, width, mark);
    if (kept > 0) {
        return line.substr(0, kept) + mark;
    }
    if (TextDim(mark).GetW() <= width) {
        return mark;
    }
    return "";
}

std::vector<std::string> Font::BreakToFit(const std::string& given, int width)
{
    const std::string word = AsUtf8(given);
    std::vector<std::string> pieces;
    std::vector<std::size_t> starts = LetterStarts(word);
    starts.push_back(word.size());
    std::size_t first = 0; // index into starts of the piece's first letter
    while (first + 1 < starts.size()) {
        const int left = static_cast<int>(starts.size() - 1 - first);
        const auto fits = [&](int n) {
            return TextDim(word.substr(starts[first], starts[first + n] - starts[first])).GetW() <=
                   width;
        };
        // The letters tried double from one until too many, so that a long word costs a few
        // measures of each piece, not of the whole word. At least one letter a piece, so that a
        // letter wider than the line still moves on.
        int most = 2;
        while (most < left && fits(most)) {
            most = std::min(2 * most, left);
        }
        const int letters = SizeFit::Largest(std::min(most, left), 1, fits);
        pieces.push_back(word.substr(starts[first], starts[first + letters] - starts[first]));
        first += static_cast<std::size_t>(letters);
    }
    return pieces;
}

Dimension Font::LineDim(const std::string& line)
{
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(_font, AsUtf8(line).c_str(), &w, &h) != 0) {
        return Dimension(0, 0);
    }
    return Dimension(w, h);
}

Dimension Font::TextDim(const std::string& text)
{
    if (!CheckOpen()) {
        return Dimension(0, 0);
    }
    int width = 0;
    int height = 0;
    for (const std::string& line : SplitLines(text)) {
        const Dimension d = LineDim(line);
        width = std::max(width, d.GetW());
        height += d.GetH();
    }
    return Dimension(width, height);
}

void Font::ParseStr(const std::string& text, std::vector<std::string>& lines, Dimension& size)
{
    const std::vector<std::string> pieces = SplitLines(text);
    lines.insert(lines.end(), pieces.begin(), pieces.end());
    if (!CheckOpen()) {
        size.Set(0, 0);
        return;
    }
    int width = 0;
    int lastHeight = 0;
    for (const std::string& piece : pieces) {
        const Dimension d = LineDim(piece);
        width = std::max(width, d.GetW());
        lastHeight = d.GetH();
    }
    const int skips = static_cast<int>(lines.size()) - 1;
    size.Set(width, skips * LineSkip() + lastHeight);
}

void Font::ParseStr(const std::string& text, std::vector<std::string>& lines)
{
    Dimension ignored;
    ParseStr(text, lines, ignored);
}

SDL_Surface* Font::RenderBlended(const std::string& text, const Color& color,
                                 const std::string& what, bool* mayFitLater)
{
    if (mayFitLater != nullptr) {
        *mayFitLater = false;
    }
    if (text.empty() || !CheckOpen()) {
        return nullptr;
    }
    SurfaceBudget& budget = SurfaceBudget::Process();
    SDL_Surface* made = budget.RenderTextBlended(_font, AsUtf8(text), color, what, true);
    if (made != nullptr) {
        return made;
    }
    int w = 0;
    int h = 0;
    const bool sized = RenderedSize(_font, text, w, h);
    const bool fits = sized && SurfaceBudget::BytesFor(w, h, 32) <= budget.MostSurfaceBytes();
    if (sized && !fits) {
        // Not the room left, which comes back: this font at this size cannot make the text. The
        // budget has logged the refusal.
        ConfigFile::NoteUnusable(_file, _file + " " + kSomeTooLarge);
    }
    if (mayFitLater != nullptr) {
        *mayFitLater = fits;
    }
    return nullptr;
}

bool Font::KeepIfItDraws(const std::string& letters)
{
    if (_font == nullptr) {
        return false;
    }
    // A font whose glyphs stop short (one holding only the box of a missing glyph) opens and
    // measures as any: only its character map tells that each text would be a row of boxes.
    // The letters are read as every text is drawn (AsUtf8), so each one is well formed.
    const std::string drawn = AsUtf8(letters);
    for (std::size_t at = 0; at < drawn.size();) {
        unsigned letter = 0;
        const std::size_t length = Utf8LetterLength(drawn, at, &letter);
        // SDL_ttf draws no letter past U+FFFF in any font: such a letter tells nothing of this
        // one, and the letters after it are still asked.
        if (letter <= 0xFFFF && TTF_GlyphIsProvided(_font, static_cast<Uint16>(letter)) == 0) {
            const std::string shown = drawn.substr(at, length);
            DebugVar(-1, "Font %s has no glyph for \"%s\"", _file.c_str(), shown.c_str());
            Refuse("lacks letters the game's texts use, which it would draw as boxes; dialogs show "
                   "their texts in another font where one can be used.");
            return false;
        }
        at += length;
    }
    return true;
}
