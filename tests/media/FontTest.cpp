#include "framework/media/Font.h"

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/media/TextSurface.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sizes of the framework fonts: default 24, small and dialog 16.
constexpr int kDefaultSize = 24;
constexpr int kSmallSize = 16;

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TTF_Init(), 0);
        _reference = TTF_OpenFont(mediatest::SansFont().c_str(), kDefaultSize);
        ASSERT_NE(_reference, nullptr) << "DejaVu fonts (fonts-dejavu-core) are needed";
    }
    void TearDown() override
    {
        if (_reference != nullptr) {
            TTF_CloseFont(_reference);
        }
    }

    // The size SDL_ttf gives one line in a separately opened copy of the font.
    Dimension RefSize(const std::string& line)
    {
        int w = 0;
        int h = 0;
        TTF_SizeText(_reference, line.c_str(), &w, &h);
        return Dimension(w, h);
    }

    TTF_Font* _reference = nullptr;
};

TEST_F(FontTest, OpensTheFileWithMetricsAndStyle)
{
    Font font(mediatest::SansFont(), kDefaultSize, TTF_STYLE_ITALIC);
    ASSERT_NE(font.GetRawFont(), nullptr);
    EXPECT_EQ(font.GetName(), "Font 2");
    EXPECT_EQ(TTF_GetFontStyle(font.GetRawFont()), TTF_STYLE_ITALIC);
    EXPECT_EQ(font.GetH(), TTF_FontHeight(_reference));
    EXPECT_EQ(font.Ascent(), TTF_FontAscent(_reference));
    EXPECT_EQ(font.Descent(), TTF_FontDescent(_reference));
    EXPECT_EQ(font.LineSkip(), TTF_FontLineSkip(_reference));
    EXPECT_FALSE(font.Monospaced());

    Font mono(mediatest::MonoFont(), kSmallSize);
    EXPECT_EQ(mono.GetName(), "Font 1");
    EXPECT_TRUE(mono.Monospaced());
}

TEST_F(FontTest, SetStyleAcceptsOnlyCombinationsOfTheThreeStyles)
{
    struct Case
    {
        int style;
        int expected;
    };
    const Case cases[] = {{9, TTF_STYLE_NORMAL},
                          {3, TTF_STYLE_BOLD | TTF_STYLE_ITALIC},
                          {7, 7},
                          {4, TTF_STYLE_UNDERLINE},
                          {8, TTF_STYLE_NORMAL},
                          {-1, TTF_STYLE_NORMAL},
                          {0, TTF_STYLE_NORMAL}};
    Font font(mediatest::SansFont(), kDefaultSize, TTF_STYLE_BOLD);
    for (const Case& c : cases) {
        font.SetStyle(TTF_STYLE_BOLD);
        font.SetStyle(c.style);
        EXPECT_EQ(TTF_GetFontStyle(font.GetRawFont()), c.expected) << "style " << c.style;
    }
}

TEST_F(FontTest, TextDimTakesTheWidestLineAndSumsTheHeights)
{
    Font font(mediatest::SansFont(), kDefaultSize, 0);
    const Dimension wide = RefSize("A rather wide first line");
    const Dimension narrow = RefSize("gy");
    const Dimension empty = RefSize("");

    EXPECT_EQ(font.TextDim("A rather wide first line"), wide);
    EXPECT_EQ(font.TextDim("gy\nA rather wide first line"),
              Dimension(wide.GetW(), narrow.GetH() + wide.GetH()));
    // A trailing line feed adds an empty line, which still has a height.
    EXPECT_EQ(font.TextDim("gy\n"), Dimension(narrow.GetW(), narrow.GetH() + empty.GetH()));
    EXPECT_EQ(font.TextDim(""), empty);

    // Bold text is wider: the measure follows the style.
    font.SetStyle(TTF_STYLE_BOLD);
    EXPECT_GT(font.TextDim("A rather wide first line").GetW(), wide.GetW());
}

