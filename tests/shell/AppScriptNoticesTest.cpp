#include "SDL.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/ConfigFileGame.h"
#include "framework/core/Rectangle.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/shell/AppScript.h"
#include "framework/shell/ConfigFileMenu.h"
#include "framework/shell/ConfigFilePlayers.h"
#include "framework/shell/RulesDialog.h"
#include "framework/shell/SpeedCheckPlatform.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "framework/stage/GameTime.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using testsupport::CountLogLines;

constexpr const char kNewer[] = "A newer version of the game is available.";

// The splash leads on to the menu by itself, as a subclass's would.
class MenuScript : public AppScript
{
public:
    using AppScript::AppScript;
    void CreateSplashObjects() override { ChangeState(kLeaveSplash, 50); }
    // Its game is chosen in the menu, as the game's own script's is.
    bool StartsGameWithoutMenu() const override { return false; }
};

class NoticeTest : public shelltest::ShellTest
{
protected:
    // The menu, with the stored answer of an earlier run; before runs once the data is written.
    MenuScript* ToMenu(const std::string& stored, const std::function<void()>& before = {})
    {
        WriteData("allowloadingthread=0\n");
        // A twin written by an earlier run in this folder would be read in place of the file.
        std::filesystem::remove("cfg/menu.cfge");
        EXPECT_TRUE(shelltest::WriteButtonStrip("update.bmp", 40, 20));
        std::string menu = testsupport::ReadFile("cfg/menu.cfg");
        menu += "[update]\nimg=update.bmp\nfont=fonts/bankgbtm.ttf\nfontsize=16\nheadersize=20\n"
                "textcolor=250,238,210\n[updatedialog]\ncontrols=updatecontrols\n"
                "[updatecontrols]\n1=yesbutton\n2=nobutton\n"
                "[yesbutton]\ntype=button\nid=1\nexitcode=1\n"
                "[nobutton]\ntype=button\nid=2\nexitcode=2\n"
                "[filenotice]\ncontrols=filenoticecontrols\n[filenoticecontrols]\n1=okbutton\n"
                "[okbutton]\ntype=button\nimg=update.bmp\nid=1\nexitcode=1\n"
                "[promolink]\nurl=" +
                stored + "\n";
        EXPECT_TRUE(testsupport::WriteFile("cfg/menu.cfg", menu));
        if (before) {
            before();
        }
        StartFramework();
        auto* menuScript = new MenuScript(app.get(), Manager()->GetGameTime());
        Attach(menuScript);
        EXPECT_TRUE(RunUntil([&] { return menuScript->GetState() == AppScript::kMenuLive; }));
        return menuScript;
    }
    MenuScript* Script() const { return static_cast<MenuScript*>(script.get()); }
    // Pixels of area that are not black on the screen, as a screenshot would show them.
    int LitPixels(const Rectangle& area)
    {
        SDL_Surface* screen = Manager()->GetSurface();
        SDL_LockSurface(screen);
        int lit = 0;
        for (int y = std::max<int>(area.GetY(), 0);
             y < std::min(area.GetY() + area.GetH(), screen->h); ++y) {
            for (int x = std::max<int>(area.GetX(), 0);
                 x < std::min(area.GetX() + area.GetW(), screen->w); ++x) {
                const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
                Uint32 pixel = 0;
                std::memcpy(&pixel, row + x * screen->format->BytesPerPixel,
                            screen->format->BytesPerPixel);
                Uint8 r = 0;
                Uint8 g = 0;
                Uint8 b = 0;
                SDL_GetRGB(pixel, screen->format, &r, &g, &b);
                lit += (r | g | b) != 0 ? 1 : 0;
            }
        }
        SDL_UnlockSurface(screen);
        return lit;
    }
    // Whether the file notice is the dialog up over the menu of s.
    static bool FileNoticeUp(AppScript* s)
    {
        return s->GetUpdateDialog() != nullptr &&
               s->GetUpdateDialog()->GetID() == AppScript::kFileNoticeDialog &&
               s->GetMenuCast()->GetDialog() == s->GetUpdateDialog();
    }

