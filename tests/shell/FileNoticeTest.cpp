#include "framework/shell/FileNotice.h"

#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/core/StartFailure.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Font.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/shell/FileNoticeDescription.h"
#include "framework/stage/Cast.h"
#include "tests/shell/ShellDialogTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kNoticeId = 9;
constexpr const char* kFrameTiles = "images/dialog/tiles.png";
constexpr const char* kOkButton = "images/dialog/okbutton.png";
// The side of a tile of the theme's frame, and of the plain frame's.
constexpr int kFrameTile = 16;
constexpr const char* kPlainLine = "drawn with a plain frame";
constexpr const char* kNoFontLine =
    "The game cannot show its texts: no font of the game can make the text of the notice";
constexpr const char* kTold = " could not be read; nothing was changed.";
constexpr const char* kSays = "File notice says: ";

// What is planted at one of the notice's pictures.
enum class Planted {
    kShipped,    // the built picture
    kLarge,      // 2048 x 1024: legal, larger than a notice may be
    kRefused,    // 2048 x 1025: past the surface budget's bound of one surface
    kMissing,    // no file
    kUnreadable, // bytes of no picture
    kTiny,       // 4 x 1: looks of one pixel, too small to click
    kOneColour,  // the shipped size in one colour: keyed on it, nothing shows
    kSmallest,   // looks of the least side that may be clicked, each with a mark
};

void Plant(const std::string& path, Planted what)
{
    switch (what) {
    case Planted::kShipped:
        return;
    case Planted::kLarge:
        ASSERT_TRUE(shelltest::WriteSheet(path, 2048, 1024));
        return;
    case Planted::kRefused:
        ASSERT_TRUE(shelltest::WriteSheet(path, 2048, 1025));
        return;
    case Planted::kMissing:
        std::filesystem::remove(path);
        return;
    case Planted::kUnreadable:
        ASSERT_TRUE(testsupport::WriteFile(path, std::string(4000, '\x5a')));
        return;
    case Planted::kTiny:
        ASSERT_TRUE(shelltest::WriteButtonStrip(path, 1, 1, false));
        return;
    case Planted::kOneColour:
        ASSERT_TRUE(shelltest::WriteButtonStrip(path, 32, 32, false));
        return;
    case Planted::kSmallest:
        ASSERT_TRUE(shelltest::WriteButtonStrip(path, DialogParts::kLeastButtonSide,
                                                DialogParts::kLeastButtonSide));
        return;
    }
}

// A notice's message with its lines wrapped back into one.
// Distinct words, each followed by a space, up to at least length letters.
std::string WordsOfLength(std::size_t length)
{
    std::string words;
    for (int word = 0; words.size() < length; ++word) {
        words += "part" + std::to_string(word) + " ";
    }
    return words;
}