TEST_F(FontTest, ParseStrAppendsTheLinesAndCountsLineSkips)
{
    Font font(mediatest::SansFont(), kDefaultSize, 0);
    // At this size the line skip is smaller than the height, so the two rules differ.
    ASSERT_NE(font.LineSkip(), font.GetH());
    const Dimension wide = RefSize("A rather wide first line");
    const Dimension last = RefSize("gy");

    std::vector<std::string> lines;
    Dimension size;
    font.ParseStr("A rather wide first line\ngy", lines, size);
    EXPECT_EQ(lines, (std::vector<std::string>{"A rather wide first line", "gy"}));
    EXPECT_EQ(size, Dimension(wide.GetW(), font.LineSkip() + last.GetH()));
    EXPECT_NE(size, font.TextDim("A rather wide first line\ngy"));

    // Entries already in the list stay in front and count for the height, not the width.
    std::vector<std::string> more{"kept"};
    font.ParseStr("gy\n\ngy", more, size);
    EXPECT_EQ(more, (std::vector<std::string>{"kept", "gy", "", "gy"}));
    EXPECT_EQ(size, Dimension(last.GetW(), 3 * font.LineSkip() + last.GetH()));

    std::vector<std::string> noSize;
    font.ParseStr("one", noSize);
    EXPECT_EQ(noSize, (std::vector<std::string>{"one"}));
}

TEST_F(FontTest, MissingFileIsLoggedAndMeasuresNothing)
{
    Font font("fonts/missing.ttf", kSmallSize, TTF_STYLE_BOLD);
    EXPECT_EQ(font.GetRawFont(), nullptr);
    EXPECT_NE(mediatest::ReadLog().find("Cannot create fonts/missing.ttf font of size:"),
              std::string::npos);

    EXPECT_EQ(font.GetH(), 0);
    EXPECT_EQ(font.Ascent(), 0);
    EXPECT_EQ(font.Descent(), 0);
    EXPECT_EQ(font.LineSkip(), 0);
    EXPECT_FALSE(font.Monospaced());
    font.SetStyle(TTF_STYLE_ITALIC);
    EXPECT_EQ(font.TextDim("two\nlines"), Dimension(0, 0));
    std::vector<std::string> lines;
    Dimension size(5, 5);
    font.ParseStr("two\nlines", lines, size);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(size, Dimension(0, 0));

    Color white = Color::White();
    TextSurface text("two", &font, white, 255);
    EXPECT_EQ(text.GetSurface(), nullptr);
    EXPECT_EQ(text.GetW(), 0);
    EXPECT_NE(mediatest::ReadLog().find("TextSurface called without an open font"),
              std::string::npos);
}

TEST_F(FontTest, ClosedFontMeasuresNothingAndSaysSoOnce)
{
    Font font(mediatest::SansFont(), kSmallSize, 0);
    font.Close();
    font.Close();
    EXPECT_EQ(font.GetRawFont(), nullptr);
    EXPECT_EQ(font.GetH(), 0);
    EXPECT_EQ(font.TextDim("text"), Dimension(0, 0));

    const std::string log = mediatest::ReadLog();
    const std::string line = "Font used while not open";
    const auto first = log.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

// The bytes of a TrueType file with the table named tag changed by edit; empty when there is no
// such table. The table directory follows a 12-byte header: 16 bytes a table, the tag first, the
// offset and the length in its last eight.
std::string WithTable(std::string font, const std::string& tag,
                      const std::function<void(char* table, uint32_t length)>& edit)
{
    auto big = [&font](std::size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | static_cast<unsigned char>(font.at(at + i));
        }
        return value;
    };
    const uint32_t tables = big(4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (font.compare(entry, 4, tag) == 0) {
            edit(&font.at(big(entry + 8, 4)), big(entry + 12, 4));
            return font;
        }
    }
    return std::string();
}

