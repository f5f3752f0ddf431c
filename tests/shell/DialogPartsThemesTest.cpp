// Every dialog of the game with a theme whose pictures fail: each failing part falls back to its
// plain look, and the dialog stays framed, answerable by its buttons, Return and Escape.
#include "SDL.h"
#include "SDL_image.h"
#include "SDL_ttf.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/ConfigFileRulesDialog.h"
#include "framework/shell/EnterNameDialog.h"
#include "framework/shell/FileNotice.h"
#include "framework/shell/MenuDialog.h"
#include "framework/shell/OptionsDialog.h"
#include "framework/shell/PlayAsDialog.h"
#include "framework/shell/RulesDialog.h"
#include "framework/stage/Cast.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/shell/MenuScriptTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFrameTiles = "images/dialog/tiles.png";
constexpr const char* kOkButton = "images/dialog/okbutton.png";
constexpr const char* kCheckBox = "images/dialog/checkbox.png";
constexpr const char* kRadio = "images/dialog/radio.png";
constexpr const char* kLetterless = "fonts/letterless.ttf";
// The fonts the game ships, which its descriptions name, and one that draws every letter.
constexpr const char* kShippedFonts[] = {"fonts/bankgbtm.ttf", "fonts/title.ttf",
                                         "fonts/MahJongNum.ttf"};
constexpr const char* kDrawingFont = "fonts/drawing.ttf";
// The colours of the frame sheet WriteSheet writes: its left half and its right half.
const Color kSheetLeft(200, 0, 0);
const Color kSheetRight(0, 0, 200);
// Under the least alpha a pixel is seen at, yet enough that the picture blended onto black
// shows its colours apart.
constexpr unsigned char kFaintAlpha = DialogParts::kLeastSeenAlpha - 8;
// The plain frame's outer line and border lie within this many pixels of its edge; its fill and
// the theme's tile middles lie past it.
constexpr int kRing = 2;
constexpr int kInside = 14;
// The theme's keys of the colours its texts are drawn in.
const std::pair<const char*, const char*> kTextColourKeys[] = {
    {"dialog", "fontcolor"},
    {"dialog", "shadowcol"},
    {"controllabel", "col"},
    {"controllabel", "shadowcol"},
};

enum class Theme {
    kShipped,
    kSeeThroughTiles,    // every pixel of the frame sheet wholly see-through
    kLargeTiles,         // a valid 2048 x 1024 frame sheet
    kRefusedOk,          // OK picture past the surface budget's bound of one surface
    kOkZero,             // OK picture named "0"
    kOkEmpty,            // OK picture named ""
    kTinyOk,             // looks of 1 x 1
    kInvisibleOk,        // looks of the colour key only
    kHugeOk,             // looks of 512 x 1024
    kControlText300,     // the controls' texts asked at 300 points
    kControlTextPastInt, // and at a size past the range of int
    kPlainMenuWords,     // the in-game menu's pictures of 1 x 1, its plain words at 96 points
    kMissingDialogFont,  // the dialogs' own font file not there
    kMissingLabelFont,   // the controls' font file not there
    kMissingFonts,       // neither there, the controls' texts asked at 300 points
    kUnusableFonts,      // both a file that is there but is no font
    kLetterColours,      // the texts' colours written as letters between commas
    kColourNames,        // and as colour names
    kTinyChecks,         // check box and radio pictures of looks of 1 x 1
    kSeeThroughChecks,   // check box and radio pictures wholly see-through
    kTilesAtTheLimit,    // a 540 x 414 frame sheet: tiles of 180 x 138
    kLongWord,           // the OK picture refused, its word 500 letters long
    kNonAsciiWord,       // the OK picture refused, its word not in ASCII
    kEmptyWord,          // the OK picture refused, its word empty
    kOkAtTheLimit,       // OK looks of 400 x 150
    kThreeFaults,        // see-through tiles, the OK picture refused and the dialog font at 300
    kLetterlessFonts,    // the theme's and the game's fonts files with no letter, the game's
                         // default font another
    kOutOfRangeColours,  // the texts' colours with a number past a byte (300,0,0 and -1,0,0)
    kClearOk,            // the shipped OK picture, every pixel's alpha 1
    kClearChecks,        // the shipped check box and radio pictures, every pixel's alpha 1
    kClearTiles,         // the shipped frame sheet, every pixel's alpha 1
    kFaintOk,            // the shipped OK picture, every pixel a little less opaque than seen
    kFaintChecks,        // the shipped check box and radio pictures, the same
    kFaintTiles,         // the shipped frame sheet, the same
    kUtf8Texts, // the descriptions' titles, labels, check boxes, prompts and choices in UTF-8
    kLongTexts, // and very long: long sentences and words longer than the screen is wide
};

// What a theme of texts writes over a description's text (every time it stands there).
struct PlantedText
{
    const char* file;
    std::string from;
    std::string to;
};

const std::string kLongWord(150, 'W');
// 120 letters of two bytes each.
std::string LongUtf8Word()
{
    std::string word;
    for (int i = 0; i < 60; ++i) {
        word += "\xC3\x89\xD0\x96";
    }
    return word;
}
const std::string kLongSentence =
    "Quitter maintenant co\xC3\xBBte la vie en jeu sur ce plateau, et tout ce qui a "
    "\xC3\xA9t\xC3\xA9 gagn\xC3\xA9 depuis le d\xC3\xA9"
    "but de cette partie sera perdu "
    "\xC3\xA0 jamais sans retour possible ";