std::string OneLine(std::string message)
{
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

// How many of the planted lines (each ending in kTold) message names.
int NamedLines(const std::string& message)
{
    int named = 0;
    for (auto at = message.find(kTold); at != std::string::npos; at = message.find(kTold, at + 1)) {
        ++named;
    }
    return named;
}

// Which of the game's notices is built: the menu's (from cfg/menu.cfg, its pictures loaded as
// the program starts) or a game's (from the popup description).
enum class Which {
    kMenu,
    kGame,
};

class FileNoticeTest : public shelldialogtest::ShellDialogFixture
{
protected:
    void TearDown() override
    {
        delete notice;
        notice = nullptr;
        menuNotice.reset();
        ShellDialogFixture::TearDown();
    }

    // The description the notice is built from, as the menu or the game has it.
    ConfigFile* NoticeDescription(Which which)
    {
        ConfigFile* theme = app->GetThemeConfig();
        if (which == Which::kMenu) {
            const ConfigFile menu("cfg/menu.cfg", theme, false, false, false);
            menuNotice = std::make_unique<FileNoticeDescription>(menu, theme);
            menuNotice->LoadNow();
            return menuNotice.get();
        }
        return DescriptionFile("cfg/popup.cfg");
    }
    static std::string Section(Which which)
    {
        return which == Which::kMenu ? FileNoticeDescription::kSection : "savefailed";
    }

    // The notice of lines, built, not shown; null when none was built. The caller owns it.
    CastMemberDialogResizable* Built(ConfigFile* description, Which which,
                                     const std::vector<std::string>& lines)
    {
        FileNotice builder(description, Section(which), [&] {
            return new CastMemberDialogResizable(description, cast, kNoticeId, nullptr, &listener);
        });
        return builder.Build(lines);
    }

    // The notice of lines, built and shown over the stage; null when none was built.
    CastMemberDialogResizable* Show(ConfigFile* description, Which which,
                                    const std::vector<std::string>& lines)
    {
        delete notice;
        notice = Built(description, which, lines);
        if (notice != nullptr) {
            notice->Show(0, 0, -1, -1, false, 200);
            RunTo(clock.Now() + 400);
        }
        return notice;
    }

    static int MostWidth(ConfigFile* description, CastMemberDialogResizable* shown)
    {
        std::unique_ptr<Font> font(description->NewFont("dialog", "font", "fontsize", "fontstyle"));
        int widest = shown->GetItemByID(FileNotice::kOkItem)->GetFrameWidth();
        for (const auto& item : shown->GetItems()) {
            if (item->GetType() == DialogItem::kText) {
                widest = std::max(widest, font->TextDim(item->GetText()).GetW());
            }
        }
        const int margin = ConfigFile::AsInt(description->Value("dialog", "margin", 0.0, true));
        return widest + 2 * margin + kFrameTile;
    }

    static std::vector<std::string> Lines(int count)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("audio/sound" + std::to_string(i) + ".wav" + kTold);
        }
        return lines;
    }

    // Whether each line the notice shows, as it was wrapped, went to the log as it was shown:
    // saidBefore is the count of the log's lines of what notices say before it was built.
    static void ExpectLoggedAsShown(CastMemberDialogResizable* shown, int saidBefore)
    {
        const std::string message = shown->GetMessage();
        int lines = 0;
        std::size_t at = 0;
        while (at <= message.size()) {
            const std::size_t end = std::min(message.find_first_of("@\n", at), message.size());
            const std::string line = message.substr(at, end - at);
            EXPECT_GE(testsupport::CountLogLines(kSays + line), 1) << line;
            ++lines;
            at = end + 1;
        }
        EXPECT_EQ(testsupport::CountLogLines(kSays) - saidBefore, lines) << message;
    }

    // Whether the notice on the stage shows the text and OK whole, is logged as shown, and
    // answers each way; with snug, whether it is laid out around them: no wider than its widest
    // line or its OK in the theme's dialog font, with its margins and a tile of the frame.
    void ExpectSeenAndAnswered(ConfigFile* description, Which which, bool snug = false)
    {
        const std::string clicked = "user clicked " + std::to_string(kNoticeId) + " 1";
        const auto answers = {+[](FileNoticeTest& t, CastMemberDialogResizable* d) {
                                  t.ClickItem(d, d->GetItemByID(FileNotice::kOkItem));
                              },
                              +[](FileNoticeTest& t, CastMemberDialogResizable*) {
                                  EXPECT_TRUE(t.Key(SDLK_RETURN, 13)) << "Return";
                              },
                              +[](FileNoticeTest& t, CastMemberDialogResizable*) {
                                  EXPECT_TRUE(t.Key(SDLK_ESCAPE, 27)) << "Escape";
                              }};
        int way = 0;
        for (const auto& answer : answers) {
            SCOPED_TRACE("answer " + std::to_string(way++));
            const int saidBefore = testsupport::CountLogLines(kSays);
            CastMemberDialogResizable* shown = Show(description, which, Lines(2));
            ASSERT_NE(shown, nullptr);
            ExpectLoggedAsShown(shown, saidBefore);
            ASSERT_EQ(cast->GetDialog(), shown);
            EXPECT_TRUE(FileNotice::ShowsWhole(shown));
            EXPECT_TRUE(testsupport::ItemShownInsideScreen(*shown, FileNotice::kOkItem));
            if (snug) {
                EXPECT_LE(shown->GetW(), MostWidth(description, shown));
            }
            std::string message;
            for (const auto& item : shown->GetItems()) {
                if (item->GetType() == DialogItem::kText && !item->GetText().empty()) {
                    EXPECT_TRUE(item->TextRendered()) << item->GetText();
                    message += item->GetText() + " ";
                }
            }
            EXPECT_NE(message.find("sound1.wav"), std::string::npos) << message;
            log.clear();
            answer(*this, shown);
            EXPECT_TRUE(Heard(clicked));
            RunTo(clock.Now() + 1000);
            EXPECT_EQ(cast->GetDialog(), nullptr) << "the notice closed";
        }
    }

    std::unique_ptr<FileNoticeDescription> menuNotice;
    CastMemberDialogResizable* notice = nullptr;
};

