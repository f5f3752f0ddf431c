/*
 * Runs the shipped Mahjong game with an AutoPlayer that acts after each game frame, and gives the
 * automated runs the helpers their steps are built from. DoIt draws the game's frame, then lets
 * `_player` act on it. The step helpers are polled once per frame: each returns false until its
 * goal is met and keeps its progress in member fields such as `_pressedStart`, `_menuShownFrames`
 * and `_openSinceMs`. The free functions write `players.cfg` and a progress file before the game
 * starts. RunAutoPlayerGame orders make, prepare and execute, then turns the player's verdict into
 * the exit code.
 */
#include "tests/xvfb/AutoPlayerGame.h"

#include "framework/core/Application.h"
#include "framework/core/ConfigFile.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/ConfigFilePlayers.h"
#include "framework/shell/SpriteRunnerConfigFile.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/app/MjGameScript.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjPuzzleRules.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The splash is skipped by a key, sent again at this pace until the menu shows.
constexpr unsigned int kSkipKeyMs = 700;
// A run held for the script's kill looks this often whether its wait is over (real ms), and
// waits this long for it at most (a limit, as a step's).
constexpr unsigned int kHoldPollMs = 20;
constexpr unsigned int kKillWaitMs = 30000;
constexpr int kFullAlpha = 255;

} // namespace

AutoPlayerGame::AutoPlayerGame(const std::string& out, unsigned int runLimitMs,
                               unsigned int settleMs)
    : _player(out, runLimitMs), _settleMs(settleMs)
{
    // The player is built in the initializer list before the game object is complete, so it is
    // handed the game here.
    _player.SetApp(this);
}

void AutoPlayerGame::DoIt()
{
    // The game's frame runs first, so the player reads and shoots the frame just drawn.
    Mahjong::DoIt();
    _player.Frame();
}

MjClassic* AutoPlayerGame::Screen() const
{
    // Null until the script exists, for example during the splash.
    return Script() != nullptr ? Script()->GetScreen() : nullptr;
}

int AutoPlayerGame::ScriptState() const
{
    return Script() != nullptr ? Script()->GetState() : 0;
}

bool AutoPlayerGame::Animating() const
{
    return ScriptState() == AppScript::kAnimationFrame;
}

int AutoPlayerGame::AnimationFrames() const
{
    SpriteRunnerConfigFile* description =
        Script() != nullptr ? Script()->GetDescription() : nullptr;
    // Guards the division below against a zero or negative frame time.
    if (description == nullptr || description->_frameMillis <= 0) {
        return 0;
    }
    // Integer division truncates: 40 ms frames over 5 s give 25*5 = 125 frames, and 30 ms frames
    // give 33 per second.
    return (1000 / description->_frameMillis) * description->_seconds;
}

bool AutoPlayerGame::StartFromMenu(int button)
{
    // Once a game screen exists the step is done, even on a later call after the press.
    if (Screen() != nullptr) {
        return true;
    }
    CastMemberButton* start = _player.FindButton(button);
    const unsigned int now = _player.StepMs();
    if (start == nullptr) {
        // Before the menu shows, the skip key is sent at most once every kSkipKeyMs of step time.
        if (!_pressedStart && now - _lastKeyMs >= kSkipKeyMs) {
            _player.Key(SDLK_SPACE, KMOD_NONE, ' ');
            _lastKeyMs = now;
        }
        return false;
    }
    if (!_pressedStart) {
        // The menu's button takes presses while the screen still fades in from black: the
        // shot waits for a frame drawn at full colour.
        const bool shown = _animationManager != nullptr && !_animationManager->FadingIn() &&
                           _animationManager->GetMasterAlpha() == kFullAlpha;
        // Counts consecutive fully faded-in frames; any other frame resets the count, so two in a
        // row are needed.
        _menuShownFrames = shown ? _menuShownFrames + 1 : 0;
        if (_menuShownFrames < 2) {
            return false;
        }
        // The menu shot is taken only before the first press; later frames skip the counting.
        _player.Shot("menu");
    }
    _pressedStart = true;
    // Taken once the menu hands over to the game it starts.
    _player.MakeUntilTaken(
        "the press on start button " + std::to_string(button),
        [this, start] { return _player.PressSprite(start); },
        [this] {
            return ScriptState() != AppScript::kMenu && ScriptState() != AppScript::kMenuLive;
        });
    return false;
}

