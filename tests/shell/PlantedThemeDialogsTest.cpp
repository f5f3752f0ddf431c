#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Image.h"
#include "framework/shell/ConfigFileDeleteNameDialog.h"
#include "framework/shell/ConfigFileEnterNameDialog.h"
#include "framework/shell/ConfigFileOptionsDialog.h"
#include "framework/shell/ConfigFilePlayAsDialog.h"
#include "framework/shell/ConfigFileRulesDialog.h"
#include "framework/shell/DeleteNameDialog.h"
#include "framework/shell/EnterNameDialog.h"
#include "framework/shell/FileNotice.h"
#include "framework/shell/FileNoticeDescription.h"
#include "framework/shell/MenuDialog.h"
#include "framework/shell/OptionsDialog.h"
#include "framework/shell/PlayAsDialog.h"
#include "framework/shell/RulesDialog.h"
#include "tests/shell/ShellDialogTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Every dialog of the game, built from the shipped descriptions under a theme planted with a
// font size out of reason or text colours over a frame whose tiles cannot be used: shown whole
// inside the screen with its buttons, its texts at a readable size, and every text in a colour
// that reads on the fill it lies on.
namespace {

constexpr int kDialogId = 77;
// The least height of a line of text at the least size a dialog shows.
constexpr int kLeastTextHeight = 9;
// A drawn text's rectangle holds its shadow, this many pixels right of and below it.
constexpr int kShadow = 2;

struct Write
{
    const char* section;
    const char* key;
    const char* value;
};

struct Theme
{
    const char* name;
    std::vector<Write> writes;
    // The frame's tiles cannot be used: the dialogs have the plain fill.
    bool plain;
};

void PrintTo(const Theme& theme, std::ostream* out)
{
    *out << theme.name;
}

const Theme kThemes[] = {
    {"FontSizeBelowZero",
     {{"dialog", "fontsize", "-40"}, {"controllabel", "fontsize", "-40"}},
     false},
    {"FontSizeZero", {{"dialog", "fontsize", "0"}, {"controllabel", "fontsize", "0"}}, false},
    {"FontSize300", {{"dialog", "fontsize", "300"}}, false},
    {"FontSizePastInt", {{"dialog", "fontsize", "99999999999"}}, false},
    // The controls' texts (the no-moves dialog's choices) too large for the screen.
    {"ControlFontSize300", {{"controllabel", "fontsize", "300"}}, false},
    {"ControlFontSizePastInt", {{"controllabel", "fontsize", "99999999999"}}, false},
    {"EveryFontSize300",
     {{"dialog", "fontsize", "300"}, {"controllabel", "fontsize", "300"}},
     false},
    // Dark text of the dialog's own over a light shadow: the labels stay cream or gold.
    {"CreamLabelsBesideDarkText",
     {{"background", "tileimage", "0"},
      {"dialog", "fontcolor", "30,30,30"},
      {"dialog", "shadowcol", "235,235,235"}},
     true},
    {"GoldLabelsBesideDarkText",
     {{"background", "tileimage", "0"},
      {"dialog", "fontcolor", "30,30,30"},
      {"dialog", "shadowcol", "235,235,235"},
      {"controllabel", "col", "212,170,72"}},
     true},
    // A grey that reads only on black.
    {"MidGreyText",
     {{"background", "tileimage", "0"},
      {"dialog", "fontcolor", "120,120,120"},
      {"dialog", "shadowcol", "120,120,120"},
      {"controllabel", "col", "120,120,120"}},
     true},
    // No fill carries both: the one that carries most, the other text in black or white.
    {"MidGreyBesideDarkLabels",
     {{"background", "tileimage", "0"},
      {"dialog", "fontcolor", "120,120,120"},
      {"dialog", "shadowcol", "120,120,120"},
      {"controllabel", "col", "20,20,20"}},
     true},
};

class PlantedThemeDialogsTest : public shelldialogtest::ShellDialogFixture,
                                public ::testing::WithParamInterface<Theme>
{
protected:
    void SetUp() override
    {
        ShellDialogFixture::SetUp();
        ConfigFile* theme = app->GetThemeConfig();
        for (const Write& w : GetParam().writes) {
            theme->Write(w.section, w.key, std::string(w.value));
        }
    }

    void TearDown() override
    {
        dialog.reset();
        kept.clear();
        ShellDialogFixture::TearDown();
    }

    // A description of the game's of that kind, kept while the dialog lives.
    template <class Description> Description* Keep(const std::string& file)
    {
        auto description = std::make_unique<Description>(file, app->GetThemeConfig(), false);
        Description* held = description.get();
        kept.push_back(std::move(description));
        return held;
    }
    ConfigFile* KeepPlain(const std::string& file)
    {
        kept.push_back(
            std::make_unique<ConfigFile>(file, app->GetThemeConfig(), false, false, false));
        return kept.back().get();
    }

    // The dialog, built by make, shown and past its fade-in.
    CastMemberDialogResizable* Shown(const std::function<CastMemberDialogResizable*()>& make)
    {
        dialog.reset(make());
        if (dialog != nullptr) {
            dialog->Show(0, 0, -1, -1, false, 200);
            RunTo(clock.Now() + 400);
        }
        return dialog.get();
    }

    // The colour most pixels of the area show.
    Color Dominant(const Rectangle& area)
    {
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = area.GetY(); y < area.GetY() + area.GetH(); ++y) {
            for (int x = area.GetX(); x < area.GetX() + area.GetW(); ++x) {
                const Color c = manager->GetPixel(x, y);
                ++counts[{c.GetR(), c.GetG(), c.GetB()}];
            }
        }
        std::tuple<int, int, int> most{0, 0, 0};
        int mostCount = -1;
        for (const auto& [colour, count] : counts) {
            if (count > mostCount) {
                most = colour;
                mostCount = count;
            }
        }
        return Color(static_cast<unsigned char>(std::get<0>(most)),
                     static_cast<unsigned char>(std::get<1>(most)),
                     static_cast<unsigned char>(std::get<2>(most)));
    }