// The notice's own pictures, whatever is planted at them: the notice is seen whole inside the
// screen, its text made, its OK in reach of a click, Return and Escape; it keeps its own frame
// only when that shows it whole, and is drawn plain otherwise. An OK picture that cannot serve
// gives way to a plain OK alone.
struct PictureCase
{
    const char* name;
    Planted tiles;
    Planted okButton;
    bool fullBudget; // every surface the budget allows taken before the notice is told
    bool plain;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoticePictureTest : public FileNoticeTest,
                          public ::testing::WithParamInterface<std::tuple<PictureCase, Which>>
{
};

TEST_P(NoticePictureTest, IsSeenWholeAndAnswers)
{
    const auto& [c, which] = GetParam();
    Plant(kFrameTiles, c.tiles);
    Plant(kOkButton, c.okButton);
    const int plainBefore = testsupport::CountLogLines(kPlainLine);
    ConfigFile* description = NoticeDescription(which);
    std::unique_ptr<testsupport::FullSurfaceBudget> full;
    if (c.fullBudget) {
        full = std::make_unique<testsupport::FullSurfaceBudget>();
    }
    ExpectSeenAndAnswered(description, which, true);
    EXPECT_EQ(testsupport::CountLogLines(kPlainLine) > plainBefore, c.plain);
}

const PictureCase kPictureCases[] = {
    {"AsBuilt", Planted::kShipped, Planted::kShipped, false, false},
    {"AsBuiltOverAFullBudget", Planted::kShipped, Planted::kShipped, true, false},
    {"LargeOkButton", Planted::kShipped, Planted::kLarge, false, false},
    {"LargeFrameTiles", Planted::kLarge, Planted::kShipped, false, true},
    {"LargeFrameTilesAndOkButton", Planted::kLarge, Planted::kLarge, false, true},
    {"LargeBothOverAFullBudget", Planted::kLarge, Planted::kLarge, true, true},
    {"RefusedOkButton", Planted::kShipped, Planted::kRefused, false, false},
    {"RefusedFrameTiles", Planted::kRefused, Planted::kShipped, false, true},
    {"MissingFrameTilesAndOkButton", Planted::kMissing, Planted::kMissing, false, true},
    {"UnreadableOkButton", Planted::kShipped, Planted::kUnreadable, false, false},
    {"TinyOkButton", Planted::kShipped, Planted::kTiny, false, false},
    {"OneColourOkButton", Planted::kShipped, Planted::kOneColour, false, false},
    {"SmallestClickableOkButton", Planted::kShipped, Planted::kSmallest, false, false},
};

INSTANTIATE_TEST_SUITE_P(Planted, NoticePictureTest,
                         ::testing::Combine(::testing::ValuesIn(kPictureCases),
                                            ::testing::Values(Which::kMenu, Which::kGame)),
                         [](const ::testing::TestParamInfo<std::tuple<PictureCase, Which>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Which::kMenu ? "InTheMenu"
                                                                             : "InAGame");
                         });

// The notice's font cannot make its texts: the notice uses another of the game's fonts (the
// dialog's font, then the framework's default font, the game's own).
class NoticeFontTest : public FileNoticeTest, public ::testing::WithParamInterface<Which>
{
};

