#pragma once

#include "mahjong/app/Mahjong.h"
#include "mahjong/board/MjGameType.h"
#include "tests/xvfb/AutoPlayer.h"

#include <functional>
#include <string>

class MjClassic;
class MjGameScript;

// The shipped game with an automated player acting after each of its frames: what every
// automated run shares (the game's screens as the player reads them, the menu's start, a board
// open for play). A run adds its steps to _player in its constructor.
class AutoPlayerGame : public Mahjong
{
public:
    // settleMs: game milliseconds a board is given after its tiles faded in, before it counts
    // as open for play.
    AutoPlayerGame(const std::string& out, unsigned int runLimitMs, unsigned int settleMs);

    void DoIt() override;
    bool Failed() const { return _player.Failed(); }

    // How a run leaves the game at the moment it tests: it plays on, the script kills it
    // (SIGKILL), or it closes the window.
    enum class Leave { kNone, kKill, kClose };
    // The mode argument's leave: "NAME-kill", "NAME-close", else kNone.
    static Leave LeaveOf(const std::string& mode, const std::string& name);

protected:
    MjGameScript* Script() const { return GetGameScript(); }
    MjClassic* Screen() const;
    int ScriptState() const;
    // A keyframed animation is playing (the intro's, a cut-scene's, the closing one).
    bool Animating() const;
    // Frames of the keyframed animation now loaded (0 with none).
    int AnimationFrames() const;

    // Skips the splash with a key until the menu shows, then presses its start button until
    // the menu hands over to the game. True once a game screen exists.
    bool StartFromMenu(int button);
    // The board is open for play: dealt, every tile shown and landed, presses taken, no
    // animation playing, and so for as long as the tiles take to fade in and settle.
    bool BoardOpen(MjClassic& screen);
    // Inputs made until the game took them (AutoPlayer::MakeUntilTaken); each is true once
    // taken, and is called once per frame until then.
    // The cheat chord, until cheat mode is on (a second chord would turn it off).
    bool CheatModeOn();
    // Cheat mode on, then a right press on the replay button until the board leaves play: the
    // cheat's end of a board.
    bool EndBoardByCheat();
    // A press on the unrolled map until it starts to roll up.
    bool PressMap();
    // A key until the keyframed animation playing has ended.
    bool SkipAnimationByKey();
    // The in-game menu's button until the menu is open, then (once it has shown for settleMs
    // game milliseconds) its item until it closes.
    bool MenuItem(int item, unsigned int settleMs);

    // Leaves the game at this very moment, as `leave` says. kKill says "waiting to be killed"
    // and runs no more frames, so the moment stays as it is, until the script's SIGKILL; one
    // that never comes fails the run. kClose is the run's end (the caller's step returns true):
    // the run closes the window as a window manager's close does, with SDL's quit, which the
    // game takes before another frame. Returns whether the step is done.
    bool LeaveNow(Leave leave);
    // Says (ExpectStored) what leaving now must leave of the board `screen` shows, won with
    // `score` by the player: the player's best, the high score and its holder, and the board
    // to resume (the next one, as the win offers).
    static void ExpectWonBoard(MjClassic& screen, const std::string& player, int score);
    // Says "expect FILE SECTION KEY VALUE", tabs apart, for the script to read back.
    static void ExpectStored(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& value);

    // The congratulation layout the board shows (1 to kCongratsLayouts), known by its file's
    // title and one tile per placement line; 0 when it shows none.
    static int CongratsLayoutShown(MjClassic& screen);
    // The board shows the congratulation layout of its puzzle.
    static bool CongratsShown(MjClassic& screen);
    // The progress map is unrolled: every strip out and the roll put away.
    static bool MapUnrolled(MjClassic& screen);
    // The congratulation layouts a board's end cycles through, by its puzzle number.
    static constexpr int kCongratsLayouts = 4;

    AutoPlayer _player;

private:
    unsigned int _settleMs;
    unsigned int _openSinceMs = 0;
    bool _pressedStart = false;
    int _menuShownFrames = 0;
    unsigned int _lastKeyMs = 0;
    unsigned int _menuSeenMs = 0;
};

// The player the menu greets, as the play-as dialog leaves it.
void PrepareAutoPlayer(const std::string& name);
// That, and the player's progress file of the game type stores seed for board, so that the board
// is dealt the same in every run.
void PrepareAutoPlayer(const std::string& name, MjGameType type, int board, int seed);
// The player's progress file of the game type; empty for a name that makes no file name.
std::string AutoPlayerProgressFile(const std::string& name, MjGameType type);

// The body of a run's main(): turns scrambling on, speeds the clock up, makes the game (the
// first object the log counts, as in the game's own start), prepares the files, runs it.
// The exit code is 0 only for a run that passed.
int RunAutoPlayerGame(char** argv, unsigned int clockSpeed,
                      const std::function<AutoPlayerGame*()>& make,
                      const std::function<void()>& prepare);