    static bool ShowsText(const DialogItem& item)
    {
        switch (item.GetType()) {
        case DialogItem::kText:
        case DialogItem::kCheckBox:
        case DialogItem::kRadio:
        case DialogItem::kClickableText:
        case DialogItem::kTextBox:
            return item.GetText().find_first_not_of(' ') != std::string::npos;
        default:
            return false;
        }
    }

    static bool Within(const Rectangle& r, const Rectangle& area)
    {
        return r.GetX() >= area.GetX() && r.GetY() >= area.GetY() &&
               r.GetX() + r.GetW() <= area.GetX() + area.GetW() &&
               r.GetY() + r.GetH() <= area.GetY() + area.GetH();
    }

    static bool OnScreen(const Rectangle& r)
    {
        return r.GetX() >= 0 && r.GetY() >= 0 && r.GetW() > 0 && r.GetH() > 0 &&
               r.GetX() + r.GetW() <= AnimationManager::kScreenWidth &&
               r.GetY() + r.GetH() <= AnimationManager::kScreenHeight;
    }

    // Whether two texts' rectangles (their shadows left out) lie over each other by more than a
    // quarter of the lower one's height: lines set one below the other may touch.
    static bool OverLap(const Rectangle& a, const Rectangle& b)
    {
        const int across = std::min(a.GetX() + a.GetW(), b.GetX() + b.GetW()) -
                           std::max(a.GetX(), b.GetX()) - kShadow;
        const int down = std::min(a.GetY() + a.GetH(), b.GetY() + b.GetH()) -
                         std::max(a.GetY(), b.GetY()) - kShadow;
        return across > 0 && down > std::min(a.GetH(), b.GetH()) / 4;
    }