TEST_P(NoticeFontTest, ACutFontGivesWayToAnotherOfTheGame)
{
    const std::string font = testsupport::ReadFile("fonts/bankgbtm.ttf");
    ASSERT_GT(font.size(), 3000u);
    ASSERT_TRUE(testsupport::WriteFile("fonts/bankgbtm.ttf", font.substr(0, 3000)));
    app->SetDefaultFontName("fonts/MahJongNum.ttf");
    const char* const otherFont = "its texts are made in fonts/MahJongNum.ttf";
    const int before = testsupport::CountLogLines(otherFont);
    ConfigFile* description = NoticeDescription(GetParam());
    ExpectSeenAndAnswered(description, GetParam());
    EXPECT_GT(testsupport::CountLogLines(otherFont), before);
}

// A first line too long for the notice at its shipped size: the notice names the line's length as
// the cause of its smaller size, never the font's size, which shows a short line well.
TEST_P(NoticeFontTest, AFirstLineTooLongIsNamedAsTheCauseNotTheFontSize)
{
    std::vector<std::string> lines = Lines(2);
    lines.front() = WordsOfLength(300) + "could not be read; nothing was changed.";
    ConfigFile* description = NoticeDescription(GetParam());
    CastMemberDialogResizable* shown = Show(description, GetParam(), lines);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(FileNotice::ShowsWhole(shown));
    const std::string message = OneLine(shown->GetMessage());
    EXPECT_EQ(message.find("is too large to name the files"), std::string::npos) << message;
    EXPECT_EQ(message.rfind("The first note is too long to show at the notice's size", 0), 0u)
        << message;
}

// A first line that no font shows at any size: the notice only counts the lines, and says first
// why it names none, where a bare count would tell of files it names nowhere.
TEST_P(NoticeFontTest, AFirstLineTooLongAtAnySizeIsSaidBeforeTheCount)
{
    // Longer than the notice's most lines hold at the least size, shorter than a log line.
    std::vector<std::string> lines = Lines(2);
    lines.front() = WordsOfLength(3000) + "could not be read; nothing was changed.";
    ConfigFile* description = NoticeDescription(GetParam());
    CastMemberDialogResizable* shown = Show(description, GetParam(), lines);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(FileNotice::ShowsWhole(shown));
    std::string message = OneLine(shown->GetMessage());
    std::replace(message.begin(), message.end(), '@', ' ');
    EXPECT_EQ(
        message,
        "The first note is too long to show at any size. 2 files not read, in the log debug.txt.");
    for (const std::string& line : lines) {
        EXPECT_GE(testsupport::CountLogLines(line), 1) << line;
    }
}

// A font that opens but holds no letter would show the notice as a row of boxes: it gives way
// as a cut font does, and is named.
TEST_P(NoticeFontTest, ALetterlessFontGivesWayToAnotherOfTheGameAndIsNamed)
{
    ASSERT_TRUE(shelltest::WriteLetterlessFont("fonts/bankgbtm.ttf"));
    app->SetDefaultFontName("fonts/MahJongNum.ttf");
    const char* const otherFont = "its texts are made in fonts/MahJongNum.ttf";
    const int before = testsupport::CountLogLines(otherFont);
    ConfigFile::TakeFileNotices(true);
    ConfigFile* description = NoticeDescription(GetParam());
    ExpectSeenAndAnswered(description, GetParam());
    EXPECT_GT(testsupport::CountLogLines(otherFont), before);
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    EXPECT_NE(std::find_if(notes.begin(), notes.end(),
                           [](const std::string& n) {
                               return n.rfind("fonts/bankgbtm.ttf lacks letters", 0) == 0;
                           }),
              notes.end())
        << ::testing::PrintToString(notes);
}

