/*
 * Checks that ConfigFilePlayAsDialog fills its fields from a dialog description written just
 * before it is built. An almost empty file gives "none", "0", null and opaque black. Colours that
 * cannot be read are replaced so the list stays readable. A full file, with a theme file filling
 * the keys it lacks, sets each button, the player list and the three texts. The media test needs a
 * screen format and an initialised font library, and it destroys the dialog before the library is
 * shut.
 */
#include "framework/shell/ConfigFilePlayAsDialog.h"

#include "SDL_ttf.h"
#include "framework/dialogs/PlainFrame.h"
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

TEST(ConfigFilePlayAsDialog, EmptyFileGivesTheDefaults)
{
    // Encryption is off so the plain file just written is the one read.
    ConfigFile::TurnEncryption(false);
    ASSERT_TRUE(WriteFile("dplayas.cfg", "[dialog]\n"));
    // With no theme, every key the file lacks falls back to the reader's built-in default.
    ConfigFilePlayAsDialog d("dplayas.cfg", nullptr, false);
    EXPECT_EQ(d._openAnimSound, "none");
    // All five buttons stay without a picture when their sections give no img.
    for (const Image* image : {d._okButtonImage, d._cancelButtonImage, d._deleteButtonImage,
                               d._upButtonImage, d._downButtonImage}) {
        EXPECT_EQ(image, nullptr);
    }
    EXPECT_EQ(d._downButtonPos, Point(0, 0));
    EXPECT_EQ(d._playerListPos, Point(0, 0));
    EXPECT_EQ(d._playerListDim, Dimension(0, 0));
    EXPECT_EQ(d._playerListTextColor, Color(0, 0, 0, 255));
    EXPECT_EQ(d._playerListHilightColor, Color(0, 0, 0, 255));
    EXPECT_EQ(d._playerListBackColor, Color(0, 0, 0, 255));
    EXPECT_EQ(d._playerListFont, nullptr);
    // A missing text reads as the string "0", not as an empty one.
    EXPECT_EQ(d._welcomeText, "0");
    // Without its own sentence the greeting for nobody is the welcome text alone.
    EXPECT_EQ(d._noPlayerText, "0 ");
    EXPECT_EQ(d._clickHereText, "0");
}

// Colours the description got wrong (not three numbers, or a number past a byte) give way to the
// theme's, so that the names read on the list's box and the chosen one's bar stands apart from
// it; a colour left out stays black, as it always was.
TEST(ConfigFilePlayAsDialog, ListColoursThatCannotBeUsedGiveWayToReadableOnes)
{
    ConfigFile::TurnEncryption(false);
    int file = 0;
    // The three bad colours are letters, a component past 255 and a negative component.
    for (const char* text : {"zz,yy,xx", "300,0,0", "-1,0,0"}) {
        // Each bad colour is tried once over a usable background and once as the background too,
        // six files in all.
        for (const char* back : {"46,6,8", text}) {
            SCOPED_TRACE(std::string(text) + " over " + back);
            // Each case gets its own file name, dplayascolours1.cfg to dplayascolours6.cfg.
            const std::string name = "dplayascolours" + std::to_string(++file) + ".cfg";
            ASSERT_TRUE(WriteFile(name, std::string("[playerlist]\ntextcol=") + text +
                                            "\nhilightcol=" + text + "\nbackcol=" + back + "\n"));
            ConfigFilePlayAsDialog d(name, nullptr, false);
            // The text must reach PlainFrame's least contrast; the highlight bar is held to the
            // looser 1.5 below.
            EXPECT_GE(PlainFrame::Contrast(d._playerListTextColor, d._playerListBackColor),
                      PlainFrame::kLeastContrast);
            // The bar of the chosen name is seen on the box.
            EXPECT_GE(PlainFrame::Contrast(d._playerListHilightColor, d._playerListBackColor), 1.5);
        }
    }
}

TEST(ConfigFilePlayAsDialog, ReadsEachButtonFromItsOwnSectionAndTakesTheThemesDefaults)
{
    ConfigFile::TurnEncryption(false);
    // The button pictures are loaded while an 800 by 600 screen format is set up.
    mediatest::ScreenFormat screen(800, 600);
    // The font library must be up before the list's font is opened; TTF_Quit at the end pairs with
    // this.
    ASSERT_EQ(TTF_Init(), 0);
    ASSERT_TRUE(mediatest::CopyImageFixture("sheet4x2.png", "images/b.png"));
    // The theme alone gives the list's font, size and background, so 1,2,3 at the end can only
    // come from it.
    ASSERT_TRUE(WriteFile("theme.cfg", "[playerlist]\nfont=" + mediatest::SansFont() +
                                           "\nfontsize=14\nbackcol=1,2,3\n"));
    ConfigFile theme("theme.cfg", false, true, false);
    std::string text;
    const std::vector<std::string> sections = {"okbutton", "cancelbutton", "deletebutton",
                                               "upbutton", "downbutton"};
    // Button i sits at i,7, so a section read into the wrong button shows as a wrong position: ok
    // at 0,7 through down at 4,7.
    for (size_t i = 0; i < sections.size(); ++i) {
        text += "[" + sections[i] + "]\nimg=images/b.png\npos=" + std::to_string(i) + ",7\n";
    }
    text += "[playerlist]\npos=20,30\ndim=200,120\ntextcol=250,238,210\nhilightcol=200,40,30\n"
            "[text]\nwelcome=Welcome\nnoplayer=Who plays?\nclickhere=Click here to add a player\n";
    ASSERT_TRUE(WriteFile("dplayas.cfg", text));
    // The dialog sits in a unique_ptr so it can be destroyed before TTF_Quit.
    auto described = std::make_unique<ConfigFilePlayAsDialog>("dplayas.cfg", &theme, false);
    const ConfigFilePlayAsDialog& d = *described;

    // Pairs follow the order of sections, so index i names the failing section in each message.
    const std::vector<std::pair<Image*, Point>> buttons = {
        {d._okButtonImage, d._okButtonPos},         {d._cancelButtonImage, d._cancelButtonPos},
        {d._deleteButtonImage, d._deleteButtonPos}, {d._upButtonImage, d._upButtonPos},
        {d._downButtonImage, d._downButtonPos},
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        ASSERT_NE(buttons[i].first, nullptr) << sections[i];
        // One frame: the whole picture.
        EXPECT_EQ(buttons[i].first->GetW(), 400) << sections[i];
        EXPECT_EQ(buttons[i].second, Point(static_cast<int>(i), 7)) << sections[i];
    }
    EXPECT_EQ(d._playerListPos, Point(20, 30));
    EXPECT_EQ(d._playerListDim, Dimension(200, 120));
    EXPECT_EQ(d._playerListTextColor, Color(250, 238, 210, 255));
    EXPECT_EQ(d._playerListHilightColor, Color(200, 40, 30, 255));
    EXPECT_EQ(d._playerListBackColor, Color(1, 2, 3, 255));
    ASSERT_NE(d._playerListFont, nullptr);
    EXPECT_NE(d._playerListFont->GetRawFont(), nullptr);
    EXPECT_EQ(d._welcomeText, "Welcome");
    EXPECT_EQ(d._noPlayerText, "Who plays?");
    EXPECT_EQ(d._clickHereText, "Click here to add a player");
    // Its font is closed before the font library.
    described.reset();
    TTF_Quit();
}

} // namespace