    // Whole inside the screen with every button; every text inside the dialog, clear of the
    // others, readable in size and, over the plain fill, in colour.
    void ExpectSeenWhole(CastMemberDialogResizable* shown)
    {
        ASSERT_NE(shown, nullptr);
        // The frame's whole size: the sprite never grows past the screen, so its own width
        // hides a dialog wider than the screen.
        ASSERT_NE(shown->GetBackImage(), nullptr);
        const Rectangle whole(static_cast<short>(shown->GetX()), static_cast<short>(shown->GetY()),
                              static_cast<short>(shown->GetBackImage()->GetW()),
                              static_cast<short>(shown->GetBackImage()->GetH()));
        EXPECT_TRUE(OnScreen(whole)) << "the dialog at " << whole.GetX() << "," << whole.GetY()
                                     << " of " << whole.GetW() << " x " << whole.GetH();
        EXPECT_FALSE(shown->MessageCut()) << shown->GetMessage();
        const Color fill = Dominant(whole);
        int texts = 0;
        std::vector<Rectangle> drawn;
        for (const auto& entry : shown->GetItems()) {
            const DialogItem& item = *entry;
            if (item.GetType() == DialogItem::kButton ||
                item.GetType() == DialogItem::kCustomButton) {
                const Rectangle area = ItemArea(shown, entry.get());
                EXPECT_TRUE(OnScreen(area))
                    << "button " << item.GetID() << " at " << area.GetX() << "," << area.GetY();
            }
            if (!ShowsText(item)) {
                continue;
            }
            ++texts;
            SCOPED_TRACE("text \"" + item.GetText() + "\"");
            const Rectangle painted = PaintedArea(shown, entry.get());
            if (item.GetType() != DialogItem::kTextBox) {
                EXPECT_GE(painted.GetH(), kLeastTextHeight);
            }
            EXPECT_TRUE(Within(painted, whole))
                << "drawn at " << painted.GetX() << "," << painted.GetY() << " of "
                << painted.GetW() << " x " << painted.GetH();
            for (const Rectangle& other : drawn) {
                EXPECT_FALSE(OverLap(painted, other))
                    << "over the text at " << other.GetX() << "," << other.GetY();
            }
            drawn.push_back(painted);
            if (!GetParam().plain) {
                continue;
            }
            const Color drawn = item.ShownTextColour();
            EXPECT_TRUE(AreaHasColour(painted, drawn))
                << "drawn in " << int(drawn.GetR()) << "," << int(drawn.GetG()) << ","
                << int(drawn.GetB());
            EXPECT_GE(PlainFrame::Contrast(drawn, fill), PlainFrame::kLeastContrast)
                << int(drawn.GetR()) << "," << int(drawn.GetG()) << "," << int(drawn.GetB())
                << " on " << int(fill.GetR()) << "," << int(fill.GetG()) << "," << int(fill.GetB());
        }
        EXPECT_GT(texts + static_cast<int>(shown->GetButtons().size()), 0);
    }

    std::vector<std::unique_ptr<ConfigFile>> kept;
    std::unique_ptr<CastMemberDialogResizable> dialog;
};