std::vector<PlantedText> PlantedTexts(Theme theme)
{
    if (theme == Theme::kUtf8Texts) {
        return {
            {"cfg/doptions.cfg", "str=Options", "str=R\xC3\xA9glages"},
            {"cfg/doptions.cfg", "str=Music", "str=Musique \xE2\x99\xAA"},
            {"cfg/doptions.cfg", "str=Sounds", "str=Sons \xD0\x97\xD0\xB2\xD1\x83\xD0\xBA"},
            {"cfg/doptions.cfg", "str=Full screen",
             "str=Plein \xC3\xA9"
             "cran"},
            {"cfg/dentername.cfg", "str=Who is the new player?",
             "str=Qui est le nouveau joueur\xC2\xA0?"},
            {"cfg/popup.cfg", "text=Quitting now costs",
             "text=Quitter co\xC3\xBBte la vie. Fermer\xC2\xA0? Quitting now costs"},
            {"cfg/radio.cfg", "text1=Undo the last move",
             "text1=Annuler le dernier coup \xE2\x9C\x93"},
            {"cfg/menudialog.cfg", "text=Game Menu",
             "text=Men\xC3\xBA \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"},
        };
    }
    if (theme == Theme::kLongTexts) {
        return {
            {"cfg/doptions.cfg", "str=Options", "str=" + LongUtf8Word()},
            {"cfg/doptions.cfg", "str=Music", "str=Musique" + kLongWord},
            {"cfg/doptions.cfg", "str=Sounds", "str=Sons " + kLongSentence},
            {"cfg/doptions.cfg", "str=Full screen",
             "str=Plein \xC3\xA9"
             "cran " +
                 kLongSentence},
            {"cfg/dentername.cfg", "str=Who is the new player?",
             "str=Qui " + kLongSentence + kLongSentence},
            {"cfg/popup.cfg", "text=Quitting now costs",
             "text=Quitter " + LongUtf8Word() + " " + kLongSentence + kLongSentence + kLongWord +
                 " Quitting now costs"},
            {"cfg/radio.cfg", "text1=Undo the last move", "text1=Annuler " + kLongSentence},
            {"cfg/radio.cfg", "text2=Try this board again", "text2=Rejouer" + kLongWord},
            {"cfg/menudialog.cfg", "text=Game Menu", "text=Menu" + LongUtf8Word() + " Game"},
        };
    }
    return {};
}

enum class Dialog {
    kNotice,
    kOptions,
    kPlayers,
    kRules,
    kNoMoves,
    kGameMenu,
    kQuestPrompt,
    kGameRules, // the quest's rules book, shown in a game
};

const char* Name(Theme t)
{
    switch (t) {
    case Theme::kShipped:
        return "Shipped";
    case Theme::kSeeThroughTiles:
        return "SeeThroughTiles";
    case Theme::kLargeTiles:
        return "LargeTiles";
    case Theme::kRefusedOk:
        return "RefusedOk";
    case Theme::kOkZero:
        return "OkZero";
    case Theme::kOkEmpty:
        return "OkEmpty";
    case Theme::kTinyOk:
        return "TinyOk";
    case Theme::kInvisibleOk:
        return "InvisibleOk";
    case Theme::kHugeOk:
        return "HugeOk";
    case Theme::kControlText300:
        return "ControlText300";
    case Theme::kControlTextPastInt:
        return "ControlTextPastInt";
    case Theme::kPlainMenuWords:
        return "PlainMenuWords";
    case Theme::kMissingDialogFont:
        return "MissingDialogFont";
    case Theme::kMissingLabelFont:
        return "MissingLabelFont";
    case Theme::kMissingFonts:
        return "MissingFonts";
    case Theme::kUnusableFonts:
        return "UnusableFonts";
    case Theme::kLetterColours:
        return "LetterColours";
    case Theme::kColourNames:
        return "ColourNames";
    case Theme::kTinyChecks:
        return "TinyChecks";
    case Theme::kSeeThroughChecks:
        return "SeeThroughChecks";
    case Theme::kTilesAtTheLimit:
        return "TilesAtTheLimit";
    case Theme::kLongWord:
        return "LongWord";
    case Theme::kNonAsciiWord:
        return "NonAsciiWord";
    case Theme::kEmptyWord:
        return "EmptyWord";
    case Theme::kOkAtTheLimit:
        return "OkAtTheLimit";
    case Theme::kThreeFaults:
        return "ThreeFaults";
    case Theme::kLetterlessFonts:
        return "LetterlessFonts";
    case Theme::kOutOfRangeColours:
        return "OutOfRangeColours";
    case Theme::kClearOk:
        return "ClearOk";
    case Theme::kClearChecks:
        return "ClearChecks";
    case Theme::kClearTiles:
        return "ClearTiles";
    case Theme::kFaintOk:
        return "FaintOk";
    case Theme::kFaintChecks:
        return "FaintChecks";
    case Theme::kFaintTiles:
        return "FaintTiles";
    case Theme::kUtf8Texts:
        return "Utf8Texts";
    case Theme::kLongTexts:
        return "LongTexts";
    }
    return "";
}

const char* Name(Dialog d)
{
    switch (d) {
    case Dialog::kNotice:
        return "Notice";
    case Dialog::kOptions:
        return "Options";
    case Dialog::kPlayers:
        return "PlayerDialogs";
    case Dialog::kRules:
        return "Rules";
    case Dialog::kNoMoves:
        return "NoMoves";
    case Dialog::kGameMenu:
        return "GameMenu";
    case Dialog::kQuestPrompt:
        return "QuestPrompt";
    case Dialog::kGameRules:
        return "GameRules";
    }
    return "";
}

class DialogPartsThemes : public shelldialogtest::MenuScriptFixture
{
protected:
    void TearDown() override
    {
        own.reset();
        rulesBook.reset();
        MenuScriptFixture::TearDown();
    }