// With neither its frame nor its font usable, the notice is drawn plain with another font, and
// its plain OK says OK, never a word made of a section's name.
TEST_P(NoticeFontTest, ThePlainOkOfANoticeWhoseFontFailsSaysOk)
{
    const std::string font = testsupport::ReadFile("fonts/bankgbtm.ttf");
    ASSERT_TRUE(testsupport::WriteFile("fonts/bankgbtm.ttf", font.substr(0, 3000)));
    Plant(kFrameTiles, Planted::kLarge);
    app->SetDefaultFontName("fonts/MahJongNum.ttf");
    const int plainBefore = testsupport::CountLogLines(kPlainLine);
    const int okBefore = testsupport::CountLogLines("; a plain OK button is shown");
    ConfigFile* description = NoticeDescription(GetParam());
    ExpectSeenAndAnswered(description, GetParam());
    EXPECT_GT(testsupport::CountLogLines(kPlainLine), plainBefore);
    EXPECT_GT(testsupport::CountLogLines("; a plain OK button is shown"), okBefore);
    EXPECT_EQ(testsupport::CountLogLines("Plainnoticeok"), 0);
}

// When no font of the game can make the notice's text, that is said on the standard error and
// in the log, and no notice is built.
TEST_P(NoticeFontTest, NoUsableFontIsToldAndNoNoticeIsBuilt)
{
    for (const auto& entry : std::filesystem::directory_iterator("fonts")) {
        ASSERT_TRUE(testsupport::WriteFile(entry.path().string(), "not a font"));
    }
    const int before = testsupport::CountLogLines(kNoFontLine);
    ConfigFile* description = NoticeDescription(GetParam());
    // Each case is a program of its own, which tells its first fatal line.
    StartFailure::Forget();
    ::testing::internal::CaptureStderr();
    CastMemberDialogResizable* shown = Show(description, GetParam(), Lines(1));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(cast->GetDialog(), nullptr);
    EXPECT_NE(told.find(kNoFontLine), std::string::npos) << told;
    EXPECT_EQ(testsupport::CountLogLines(kNoFontLine) - before, 1);
}

INSTANTIATE_TEST_SUITE_P(Notices, NoticeFontTest, ::testing::Values(Which::kMenu, Which::kGame),
                         [](const ::testing::TestParamInfo<Which>& info) {
                             return info.param == Which::kMenu ? "InTheMenu" : "InAGame";
                         });

// An OK picture no one can click or see is refused as the notice is built and named to the player
// with why; the plain OK stands in for it.
TEST_F(FileNoticeTest, AnOkThatCannotBeClickedOrSeenIsNamed)
{
    struct Case
    {
        Planted ok;
        const char* why; // null: used as it is
    };
    const Case cases[] = {
        {Planted::kTiny, "is too small to click"},
        {Planted::kOneColour, "has no visible pixel"},
        {Planted::kSmallest, nullptr},
        {Planted::kShipped, nullptr},
    };
    // A file of its own each time: the player hears of a file once a run.
    const std::string shipped = testsupport::ReadFile(kOkButton);
    ASSERT_FALSE(shipped.empty());
    int n = 0;
    for (const Which which : {Which::kMenu, Which::kGame}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why != nullptr ? c.why : "usable") +
                         (which == Which::kMenu ? " in the menu" : " in a game"));
            const std::string ok = "images/dialog/ok" + std::to_string(n++) + ".png";
            ASSERT_TRUE(testsupport::WriteFile(ok, shipped));
            Plant(ok, c.ok);
            app->GetThemeConfig()->Write("okbutton", "img", ok);
            ConfigFile::TakeFileNotices(true);
            ASSERT_NE(Show(NoticeDescription(which), which, Lines(1)), nullptr);
            const std::vector<std::string> told = ConfigFile::TakeFileNotices(true);
            const std::string line = ok + " " + (c.why ? c.why : "");
            const bool named = std::any_of(told.begin(), told.end(), [&](const std::string& t) {
                return t.rfind(line, 0) == 0;
            });
            EXPECT_EQ(named, c.why != nullptr) << ::testing::PrintToString(told);
        }
    }
}

