// The quit soak's player (run by bench/quit_soak.sh): the shipped game with a random player
// acting through SDL input after each frame, as the automated players do. It plays one variant
// for a while (free groups, powers on random targets, the board's buttons, the in-game menu's
// routes, keys, popups answered at random, focus lost and regained), then quits from wherever it
// is: Menu, Quit and Yes; Menu, Main menu and Yes, then the main menu's Quit; or by asking the
// script to close the window. It prints "quit asked ROUTE ..." when it has done its part, with
// the wall-clock time of the click that quit ("clicked at MS", milliseconds since the epoch) on
// the two menu routes; the program must then end by itself, which the script watches and times.
// It never closes the window by itself after that. Like the game, it holds the folder's lock.
//
// Usage: mahjong_quit_soak OUT_FOLDER VARIANT SEED SECONDS ROUTE
//   VARIANT 1 puzzles, 2 classic, 3 quest; ROUTE menu, main or window.

#include "SDL.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/AppScript.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/app/MjGameScript.h"
#include "mahjong/app/MjInstanceLock.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/screen/MjClassic.h"
#include "tests/xvfb/AutoPlayerGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* kPlayerName = "Soak Auto";
// The game's own pace: the quit's fade is timed as the player sees it.
constexpr unsigned int kClockSpeed = 1;
constexpr unsigned int kSettleMs = 300;
// Real milliseconds between two actions of the player.
constexpr unsigned int kActionGapMs = 180;
// How long the player tries to reach the in-game menu's Quit before it closes the window.
constexpr unsigned int kMenuRouteMs = 60000;
// A dialog left open this long is sent Escape, then Enter.
constexpr unsigned int kDialogStuckMs = 8000;
// The last step only waits for the end; the script judges the wait long before this.
constexpr unsigned int kEndWaitMs = 900000;
constexpr int kFirstSpecialType = 42;
// The main menu's Quit is pressed again when the quit has not begun this long after a press.
constexpr unsigned int kQuitPressRetryMs = 3000;
constexpr int kFullAlpha = 255;

enum class Route { kMenu, kMainMenu, kWindow };