    void Plant(Theme theme)
    {
        ConfigFile* skin = app->GetThemeConfig();
        switch (theme) {
        case Theme::kShipped:
            return;
        case Theme::kSeeThroughTiles:
            ASSERT_TRUE(testsupport::SaveSeeThroughPng(kFrameTiles, 48, 48));
            return;
        case Theme::kLargeTiles:
            ASSERT_TRUE(shelltest::WriteSheet(kFrameTiles, 2048, 1024));
            return;
        case Theme::kRefusedOk:
            ASSERT_TRUE(shelltest::WriteSheet(kOkButton, 2048, 1025));
            return;
        case Theme::kOkZero:
            skin->Write("okbutton", "img", "0");
            return;
        case Theme::kOkEmpty:
            skin->Write("okbutton", "img", "");
            return;
        case Theme::kTinyOk:
            ASSERT_TRUE(shelltest::WriteButtonStrip(kOkButton, 1, 1, false));
            return;
        case Theme::kInvisibleOk:
            ASSERT_TRUE(shelltest::WriteButtonStrip(kOkButton, 90, 32, false));
            return;
        case Theme::kHugeOk:
            ASSERT_TRUE(shelltest::WriteButtonStrip(kOkButton, 512, 1024));
            return;
        case Theme::kControlText300:
            skin->Write("controllabel", "fontsize", "300");
            return;
        case Theme::kControlTextPastInt:
            skin->Write("controllabel", "fontsize", "99999999999");
            return;
        case Theme::kPlainMenuWords:
            for (const char* name : {"board", "mainmenu", "movie", "options", "quit", "replay",
                                     "resume", "rules", "scene"}) {
                ASSERT_TRUE(shelltest::WriteButtonStrip(
                    std::string("images/dialog/menu_") + name + ".png", 1, 1, false));
            }
            skin->Write("dialog", "fontsize", "96");
            return;
        case Theme::kMissingDialogFont:
            skin->Write("dialog", "font", "fonts/gone.ttf");
            return;
        case Theme::kMissingLabelFont:
            skin->Write("controllabel", "font", "fonts/gone.ttf");
            return;
        case Theme::kMissingFonts:
            skin->Write("dialog", "font", "fonts/gone.ttf");
            skin->Write("controllabel", "font", "fonts/lost.ttf");
            skin->Write("controllabel", "fontsize", "300");
            return;
        case Theme::kUnusableFonts:
            // The notice says dialogs show such a font's texts in another font.
            ASSERT_TRUE(testsupport::WriteFile("fonts/nofont.ttf", "[font]\nthis is no font\n"));
            skin->Write("dialog", "font", "fonts/nofont.ttf");
            skin->Write("controllabel", "font", "fonts/nofont.ttf");
            return;
        case Theme::kLetterColours:
            for (const auto& [section, key] : kTextColourKeys) {
                skin->Write(section, key, "zz,yy,xx");
            }
            return;
        case Theme::kColourNames:
            for (const auto& [section, key] : kTextColourKeys) {
                skin->Write(section, key, "red");
            }
            return;
        case Theme::kTinyChecks:
            ASSERT_TRUE(shelltest::WriteButtonStrip(kCheckBox, 1, 1, true));
            ASSERT_TRUE(shelltest::WriteButtonStrip(kRadio, 1, 1, true));
            return;
        case Theme::kSeeThroughChecks:
            ASSERT_TRUE(testsupport::SaveSeeThroughPng(kCheckBox, 96, 24));
            ASSERT_TRUE(testsupport::SaveSeeThroughPng(kRadio, 80, 20));
            return;
        case Theme::kTilesAtTheLimit:
            ASSERT_TRUE(shelltest::WriteSheet(kFrameTiles, 540, 414));
            return;
        case Theme::kLongWord:
        case Theme::kNonAsciiWord:
        case Theme::kEmptyWord: {
            ASSERT_TRUE(shelltest::WriteButtonStrip(kOkButton, 1, 1, false));
            const std::string words[] = {std::string(500, 'W'),
                                         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\xD1\x8C "
                                         "\xC3\xBC\xC3\xA9\xE2\x9C\x93",
                                         ""};
            skin->Write("okbutton", "word",
                        words[theme == Theme::kLongWord       ? 0
                              : theme == Theme::kNonAsciiWord ? 1
                                                              : 2]);
            return;
        }
        case Theme::kOkAtTheLimit:
            ASSERT_TRUE(shelltest::WriteButtonStrip(kOkButton, 400, 150));
            return;
        case Theme::kThreeFaults:
            ASSERT_TRUE(testsupport::SaveSeeThroughPng(kFrameTiles, 48, 48));
            ASSERT_TRUE(shelltest::WriteSheet(kOkButton, 2048, 1025));
            skin->Write("dialog", "fontsize", "300");
            return;
        case Theme::kLetterlessFonts:
            ASSERT_TRUE(shelltest::WriteLetterlessFont(kLetterless));
            skin->Write("dialog", "font", kLetterless);
            skin->Write("controllabel", "font", kLetterless);
            // Every font the descriptions name themselves too; the game's default is one that
            // draws, for the texts to fall back to.
            for (const char* shipped : kShippedFonts) {
                ASSERT_TRUE(shelltest::WriteLetterlessFont(shipped));
            }
            ASSERT_TRUE(
                testsupport::WriteFile(kDrawingFont, testsupport::ReadFile(mediatest::SansFont())));
            app->SetDefaultFontName(kDrawingFont);
            return;
        case Theme::kOutOfRangeColours:
            for (const auto& [section, key] : kTextColourKeys) {
                const std::string k = key;
                skin->Write(section, key, k == "shadowcol" ? "-1,0,0" : "300,0,0");
            }
            return;
        case Theme::kClearOk:
            ClearPicture(kOkButton);
            return;
        case Theme::kClearChecks:
            ClearPicture(kCheckBox);
            ClearPicture(kRadio);
            return;
        case Theme::kClearTiles:
            ClearPicture(kFrameTiles);
            return;
        case Theme::kFaintOk:
            ClearPicture(kOkButton, kFaintAlpha);
            return;
        case Theme::kFaintChecks:
            ClearPicture(kCheckBox, kFaintAlpha);
            ClearPicture(kRadio, kFaintAlpha);
            return;
        case Theme::kFaintTiles:
            ClearPicture(kFrameTiles, kFaintAlpha);
            return;
        case Theme::kUtf8Texts:
        case Theme::kLongTexts:
            for (const PlantedText& planted : PlantedTexts(theme)) {
                SCOPED_TRACE(planted.file);
                std::string text = testsupport::ReadFile(planted.file);
                ASSERT_NE(text.find(planted.from), std::string::npos) << planted.from;
                for (std::size_t at = text.find(planted.from); at != std::string::npos;
                     at = text.find(planted.from, at + planted.to.size())) {
                    text.replace(at, planted.from.size(), planted.to);
                }
                ASSERT_TRUE(testsupport::WriteFile(planted.file, text));
            }
            return;
        }
    }

