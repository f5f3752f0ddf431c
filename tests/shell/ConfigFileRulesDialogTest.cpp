/*
 * Checks that ConfigFileRulesDialog reads a rules book's description. An empty file gives defaults
 * and one page of "0" texts. Bad title and text colours give way to the theme's. Page sections are
 * read from 0 up to and including the page count. Buttons, fonts and the picture come from the
 * file, with a theme filling the keys it lacks. A sheet whose page, placed at its position, passes
 * the book's least size or the screen is refused and named in a notice, while the shipped books
 * keep theirs. Pages and PageSections build matching expected lists and [pageN] sections.
 */
#include "framework/shell/ConfigFileRulesDialog.h"

#include "SDL_ttf.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::WriteFile;

// For example, Pages("Title ", 3) gives "Title 0", "Title 1" and "Title 2", the titles
// PageSections(3) writes.
std::vector<std::string> Pages(const std::string& prefix, int count)
{
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(prefix + std::to_string(i));
    }
    return entries;
}

// Writes [page0] to [page count-1], each with title "Title n" and rule "Rule n", matching Pages
// with the same count.
std::string PageSections(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "[page" + n + "]\ntitle=Title " + n + "\nrule=Rule " + n + "\n";
    }
    return text;
}

TEST(ConfigFileRulesDialog, EmptyFileGivesTheDefaultsAndOnePageOfZeros)
{
    ConfigFile::TurnEncryption(false);
    ASSERT_TRUE(WriteFile("drules.cfg", "[dialog]\n"));
    ConfigFileRulesDialog d("drules.cfg", nullptr, false);
    // Though the count is 0, page 0 is still read; with its keys missing its title and rule are
    // "0".
    EXPECT_EQ(d._pages, 0);
    EXPECT_EQ(d._rulesImage, nullptr);
    EXPECT_EQ(d._rulesImagePos, Point(0, 0));
    for (const ControlButton* button : {&d._doneButton, &d._nextButton, &d._prevButton}) {
        EXPECT_EQ(button->GetImage(), nullptr);
    }
    EXPECT_EQ(d._titleFont, nullptr);
    EXPECT_EQ(d._textFont, nullptr);
    for (const Color& colour :
         {d._titleColor, d._titleShadowColor, d._textColor, d._textShadowColor}) {
        EXPECT_EQ(colour, Color(0, 0, 0, 255));
    }
    // Shadow depth is the one default that is 1 rather than 0.
    EXPECT_EQ(d._titleShadowDepth, 1);
    EXPECT_EQ(d._textShadowDepth, 1);
    EXPECT_EQ(d._textDim, Dimension(0, 0));
    EXPECT_EQ(d._titleWidth, 0);
    EXPECT_EQ(d._titleJustify, 0);
    EXPECT_EQ(d._textJustify, 0);
    EXPECT_EQ(d._titles, std::vector<std::string>{"0"});
    EXPECT_EQ(d._rules, std::vector<std::string>{"0"});
}

// A title's or a rule's colour the description got wrong is shown as the theme's text over its
// shadow, never as black on the book's dark pages.
TEST(ConfigFileRulesDialog, ColoursThatCannotBeUsedGiveWayToTheThemes)
{
    ConfigFile::TurnEncryption(false);
    int file = 0;
    // Each bad colour goes into both col and textshadowcol of the title and text sections, one
    // file per bad value.
    for (const char* text : {"zz,yy,xx", "300,0,0", "-1,0,0"}) {
        SCOPED_TRACE(text);
        const std::string name = "drulescolours" + std::to_string(++file) + ".cfg";
        std::string entries;
        for (const char* section : {"title", "text"}) {
            entries +=
                "[" + std::string(section) + "]\ncol=" + text + "\ntextshadowcol=" + text + "\n";
        }
        ASSERT_TRUE(WriteFile(name, entries));
        ConfigFileRulesDialog d(name, nullptr, false);
        for (const Color& colour : {d._titleColor, d._textColor}) {
            // Text falls back to DialogParts::kThemeText and shadows to kThemeShadow, compared by
            // SameRgb.
            EXPECT_TRUE(testsupport::SameRgb(colour, DialogParts::kThemeText));
        }
        for (const Color& shadow : {d._titleShadowColor, d._textShadowColor}) {
            EXPECT_TRUE(testsupport::SameRgb(shadow, DialogParts::kThemeShadow));
        }
    }
}