    // The notice's message as its text lines show it.
    std::string Message() const
    {
        std::string text;
        for (const auto& item : Script()->GetUpdateDialog()->GetItems()) {
            if (item->GetType() == DialogItem::kText && !item->GetText().empty()) {
                text += (text.empty() ? "" : " ") + item->GetText();
            }
        }
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos
                   ? ""
                   : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
};

TEST_F(NoticeTest, AnswerAndStoredLinkDecideNoticeAndButton)
{
    struct Case
    {
        const char* answer;
        const char* stored;
        const char* storedAfter;
        bool button; // shown and blinking
        int dialog;  // 0: none
        const char* message;
        const char* pending;
    };
    const Case cases[] = {
        {"ood*https://u.invalid/get*A*", "0", "ood*https://u.invalid/get*A*", true, 0, "", ""},
        {"promo*Spring puzzles are here*https://n.invalid/*", "0",
         "promo*Spring puzzles are here*https://n.invalid/*", false, AppScript::kNewsDialog,
         "Spring puzzles are here", "https://n.invalid/"},
        // The same news a second time: nothing.
        {"promo*Spring puzzles are here*https://n.invalid/*",
         "promo*Spring puzzles are here*https://n.invalid/*",
         "promo*Spring puzzles are here*https://n.invalid/*", false, 0, "", ""},
        // An update found in an earlier run keeps being offered.
        {"", "ood*https://u.invalid/get*A*", "ood*https://u.invalid/get*A*", true, 0, "", ""},
        {"", "0", "0", false, 0, "", ""},
        {"nothing to say", "0", "0", false, 0, "", ""},
        // Missing separators give empty fields, never a throw.
        {"promo*", "0", "promo*", false, AppScript::kNewsDialog, "", ""},
        {"promo*only a message", "0", "promo*only a message", false, AppScript::kNewsDialog,
         "only a message", ""},
        {"ood*", "0", "ood*", true, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " / " + c.stored);
        TearDown();
        MenuScript* s = ToMenu(c.stored);
        // The visit of state 7 with this answer.
        ASSERT_NO_THROW(s->ShowUpdateNotice(c.answer));
        EXPECT_EQ(s->GetMenuConfig()->_promoLink, c.storedAfter);
        EXPECT_EQ(s->GetUpdateButton()->IsVisible(), c.button);
        EXPECT_EQ(s->GetUpdateButton()->GetBlinkState() != 0, c.button);
        if (c.dialog == 0) {
            EXPECT_EQ(s->GetUpdateDialog(), nullptr);
        } else {
            ASSERT_NE(s->GetUpdateDialog(), nullptr);
            EXPECT_EQ(s->GetUpdateDialog()->GetID(), c.dialog);
            EXPECT_EQ(Message(), c.message);
            EXPECT_EQ(s->GetPendingLink(), c.pending);
        }
    }
}

TEST_F(NoticeTest, UpdaterDialogReadsItsFieldsByKind)
{
    struct Case
    {
        const char* text;
        int dialog;
        const char* message;
        const char* pending;
    };
    const Case cases[] = {
        {"ood*https://u.invalid/x*1*", AppScript::kUpdateDialog, kNewer, "https://u.invalid/x"},
        {"ood*https://u.invalid/x*Version 2 is out*", AppScript::kUpdateDialog, "Version 2 is out",
         "https://u.invalid/x"},
        {"ood*", AppScript::kUpdateDialog, kNewer, ""},
        {"promo*News*https://n.invalid/*", AppScript::kNewsDialog, "News", "https://n.invalid/"},
        {"", AppScript::kNewsDialog, "", ""},
    };
    MenuScript* s = ToMenu("0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_THROW(s->ShowUpdaterDialog(c.text));
        ASSERT_NE(s->GetUpdateDialog(), nullptr);
        EXPECT_EQ(s->GetUpdateDialog()->GetID(), c.dialog);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(s->GetPendingLink(), c.pending);
        // Only the newest notice is on the stage.
        EXPECT_TRUE(s->GetMenuCast()->Contains(s->GetUpdateDialog()));
    }
}

TEST_F(NoticeTest, FilesThatCouldNotBeReadOrSavedAreToldOnTheMenuOneNoticeAtATime)
{
    ConfigFile::TakeFileNotices(true);
    // A folder in the player list's place cannot be read, whoever runs the test. (The game
    // ships no plain list: it would be read in its place.)
    MenuScript* s = ToMenu("0", [] {
        ASSERT_EQ(std::remove("players.cfg"), 0);
        ASSERT_EQ(mkdir("players.cfge", 0755), 0);
    });
    const auto noticeUp = [s] { return FileNoticeUp(s); };
    ASSERT_TRUE(RunUntil(noticeUp));
    EXPECT_EQ(Message(), "players.cfge could not be read; nothing was changed.");
    EXPECT_TRUE(s->GetPlayers()->GetSortedPlayers().empty()) << "the run goes on without it";

    // A player added meanwhile is not saved; that is told once the notice is closed.
    s->GetPlayers()->AddPlayer("Bob");
    CastMemberDialogResizable* first = s->GetUpdateDialog();
    Frame();
    EXPECT_EQ(s->GetUpdateDialog(), first);
    // Its OK button closes it.
    const auto pressOk = [&] {
        DialogItem* ok = s->GetUpdateDialog()->GetItemByID(1);
        ASSERT_NE(ok, nullptr);
        s->GetUpdateDialog()->SetEnterKeyItem(ok);
        ASSERT_TRUE(s->GetUpdateDialog()->EnterKeyPressed());
    };
    pressOk();
    const std::string failed =
        "Your progress could not be saved: players.cfge: it could not be read.";
    ASSERT_TRUE(RunUntil([&] { return noticeUp() && Message() == failed; })) << Message();

    // Said once: closed, it does not come back.
    pressOk();
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(s->GetMenuCast()->GetDialog(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory("players.cfge"));
}

// An OK picture no one can click is named in the first notice the menu shows, though nothing
// else is to be told: the notice shows a plain OK.
TEST_F(NoticeTest, AnOkPictureTooSmallToClickIsToldInTheMenusFirstNotice)
{
    ConfigFile::TakeFileNotices(true);
    MenuScript* s = ToMenu("0", [] {
        ASSERT_TRUE(shelltest::WriteButtonStrip("tinyok.png", 1, 1));
        std::string menu = testsupport::ReadFile("cfg/menu.cfg");
        const std::string ok = "img=update.bmp\nid=1\nexitcode=1\n[promolink]";
        const auto at = menu.find(ok);
        ASSERT_NE(at, std::string::npos);
        menu.replace(at, ok.size(), "img=tinyok.png\nid=1\nexitcode=1\n[promolink]");
        ASSERT_TRUE(testsupport::WriteFile("cfg/menu.cfg", menu));
    });
    ASSERT_TRUE(RunUntil([s] { return FileNoticeUp(s); }));
    // The notice's description is held in memory: the file it was read from is named.
    EXPECT_EQ(Message(), "tinyok.png is too small to click (cfg/menu.cfg [okbutton] img); "
                         "dialogs show a plain OK button in its place.");
}

// However many files are told, the notice names those it shows whole and counts the rest, and
// lies inside the screen with its OK button. Its pictures were loaded as the program started:
// the OK button's picture gone since still shows.
TEST_F(NoticeTest, ANoticeOfManyFilesNamesWhatFitsAndCountsTheRestWithItsButtonInView)
{
    struct Case
    {
        int files;
        bool counted; // a last line counts the files not named
    };
    const Case cases[] = {{1, false}, {12, true}, {40, true}};
    const std::string told = " could not be read; nothing was changed.";
    MenuScript* s = ToMenu("0");
    ASSERT_EQ(std::remove("update.bmp"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        std::vector<std::string> lines;
        for (int i = 0; i < c.files; ++i) {
            // Every fourth path is one long word.
            const std::string folder =
                i % 4 == 3 ? std::string(150, 'x') : "a folder of pictures/and another";
            lines.push_back("data/" + folder + "/picture" + std::to_string(i) + ".png" + told);
        }
        s->ShowFileNotice(lines);
        ASSERT_TRUE(FileNoticeUp(s));
        const std::string message = Message();
        int named = 0;
        for (auto at = message.find(told); at != std::string::npos;
             at = message.find(told, at + 1)) {
            ++named;
        }
        EXPECT_GE(named, 1);
        if (c.counted) {
            const std::string more = "... and " + std::to_string(c.files - named) +
                                     " more files not read, in the log debug.txt.";
            ASSERT_GE(message.size(), more.size()) << message;
            EXPECT_EQ(message.substr(message.size() - more.size()), more) << message;
        } else {
            EXPECT_EQ(named, c.files);
            EXPECT_EQ(message, lines.front());
        }
        CastMemberDialogResizable* notice = s->GetUpdateDialog();
        EXPECT_TRUE(testsupport::ItemShownInsideScreen(*notice, 1)) << "the OK button";
        DialogItem* ok = notice->GetItemByID(1);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetFrameWidth(), 40) << "one of the picture's four looks";
    }
}

// Pictures that took every byte surfaces may hold leave the notice its own room: its canvas,
// its text lines and its OK button's looks are made and painted, while an ordinary surface is
// still refused.
TEST_F(NoticeTest, ANoticeToldWhenPicturesTookAllTheRoomStillShowsWhole)
{
    MenuScript* s = ToMenu("0");
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
        lines.push_back("data/a folder of pictures/picture" + std::to_string(i) +
                        ".png could not be read; nothing was changed.");
    }
    testsupport::FullSurfaceBudget full;
    s->ShowFileNotice(lines);
    ASSERT_TRUE(FileNoticeUp(s));
    Frame();
    Frame();
    CastMemberDialogResizable* notice = s->GetUpdateDialog();
    ASSERT_NE(notice->GetCanvas(), nullptr) << "the notice has a canvas to paint";
    ASSERT_NE(notice->GetCanvas()->GetSurface(), nullptr);
    int lineCount = 0;
    for (const auto& item : notice->GetItems()) {
        if (item->GetType() == DialogItem::kText && !item->GetText().empty()) {
            ++lineCount;
            EXPECT_TRUE(item->TextRendered()) << item->GetText();
        }
    }
    EXPECT_GT(lineCount, 1);
    EXPECT_NE(Message().find("more files not read, in the log debug.txt."), std::string::npos)
        << Message();
    DialogItem* ok = notice->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->GetImage(), nullptr);
    EXPECT_NE(ok->GetImage()->GetCanvas(), nullptr) << "the OK button shows its picture";
    EXPECT_EQ(SurfaceBudget::Process().CreateRGB(0, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0,
                                                 "an ordinary surface"),
              nullptr)
        << "the reserve is the notice's alone";
}