bool AutoPlayerGame::BoardOpen(MjClassic& screen)
{
    std::vector<MjTile*> sprites;
    AutoPlayer::GridCopy(screen, &sprites);
    const bool open =
        screen._inPlay != 0 && !sprites.empty() && !AutoPlayer::TilesMoving(screen) &&
        std::all_of(sprites.begin(), sprites.end(), [](MjTile* t) { return t->IsVisible(); });
    // Any frame that is not open restarts the wait, so only an unbroken stretch counts.
    if (!open || Animating()) {
        _openSinceMs = 0;
        return false;
    }
    if (_openSinceMs == 0) {
        _openSinceMs = AutoPlayer::GameMs();
    }
    // With a fade-in speed of 500 and settleMs of 900, the board must stay open for 1400 game ms.
    if (AutoPlayer::GameMs() - _openSinceMs <
        static_cast<unsigned int>(screen._fadeInSpeed) + _settleMs) {
        return false;
    }
    // Cleared so that a later board starts its own wait.
    _openSinceMs = 0;
    return true;
}

AutoPlayerGame::Leave AutoPlayerGame::LeaveOf(const std::string& mode, const std::string& name)
{
    // LeaveOf("won-kill", "won") gives kKill, "won-close" gives kClose, and "" or "won" give
    // kNone.
    if (mode == name + "-kill") {
        return Leave::kKill;
    }
    return mode == name + "-close" ? Leave::kClose : Leave::kNone;
}

bool AutoPlayerGame::LeaveNow(Leave leave)
{
    // Only kKill holds the run; any other leave reports the step done at once.
    if (leave != Leave::kKill) {
        return true;
    }
    AutoPlayer::Say("waiting to be killed");
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(AutoPlayer::Bound(kKillWaitMs));
    // Waits in real time without returning, so no game frame runs and the state stays as it is.
    while (std::chrono::steady_clock::now() < end) {
        SDL_Delay(kHoldPollMs);
    }
    // Reached only if the process outlived the bounded wait.
    _player.Fail("the script's kill never came");
    return false;
}

void AutoPlayerGame::ExpectWonBoard(MjClassic& screen, const std::string& player, int score)
{
    const MjGameType type = screen._config->_type;
    const std::string key = MjPuzzleRules::SeedKey(type, screen._puzzle);
    const std::string progress = AutoPlayerProgressFile(player, type);
    // Puzzle 8 of 20 resumes at 9; once `_puzzle` reaches `_puzzleCount` it wraps to 0.
    const int next = screen._puzzle >= screen._puzzleCount ? 0 : screen._puzzle + 1;
    ExpectStored(progress, "prevBestScore", key, std::to_string(score));
    ExpectStored("HighScores.cfg", "prevHighScore", key, std::to_string(score));
    ExpectStored("HighScores.cfg", "achieved", key, player);
    ExpectStored(progress, "global", "game", std::to_string(next));
}

void AutoPlayerGame::ExpectStored(const std::string& file, const std::string& section,
                                  const std::string& key, const std::string& value)
{
    // Tabs apart: a file name and a value may hold spaces.
    AutoPlayer::Say("expect\t" + file + "\t" + section + "\t" + key + "\t" + value);
}

bool AutoPlayerGame::CheatModeOn()
{
    // The chord is made and the game is rechecked each frame until cheat mode reads nonzero.
    return _player.MakeUntilTaken(
        "the cheat chord",
        [this] {
            _player.Key(SDLK_q, static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT), 'q');
            return true;
        },
        [this] { return Screen() != nullptr && Screen()->_cheatMode != 0; });
}

bool AutoPlayerGame::EndBoardByCheat()
{
    // Dereferences Screen(), so it may only be called while a game screen exists.
    MjClassic& screen = *Screen();
    // Short-circuit: the replay button is pressed only after CheatModeOn has returned true.
    return CheatModeOn() && _player.MakeUntilTaken(
                                "the right press on the replay button",
                                [this] {
                                    return _player.PressSprite(
                                        _player.FindButton(MjClassic::kReplayId), SDL_BUTTON_RIGHT);
                                },
                                [&screen] { return screen._inPlay == 0; });
}

bool AutoPlayerGame::PressMap()
{
    MjClassic& screen = *Screen();
    return _player.MakeUntilTaken(
        "the press on the map",
        [this, &screen] {
            // Presses the middle strip of the map, at index kMapSprites / 2.
            return _player.PressSprite(screen._mapSprites[MjClassic::kMapSprites / 2]);
        },
        [&screen] { return !MapUnrolled(screen); });
}

bool AutoPlayerGame::SkipAnimationByKey()
{
    return _player.MakeUntilTaken(
        "the key that skips the animation",
        [this] {
            _player.Key(SDLK_SPACE, KMOD_NONE, ' ');
            return true;
        },
        [this] { return !Animating(); });
}