    // The picture as shipped, every pixel's alpha alpha: its colours all there, and nothing
    // seen.
    static void ClearPicture(const char* path, unsigned char alpha = 1)
    {
        SDL_Surface* shipped = IMG_Load(path);
        ASSERT_NE(shipped, nullptr) << path;
        const bool saved = testsupport::SavePngAtAlpha(shipped, path, alpha);
        SDL_FreeSurface(shipped);
        ASSERT_TRUE(saved) << path;
    }

    // Whether the theme asks a font size of its own.
    static bool AsksAFontSize(Theme theme)
    {
        return theme == Theme::kControlText300 || theme == Theme::kControlTextPastInt ||
               theme == Theme::kPlainMenuWords || theme == Theme::kThreeFaults ||
               theme == Theme::kMissingFonts;
    }

    // The texts the dialog must show, each the start of a label or of the first line of a
    // message (a message at a large size may break after its first word). A theme of texts
    // shows the starts of its own.
    static std::vector<std::string> MustShow(Dialog which, Theme theme)
    {
        if (theme == Theme::kUtf8Texts) {
            switch (which) {
            case Dialog::kOptions:
                return {"R\xC3\xA9glages", "Musique \xE2\x99\xAA", "Sons \xD0\x97",
                        "Plein \xC3\xA9"
                        "cran"};
            case Dialog::kPlayers:
                return {"Qui est le nouveau joueur"};
            case Dialog::kNoMoves:
                return {"No", "Annuler le dernier coup \xE2\x9C\x93", "Try this board again"};
            case Dialog::kGameMenu:
                return {"Men\xC3\xBA"};
            case Dialog::kQuestPrompt:
                return {"Quitter co\xC3\xBBte"};
            default:
                break;
            }
        }
        if (theme == Theme::kLongTexts) {
            switch (which) {
            case Dialog::kOptions:
                return {"\xC3\x89\xD0\x96", "Musique", "Sons Quitter",
                        "Plein \xC3\xA9"
                        "cran Quitter"};
            case Dialog::kPlayers:
                return {"Qui Quitter"};
            case Dialog::kNoMoves:
                return {"No", "Annuler Quitter", "RejouerWWW", "Start this board afresh"};
            case Dialog::kGameMenu:
                return {"Menu\xC3\x89"};
            case Dialog::kQuestPrompt:
                return {"Quitter"};
            default:
                break;
            }
        }
        switch (which) {
        case Dialog::kNotice:
            return {"audio/a.wav"};
        case Dialog::kOptions:
            return {"Options", "Music", "Sounds", "Full screen"};
        case Dialog::kPlayers:
            return {"Who is the new player?"};
        case Dialog::kRules:
            return {"Clear the Board"};
        case Dialog::kGameRules:
            return {"The journey"};
        case Dialog::kNoMoves:
            return {"No", "Undo the last move", "Try this board again", "Start this board afresh"};
        case Dialog::kGameMenu:
            return {"Game"};
        case Dialog::kQuestPrompt:
            return {"Quitting"};
        }
        return {};
    }