TEST_F(NoticeTest, TurningTheUpdateDownKeepsItOnOfferAndRefusedLinksPauseNothing)
{
    MenuScript* s = ToMenu("ood*file:///etc/passwd*1*");
    s->ButtonClicked(AppScript::kUpdateButton, 1);
    ASSERT_NE(s->GetUpdateDialog(), nullptr);
    EXPECT_EQ(s->GetUpdateDialog()->GetID(), AppScript::kUpdateDialog);
    EXPECT_EQ(Message(), kNewer);
    s->GetUpdateButton()->Hide();
    s->DialogButtonClicked(AppScript::kUpdateDialog, 2, 1);
    EXPECT_TRUE(s->GetUpdateButton()->IsVisible());

    // Yes on a link that is not a web address: logged, and the clock keeps running.
    s->DialogButtonClicked(AppScript::kUpdateDialog, 1, 1);
    EXPECT_EQ(CountLogLines("Link not opened (only http and https addresses open): "
                            "file:///etc/passwd"),
              1);
    EXPECT_FALSE(Manager()->GetGameTime()->Stopped());
    // The news notice's other items do nothing.
    s->GetUpdateButton()->Hide();
    s->DialogButtonClicked(AppScript::kNewsDialog, 2, 1);
    EXPECT_FALSE(s->GetUpdateButton()->IsVisible());
}