// Milliseconds since the epoch: the script compares it with its own clock at the process's end.
long long WallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SoakRun final : public AutoPlayerGame
{
public:
    SoakRun(const std::string& out, int variant, unsigned int seed, unsigned int seconds,
            Route route)
        : AutoPlayerGame(out, seconds * 1000 + kMenuRouteMs + kEndWaitMs, kSettleMs),
          _variant(variant), _random(seed), _sessionMs(seconds * 1000), _route(route)
    {
        _player.AddStep("menu", 60000, [this] { return StartFromMenu(_variant); });
        _player.AddStep("session", seconds * 1000 + 60000, [this] { return Session(); });
        _player.AddStep("quit", kMenuRouteMs + 30000, [this] { return Quit(); });
        _player.AddStep("end", kEndWaitMs, [] { return false; });
    }

private:
    int Roll(int n) { return static_cast<int>(_random() % static_cast<unsigned int>(n)); }

    // Acts at a human pace: true when an action may go now.
    bool Ready()
    {
        if (_player.Busy()) {
            return false;
        }
        const unsigned int now = _player.StepMs();
        if (now - _lastActionMs < kActionGapMs && now >= _lastActionMs) {
            return false;
        }
        _lastActionMs = now;
        return true;
    }

    void Count(const std::string& kind) { ++_counts[kind]; }

    bool Session()
    {
        if (_player.StepMs() >= _sessionMs) {
            return true;
        }
        if (Ready()) {
            Act(false);
        }
        return false;
    }

    // One action of the session, wherever the game is. With quitting, the menu's Quit is the
    // way out of the board in play.
    void Act(bool quitting)
    {
        MjClassic* screen = Screen();
        if (screen == nullptr) {
            StartFromMenu(_variant);
            return;
        }
        if (quitting && _route == Route::kMainMenu && Script() != nullptr && Script()->NoGame()) {
            PressMainMenuQuit();
            return;
        }
        if (Script() != nullptr && Script()->NoGame()) {
            // Back at the main menu after leaving a game (its screen goes when the next one
            // starts): the variant's start button again.
            if (CastMemberButton* start = _player.FindButton(_variant)) {
                if (Roll(8) == 0) {
                    _player.PressSprite(start);
                    Count("menu start");
                }
            } else if (Roll(8) == 0) {
                _player.Key(SDLK_SPACE, KMOD_NONE, ' ');
            }
            return;
        }
        if (_player.OpenDialogId() != 0) {
            AnswerDialog(quitting);
            return;
        }
        _dialogSinceMs = 0;
        if (Animating()) {
            if (Roll(4) == 0) {
                _player.Key(SDLK_SPACE, KMOD_NONE, ' ');
                Count("scene key");
            }
            return;
        }
        if (screen->_pageReady != 0 && _player.FindButton(MjClassic::kPlayChoiceId) != nullptr) {
            Chooser(*screen);
            return;
        }
        if (screen->_inPlay == 0 || screen->_layout == nullptr) {
            // A board coming or going, a map, a congratulation: now and then a key.
            if (Roll(10) == 0) {
                _player.Key(SDLK_SPACE, KMOD_NONE, ' ');
            }
            return;
        }
        if (!_queue.empty()) {
            MjTile* tile = _queue.front();
            _queue.pop_front();
            if (OnGrid(*screen, tile)) {
                _player.PressSprite(tile);
            }
            return;
        }
        if (quitting) {
            // Both menu routes leave the board through the in-game menu.
            if (CastMemberButton* menu = _player.FindButton(MjGameScript::kMenuButtonId)) {
                _player.PressSprite(menu);
            }
            return;
        }
        Board(*screen);
    }

    bool OnGrid(MjClassic& screen, MjTile* tile)
    {
        std::vector<MjTile*> sprites;
        AutoPlayer::GridCopy(screen, &sprites);
        return std::find(sprites.begin(), sprites.end(), tile) != sprites.end() &&
               tile->IsVisible() && tile->IsActive();
    }

    void Chooser(MjClassic& screen)
    {
        const int roll = Roll(6);
        if (roll == 0 && screen._cellsPerPage > 0) {
            const int cell = Roll(screen._cellsPerPage);
            const int place = cell >= 4 ? cell + 1 : cell;
            _player.PressSprite(screen._cellSprites[0][place]);
            Count("chooser cell");
        } else if (roll == 1) {
            _player.PressSprite(_player.FindButton(MjClassic::kNextPageId));
        } else {
            _player.PressSprite(_player.FindButton(MjClassic::kPlayChoiceId));
            Count("chooser play");
        }
    }

    void Board(MjClassic& screen)
    {
        std::vector<MjTile*> sprites;
        const std::vector<PlanTile> tiles = AutoPlayer::GridCopy(screen, &sprites);
        std::vector<int> free;
        for (size_t t = 0; t < tiles.size(); ++t) {
            if (screen._layout->FreeState(tiles[t].i, tiles[t].j, tiles[t].k) == MjLayout::kFree &&
                sprites[t]->IsVisible()) {
                free.push_back(static_cast<int>(t));
            }
        }
        const int roll = Roll(100);
        if (roll < 50) {
            // A free group of one ordinary type.
            std::map<int, std::vector<int>> byType;
            for (int t : free) {
                if (tiles[t].type < kFirstSpecialType) {
                    byType[tiles[t].type].push_back(t);
                }
            }
            std::vector<std::vector<int>> groups;
            const size_t size = static_cast<size_t>(std::max(2, screen._layout->MatchSize()));
            for (auto& [type, group] : byType) {
                if (group.size() >= size) {
                    groups.emplace_back(group.begin(), group.begin() + static_cast<long>(size));
                }
            }
            if (!groups.empty()) {
                for (int t : groups[static_cast<size_t>(Roll(static_cast<int>(groups.size())))]) {
                    _queue.push_back(sprites[t]);
                }
                Count("group");
                return;
            }
        }
        if (roll < 65 && !free.empty()) {
            // A power on random targets when one is free, else any free tile.
            std::vector<int> powers;
            for (int t : free) {
                if (tiles[t].type >= kFirstSpecialType) {
                    powers.push_back(t);
                }
            }
            if (!powers.empty()) {
                _queue.push_back(
                    sprites[powers[static_cast<size_t>(Roll(static_cast<int>(powers.size())))]]);
                for (int n = 1 + Roll(2); n > 0; --n) {
                    _queue.push_back(
                        sprites[free[static_cast<size_t>(Roll(static_cast<int>(free.size())))]]);
                }
                Count("power");
            } else {
                _queue.push_back(
                    sprites[free[static_cast<size_t>(Roll(static_cast<int>(free.size())))]]);
                Count("tile");
            }
            return;
        }
        if (roll < 80) {
            struct Key
            {
                SDLKey key;
                SDLMod mod;
                Uint16 unicode;
                const char* name;
            };
            static const Key keys[] = {
                {SDLK_p, KMOD_NONE, 'p', "p"},          {SDLK_SPACE, KMOD_NONE, ' ', "space"},
                {SDLK_h, KMOD_NONE, 'h', "h"},          {SDLK_u, KMOD_NONE, 'u', "u"},
                {SDLK_z, KMOD_LCTRL, 26, "ctrl+z"},     {SDLK_F1, KMOD_NONE, 0, "f1"},
                {SDLK_ESCAPE, KMOD_NONE, 27, "escape"}, {SDLK_RETURN, KMOD_NONE, 13, "enter"},
            };
            const Key& key = keys[Roll(static_cast<int>(std::size(keys)))];
            _player.Key(key.key, key.mod, key.unicode);
            Count(std::string("key ") + key.name);
            return;
        }
        if (roll < 92) {
            static const std::pair<int, const char*> buttons[] = {
                {MjClassic::kUndoId, "undo"},     {MjClassic::kHintId, "hint"},
                {MjClassic::kPauseId, "pause"},   {MjClassic::kUndoId, "undo"},
                {MjClassic::kReplayId, "replay"}, {MjClassic::kNewGameId, "new game"},
            };
            const auto& [id, name] = buttons[Roll(static_cast<int>(std::size(buttons)))];
            if (_player.PressSprite(_player.FindButton(id))) {
                Count(std::string("button ") + name);
            }
            return;
        }
        if (roll < 98) {
            if (_player.PressSprite(_player.FindButton(MjGameScript::kMenuButtonId))) {
                Count("menu");
            }
            return;
        }
        // Focus lost and given back: the board pauses itself.
        _player.InputFocus(false);
        _player.InputFocus(true);
        Count("focus");
    }

    void AnswerDialog(bool quitting)
    {
        const unsigned int now = _player.StepMs();
        const int id = _player.OpenDialogId();
        if (id != _dialogId || _dialogSinceMs == 0) {
            _dialogId = id;
            _dialogSinceMs = std::max(1u, now);
        }
        CastMemberDialog* dialog = _player.OpenDialog(id);
        const bool quitRoute =
            quitting &&
            (id == MjGameScript::kMenuDialogId || id == MjGameScript::kQuitPrompt ||
             id == MjGameScript::kQuitConfirmation || id == MjGameScript::kMainMenuPrompt ||
             id == MjGameScript::kMainMenuConfirmation);
        if (now - _dialogSinceMs > kDialogStuckMs && !quitRoute) {
            // Whatever it is, Escape or Enter closes it.
            const bool escape = ((now - _dialogSinceMs) / kDialogStuckMs) % 2 == 1;
            _player.Key(escape ? SDLK_ESCAPE : SDLK_RETURN, KMOD_NONE, escape ? 27 : 13);
            Count("dialog key");
            return;
        }
        if (dialog == nullptr) {
            return;
        }
        if (quitting) {
            const bool toMain = _route == Route::kMainMenu;
            if (id == MjGameScript::kMenuDialogId) {
                _player.PressDialogItem(dialog, toMain ? MjGameScript::kMenuMainMenu
                                                       : MjGameScript::kMenuQuit);
                return;
            }
            if (!toMain &&
                (id == MjGameScript::kQuitPrompt || id == MjGameScript::kQuitConfirmation)) {
                // A prompt still fading out after its Yes was taken is not pressed again: the
                // quit is timed from the press that began it.
                if (QuitBegun()) {
                    return;
                }
                if (_player.PressDialogItem(dialog, MjGameScript::kYesItem)) {
                    // The last press is the one taken: a press during the fade-in is not.
                    _quitPromptId = id;
                    _clickMs = WallMs();
                }
                return;
            }
            if (toMain && (id == MjGameScript::kMainMenuPrompt ||
                           id == MjGameScript::kMainMenuConfirmation)) {
                _player.PressDialogItem(dialog, MjGameScript::kYesItem);
                return;
            }
        }
        std::vector<int> items;
        for (int item : {1, 2, 3, 4, 5, 6, 7, 107}) {
            DialogItem* entry = dialog->GetItemByID(item);
            if (entry == nullptr || entry->GetInactive()) {
                continue;
            }
            // The session leaves by the menu's Quit only at its end.
            if (id == MjGameScript::kMenuDialogId && item == MjGameScript::kMenuQuit) {
                continue;
            }
            items.push_back(item);
        }
        if (items.empty() || Roll(5) == 0) {
            _player.Key(SDLK_ESCAPE, KMOD_NONE, 27);
            Count("dialog escape");
            return;
        }
        const int item = items[static_cast<size_t>(Roll(static_cast<int>(items.size())))];
        _player.PressDialogItem(dialog, item);
        Count("dialog " + std::to_string(id) + " item " + std::to_string(item));
    }

    std::string Where()
    {
        MjClassic* screen = Screen();
        std::string where = "state " + std::to_string(ScriptState());
        if (screen != nullptr) {
            where += " in play " + std::to_string(screen->_inPlay) + " quest " +
                     std::to_string(screen->_quest ? 1 : 0) + " life in play " +
                     std::to_string(screen->_record.LifeInPlay() ? 1 : 0) + " board " +
                     std::to_string(screen->_puzzle);
        } else {
            where += " no game";
        }
        where += " dialog " + std::to_string(_player.OpenDialogId());
        return where;
    }

    // The main menu's Quit once the menu is shown at full colour (it takes no press while it
    // fades in); again when the quit has not begun a while after the last press.
    void PressMainMenuQuit()
    {
        const bool shown = _animationManager != nullptr && !_animationManager->FadingIn() &&
                           _animationManager->GetMasterAlpha() == kFullAlpha;
        CastMemberButton* quit = _player.FindButton(AppScript::kQuitButton);
        if (!shown || quit == nullptr) {
            return;
        }
        const unsigned int now = _player.StepMs();
        if (QuitBegun()) {
            return;
        }
        if (_clickMs == 0 || now - _mainQuitPressMs >= kQuitPressRetryMs) {
            if (_player.PressSprite(quit)) {
                _mainQuitPressMs = now;
                _clickMs = WallMs();
            }
        }
    }

    bool QuitBegun() const
    {
        const int state = ScriptState();
        return state == AppScript::kQuit || state == AppScript::kQuitFade ||
               state == AppScript::kQuitNow;
    }

    bool Quit()
    {
        if (_asked) {
            return true;
        }
        if (!_quitStarted) {
            _quitStarted = true;
            _quitStartMs = _player.StepMs();
            std::string counts;
            for (const auto& [kind, n] : _counts) {
                counts += " " + kind + "=" + std::to_string(n);
            }
            AutoPlayer::Say("actions" + counts);
            AutoPlayer::Say("quitting from " + Where());
        }
        const bool menuRoute = _route != Route::kWindow;
        if (!menuRoute || _player.StepMs() > _quitStartMs + kMenuRouteMs) {
            if (_player.Busy()) {
                return false;
            }
            _asked = true;
            // The script closes the window as a window manager would, and times it from there.
            AutoPlayer::Say(std::string("quit asked window") +
                            (menuRoute ? " (menu not reached)" : "") + " from " + Where());
            return true;
        }
        const std::string clicked = " clicked at " + std::to_string(_clickMs);
        // Yes counts once the prompt has gone: a press during its fade-in is not taken.
        if (_route == Route::kMenu && _quitPromptId != 0 && !_player.Busy() &&
            _player.OpenDialogId() != _quitPromptId) {
            _asked = true;
            AutoPlayer::Say("quit asked menu prompt " + std::to_string(_quitPromptId) + clicked +
                            " from " + Where());
            return true;
        }
        if (_route == Route::kMainMenu && _clickMs != 0 && !_player.Busy() && QuitBegun()) {
            _asked = true;
            AutoPlayer::Say("quit asked main menu" + clicked + " from " + Where());
            return true;
        }
        if (Ready()) {
            Act(true);
        }
        return false;
    }

    int _variant;
    std::mt19937 _random;
    unsigned int _sessionMs;
    Route _route;
    unsigned int _lastActionMs = 0;
    std::deque<MjTile*> _queue;
    std::map<std::string, int> _counts;
    int _dialogId = 0;
    unsigned int _dialogSinceMs = 0;
    bool _quitStarted = false;
    unsigned int _quitStartMs = 0;
    int _quitPromptId = 0;
    long long _clickMs = 0;
    unsigned int _mainQuitPressMs = 0;
    bool _asked = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER VARIANT SEED SECONDS menu|main|window\n",
                     argv[0]);
        return 2;
    }
    const int variant = std::atoi(argv[2]);
    const auto seed = static_cast<unsigned int>(std::strtoul(argv[3], nullptr, 10));
    const auto seconds = static_cast<unsigned int>(std::strtoul(argv[4], nullptr, 10));
    const std::string routeName = argv[5];
    const Route route = routeName == "menu"   ? Route::kMenu
                        : routeName == "main" ? Route::kMainMenu
                                              : Route::kWindow;
    if (variant < 1 || variant > 3) {
        std::fprintf(stderr, "VARIANT is 1, 2 or 3\n");
        return 2;
    }
    // The game's own start takes the folder's lock: a quit is timed with its release too.
    std::string message;
    const MjInstanceLock::Result lock = MjInstanceLock::Acquire("", &message);
    if (lock != MjInstanceLock::kAcquired) {
        return MjInstanceLock::Refuse("", lock, message);
    }
    const int code = RunAutoPlayerGame(
        argv, kClockSpeed,
        [&] { return new (std::nothrow) SoakRun(argv[1], variant, seed, seconds, route); },
        [] { PrepareAutoPlayer(kPlayerName); });
    MjInstanceLock::Release();
    return code;
}