// A font file that is there but cannot be used is closed at once, as one that cannot be opened,
// and named to the player once for all its opens; its texts are not made, and nothing crashes.
// Damaged glyph outlines open in SDL_ttf and fail only when measured; a units-per-em of 16 makes
// every glyph 128 times its size, so even two letters pass the bound of one surface.
TEST_F(FontTest, AFontThatCannotBeUsedIsClosedAndNamedOnce)
{
    const std::string sans = testsupport::ReadFile(mediatest::SansFont());
    ASSERT_GT(sans.size(), 100000u);
    const std::string notAFont = " is not a font the game can use; dialogs show its texts in "
                                 "another font where one can be used, and its other texts are "
                                 "left out.";
    struct Case
    {
        const char* file;
        std::string bytes;
        const char* told;
    };
    const Case cases[] = {
        {"fonts/cut.ttf", sans.substr(0, sans.size() / 3), notAFont.c_str()},
        {"fonts/header.ttf", sans.substr(0, 2000), notAFont.c_str()},
        {"fonts/empty.ttf", "", notAFont.c_str()},
        {"fonts/text.ttf", "[font]\nthis is no font\n", notAFont.c_str()},
        {"fonts/outlines.ttf",
         WithTable(sans, "glyf", [](char* t, uint32_t n) { std::fill(t, t + n, '\xff'); }),
         notAFont.c_str()},
        {"fonts/header-table.ttf",
         WithTable(sans, "head", [](char* t, uint32_t n) { std::fill(t, t + n, '\xff'); }),
         notAFont.c_str()},
        {"fonts/huge.ttf",
         WithTable(sans, "head",
                   [](char* t, uint32_t) {
                       t[18] = 0; // units per em, big-endian, at 18
                       t[19] = 16;
                   }),
         " makes its texts too large to show; dialogs show them in another font where one can "
         "be used, and the others are left out."},
    };
    mediatest::MakeParentDirs("fonts/x.ttf");
    Color white = Color::White();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ConfigFile::TakeFileNotices(true);
        ASSERT_TRUE(testsupport::WriteFile(c.file, c.bytes));
        for (const int size : {kDefaultSize, kSmallSize}) {
            Font font(c.file, size, TTF_STYLE_BOLD);
            EXPECT_EQ(font.GetRawFont(), nullptr);
            EXPECT_EQ(font.GetH(), 0);
            EXPECT_EQ(font.TextDim("Rules"), Dimension(0, 0));
            TextSurface text("Rules", &font, white, 255);
            EXPECT_EQ(text.GetSurface(), nullptr);
        }
        EXPECT_EQ(ConfigFile::TakeFileNotices(true),
                  std::vector<std::string>{std::string(c.file) + c.told});
    }
    // The same damage in a table the probe does not reach leaves a font that still renders.
    ASSERT_TRUE(testsupport::WriteFile(
        "fonts/names.ttf",
        WithTable(sans, "name", [](char* t, uint32_t n) { std::fill(t, t + n, '\0'); })));
    Font names("fonts/names.ttf", kDefaultSize);
    TextSurface text("Rules", &names, white, 255);
    EXPECT_NE(text.GetSurface(), nullptr);
    EXPECT_TRUE(ConfigFile::TakeFileNotices(true).empty());
}

// A font that makes short texts but not one that would pass the bound of one surface names its
// file once, stays open, and goes on making the texts that fit.
TEST_F(FontTest, ATextPastTheBoundOfOneSurfaceNamesItsFontOnce)
{
    mediatest::MakeParentDirs("fonts/large.ttf");
    ASSERT_TRUE(
        testsupport::WriteFile("fonts/large.ttf", testsupport::ReadFile(mediatest::SansFont())));
    ConfigFile::TakeFileNotices(true);
    Font font("fonts/large.ttf", 96);
    ASSERT_NE(font.GetRawFont(), nullptr);
    // Some 110 rows of 96-point text: 20,000 pixels of width pass 8 MB.
    const std::string longLine(400, 'W');
    ASSERT_GT(SurfaceBudget::BytesFor(font.TextDim(longLine).GetW(), font.GetH(), 32),
              SurfaceBudget::Process().MostSurfaceBytes());
    Color white = Color::White();
    for (int i = 0; i < 2; ++i) {
        TextSurface refused(longLine, &font, white, 255);
        EXPECT_EQ(refused.GetSurface(), nullptr);
        TextSurface shown("Rules", &font, white, 255);
        EXPECT_NE(shown.GetSurface(), nullptr);
    }
    EXPECT_EQ(
        ConfigFile::TakeFileNotices(true),
        std::vector<std::string>{
            "fonts/large.ttf makes some of its texts too large to show; those are left out."});
    EXPECT_EQ(SurfaceBudget::Process().Held(), 0);
}

} // namespace

// A loading thread opens fonts while the main thread opens and closes others; FreeType's library
// takes one face at a time, so unguarded this corrupts its face list or crashes.
TEST_F(FontTest, FontsOpenAndCloseOnTwoThreadsAtOnce)
{
    constexpr int kRounds = 150;
    std::atomic<int> opened{0};
    auto work = [&opened](int size) {
        for (int i = 0; i < kRounds; ++i) {
            Font font(mediatest::SansFont(), size + i % 5);
            if (font.GetRawFont() != nullptr && font.GetH() > 0) {
                ++opened;
            }
        }
    };
    std::thread other(work, 12);
    work(20);
    other.join();
    EXPECT_EQ(opened.load(), 2 * kRounds);
}