TEST_F(NoticeTest, OpeningALinkPausesTheClockUntilTheWindowIsSeenStillActive)
{
    namespace fs = std::filesystem;
    fs::create_directories("bin");
    const std::string record = (fs::current_path() / "opened.txt").string();
    ASSERT_TRUE(testsupport::WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > " +
                                                           record + ".part\nmv " + record +
                                                           ".part " + record + "\n"));
    chmod("bin/xdg-open", 0755);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", ((fs::current_path() / "bin").string() + ":" + oldPath).c_str(), 1);

    MenuScript* s = ToMenu("0");
    s->ShowUpdaterDialog("ood*https://example.invalid/x*1*");
    s->DialogButtonClicked(AppScript::kUpdateDialog, 5, 1);
    EXPECT_TRUE(Manager()->GetGameTime()->Stopped());
    Frame(400);
    EXPECT_TRUE(Manager()->GetGameTime()->Stopped()) << "not before about 500 ms";
    Frame(200);
    EXPECT_FALSE(Manager()->GetGameTime()->Stopped()) << "no window manager took the window";
    for (int i = 0; i < 1000 && !testsupport::FileExists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testsupport::ReadFile(record), "https://example.invalid/x\n");
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(NoticeTest, RulesButtonOpensTheBookAndTheScriptLetsGoOfItsDialogs)
{
    MenuScript* s = ToMenu("0");
    s->ButtonClicked(AppScript::kRulesButton, 1);
    ASSERT_NE(s->GetRulesDialog(), nullptr);
    EXPECT_EQ(s->GetRulesDialog()->GetID(), AppScript::kRulesDialog);
    RulesDialog* first = s->GetRulesDialog();
    EXPECT_TRUE(s->GetMenuCast()->Contains(first));
    // A second opening replaces the first; the notice is replaced the same way, even while the
    // stage still lists it. Run under ASan, this shows no use after free.
    s->ButtonClicked(AppScript::kRulesButton, 1);
    EXPECT_TRUE(s->GetMenuCast()->Contains(s->GetRulesDialog()));
    s->ShowUpdaterDialog("promo*One*https://n.invalid/*");
    s->ShowUpdaterDialog("promo*Two*https://n.invalid/*");
    Frame();
    Frame();
    // The fixture deletes the script before the framework: what it holds is freed once.
}

} // namespace