    // Each text the dialog must show is an item of it, drawn inside the dialog: some pixel of
    // the area it painted differs from the frame beneath it, and, when colour is given, some
    // pixel has that colour.
    void ExpectTextsShown(CastMemberDialog* dialog, Dialog which, Theme theme,
                          const Color* colour = nullptr)
    {
        ASSERT_EQ(cast->GetDialog(), dialog);
        Canvas* frame =
            dialog->GetBackImage() != nullptr ? dialog->GetBackImage()->GetCanvas() : nullptr;
        ASSERT_NE(frame, nullptr);
        const Rectangle whole(static_cast<short>(dialog->GetX()),
                              static_cast<short>(dialog->GetY()),
                              static_cast<short>(dialog->GetBackImage()->GetW()),
                              static_cast<short>(dialog->GetBackImage()->GetH()));
        for (const std::string& text : MustShow(which, theme)) {
            SCOPED_TRACE("\"" + text + "\"");
            const auto& items = dialog->GetItems();
            const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
                return item->GetText().rfind(text, 0) == 0;
            });
            ASSERT_NE(found, items.end()) << "no item shows it";
            const Rectangle painted = PaintedArea(dialog, found->get());
            ASSERT_GT(painted.GetW(), 0);
            ASSERT_GT(painted.GetH(), 0);
            EXPECT_GE(painted.GetX(), whole.GetX());
            EXPECT_GE(painted.GetY(), whole.GetY());
            EXPECT_LE(painted.GetX() + painted.GetW(), whole.GetX() + whole.GetW());
            EXPECT_LE(painted.GetY() + painted.GetH(), whole.GetY() + whole.GetH());
            int drawn = 0;
            frame->Lock();
            for (int py = painted.GetY(); py < painted.GetY() + painted.GetH(); ++py) {
                for (int px = painted.GetX(); px < painted.GetX() + painted.GetW(); ++px) {
                    if (px >= whole.GetX() && py >= whole.GetY() &&
                        px < whole.GetX() + whole.GetW() && py < whole.GetY() + whole.GetH() &&
                        px < AnimationManager::kScreenWidth &&
                        py < AnimationManager::kScreenHeight &&
                        !testsupport::SameRgb(
                            ScreenPixel(px, py),
                            frame->GetPixel(px - whole.GetX(), py - whole.GetY()))) {
                        ++drawn;
                    }
                }
            }
            frame->Unlock();
            // A letter or two of the smallest size the dialogs show.
            EXPECT_GE(drawn, 20) << "the text is not drawn";
            // In a font that draws its letters: one that lacks them, which would draw a row of
            // boxes as many pixels, gave way to another.
            EXPECT_TRUE(DrawsEveryLetter((*found)->ShownFont(), (*found)->GetShownText()))
                << "drawn as boxes";
            if (colour != nullptr) {
                EXPECT_TRUE(AreaHasColour(painted, *colour))
                    << "not drawn in " << int(colour->GetR()) << "," << int(colour->GetG()) << ","
                    << int(colour->GetB());
            }
        }
    }

    // Whether font has a glyph of its own for every letter of text that is not a blank (the
    // letters past ASCII are left to the tests of UTF-8).
    static bool DrawsEveryLetter(Font* font, const std::string& text)
    {
        if (font == nullptr || font->GetRawFont() == nullptr) {
            return false;
        }
        return std::all_of(text.begin(), text.end(), [&](char c) {
            const auto letter = static_cast<unsigned char>(c);
            return letter <= ' ' || letter >= 0x80 ||
                   TTF_GlyphIsProvided(font->GetRawFont(), letter) != 0;
        });
    }

    // A dialog the test shows itself, as the game shows it.
    CastMemberDialog* ShowOwn(CastMemberDialogResizable* dialog, const std::string& section,
                              ConfigFile* description)
    {
        own.reset(dialog);
        dialog->Init(description, section);
        dialog->Show(0, 0, -1, -1, false, 0);
        return dialog;
    }

    // The dialog opened, shown and faded in; null when it was not opened.
    CastMemberDialog* Open(Dialog which)
    {
        CastMemberDialog* dialog = nullptr;
        switch (which) {
        case Dialog::kNotice: {
            ConfigFile* popups = DescriptionFile("cfg/popup.cfg");
            FileNotice notice(popups, "savefailed", [&] {
                return new CastMemberDialogResizable(popups, cast, 9, nullptr, &listener);
            });
            own.reset(notice.Build({"audio/a.wav could not be read; nothing was changed."}));
            if (own != nullptr) {
                own->Show(0, 0, -1, -1, false, 0);
            }
            dialog = own.get();
            break;
        }
        case Dialog::kOptions:
            script->ButtonClicked(AppScript::kOptionsButton, 1);
            dialog = script->GetOptionsDialog();
            break;
        case Dialog::kPlayers:
            // With no player yet, the name entry opens over the play-as dialog by itself; once
            // one is named, the play-as dialog is the one on top.
            script->ButtonClicked(AppScript::kPlayerButton, 1);
            RunTo(clock.Now() + 400);
            dialog = cast->GetDialog();
            break;
        case Dialog::kRules:
            script->ButtonClicked(AppScript::kRulesButton, 1);
            dialog = script->GetRulesDialog();
            break;
        case Dialog::kNoMoves: {
            ConfigFile* radio = DescriptionFile("cfg/radio.cfg");
            dialog = ShowOwn(new MenuDialog(radio, cast, 120, &listener), "zvnomoves", radio);
            break;
        }
        case Dialog::kGameMenu: {
            ConfigFile* menus = DescriptionFile("cfg/menudialog.cfg");
            dialog = ShowOwn(new MenuDialog(menus, cast, 110, &listener), "zorvymenudialog", menus);
            // As the game binds them: Resume is the menu's default and its way back.
            constexpr int kResume = 7;
            dialog->SetEnterKeyItem(dialog->GetItemByID(kResume));
            dialog->SetEscKeyItem(dialog->GetItemByID(kResume));
            break;
        }
        case Dialog::kGameRules: {
            rulesBook = std::make_unique<ConfigFileRulesDialog>("cfg/druleszorvy.cfg",
                                                                app->GetThemeConfig(), false);
            dialog = ShowOwn(new RulesDialog(rulesBook.get(), cast, 140, nullptr, &listener),
                             "dialog", rulesBook.get());
            break;
        }
        case Dialog::kQuestPrompt: {
            ConfigFile* popups = DescriptionFile("cfg/popup.cfg");
            dialog = ShowOwn(new CastMemberDialogResizable(popups, cast, 130, nullptr, &listener),
                             "quitwarning", popups);
            break;
        }
        }
        RunTo(clock.Now() + 400);
        return dialog;
    }

    Color ScreenPixel(int x, int y)
    {
        SDL_Surface* s = SDL_GetVideoSurface();
        SDL_LockSurface(s);
        Uint32 raw = 0;
        std::memcpy(&raw,
                    static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(raw, s->format, &r, &g, &b);
        return Color(r, g, b);
    }

    static bool Inside(const Rectangle& r)
    {
        return r.GetX() >= 0 && r.GetY() >= 0 &&
               r.GetX() + r.GetW() <= AnimationManager::kScreenWidth &&
               r.GetY() + r.GetH() <= AnimationManager::kScreenHeight;
    }

    // The dialog on the screen: inside it, framed (its edge stands apart from its inside), and
    // each visible button whole inside the screen, at least the least side, showing more than
    // the frame beneath it.
    void ExpectFramedWithButtonsSeen(CastMemberDialog* dialog)
    {
        ASSERT_EQ(cast->GetDialog(), dialog);
        ASSERT_NE(dialog->GetBackImage(), nullptr);
        // The frame's whole size: the sprite never grows past the screen, so its own width
        // hides a dialog wider than the screen.
        const int x = dialog->GetX();
        const int y = dialog->GetY();
        const int w = dialog->GetBackImage()->GetW();
        const int h = dialog->GetBackImage()->GetH();
        ASSERT_TRUE(Inside(Rectangle(static_cast<short>(x), static_cast<short>(y),
                                     static_cast<short>(w), static_cast<short>(h))))
            << x << "," << y << " " << w << " x " << h;
        EXPECT_FALSE(testsupport::SameRgb(ScreenPixel(x + kRing, y + h / 2),
                                          ScreenPixel(x + kInside, y + h / 2)))
            << "left edge";
        EXPECT_FALSE(testsupport::SameRgb(ScreenPixel(x + w / 2, y + kRing),
                                          ScreenPixel(x + w / 2, y + kInside)))
            << "top edge";
        Canvas* frame =
            dialog->GetBackImage() != nullptr ? dialog->GetBackImage()->GetCanvas() : nullptr;
        ASSERT_NE(frame, nullptr);
        const Rectangle whole(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                              static_cast<short>(h));
        std::vector<Rectangle> placed;
        int seen = 0;
        for (DialogItem* button : dialog->GetButtons()) {
            // The play-as list's arrows show only while the list can scroll.
            const bool arrow = dynamic_cast<PlayAsDialog*>(dialog) != nullptr &&
                               (button->GetID() == PlayAsDialog::kUpArrowId ||
                                button->GetID() == PlayAsDialog::kDownArrowId);
            if (!button->GetVisible() || arrow) {
                continue;
            }
            const Rectangle area = ItemArea(dialog, button);
            SCOPED_TRACE("button " + std::to_string(button->GetID()));
            EXPECT_TRUE(Inside(area));
            EXPECT_GE(area.GetW(), DialogParts::kLeastButtonSide);
            EXPECT_GE(area.GetH(), DialogParts::kLeastButtonSide);
            bool shows = false;
            frame->Lock();
            for (int py = area.GetY(); py < area.GetY() + area.GetH() && !shows; ++py) {
                for (int px = area.GetX(); px < area.GetX() + area.GetW() && !shows; ++px) {
                    if (px < 0 || py < 0 || px >= AnimationManager::kScreenWidth ||
                        py >= AnimationManager::kScreenHeight) {
                        continue;
                    }
                    shows =
                        !testsupport::SameRgb(ScreenPixel(px, py), frame->GetPixel(px - x, py - y));
                }
            }
            frame->Unlock();
            EXPECT_TRUE(shows) << "the button shows only the frame";
            EXPECT_TRUE(Within(area, whole)) << "passes its dialog";
            EXPECT_GE(ColoursInside(area), 2) << "a blank box: no word, no mark";
            for (const Rectangle& other : placed) {
                EXPECT_FALSE(Overlap(area, other))
                    << "over the button at " << other.GetX() << "," << other.GetY();
            }
            placed.push_back(area);
            ++seen;
        }
        EXPECT_GE(seen, 1) << "no button";
    }

    static bool Within(const Rectangle& r, const Rectangle& area)
    {
        return r.GetX() >= area.GetX() && r.GetY() >= area.GetY() &&
               r.GetX() + r.GetW() <= area.GetX() + area.GetW() &&
               r.GetY() + r.GetH() <= area.GetY() + area.GetH();
    }

    static bool Overlap(const Rectangle& a, const Rectangle& b)
    {
        return std::min(a.GetX() + a.GetW(), b.GetX() + b.GetW()) > std::max(a.GetX(), b.GetX()) &&
               std::min(a.GetY() + a.GetH(), b.GetY() + b.GetH()) > std::max(a.GetY(), b.GetY());
    }

    // The colours the screen shows inside the area that the eye tells apart (a shade or two off
    // is one colour), its outer ring of kRing + 2 left out.
    int ColoursInside(const Rectangle& area)
    {
        std::vector<Color> colours;
        const int ring = kRing + 2;
        for (int py = area.GetY() + ring; py < area.GetY() + area.GetH() - ring; ++py) {
            for (int px = area.GetX() + ring; px < area.GetX() + area.GetW() - ring; ++px) {
                const Color c = ScreenPixel(px, py);
                if (std::all_of(colours.begin(), colours.end(),
                                [&](const Color& o) { return DialogParts::SeenApart(o, c); })) {
                    colours.push_back(c);
                }
                if (colours.size() > 1) {
                    return 2;
                }
            }
        }
        return static_cast<int>(colours.size());
    }

    // The screen pixels of an area, row by row.
    std::vector<Color> Pixels(const Rectangle& area)
    {
        std::vector<Color> pixels;
        for (int py = area.GetY(); py < area.GetY() + area.GetH(); ++py) {
            for (int px = area.GetX(); px < area.GetX() + area.GetW(); ++px) {
                pixels.push_back(ScreenPixel(px, py));
            }
        }
        return pixels;
    }

    // Whether two areas look the same to the eye: no pixel seen apart from its twin.
    static bool SamePixels(const std::vector<Color>& a, const std::vector<Color>& b)
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const Color& p, const Color& q) {
                   return !DialogParts::SeenApart(p, q);
               });
    }

    // Every check box and radio button shows its box over the frame, and a click on the first
    // one that is not ticked changes what its box shows: the player sees which is ticked.
    void ExpectChecksSeenAndTicked(CastMemberDialog* dialog)
    {
        DialogItem* unticked = nullptr;
        for (const auto& entry : dialog->GetItems()) {
            DialogItem* item = entry.get();
            if ((item->GetType() != DialogItem::kCheckBox &&
                 item->GetType() != DialogItem::kRadio) ||
                !item->GetVisible()) {
                continue;
            }
            const Rectangle box = ItemArea(dialog, item);
            SCOPED_TRACE("check " + item->GetText());
            EXPECT_GE(box.GetW(), DialogParts::kLeastCheckSide);
            EXPECT_GE(box.GetH(), DialogParts::kLeastCheckSide);
            EXPECT_EQ(ColoursInside(box), 2) << "its box shows nothing";
            if (unticked == nullptr && !item->GetChecked()) {
                unticked = item;
            }
        }
        if (unticked == nullptr) {
            return;
        }
        const Rectangle box = ItemArea(dialog, unticked);
        const std::vector<Color> before = Pixels(box);
        Click(box.GetX() + box.GetW() / 2, box.GetY() + box.GetH() / 2);
        RunTo(clock.Now() + 100);
        EXPECT_TRUE(unticked->GetChecked()) << "the click was not taken";
        EXPECT_FALSE(SamePixels(before, Pixels(box))) << "ticked looks as unticked";
    }

    // No text or picture of the dialog lies on the sheet's tiles.
    void ExpectNothingOnTheSheet(CastMemberDialog* dialog)
    {
        for (const auto& entry : dialog->GetItems()) {
            DialogItem* item = entry.get();
            if (!item->GetVisible() || item->GetFrameWidth() <= 0 || item->GetFrameHeight() <= 0) {
                continue;
            }
            const Rectangle area = PaintedArea(dialog, item);
            for (const Color& p : Pixels(area)) {
                if (testsupport::SameRgb(p, kSheetLeft) || testsupport::SameRgb(p, kSheetRight)) {
                    ADD_FAILURE() << "item " << item->GetID() << " \"" << item->GetText()
                                  << "\" at " << area.GetX() << "," << area.GetY()
                                  << " lies on the frame's border";
                    break;
                }
            }
        }
    }

    std::unique_ptr<CastMemberDialogResizable> own;
    std::unique_ptr<ConfigFileRulesDialog> rulesBook;
};