// A FIFO at a font's name kept SDL_ttf waiting in its open for good; a link to a device is no
// font either. Each is refused at once, logged and named to the player.
TEST_F(FontTest, FifoOrDeviceAtTheFontsNameIsRefusedAtOnce)
{
    mediatest::MakeParentDirs("fonts/planted.ttf");
    const std::string fontBytes = testsupport::ReadFile(mediatest::SansFont());
    for (const char* how : {"fifo", "zero"}) {
        SCOPED_TRACE(how);
        ConfigFile::TakeFileNotices(true);
        testsupport::Planted planted("fonts/planted.ttf", how, fontBytes);
        const std::string seen = testsupport::RunBounded([] {
            Font font("fonts/planted.ttf", kSmallSize);
            return std::string(font.GetRawFont() != nullptr ? "opened " : "refused ") +
                   ConfigFile::TakeFileNotices(true).at(0);
        });
        EXPECT_EQ(seen, "refused fonts/planted.ttf could not be read; nothing was changed.");
    }
}

// A description's font size of 2000 took a gigabyte for one label, and one below ten points
// makes letters a few pixels high: sizes are kept within what a screen can use and a player read,
// and the change is logged.
TEST_F(FontTest, SizesBeyondWhatAScreenUsesAreClampedAndLogged)
{
    struct Case
    {
        int size;
        int made;
        const char* line; // null: nothing logged
    };
    const Case cases[] = {
        {2000, 96, "Font size 2000 of %s made 96"},
        {97, 96, "Font size 97 of %s made 96"},
        {96, 96, nullptr},
        {10, 10, nullptr},
        {9, 10, "Font size 9 of %s made 10"},
        {1, 10, "Font size 1 of %s made 10"},
        {0, 10, "Font size 0 of %s made 10"},
        {-2147483647 - 1, 10, "Font size -2147483648 of %s made 10"},
    };
    const std::string file = mediatest::SansFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Font font(file, c.size);
        TTF_Font* reference = TTF_OpenFont(file.c_str(), c.made);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(font.GetH(), TTF_FontHeight(reference));
        EXPECT_EQ(font.TextDim("Mahjong").GetW(), [&] {
            int w = 0;
            TTF_SizeText(reference, "Mahjong", &w, nullptr);
            return w;
        }());
        TTF_CloseFont(reference);
        const std::string log = mediatest::ReadLog();
        const std::string sizeLine = "Font size " + std::to_string(c.size) + " of ";
        if (c.line == nullptr) {
            EXPECT_EQ(log.find(sizeLine), std::string::npos);
        } else {
            char line[512];
            std::snprintf(line, sizeof line, c.line, file.c_str());
            EXPECT_NE(log.find(line), std::string::npos) << log;
        }
    }
}

namespace {

// Texts as a theme writes them and as SDL_ttf reads UTF-8: what Font measures and draws.
struct TextCase
{
    const char* name;
    std::string given;
    std::string utf8; // as drawn
};

const TextCase kTexts[] = {
    {"ASCII", "Options", "Options"},
    {"UTF-8 accents", "R\xC3\xA9glages", "R\xC3\xA9glages"},
    {"UTF-8 Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\xD1\x8C",
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\xD1\x8C"},
    {"UTF-8 three bytes", "\xE2\x9C\x93 done", "\xE2\x9C\x93 done"},
    // A file written in Latin-1 still shows as written.
    {"Latin-1", "R\xE9glages \xFC", "R\xC3\xA9glages \xC3\xBC"},
    {"UTF-8 cut short", "ab\xC3", "ab\xC3\x83"},
    {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
};

} // namespace

TEST_F(FontTest, TextsAreMeasuredAndDrawnAsUtf8AndLatin1IsReadAsWritten)
{
    Font font(mediatest::SansFont(), kDefaultSize);
    ASSERT_NE(font.GetRawFont(), nullptr);
    SurfaceBudget& budget = SurfaceBudget::Process();
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Font::AsUtf8(c.given), c.utf8);
        int w = 0;
        int h = 0;
        ASSERT_EQ(TTF_SizeUTF8(_reference, c.utf8.c_str(), &w, &h), 0);
        EXPECT_EQ(font.TextDim(c.given).GetW(), w);
        Dimension size;
        std::vector<std::string> lines;
        font.ParseStr(c.given + "\n" + c.given, lines, size);
        EXPECT_EQ(size.GetW(), w);
        SDL_Surface* drawn = font.RenderBlended(c.given, Color(255, 255, 255), "a test text");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->w, w);
        budget.Free(drawn);
        Color white(255, 255, 255);
        TextSurface shown(c.given, &font, white, 255);
        EXPECT_EQ(shown.GetW(), w);
    }
}