namespace {

// Counters of a 2000 MHz processor: each counter read is 10 ms on, each time-stamp read 20 ms.
class SteadyPlatform : public SpeedCheckPlatform
{
public:
    bool QueryFrequency(int64_t* frequency) override
    {
        *frequency = 1000000000;
        return true;
    }
    int64_t QueryCounter() override { return _counter += 10000000; }
    uint64_t ReadTimeStamp() override { return static_cast<uint64_t>(_counter) * 2; }
    bool RaiseProcessPriority() override { return false; }
    void RestoreProcessPriority() override {}
    bool RaiseThreadPriority() override { return false; }
    void RestoreThreadPriority() override {}

private:
    int64_t _counter = 0;
};

TEST_F(NoticeTest, StartUpMeasuresTheProcessorWhenTheSettingsAskForIt)
{
    SteadyPlatform platform;
    SpeedCheckPlatform::Install(&platform);
    WriteData("allowloadingthread=0\ncheckcpu=1\ncputhreshold=400\ncpusbthreshold=800\n"
              "highdetail=0\n");
    StartFramework();
    auto* menuScript = new MenuScript(app.get(), Manager()->GetGameTime());
    menuScript->SetLogLevel(2);
    Attach(menuScript);
    EXPECT_TRUE(RunUntil([&] { return menuScript->GetState() >= AppScript::kSplash; }));
    SpeedCheckPlatform::Install(nullptr);
    // Wait A: 60 ms of counter reads at 2 cycles a nanosecond; B: 20 ms.
    EXPECT_EQ(CountLogLines("System MHz = 1600"), 1);
    EXPECT_TRUE(app->GetHighDetail());
    EXPECT_TRUE(app->_gameConfig->highdetail);
    EXPECT_EQ(testsupport::ConfigValue(*app->_gameConfig, "game", "checkcpu"), "0");
}

} // namespace