class DialogPartsThemesTest : public DialogPartsThemes,
                              public ::testing::WithParamInterface<std::tuple<Theme, Dialog>>
{
};

class ButtonRowThemesTest : public DialogPartsThemes, public ::testing::WithParamInterface<Theme>
{
};

// A theme, a dialog that uses its faulty part, and what the notice must say of it.
struct NamedPart
{
    Theme theme;
    Dialog dialog;
    const char* named[2];
};

class NamedPartTest : public DialogPartsThemes, public ::testing::WithParamInterface<NamedPart>
{
};

TEST_P(DialogPartsThemesTest, IsFramedItsButtonsSeenAndReturnAndEscapeCloseIt)
{
    const auto [theme, which] = GetParam();
    Plant(theme);
    StartMenu();
    // Return first: the players' round names a player in the name entry, then meets the play-as
    // dialog.
    for (const SDLKey key : {SDLK_RETURN, SDLK_ESCAPE}) {
        SCOPED_TRACE(key == SDLK_RETURN ? "Return" : "Escape");
        CastMemberDialog* dialog = Open(which);
        ASSERT_NE(dialog, nullptr);
        ExpectFramedWithButtonsSeen(dialog);
        if (theme == Theme::kTilesAtTheLimit) {
            ExpectNothingOnTheSheet(dialog);
        }
        if (key == SDLK_RETURN) {
            ExpectChecksSeenAndTicked(dialog);
        }
        if (dynamic_cast<EnterNameDialog*>(dialog) != nullptr && key == SDLK_RETURN) {
            // The name entry takes Return once a name is typed.
            Type("Ann");
        }
        EXPECT_TRUE(Key(key, key == SDLK_RETURN ? 13 : 27));
        RunTo(clock.Now() + 1000);
        EXPECT_NE(cast->GetDialog(), dialog) << "still open";
        own.reset();
    }
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    if (theme == Theme::kLetterlessFonts) {
        // Each dialog's texts gave way to another font (ShowsEveryTextItMust): the font that
        // lacked their letters is named.
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
            return n.find(".ttf lacks letters the game's texts use") != std::string::npos;
        })) << ::testing::PrintToString(notes);
    }
    if (theme == Theme::kShipped) {
        // The shipped parts, tiles included, all serve.
        EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
    }
    if (!AsksAFontSize(theme)) {
        // A picture too large for its dialog is not blamed on the shipped font sizes.
        for (const std::string& note : notes) {
            EXPECT_EQ(note.find("fontsize"), std::string::npos) << note;
        }
    }
    for (const std::string& note : notes) {
        // The notice quotes no word it would draw wrongly or at length.
        EXPECT_TRUE(std::all_of(note.begin(), note.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << note;
        EXPECT_EQ(note.find(std::string(40, 'W')), std::string::npos) << note;
    }
}

// The buttons of a row answer where they are seen: a click at each one's centre gives that
// button, Cancel's as much as OK's, whatever the theme did to OK.
TEST_P(ButtonRowThemesTest, AClickAtCancelsCentreAnswersCancel)
{
    Plant(GetParam());
    StartMenu();
    // The name entry first, with no player: OK would add the name typed.
    CastMemberDialog* entry = Open(Dialog::kPlayers);
    ASSERT_NE(dynamic_cast<EnterNameDialog*>(entry), nullptr);
    Type("Ann");
    const auto clickCancel = [&](CastMemberDialog* dialog) {
        DialogItem* cancel = dialog->GetItemByID(CastMemberDialog::kCancelId);
        ASSERT_NE(cancel, nullptr);
        const Rectangle area = ItemArea(dialog, cancel);
        Click(area.GetX() + area.GetW() / 2, area.GetY() + area.GetH() / 2);
        RunTo(clock.Now() + 1000);
    };
    clickCancel(entry);
    ASSERT_NE(cast->GetDialog(), entry) << "still open";
    for (const auto& [key, value] : PlayersOnDisk()) {
        EXPECT_EQ(value.find("Ann"), std::string::npos) << key << "=" << value;
    }
    // The play-as dialog beneath, its first line (a new player) chosen: OK would open the name
    // entry again, Cancel closes it.
    auto* playAs = dynamic_cast<PlayAsDialog*>(cast->GetDialog());
    ASSERT_NE(playAs, nullptr);
    ASSERT_NE(playAs->GetListboxItem(), nullptr);
    ASSERT_EQ(playAs->GetListboxItem()->GetListBoxIndex(), 0);
    clickCancel(playAs);
    EXPECT_EQ(cast->GetDialog(), nullptr) << "OK took the click: the name entry is open again";
}

// Every text a dialog must show is drawn, in the theme's font or, when that cannot be used, in
// another: the prompts their question, the no-moves dialog its choices, the in-game menu its
// title.
TEST_P(DialogPartsThemesTest, ShowsEveryTextItMust)
{
    const auto [theme, which] = GetParam();
    Plant(theme);
    StartMenu();
    CastMemberDialog* dialog = Open(which);
    ASSERT_NE(dialog, nullptr);
    // Texts whose colours the theme alone gives show its own colour in place of one it got
    // wrong; the other dialogs' descriptions give their texts colours of their own.
    const bool wrongColours = theme == Theme::kLetterColours || theme == Theme::kColourNames ||
                              theme == Theme::kOutOfRangeColours;
    const bool themeColours =
        which == Dialog::kNoMoves || which == Dialog::kGameMenu || which == Dialog::kQuestPrompt;
    ExpectTextsShown(dialog, which, theme,
                     wrongColours && themeColours ? &DialogParts::kThemeText : nullptr);
}

// A part the player could not see or read is named to the player, with the file that holds it
// or the value written, once the dialog that uses it has been opened.
TEST_P(NamedPartTest, APartThatCannotBeSeenOrReadIsNamed)
{
    const NamedPart& c = GetParam();
    Plant(c.theme);
    StartMenu();
    ASSERT_NE(Open(c.dialog), nullptr);
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    for (const char* part : c.named) {
        if (part == nullptr) {
            continue;
        }
        EXPECT_TRUE(
            std::any_of(notes.begin(), notes.end(),
                        [&](const std::string& n) { return n.find(part) != std::string::npos; }))
            << part << " not in " << ::testing::PrintToString(notes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, NamedPartTest,
    ::testing::Values(
        NamedPart{Theme::kLetterlessFonts, Dialog::kQuestPrompt, {"letterless.ttf lacks letters"}},
        NamedPart{Theme::kLetterlessFonts, Dialog::kNoMoves, {"letterless.ttf lacks letters"}},
        NamedPart{Theme::kOutOfRangeColours,
                  Dialog::kQuestPrompt,
                  {"[dialog] fontcolor: the colour 300,0,0 has a number outside 0 to 255",
                   "[dialog] shadowcol: the colour -1,0,0 has a number outside 0 to 255"}},
        NamedPart{Theme::kClearOk, Dialog::kNotice, {"okbutton.png has no visible pixel"}},
        NamedPart{Theme::kClearChecks, Dialog::kOptions, {"checkbox.png has no visible pixel"}},
        NamedPart{Theme::kClearChecks, Dialog::kNoMoves, {"radio.png has no visible pixel"}},
        NamedPart{Theme::kClearTiles, Dialog::kQuestPrompt, {"tiles.png has no visible pixel"}},
        NamedPart{Theme::kFaintOk, Dialog::kNotice, {"okbutton.png has no visible pixel"}},
        NamedPart{Theme::kFaintOk, Dialog::kPlayers, {"okbutton.png has no visible pixel"}},
        NamedPart{Theme::kFaintChecks, Dialog::kOptions, {"checkbox.png has no visible pixel"}},
        NamedPart{Theme::kFaintChecks, Dialog::kNoMoves, {"radio.png has no visible pixel"}},
        NamedPart{Theme::kFaintTiles, Dialog::kQuestPrompt, {"tiles.png has no visible pixel"}}),
    [](const ::testing::TestParamInfo<NamedPart>& info) {
        return std::string(Name(info.param.theme)) + "In" + Name(info.param.dialog);
    });

INSTANTIATE_TEST_SUITE_P(
    Planted, DialogPartsThemesTest,
    ::testing::Combine(
        ::testing::Values(Theme::kShipped, Theme::kSeeThroughTiles, Theme::kLargeTiles,
                          Theme::kRefusedOk, Theme::kOkZero, Theme::kOkEmpty, Theme::kTinyOk,
                          Theme::kInvisibleOk, Theme::kHugeOk, Theme::kControlText300,
                          Theme::kControlTextPastInt, Theme::kPlainMenuWords,
                          Theme::kMissingDialogFont, Theme::kMissingLabelFont, Theme::kMissingFonts,
                          Theme::kUnusableFonts, Theme::kLetterColours, Theme::kColourNames,
                          Theme::kTinyChecks, Theme::kSeeThroughChecks, Theme::kTilesAtTheLimit,
                          Theme::kLongWord, Theme::kNonAsciiWord, Theme::kEmptyWord,
                          Theme::kOkAtTheLimit, Theme::kThreeFaults, Theme::kLetterlessFonts,
                          Theme::kOutOfRangeColours, Theme::kClearOk, Theme::kClearChecks,
                          Theme::kClearTiles, Theme::kFaintOk, Theme::kFaintChecks,
                          Theme::kFaintTiles, Theme::kUtf8Texts, Theme::kLongTexts),
        ::testing::Values(Dialog::kNotice, Dialog::kOptions, Dialog::kPlayers, Dialog::kRules,
                          Dialog::kNoMoves, Dialog::kGameMenu, Dialog::kQuestPrompt,
                          Dialog::kGameRules)),
    [](const ::testing::TestParamInfo<std::tuple<Theme, Dialog>>& info) {
        return std::string(Name(std::get<0>(info.param))) + "In" + Name(std::get<1>(info.param));
    });

// The themes that change the OK button of the player dialogs' row of OK and Cancel.
INSTANTIATE_TEST_SUITE_P(Planted, ButtonRowThemesTest,
                         ::testing::Values(Theme::kShipped, Theme::kRefusedOk, Theme::kTinyOk,
                                           Theme::kHugeOk, Theme::kLongWord, Theme::kNonAsciiWord,
                                           Theme::kEmptyWord, Theme::kOkAtTheLimit,
                                           Theme::kThreeFaults, Theme::kClearOk, Theme::kFaintOk),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                             return std::string(Name(info.param));
                         });

} // namespace