// A notice font so large that the notice would pass the screen is made smaller until it shows
// whole and names the first file; the size, quoted as the theme wrote it, is named to the
// player. What the notice says, as shown, is in the log.
TEST_F(FileNoticeTest, AFontTooLargeForTheScreenGivesWayAndIsNamed)
{
    ConfigFile* theme = app->GetThemeConfig();
    for (const char* written : {"300", "99999999999"}) {
        theme->Write("dialog", "fontsize", std::string(written));
        const std::string told = std::string("[dialog] fontsize: the font size ") + written +
                                 " is too large for the dialogs to fit";
        for (const Which which : {Which::kMenu, Which::kGame}) {
            SCOPED_TRACE(std::string(written) +
                         (which == Which::kMenu ? " in the menu" : " in a game"));
            ConfigFile* description = NoticeDescription(which);
            const int saidBefore = testsupport::CountLogLines(kSays);
            const int toldBefore = testsupport::CountLogLines(told);
            CastMemberDialogResizable* shown = Show(description, which, Lines(3));
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(FileNotice::ShowsWhole(shown));
            const std::string message = shown->GetMessage();
            EXPECT_NE(message.find("sound0.wav"), std::string::npos) << message;
            EXPECT_GT(testsupport::CountLogLines(told), toldBefore);
            ExpectLoggedAsShown(shown, saidBefore);
        }
    }
    // Named once, under the theme's file.
    const std::vector<std::string> notes = ConfigFile::TakeFileNotices(true);
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string& n) {
                                return n.rfind("cfg/skin.cfg [dialog] fontsize: the font size "
                                               "300 is too large",
                                               0) == 0;
                            }),
              1)
        << ::testing::PrintToString(notes);
}

// However many files are told, the notice is fitted in a few builds: the most lines it shows
// whole, then a line counting the rest.
TEST_F(FileNoticeTest, ItsFitIsFoundInAFewBuilds)
{
    ConfigFile* description = NoticeDescription(Which::kMenu);
    for (const int files : {1, 2, 12, 300, 1000}) {
        SCOPED_TRACE(files);
        FileNotice builder(description, FileNoticeDescription::kSection, [&] {
            return new CastMemberDialogResizable(description, cast, kNoticeId, nullptr, &listener);
        });
        delete notice;
        notice = builder.Build(Lines(files));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(FileNotice::ShowsWhole(notice));
        // Every line, else none, then halving, and the best built once more.
        int halvings = 0;
        for (int span = files; span > 1; span = (span + 1) / 2) {
            ++halvings;
        }
        EXPECT_LE(builder.BuildsMade(), 3 + halvings);
        const std::string message = OneLine(notice->GetMessage());
        const int named = NamedLines(message);
        EXPECT_GE(named, 1);
        if (named == files) {
            continue;
        }
        const std::string more = "... and " + std::to_string(files - named) +
                                 " more files not read, in the log debug.txt.";
        ASSERT_GE(message.size(), more.size());
        EXPECT_EQ(message.substr(message.size() - more.size()), more) << message;
        // The most that show: one line more does not.
        const std::vector<std::string> lines = Lines(files);
        std::string longer;
        for (int i = 0; i <= named; ++i) {
            longer += lines[i] + "@";
        }
        longer += "... and " + std::to_string(files - named - 1) +
                  " more files not read, in the log debug.txt.";
        description->Write(FileNoticeDescription::kSection, "text", longer);
        CastMemberDialogResizable tried(description, cast, kNoticeId, nullptr, &listener);
        tried.Init(description, FileNoticeDescription::kSection);
        EXPECT_FALSE(FileNotice::ShowsWhole(&tried)) << named + 1 << " lines of " << files;
    }
}