TEST(ConfigFileRulesDialog, PageSectionsAreReadUpToAndIncludingTheCount)
{
    ConfigFile::TurnEncryption(false);
    // Five sections are always written, so only the count limits what is read: "3" reads pages 0
    // to 3, four entries; "2.9" truncates to 2 and reads three.
    struct Case
    {
        const char* pages;
        int expectedPages;
        int entries;
    };
    // A negative count reads as none: one entry, as with 0.
    const Case cases[] = {{"3", 3, 4}, {"1", 1, 2}, {"0", 0, 1}, {"2.9", 2, 3}, {"-2", 0, 1}};
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        const std::string name = "drules" + std::to_string(++file) + ".cfg";
        ASSERT_TRUE(WriteFile(name, std::string("[background]\npages=") + c.pages + "\n" +
                                        PageSections(5)));
        ConfigFileRulesDialog d(name, nullptr, false);
        EXPECT_EQ(d._pages, c.expectedPages);
        EXPECT_EQ(d._titles, Pages("Title ", c.entries));
        EXPECT_EQ(d._rules, Pages("Rule ", c.entries));
    }
}

TEST(ConfigFileRulesDialog, ReadsLooksButtonsAndPictureAndAsksTheThemeForMissingKeys)
{
    // The file gives the title's font but not the text's, so the text font comes from the theme.
    ConfigFile::TurnEncryption(false);
    mediatest::ScreenFormat screen(800, 600);
    ASSERT_EQ(TTF_Init(), 0);
    ASSERT_TRUE(mediatest::CopyImageFixture("sheet4x2.png", "images/rules.png"));
    // The theme gives the text's font and the Done button's Escape key.
    ASSERT_TRUE(WriteFile("theme.cfg", "[text]\nfont=" + mediatest::SansFont() +
                                           "\nfontsize=14\n[donebutton]\nesc=1\n"));
    // The theme adds esc only to the Done button, which is why the Next button has no Escape key.
    ConfigFile theme("theme.cfg", false, true, false);
    ASSERT_TRUE(WriteFile(
        "drules.cfg",
        "[background]\npages=2\nrulesimgs=images/rules.png\nrulesimgspos=12,34\n"
        "[donebutton]\nimg=images/rules.png\npos=5,6\nenter=1\n"
        "[nextbutton]\nimg=images/rules.png\n[prevbutton]\nimg=images/rules.png\n"
        "[title]\nfont=" +
            mediatest::SansFont() +
            "\nfontsize=22\ncol=230,190,90\npos=20,30\nwidth=380\njustify=2\n"
            "textshadowcol=10,5,0\ntextshadowdepth=2\n"
            "[text]\ncol=250,238,210\npos=40,200\ndim=380,160\njustify=1\ntextshadowdepth=0\n" +
            PageSections(3)));
    auto described = std::make_unique<ConfigFileRulesDialog>("drules.cfg", &theme, false);
    const ConfigFileRulesDialog& d = *described;

    EXPECT_EQ(d._pages, 2);
    ASSERT_NE(d._rulesImage, nullptr);
    EXPECT_EQ(d._rulesImage->GetW(), 400) << "read as one frame; the dialog cuts the pages";
    EXPECT_EQ(d._rulesImagePos, Point(12, 34));
    EXPECT_NE(d._doneButton.GetImage(), nullptr);
    // Enter is read from the file and Escape from the theme, so both lookups reach one button.
    EXPECT_TRUE(d._doneButton.IsEnterItem());
    EXPECT_TRUE(d._doneButton.IsEscItem());
    EXPECT_FALSE(d._nextButton.IsEscItem());
    EXPECT_NE(d._prevButton.GetImage(), nullptr);

    ASSERT_NE(d._titleFont, nullptr);
    EXPECT_NE(d._titleFont->GetRawFont(), nullptr);
    EXPECT_EQ(d._titleColor, Color(230, 190, 90, 255));
    EXPECT_EQ(d._titlePos, Point(20, 30));
    EXPECT_EQ(d._titleWidth, 380);
    EXPECT_EQ(d._titleJustify, 2);
    EXPECT_EQ(d._titleShadowColor, Color(10, 5, 0, 255));
    EXPECT_EQ(d._titleShadowDepth, 2);

    ASSERT_NE(d._textFont, nullptr);
    EXPECT_NE(d._textFont->GetRawFont(), nullptr);
    EXPECT_EQ(d._textColor, Color(250, 238, 210, 255));
    EXPECT_EQ(d._textPos, Point(40, 200));
    EXPECT_EQ(d._textDim, Dimension(380, 160));
    EXPECT_EQ(d._textJustify, 1);
    // A depth of 0 is taken as written, not replaced by the default 1.
    EXPECT_EQ(d._textShadowDepth, 0);
    EXPECT_EQ(d._titles, Pages("Title ", 3));
    // Fonts are closed before the font library.
    described.reset();
    TTF_Quit();
}