TEST_P(PlantedThemeDialogsTest, EveryDialogIsSeenWholeAndReads)
{
    const std::vector<std::pair<const char*, std::function<CastMemberDialogResizable*()>>> dialogs =
        {
            {"the notice",
             [&] {
                 const ConfigFile menu("cfg/menu.cfg", app->GetThemeConfig(), false, false, false);
                 auto* description = new FileNoticeDescription(menu, app->GetThemeConfig());
                 kept.emplace_back(description);
                 description->LoadNow();
                 FileNotice notice(description, FileNoticeDescription::kSection, [&] {
                     return new CastMemberDialogResizable(description, cast, kDialogId, nullptr,
                                                          &listener);
                 });
                 return notice.Build({"audio/sound.wav could not be read; nothing was changed.",
                                      "images/picture.png could not be read; nothing was "
                                      "changed."});
             }},
            {"Options",
             [&] {
                 auto* d = Keep<ConfigFileOptionsDialog>("cfg/doptions.cfg");
                 auto* options = new OptionsDialog(app.get(), nullptr, nullptr, d, nullptr, cast,
                                                   kDialogId, nullptr, &listener);
                 options->Init(d, "dialog");
                 return options;
             }},
            {"the play-as dialog",
             [&] {
                 auto* d = Keep<ConfigFilePlayAsDialog>("cfg/dplayas.cfg");
                 auto* playAs = new PlayAsDialog(nullptr, d, nullptr, cast, kDialogId, nullptr,
                                                 nullptr, &listener);
                 playAs->Init(d, "dialog");
                 return playAs;
             }},
            {"the name entry",
             [&] {
                 auto* d = Keep<ConfigFileEnterNameDialog>("cfg/dentername.cfg");
                 auto* entry = new EnterNameDialog(d, cast, kDialogId, "Ann",
                                                   std::vector<std::string>{}, &listener);
                 entry->Init(d, "dialog");
                 return entry;
             }},
            {"the delete question",
             [&] {
                 auto* d = Keep<ConfigFileDeleteNameDialog>("cfg/ddelname.cfg");
                 auto* question =
                     new DeleteNameDialog(d, cast, kDialogId, nullptr, "Ann", &listener);
                 question->Init(d, "dialog");
                 return question;
             }},
            {"the rules book",
             [&] {
                 auto* d = Keep<ConfigFileRulesDialog>("cfg/drules.cfg");
                 auto* rules = new RulesDialog(d, cast, kDialogId, nullptr, &listener);
                 rules->Init(d, "dialog");
                 return rules;
             }},
            {"the no-moves dialog",
             [&] {
                 ConfigFile* d = KeepPlain("cfg/radio.cfg");
                 auto* menu = new MenuDialog(d, cast, kDialogId, &listener);
                 menu->Init(d, "zvnomoves");
                 return menu;
             }},
            {"the in-game menu",
             [&] {
                 ConfigFile* d = KeepPlain("cfg/menudialog.cfg");
                 auto* menu = new MenuDialog(d, cast, kDialogId, &listener);
                 menu->Init(d, "zorvymenudialog");
                 return menu;
             }},
            {"a quest prompt",
             [&] {
                 ConfigFile* d = KeepPlain("cfg/popup.cfg");
                 auto* prompt =
                     new CastMemberDialogResizable(d, cast, kDialogId, nullptr, &listener);
                 prompt->Init(d, "mainmenudeath");
                 return prompt;
             }},
        };
    // The message each shows whole, at whatever size.
    const std::map<std::string, std::string> messages = {
        {"the no-moves dialog", "No more matches on this board."},
        {"a quest prompt", KeepPlain("cfg/popup.cfg")->Value("mainmenudeath", "text", "", true)},
    };
    const auto squeezed = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](char c) { return c == ' ' || c == '\n' || c == '@'; }),
                   text.end());
        return text;
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        ExpectSeenWhole(Shown(make));
        const auto message = messages.find(name);
        if (dialog != nullptr && message != messages.end()) {
            EXPECT_EQ(squeezed(dialog->GetMessage()), squeezed(message->second));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, PlantedThemeDialogsTest, ::testing::ValuesIn(kThemes),
                         [](const ::testing::TestParamInfo<Theme>& info) {
                             return std::string(info.param.name);
                         });

class DialogFontSizeToldTest : public shelldialogtest::ShellDialogFixture
{
};

// A size out of the readable range is logged at every dialog it makes and named to the player
// once, quoted as the theme wrote it, with the size the dialog shows.
TEST_F(DialogFontSizeToldTest, ASizeHeldIsNamedAsWritten)
{
    struct Case
    {
        const char* section;
        const char* written;
        const char* said;
    };
    const Case cases[] = {
        {"dialog", "-40",
         "[dialog] fontsize: the font size -40 is too small to read; dialogs "
         "show it at 10."},
        {"dialog", "99999999999",
         "[dialog] fontsize: the font size 99999999999 is too large for "
         "the dialogs to fit the screen; they show it at "},
        {"controllabel", "0",
         "[controllabel] fontsize: the font size 0 is too small to read; "
         "dialogs show it at 10."},
    };
    ConfigFile* theme = app->GetThemeConfig();
    ConfigFile* popups = DescriptionFile("cfg/popup.cfg");
    ConfigFile* radio = DescriptionFile("cfg/radio.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        theme->Write(c.section, "fontsize", std::string(c.written));
        const int before = testsupport::CountLogLines(c.said);
        // The quest prompt shows the dialog's font; the no-moves dialog's choices the labels'.
        MenuDialog prompt(radio, cast, kDialogId, &listener);
        prompt.Init(radio, "zvnomoves");
        CastMemberDialogResizable quit(popups, cast, kDialogId, nullptr, &listener);
        quit.Init(popups, "quitwarning");
        EXPECT_GT(testsupport::CountLogLines(c.said), before);
        theme->Write(c.section, "fontsize", std::string(c.section) == "dialog" ? "18" : "16");
    }
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    for (const char* first : {"cfg/skin.cfg [dialog] fontsize: the font size -40",
                              "cfg/skin.cfg [controllabel] fontsize: the font size 0"}) {
        EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                                [&](const std::string& n) { return n.rfind(first, 0) == 0; }),
                  1)
            << first << " in " << ::testing::PrintToString(notes);
    }
}