// The line that counts the lines left out says what they are and where they are: files not read
// or not found are files not read, a failed save among them makes it "read or saved", and a value
// or a file that was read but cannot be used (a colour that does not parse, a file that is no
// font) makes them notes about the game's files, where it counted them as files not read. Either
// sends the player to the log, which holds each line it counts, in full. Each kind's line is the
// one the game tells.
TEST_F(FileNoticeTest, TheLineCountingTheRestSaysWhatTheyAre)
{
    ConfigFile::TakeFileNotices(true);
    const auto told = [](const std::function<void()>& note, bool unreadToo) {
        note();
        const std::vector<std::string> lines = ConfigFile::TakeFileNotices(unreadToo);
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        return lines;
    };
    const std::vector<std::string> missing =
        told([] { ConfigFile::NoteMissing("images/gone.png"); }, true);
    // A player's file whose new copy cannot be made: a folder stands in its place.
    ASSERT_TRUE(testsupport::WriteFile("progress.cfge", ""));
    ASSERT_TRUE(std::filesystem::create_directory("progress.cfge.tmp"));
    const std::vector<std::string> unsaved = told(
        [] {
            ConfigFile progress("progress.cfg", false, false, false);
            progress.MarkAsPlayerData();
            progress.Write("s", "k", 1);
            EXPECT_FALSE(progress.Flush());
        },
        false);
    ASSERT_TRUE(testsupport::WriteFile("cfg/colours.cfg", "[text]\ncol=zz,yy,xx\n"));
    const std::vector<std::string> colour = told(
        [] {
            ConfigFile colours("cfg/colours.cfg", false, false, false);
            colours.ValueAsColor("text", "col", Color(255, 255, 255));
        },
        true);
    ASSERT_TRUE(testsupport::WriteFile("fonts/nofont.ttf", "[font]\nthis is no font\n"));
    const std::vector<std::string> noFont =
        told([] { Font unusable("fonts/nofont.ttf", 16); }, true);
    std::vector<std::string> colourAndSave = colour;
    colourAndSave.insert(colourAndSave.end(), unsaved.begin(), unsaved.end());
    struct Case
    {
        const char* what;
        std::vector<std::string> last;
        const char* said;
    };
    const Case cases[] = {
        {"files not read", {}, "files not read, in the log debug.txt."},
        {"a file not found", missing, "files not read, in the log debug.txt."},
        {"a failed save", unsaved, "files not read or saved, in the log debug.txt."},
        {"a colour that does not parse", colour,
         "notes about the game's files, in the log debug.txt."},
        {"a file that is no font", noFont, "notes about the game's files, in the log debug.txt."},
        {"a colour and a failed save", colourAndSave,
         "notes about the game's files, in the log debug.txt."},
    };
    ConfigFile* description = NoticeDescription(Which::kMenu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = Lines(300);
        lines.insert(lines.end(), c.last.begin(), c.last.end());
        FileNotice builder(description, FileNoticeDescription::kSection, [&] {
            return new CastMemberDialogResizable(description, cast, kNoticeId, nullptr, &listener);
        });
        delete notice;
        const std::size_t logBefore = testsupport::ReadLog().size();
        notice = builder.Build(lines);
        ASSERT_NE(notice, nullptr);
        const std::string message = OneLine(notice->GetMessage());
        const int named = NamedLines(message);
        ASSERT_GE(named, 1);
        ASSERT_LT(named, 300);
        const std::string more =
            "... and " + std::to_string(lines.size() - named) + " more " + c.said;
        ASSERT_GE(message.size(), more.size()) << message;
        EXPECT_EQ(message.substr(message.size() - more.size()), more) << message;
        // Each line it only counts is in the log, in full, where the count line sends the player.
        const std::string log = testsupport::ReadLog().substr(logBefore);
        for (std::size_t i = static_cast<std::size_t>(named); i < lines.size(); ++i) {
            const std::string logged = "File notice, line " + std::to_string(i + 1) + " of " +
                                       std::to_string(lines.size()) + ": " + lines[i];
            const std::size_t at = log.find(logged);
            ASSERT_NE(at, std::string::npos) << logged;
            const std::size_t end = at + logged.size();
            EXPECT_TRUE(end < log.size() && (log[end] == '\r' || log[end] == '\n')) << logged;
        }
    }
}

// The menu's notice loads the pictures of its frame and button, never the menu's backdrop that
// the menu description's "background" section names beside them.
TEST_F(FileNoticeTest, TheMenusNoticeLoadsOnlyWhatItShows)
{
    SurfaceBudget& budget = SurfaceBudget::Process();
    const int64_t before = budget.Held();
    NoticeDescription(Which::kMenu);
    const int64_t held = budget.Held() - before;
    EXPECT_GT(held, 0) << "its frame and button";
    EXPECT_LT(held, SurfaceBudget::BytesFor(800, 600, 32) / 4) << "no backdrop of the screen";
}

} // namespace