namespace {

// A menu that gives no start button to choose (random bytes, sections without one, or start
// buttons whose pictures were all refused) leaves a screen with no way on: the notice opens with
// why the menu cannot be used, with the theme's frame and OK button when the description has no
// notice of its own, and closing the notice ends the program as the quit button does. A menu
// with one start button left, or the test fixture's (start buttons naming no picture), is left
// alone.
struct UnusableMenuCase
{
    const char* name;
    const char* menu; // null: the fixture's own
    const char* why;  // null: the menu is usable
};

class UnusableMenuTest : public NoticeTest, public ::testing::WithParamInterface<UnusableMenuCase>
{
};

constexpr const char kNoStartButton[] = "it describes no start button.";
constexpr const char kStartPicturesRefused[] =
    "the pictures of its start buttons could not be read.";

TEST_P(UnusableMenuTest, IsToldFirstAndClosingTheNoticeEndsTheProgram)
{
    const UnusableMenuCase& c = GetParam();
    WriteData("allowloadingthread=0\n");
    std::filesystem::remove("cfg/menu.cfge");
    ASSERT_TRUE(shelltest::WriteButtonStrip("ok.bmp", 40, 20));
    ASSERT_TRUE(shelltest::WriteSheet("start.bmp", 4 * 40, 20));
    // A run names a file once: the cases that expect a refused picture named each refuse their
    // own, so they also hold when the whole group runs in one process.
    for (const char* refused : {"refused.png", "broken.png"}) {
        ASSERT_TRUE(testsupport::WriteFile(refused, "\x89PNG\r\n\x1a\n not a picture"));
    }
    ASSERT_TRUE(testsupport::WriteFile(
        "cfg/skin.cfg", "[okbutton]\ntype=button\nimg=ok.bmp\nexitcode=1\nenter=1\n"));
    if (c.menu != nullptr) {
        ASSERT_TRUE(testsupport::WriteFile("cfg/menu.cfg", c.menu));
    }
    const std::string lines[] = {
        "cfg/menu.cfg describes no start button; the menu cannot be used",
        "cfg/menu.cfg: every start button's picture was refused; the menu cannot be used"};
    const int logged = CountLogLines(lines[0]) + CountLogLines(lines[1]);
    StartFramework();
    auto* s = new MenuScript(app.get(), Manager()->GetGameTime());
    Attach(s);
    ASSERT_TRUE(RunUntil([&] { return s->GetState() == AppScript::kMenuLive; }));
    const auto noticeUp = [s] { return FileNoticeUp(s); };
    for (int i = 0; i < 5 && !noticeUp(); ++i) {
        Frame();
    }
    EXPECT_EQ(CountLogLines(lines[0]) + CountLogLines(lines[1]) - logged, c.why != nullptr ? 1 : 0);
    if (c.why == nullptr) {
        if (c.menu == nullptr) {
            EXPECT_FALSE(noticeUp()) << "the fixture's menu reads whole: " << Message();
        } else {
            // Only the refused picture is named; the menu is not told as unusable.
            ASSERT_TRUE(noticeUp());
            EXPECT_NE(Message().find("broken.png"), std::string::npos) << Message();
            EXPECT_EQ(Message().find("menu cannot be used"), std::string::npos) << Message();
        }
        s->ShowFileNotice({"a file could not be read; nothing was changed."});
        ASSERT_TRUE(noticeUp());
        s->DialogButtonClicked(AppScript::kFileNoticeDialog, 1, 1);
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        EXPECT_EQ(s->GetState(), AppScript::kMenuLive) << "the menu stays in use";
        return;
    }
    ASSERT_TRUE(noticeUp());
    const std::string told = std::string("cfg/menu.cfg: the menu cannot be used; ") + c.why;
    EXPECT_EQ(Message().substr(0, told.size()), told) << Message();
    DialogItem* ok = s->GetUpdateDialog()->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    s->GetUpdateDialog()->SetEnterKeyItem(ok);
    ASSERT_TRUE(s->GetUpdateDialog()->EnterKeyPressed());
    EXPECT_TRUE(RunUntil([&] { return s->GetState() == AppScript::kQuitNow; }));
}

// A splash description asking for no menu, where the game is chosen in the menu, faded into a
// dark stage with no way on: the menu comes instead, the file is named in the notice, and the
// menu stays in use once the notice is closed.
TEST_F(NoticeTest, NoMenuWhereTheGameIsChosenInTheMenuShowsTheMenuAndNamesTheFile)
{
    WriteData("allowloadingthread=0\n", "nomenu=1\n");
    std::filesystem::remove("cfg/menu.cfge");
    std::filesystem::remove("cfg/splash.cfge");
    ASSERT_TRUE(shelltest::WriteButtonStrip("ok.bmp", 40, 20));
    ASSERT_TRUE(testsupport::WriteFile(
        "cfg/skin.cfg", "[okbutton]\ntype=button\nimg=ok.bmp\nexitcode=1\nenter=1\n"));
    const std::string line =
        "cfg/splash.cfg asks for no menu, but a game is only chosen in the menu; the menu is shown";
    const int logged = CountLogLines(line);
    StartFramework();
    auto* s = new MenuScript(app.get(), Manager()->GetGameTime());
    Attach(s);
    ASSERT_TRUE(RunUntil([&] { return s->GetState() == AppScript::kMenuLive; }));
    EXPECT_EQ(CountLogLines(line) - logged, 1);
    EXPECT_EQ(s->GetCast(), s->GetMenuCast());
    EXPECT_EQ(s->GetStartButtons().size(), 2u);
    const auto noticeUp = [s] { return FileNoticeUp(s); };
    for (int i = 0; i < 5 && !noticeUp(); ++i) {
        Frame();
    }
    ASSERT_TRUE(noticeUp());
    EXPECT_EQ(Message(), "cfg/splash.cfg: nomenu is not offered by this game; the menu is shown.");
    // The fixture's menu has no background picture: the notice, once closed, must not stay on
    // the screen.
    Frame();
    const Rectangle area = s->GetUpdateDialog()->GetTotalScreenRect();
    ASSERT_GT(LitPixels(area), 0) << "the notice is on the screen";
    DialogItem* ok = s->GetUpdateDialog()->GetItemByID(1);
    ASSERT_NE(ok, nullptr);
    s->GetUpdateDialog()->SetEnterKeyItem(ok);
    ASSERT_TRUE(s->GetUpdateDialog()->EnterKeyPressed());
    ASSERT_TRUE(RunUntil([&] { return s->GetMenuCast()->GetDialog() == nullptr; }));
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(s->GetState(), AppScript::kMenuLive);
    EXPECT_EQ(LitPixels(area), 0) << "nothing of the closed notice is left";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, UnusableMenuTest,
    ::testing::Values(
        UnusableMenuCase{"RandomBytes", "\x89\x13\xfe\x01\x7f garbage \x02\xff\n\x10\x80",
                         kNoStartButton},
        UnusableMenuCase{"NoStartButtonCount",
                         "[background]\nfadetime=300\n[quitbutton]\npos=1,1\nalpha=255\n",
                         kNoStartButton},
        UnusableMenuCase{"EveryStartButtonLeftOut",
                         "[background]\nnumstartbuttons=2\n[startbutton1]\nimg=\n"
                         "[startbutton2]\nimg=\n",
                         kNoStartButton},
        // Their pictures named in front of the menu's own line would push it out of the notice.
        UnusableMenuCase{"EveryStartButtonPictureRefused",
                         "[background]\nnumstartbuttons=2\nimg=refused.png\n"
                         "[startbutton1]\nimg=refused.png\n[startbutton2]\nimg=missing.png\n"
                         "[quitbutton]\nimg=refused.png\npos=1,1\nalpha=255\n",
                         kStartPicturesRefused},
        UnusableMenuCase{"OneStartButtonPictureLeft",
                         "[background]\nnumstartbuttons=2\nimg=broken.png\n"
                         "[startbutton1]\nimg=broken.png\n[startbutton2]\nimg=start.bmp\n",
                         nullptr},
        UnusableMenuCase{"TheFixturesMenu", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<UnusableMenuCase>& info) { return info.param.name; });

} // namespace