// The sheet's page, at its position, must lie within the book's least size ("minsize" of the
// section "dialog", the screen where none is given): a larger one is freed and named to the
// player, and the book goes without pictures.
TEST(ConfigFileRulesDialog, SheetWhosePagePassesTheBooksFrameIsRefusedAndNamed)
{
    // With four pages the cases bear out pages a quarter of the sheet's width and its full height:
    // 1280 gives 320, and 140+320 = 460 and 64+366 = 430 just meet minsize, while 1284 gives 321
    // and 461 passes it.
    ConfigFile::TurnEncryption(false);
    mediatest::ScreenFormat screen(800, 600);
    struct Case
    {
        const char* name;
        int sheetW, sheetH, pages;
        const char* pos;
        const char* minsize; // empty: none
        bool kept;
    };
    // Without a least size the 800 by 600 screen bounds the page: 10+512 and 10+500 fit, but a
    // 1024-high sheet does not.
    const Case cases[] = {
        {"the shipped book's sheet", 800, 140, 4, "140,64", "460,430", true},
        {"pages that reach the frame's corner", 1280, 366, 4, "140,64", "460,430", true},
        {"a page one pixel too wide", 1284, 140, 4, "140,64", "460,430", false},
        {"a page one pixel too tall", 800, 367, 4, "140,64", "460,430", false},
        {"a screen-sized sheet", 2048, 1024, 4, "140,64", "460,430", false},
        {"no least size: the screen bounds it", 2048, 500, 4, "10,10", "", true},
        {"no least size, a sheet taller than the screen", 2048, 1024, 4, "0,0", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = "images/rules/sheet" + std::to_string(++n) + ".png";
        ASSERT_TRUE(mediatest::WritePlainPng(picture, c.sheetW, c.sheetH));
        // An empty minsize leaves the [dialog] section out altogether.
        const std::string dialog =
            std::string(c.minsize).empty() ? "" : std::string("[dialog]\nminsize=") + c.minsize;
        ASSERT_TRUE(
            WriteFile("drules.cfg", dialog + "\n[background]\npages=" + std::to_string(c.pages) +
                                        "\nrulesimgs=" + picture + "\nrulesimgspos=" + c.pos +
                                        "\n" + PageSections(c.pages + 1)));
        // Earlier notices are taken and dropped so only this read's notices are checked.
        ConfigFile::TakeFileNotices(true);
        ConfigFileRulesDialog described("drules.cfg", nullptr, false);
        EXPECT_EQ(described._rulesImage != nullptr, c.kept);
        bool named = false;
        // A notice counts as naming the sheet when it contains the picture's path.
        for (const std::string& text : ConfigFile::TakeFileNotices(true)) {
            named = named || text.find(picture) != std::string::npos;
        }
        EXPECT_EQ(named, !c.kept);
    }
}

// The books the game ships keep their pictures within the frames they lay out.
TEST(ConfigFileRulesDialog, ShippedBooksKeepTheirPictures)
{
    ConfigFile::TurnEncryption(false);
    mediatest::ScreenFormat screen(800, 600);
    // The built cfg and images/rules folders are copied in, and skin.cfg serves as the theme for
    // each book.
    testsupport::CopyBuiltData({"cfg", "images/rules"});
    ConfigFile skin("cfg/skin.cfg", false, true, false);
    for (const char* rel : {"cfg/drules.cfg", "cfg/drulesclassic.cfg", "cfg/drulespuzzle.cfg",
                            "cfg/druleszorvy.cfg"}) {
        ConfigFileRulesDialog described(rel, &skin, false);
        EXPECT_NE(described._rulesImage, nullptr) << rel;
    }
}

} // namespace