TEST_F(FontTest, CutsAndBreaksFallBetweenLetters)
{
    Font font(mediatest::SansFont(), kSmallSize);
    ASSERT_NE(font.GetRawFont(), nullptr);
    const std::string word =
        "\xC3\x89t\xC3\xA9\xE2\x82\xAC\xD0\x9F\xD1\x80\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC"
        "\xE2\x82\xAC\xC3\xBC\xC3\xBC\xC3\xBC";
    const int letters = static_cast<int>(Font::LetterStarts(word).size());
    EXPECT_EQ(letters, 14);
    for (int width : {1, 12, 25, 40, 80}) {
        SCOPED_TRACE(width);
        const std::vector<std::string> pieces = font.BreakToFit(word, width);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_EQ(Font::AsUtf8(piece), piece) << "a letter split";
            EXPECT_FALSE(piece.empty());
            // One letter a piece at least; more only while they fit.
            if (Font::LetterStarts(piece).size() > 1) {
                EXPECT_LE(font.TextDim(piece).GetW(), width);
            }
            joined += piece;
        }
        EXPECT_EQ(joined, word);
        const std::string cut = font.CutToFit(word, width);
        EXPECT_EQ(Font::AsUtf8(cut), cut) << "a letter split";
        EXPECT_LE(font.TextDim(cut).GetW(), width);
    }
    // Latin-1 is cut as the letters it shows, in UTF-8.
    const std::string cut = font.CutToFit(std::string(30, '\xE9'), 60);
    EXPECT_EQ(cut.substr(0, 2), "\xC3\xA9");
    EXPECT_EQ(Font::AsUtf8(cut), cut);
    EXPECT_EQ(Font::WithoutLastLetter("ab\xE2\x82\xAC"), "ab");
    EXPECT_EQ(Font::WithoutLastLetter("ab\xE9"), "ab");
    EXPECT_EQ(Font::WithoutLastLetter(""), "");
}

// A font is judged on every letter it is asked to draw, as a text draws them: a letter past
// U+FFFF, which no font draws here, and a byte read as Latin-1 do not end the check, and a
// letter the font lacks after them still refuses it.
TEST_F(FontTest, AFontIsKeptOnlyWhenItDrawsEveryLetterAsked)
{
    struct Case
    {
        const char* name;
        std::string letters;
        bool kept;
    };
    // DejaVu Sans draws the Latin and Cyrillic letters and the euro sign, and no CJK ideograph.
    const std::string ideograph = "\xE4\xB8\x80"; // U+4E00
    const std::string tile = "\xF0\x9F\x80\x84";  // U+1F004, past what SDL_ttf draws
    const Case cases[] = {
        {"the game's letters", Font::kGameLetters, true},
        {"letters of two and three bytes", "\xC3\xA9\xD0\x96\xE2\x82\xAC", true},
        {"a letter past U+FFFF among drawn ones", "a" + tile + "b", true},
        {"a letter it lacks", "a" + ideograph, false},
        {"a letter it lacks after one past U+FFFF", tile + ideograph, false},
        {"a letter it lacks after a Latin-1 byte", "\xE9" + ideograph, false},
        {"a letter it lacks after a letter cut short", "\xE2\x82" + ideograph, false},
    };
    ConfigFile::TakeFileNotices(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(mediatest::SansFont(), kSmallSize);
        ASSERT_NE(font.GetRawFont(), nullptr);
        EXPECT_EQ(font.KeepIfItDraws(c.letters), c.kept);
        // A font refused is closed; one kept stays open.
        EXPECT_EQ(font.GetRawFont() != nullptr, c.kept);
    }
    // The file is named to the player, once a run.
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    ASSERT_EQ(notes.size(), 1u) << ::testing::PrintToString(notes);
    EXPECT_NE(notes[0].find(mediatest::SansFont() + " lacks letters"), std::string::npos)
        << notes[0];
}

// A size outside the range is held and logged once for each file and size asked, however many
// fonts ask it: a screen that makes its fonts again does not fill the log.
TEST_F(FontTest, AHeldSizeIsLoggedOnceForEachFileAndSize)
{
    const std::string file = mediatest::SansFont();
    const auto count = [](const std::string& log, const std::string& line) {
        int n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos;
             at = log.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        Font small(file, 7);
        Font large(file, 300);
        EXPECT_EQ(small.GetH(), Font(file, Font::kLeastSize).GetH());
    }
    const std::string log = mediatest::ReadLog();
    EXPECT_EQ(count(log, "Font size 7 of " + file + " made 10"), 1) << log;
    EXPECT_EQ(count(log, "Font size 300 of " + file + " made 96"), 1) << log;
}