// A size in the range a font is made at, too large for the no-moves dialog's choices to fit the
// screen: the choices are made smaller, and that is named to the player once, quoted as the theme
// wrote it, with its key.
TEST_F(DialogFontSizeToldTest, AControlTextMadeSmallerIsNamedAsWritten)
{
    app->GetThemeConfig()->Write("controllabel", "fontsize", std::string("80"));
    ConfigFile* radio = DescriptionFile("cfg/radio.cfg");
    for (int opened = 0; opened < 2; ++opened) {
        MenuDialog choices(radio, cast, kDialogId, &listener);
        choices.Init(radio, "zvnomoves");
        EXPECT_LE(choices.GetW(), AnimationManager::kScreenWidth);
        EXPECT_LE(choices.GetH(), AnimationManager::kScreenHeight);
    }
    const std::string said = "cfg/skin.cfg [controllabel] fontsize: the font size 80 is too "
                             "large for the dialogs to fit the screen; they show it at ";
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [&](const std::string& n) { return n.rfind(said, 0) == 0; }),
              1)
        << ::testing::PrintToString(notes);
}

// A font file that is not there is named to the player with the file, section and key that name
// it, whatever size the theme asks: a size held to the sizes a font is made at, or made smaller
// for the screen, too. The dialogs show their texts all the same.
TEST_F(DialogFontSizeToldTest, AMissingFontIsNamedWithItsKeyAtAnySize)
{
    struct Case
    {
        const char* section;
        const char* size;
        const char* file; // one a case of its own: a file is named once a run
    };
    const Case cases[] = {
        {"dialog", "300", "fonts/gone300.ttf"},
        {"dialog", "-40", "fonts/goneminus40.ttf"},
        {"dialog", "18", "fonts/gone18.ttf"},
        {"controllabel", "99999999999", "fonts/gonepastint.ttf"},
        {"controllabel", "0", "fonts/gone0.ttf"},
        {"controllabel", "80", "fonts/gone80.ttf"},
    };
    ConfigFile* theme = app->GetThemeConfig();
    ConfigFile* popups = DescriptionFile("cfg/popup.cfg");
    ConfigFile* radio = DescriptionFile("cfg/radio.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.size);
        const std::string font = theme->Value(c.section, "font", "", true);
        const std::string size = theme->Value(c.section, "fontsize", "", true);
        theme->Write(c.section, "font", std::string(c.file));
        theme->Write(c.section, "fontsize", std::string(c.size));
        ConfigFile::TakeFileNotices(true);
        {
            // The quest prompt shows the dialog's font and plain buttons in it; the no-moves
            // dialog's choices the labels'.
            MenuDialog choices(radio, cast, kDialogId, &listener);
            choices.Init(radio, "zvnomoves");
            CastMemberDialogResizable quit(popups, cast, kDialogId, nullptr, &listener);
            quit.Init(popups, "quitwarning");
        }
        const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
        const std::string named = std::string(c.file) + " could not be found (named by " +
                                  "cfg/skin.cfg [" + c.section + "] font).";
        EXPECT_EQ(std::count(notes.begin(), notes.end(), named), 1)
            << ::testing::PrintToString(notes);
        theme->Write(c.section, "font", font);
        theme->Write(c.section, "fontsize", size);
    }
}

} // namespace