bool AutoPlayerGame::MenuItem(int item, unsigned int settleMs)
{
    // While the menu dialog is closed, `_menuSeenMs` is reset so the settle wait starts over when
    // it opens; this frame returns false.
    if (_player.OpenDialog(MjGameScript::kMenuDialogId) == nullptr) {
        _menuSeenMs = 0;
        _player.MakeUntilTaken(
            "the press on the menu button",
            [this] { return _player.PressSprite(_player.FindButton(MjGameScript::kMenuButtonId)); },
            [this] { return _player.OpenDialog(MjGameScript::kMenuDialogId) != nullptr; });
        return false;
    }
    // The item is answered only after the dialog has been seen for settleMs.
    if (AutoPlayer::MsSinceSeen(_menuSeenMs) < settleMs) {
        return false;
    }
    return _player.AnswerDialog(MjGameScript::kMenuDialogId, item);
}

int AutoPlayerGame::CongratsLayoutShown(MjClassic& screen)
{
    if (screen._layout == nullptr) {
        return 0;
    }
    // Each layout file's title line and its count of placement lines, read once: the steps
    // poll this every frame.
    struct Layout
    {
        std::string title;
        size_t tiles = 0;
    };
    // A function-local static, filled on the first call; a missing file leaves its entry with no
    // title and 0 tiles, which the match below skips.
    static const std::vector<Layout> layouts = [] {
        std::vector<Layout> read(kCongratsLayouts);
        for (int n = 1; n <= kCongratsLayouts; ++n) {
            std::ifstream in("puzzles/congrats" + std::to_string(n) + ".cfg");
            std::string line;
            while (std::getline(in, line)) {
                // rfind with position 0 tests for a prefix: "L=" gives the title, "p=" adds one
                // placement.
                if (line.rfind("L=", 0) == 0) {
                    read[n - 1].title = line.substr(2);
                }
                read[n - 1].tiles += line.rfind("p=", 0) == 0 ? 1 : 0;
            }
        }
        return read;
    }();
    for (int n = 1; n <= kCongratsLayouts; ++n) {
        const Layout& layout = layouts[n - 1];
        // The first layout whose title matches decides; a tile count that differs yields 0 rather
        // than trying the others.
        if (layout.tiles > 0 && screen._layout->Title() == layout.title) {
            return AutoPlayer::GridCopy(screen, nullptr).size() == layout.tiles ? n : 0;
        }
    }
    return 0;
}

bool AutoPlayerGame::MapUnrolled(MjClassic& screen)
{
    return screen._spiritStep == MjClassic::kMapSprites && screen._mapRollSprite != nullptr &&
           !screen._mapRollSprite->IsVisible();
}

bool AutoPlayerGame::CongratsShown(MjClassic& screen)
{
    // Puzzle 8 expects layout 8 % 4 + 1 = 1, and puzzle 3 expects layout 4.
    return CongratsLayoutShown(screen) == screen._puzzle % kCongratsLayouts + 1;
}

void PrepareAutoPlayer(const std::string& name)
{
    // The name is added and made the current player, then written out.
    ConfigFilePlayers players("players.cfg");
    players.AddPlayer(name);
    players.Write("info", "curplayer", name);
    players.Flush();
    AutoPlayer::Say("record player " + name);
}

void PrepareAutoPlayer(const std::string& name, MjGameType type, int board, int seed)
{
    PrepareAutoPlayer(name);
    const std::string file = AutoPlayerProgressFile(name, type);
    // A name with no file stem gets no progress file, so no seed is stored.
    if (file.empty()) {
        return;
    }
    // Opening with "w" creates or empties the file before ConfigFile reads it.
    if (std::FILE* created = std::fopen(file.c_str(), "w")) {
        std::fclose(created);
    }
    ConfigFile progress(file, false, false, false);
    progress.Write("seed", MjPuzzleRules::SeedKey(type, board), seed);
    progress.Flush();
}

std::string AutoPlayerProgressFile(const std::string& name, MjGameType type)
{
    std::string stem;
    if (!ConfigFilePlayers::PlayerFileStem(name, &stem)) {
        return std::string();
    }
    // A stem "a" with game type number 2 gives "a.plr2".
    return stem + ".plr" + std::to_string(MjGameTypeNumber(type));
}

int RunAutoPlayerGame(char** argv, unsigned int clockSpeed,
                      const std::function<AutoPlayerGame*()>& make,
                      const std::function<void()>& prepare)
{
    // Encryption and the clock are set before the game object is made.
    ConfigFile::TurnEncryption(true);
    AutoPlayer::SpeedUpClock(clockSpeed);
    // The game is made before prepare; a failed allocation exits with 1 without running.
    AutoPlayerGame* app = make();
    if (app == nullptr) {
        return 1;
    }
    prepare();
    // An argc of 1 passes only the program name on to the game.
    const int code = Application::Execute(1, argv);
    const bool failed = app->Failed();
    delete app;
    std::fflush(stdout);
    // A nonzero code from the game wins; otherwise any failed check gives 1.
    return code != 0 ? code : (failed ? 1 : 0);
}
