// AutoPlayer: steps and limits, injected input, the stage, the board and screenshots.
#include "tests/xvfb/AutoPlayer.h"

#include "framework/core/Framework.h"
#include "framework/core/TickSource.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/screen/MjClassic.h"
#include "tests/xvfb/XvfbSceneSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace {

// How often a pressed tile that was not taken is pressed again (a tile pressed twice is chosen
// and let go, so a press is made again only once its answer is due).
constexpr int kPressRetries = 3;
// The kind a press on a tile of a planned move is counted as.
constexpr const char kTilePress[] = "a press on a tile";
// Positions the planner may look at for one plan.
constexpr long kPlanBudget = 400000;
// Points tried on a sprite, as fractions of its size from the middle outwards.
constexpr std::pair<int, int> kPressPoints[] = {{50, 50}, {40, 40}, {60, 40}, {40, 60},
                                                {60, 60}, {30, 50}, {70, 50}, {50, 30},
                                                {50, 70}, {25, 25}, {75, 75}};

// Speed multiplier for FastTicks, kept as a function-local static so it lives before any tick is
// read; it starts at 1, so time runs at real speed until SpeedUpClock stores another value.
std::atomic<unsigned int>& ClockSpeed()
{
    static std::atomic<unsigned int> speed{1};
    return speed;
}

// The first call fixes the start instant; SpeedUpClock calls it before installing FastTicks, so
// the fast clock counts from that moment and not from the engine's first tick read.
std::chrono::steady_clock::time_point ClockStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Real milliseconds since ClockStart times the speed: 250 ms of wall time at speed 4 reads as 1000
// game ms.
unsigned int FastTicks()
{
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - ClockStart());
    return static_cast<unsigned int>(real.count()) * ClockSpeed().load();
}

// Half-open rectangle test: a point on x + w or y + h is outside, so two members sharing an edge
// never both claim it.
bool Inside(CastMember& member, int x, int y)
{
    return x >= member.GetX() && x < member.GetX() + member.GetW() && y >= member.GetY() &&
           y < member.GetY() + member.GetH();
}

} // namespace

// A speed of 0 is raised to 1 so the clock never stands still; the start is fixed before
// TickSource is pointed at FastTicks, so the first fast read already has its origin.
void AutoPlayer::SpeedUpClock(unsigned int speed)
{
    ClockSpeed().store(std::max(1u, speed));
    ClockStart();
    TickSource::Set(&FastTicks);
}

// Every limit, for the whole run and for each step, goes through the same kBusyRoom factor and
// xvfbscene::Scaled, so all of them widen alike.
unsigned int AutoPlayer::Bound(unsigned int limitMs)
{
    return xvfbscene::Scaled(limitMs * kBusyRoom);
}

AutoPlayer::AutoPlayer(std::string outFolder, unsigned int runLimitMs)
    : _out(std::move(outFolder)), _runLimitMs(Bound(runLimitMs))
{}

// Steps run in the order they are added; each one's limit is bounded here, once.
void AutoPlayer::AddStep(const std::string& name, unsigned int limitMs, StepFn step)
{
    _steps.push_back({name, Bound(limitMs), std::move(step)});
}

// Wall-clock milliseconds since the first Frame set _begin; limits use this and not the game
// clock, so a sped-up clock does not shorten them.
unsigned int AutoPlayer::RealMs() const
{
    return static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - _begin)
                                         .count());
}

// _stepStart is 0 for the first step and RealMs at the end of the previous step after that.
unsigned int AutoPlayer::StepMs() const
{
    return RealMs() - _stepStart;
}

// The engine's tick source, which reads FastTicks once SpeedUpClock has run.
unsigned int AutoPlayer::GameMs()
{
    return TickSource::Now();
}

// A since of 0 means not seen yet: the first call stores the current game time and returns 0, and
// later calls return the game ms elapsed from it.
unsigned int AutoPlayer::MsSinceSeen(unsigned int& since)
{
    if (since == 0) {
        since = GameMs();
    }
    return GameMs() - since;
}

// Called once per frame; returns false once the run has ended. Each frame does at most one of:
// push a pending press, or check the limits and run the current step.
bool AutoPlayer::Frame()
{
    if (_ended) {
        return false;
    }
    // Every call is counted, the press-only frames too; InputReached and AnswerDue compare this
    // count with _inputFrame.
    ++_frames;
    if (!_started) {
        _started = true;
        _begin = std::chrono::steady_clock::now();
        _stepStart = 0;
        if (!_steps.empty()) {
            Say("step " + _steps[0].name);
        }
    }
    // Returning here keeps the step from acting in the frame that completes a press.
    if (_pressPending) {
        // The move went last frame; the press follows it in a frame of its own.
        PushPress();
        return true;
    }
    // The run limit is checked before the step limit; Fail only records the reason, and End below
    // stops the run in this same frame.
    if (RealMs() > _runLimitMs) {
        Fail("the run took longer than " + std::to_string(_runLimitMs) + " ms");
    } else if (_current < _steps.size()) {
        Step& step = _steps[_current];
        // A step past its limit is not run again; _stepRuns counts only runs that went ahead,
        // which MakeUntilTaken uses to tell whether its attempt is still being asked for.
        const bool over = StepMs() > step.limitMs;
        if (over) {
            Fail("step \"" + step.name + "\" not done within " + std::to_string(step.limitMs) +
                 " ms");
        } else {
            ++_stepRuns;
        }
        // A step returns true when done; the next step's time is measured from this moment.
        if (!over && step.run()) {
            Say("done " + step.name + " in " + std::to_string(StepMs()) + " ms");
            ++_current;
            _stepStart = RealMs();
            if (_current < _steps.size()) {
                Say("step " + _steps[_current].name);
            }
        }
    }
    // Ends after a failure or after the last step; with no steps at all the first frame ends the
    // run.
    if (_failed || _current >= _steps.size()) {
        End();
    }
    return !_ended;
}

// Only the first reason is printed, so the log shows what failed first and not what followed from
// it.
void AutoPlayer::Fail(const std::string& why)
{
    if (_failed) {
        return;
    }
    _failed = true;
    Say("FAIL: " + why);
}

// Unlike Fail, a failed check does not stop the run; it is only counted in _checksFailed.
bool AutoPlayer::Check(bool ok, const std::string& what)
{
    Say((ok ? "ok: " : "FAIL: ") + what);
    _checksFailed += ok ? 0 : 1;
    return ok;
}

// Flushed at once so the lines already said survive even if the process dies.
void AutoPlayer::Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// tries of 1 counts as taken at the first try, more than 1 as taken later, and 0 as made but left
// before its answer was read, so made = first + later + left.
void AutoPlayer::CountInput(const std::string& kind, int tries)
{
    InputCount& count = _inputCounts[kind];
    ++count.made;
    count.first += tries == 1 ? 1 : 0;
    count.later += tries > 1 ? 1 : 0;
}

// A line of totals over every kind first, then one line per kind; the left figure is derived as
// made minus first minus later.
void AutoPlayer::SayInputCounts() const
{
    InputCount all;
    for (const auto& [kind, count] : _inputCounts) {
        all.made += count.made;
        all.first += count.first;
        all.later += count.later;
    }
    const auto said = [](const InputCount& count) {
        return std::to_string(count.made) + " made, " + std::to_string(count.first) +
               " taken at the first try, " + std::to_string(count.later) + " taken later, " +
               std::to_string(count.made - count.first - count.later) +
               " left before their answer was read";
    };
    Say("inputs: " + said(all));
    for (const auto& [kind, count] : _inputCounts) {
        Say("inputs of " + kind + ": " + said(count));
    }
}

// _ended is set first so Frame returns false from now on; attempts still under way are counted as
// left, a screenshot is taken only after a failure, and SDL_QUIT is pushed to close the window.
void AutoPlayer::End()
{
    _ended = true;
    // An attempt still under way is left with its answer unread.
    if (_attemptsMade > 0) {
        CountInput(_attemptWhat, 0);
        _attemptsMade = 0;
    }
    if (_tileTries > 0) {
        CountInput(kTilePress, 0);
        _tileTries = 0;
    }
    SayInputCounts();
    if (_failed) {
        Shot("last");
    }
    Say(Failed() ? "run failed" : "run passed");
    CloseWindow();
}

// Only the motion is pushed now; the button goes out next frame through _pressPending, so the
// engine has seen the pointer over the target before the press arrives.
void AutoPlayer::Press(int x, int y, int button)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<Uint16>(x);
    move.motion.y = static_cast<Uint16>(y);
    Push(move);
    _pressX = x;
    _pressY = y;
    _pressButton = button;
    _pressPending = true;
}

// A refused event fails the run, since the step would otherwise wait for an input that never went
// out.
void AutoPlayer::Push(SDL_Event& event)
{
    if (SDL_PushEvent(&event) != 0) {
        Fail("SDL's event queue refused an input event (type " + std::to_string(event.type) + ")");
    }
}

// Marks the frame and game time that AnswerDue measures from.
void AutoPlayer::InputMade()
{
    _inputFrame = _frames;
    _inputMs = GameMs();
}

// False while a press is still pending or no frame has passed since the input; then true once no
// button or key event is left in SDL's queue, that is, the engine has read them. Peeking leaves
// the queue unchanged.
bool AutoPlayer::InputReached() const
{
    if (_pressPending || _frames <= _inputFrame) {
        return false;
    }
    SDL_Event queued;
    const Uint32 input =
        SDL_MOUSEBUTTONDOWNMASK | SDL_MOUSEBUTTONUPMASK | SDL_KEYDOWNMASK | SDL_KEYUPMASK;
    return SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, input) == 0;
}

// Both a number of frames and an amount of game time must pass, so neither a fast clock nor a high
// frame rate alone makes an answer due.
bool AutoPlayer::AnswerDue() const
{
    return InputReached() && _frames - _inputFrame >= kAnswerFrames &&
           GameMs() - _inputMs >= kAnswerMs;
}

// Returns true only once taken() holds; each call makes the input at most once, and a new try is
// made only after the previous one's answer is due, up to kInputTries tries.
bool AutoPlayer::MakeUntilTaken(const std::string& what, const std::function<bool()>& make,
                                const std::function<bool()>& taken)
{
    if (taken()) {
        // An input made before and taken since leaves no attempt behind; one taken without
        // being made leaves the attempt under way alone.
        if (_attemptWhat == what) {
            if (_attemptsMade > 1) {
                Say("note: " + what + " was taken at try " + std::to_string(_attemptsMade));
            }
            if (_attemptsMade > 0) {
                CountInput(what, _attemptsMade);
            }
            _attemptWhat.clear();
            _attemptsMade = 0;
        }
        return true;
    }
    // An attempt its step stopped asking for (a dialog gone before its answer was read, another
    // input in between) is over: the same input asked for later starts afresh.
    if (_attemptWhat != what || _stepRuns - _attemptRun > 1) {
        if (_attemptsMade > 0) {
            CountInput(_attemptWhat, 0);
        }
        _attemptWhat = what;
        _attemptsMade = 0;
    }
    _attemptRun = _stepRuns;
    // Nothing is made while Busy() holds or while the previous try is still awaiting its answer.
    if (Busy() || (_attemptsMade > 0 && !AnswerDue())) {
        return false;
    }
    if (_attemptsMade >= kInputTries) {
        Fail(what + ": made " + std::to_string(_attemptsMade) +
             " times, and the game never took it");
        return false;
    }
    if (_attemptsMade > 0) {
        Say("again: " + what + " (the game did not take it)");
    }
    // A make that finds no target does not count as a try, so it is simply asked again next frame.
    if (make()) {
        ++_attemptsMade;
    }
    return false;
}

// Down and up go out together at the stored point; InputMade runs first, so the answer is timed
// from this frame.
void AutoPlayer::PushPress()
{
    _pressPending = false;
    InputMade();
    for (Uint8 type : {Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = static_cast<Uint8>(_pressButton);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(_pressX);
        e.button.y = static_cast<Uint16>(_pressY);
        Push(e);
    }
}

// Down and up carry the same key, modifiers and character; the input is marked only after both are
// queued.
void AutoPlayer::Key(SDLKey key, SDLMod mod, Uint16 unicode)
{
    for (Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.keysym.unicode = unicode;
        Push(e);
    }
    InputMade();
}

void AutoPlayer::InputFocus(bool gain)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain ? 1 : 0;
    e.active.state = SDL_APPINPUTFOCUS;
    Push(e);
    InputMade();
}

// The push result is not checked: the run has already ended, and Fail would have nothing left to
// stop.
void AutoPlayer::CloseWindow()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Null when there is no app or no animation manager yet.
Cast* AutoPlayer::GetCast() const
{
    return _app != nullptr && _app->_animationManager != nullptr
               ? _app->_animationManager->GetCast()
               : nullptr;
}

// The first button in cast order with that id that is both visible and enabled; a hidden or
// disabled one counts as not found.
CastMemberButton* AutoPlayer::FindButton(int id) const
{
    Cast* cast = GetCast();
    if (cast == nullptr) {
        return nullptr;
    }
    for (CastMember* member : cast->GetCastMembers()) {
        auto* button = dynamic_cast<CastMemberButton*>(member);
        if (button != nullptr && button->GetID() == id && button->IsVisible() &&
            button->GetEnabled()) {
            return button;
        }
    }
    return nullptr;
}

// Only the cast's current dialog is looked at; null when none is open or another id is.
CastMemberDialog* AutoPlayer::OpenDialog(int id) const
{
    Cast* cast = GetCast();
    CastMemberDialog* dialog = cast != nullptr ? cast->GetDialog() : nullptr;
    return dialog != nullptr && dialog->GetID() == id ? dialog : nullptr;
}

// 0 when no dialog is open.
int AutoPlayer::OpenDialogId() const
{
    Cast* cast = GetCast();
    CastMemberDialog* dialog = cast != nullptr ? cast->GetDialog() : nullptr;
    return dialog != nullptr ? dialog->GetID() : 0;
}

// Fails when the sprite is not in the cast. Members before it in the list are in front of it, so
// each point is tried in kPressPoints order until one is not covered by a visible member that
// takes input; e.g. a sprite at x 100, w 40 tried at 40% is pressed at x 116. False when every
// point is covered.
bool AutoPlayer::PressSprite(CastMember* sprite, int button)
{
    Cast* cast = GetCast();
    if (cast == nullptr || sprite == nullptr) {
        return false;
    }
    const std::vector<CastMember*>& members = cast->GetCastMembers();
    const auto self = std::find(members.begin(), members.end(), sprite);
    if (self == members.end()) {
        return false;
    }
    for (const auto& [fx, fy] : kPressPoints) {
        const int x = sprite->GetX() + sprite->GetW() * fx / 100;
        const int y = sprite->GetY() + sprite->GetH() * fy / 100;
        // The stage hits its members front first: one in front that takes input gets the press.
        const bool covered = std::any_of(members.begin(), self, [x, y](CastMember* other) {
            return other->IsVisible() && other->AllowInput() && Inside(*other, x, y);
        });
        if (!covered) {
            Press(x, y, button);
            return true;
        }
    }
    return false;
}

// Item positions are relative to the dialog, so the dialog's position is added to reach the screen
// centre of the item's frame.
bool AutoPlayer::PressDialogItem(CastMemberDialog* dialog, int itemId)
{
    DialogItem* item = dialog != nullptr ? dialog->GetItemByID(itemId) : nullptr;
    if (item == nullptr) {
        return false;
    }
    Press(dialog->GetX() + item->GetX() + item->GetFrameWidth() / 2,
          dialog->GetY() + item->GetY() + item->GetFrameHeight() / 2);
    return true;
}

bool AutoPlayer::DialogTakesInput(int dialogId) const
{
    CastMemberDialog* dialog = OpenDialog(dialogId);
    return dialog != nullptr && dialog->AllowInput();
}

// The answer counts as taken once that dialog no longer takes input: it closed, another one
// replaced it, or it stopped allowing input.
bool AutoPlayer::AnswerDialog(int dialogId, int itemId)
{
    return MakeUntilTaken(
        "item " + std::to_string(itemId) + " of dialog " + std::to_string(dialogId),
        [this, dialogId, itemId] { return PressDialogItem(OpenDialog(dialogId), itemId); },
        [this, dialogId] { return !DialogTakesInput(dialogId); });
}

// One PlanTile per origin cell that holds an active tile; sprites is filled in the same order, so
// a planner index picks out both the cell and its sprite. Empty when there is no layout.
std::vector<PlanTile> AutoPlayer::GridCopy(MjClassic& screen, std::vector<MjTile*>* sprites)
{
    std::vector<PlanTile> tiles;
    if (screen._layout == nullptr) {
        return tiles;
    }
    MjLayout& layout = *screen._layout;
    for (int index : layout.OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = layout.Cell(i, j, k);
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
            continue;
        }
        auto* tile = static_cast<MjTile*>(cell.tile);
        if (!tile->IsActive()) {
            continue;
        }
        tiles.push_back({i, j, k, tile->GetType()});
        if (sprites != nullptr) {
            sprites->push_back(tile);
        }
    }
    return tiles;
}

bool AutoPlayer::TilesMoving(MjClassic& screen)
{
    std::vector<MjTile*> sprites;
    GridCopy(screen, &sprites);
    return std::any_of(sprites.begin(), sprites.end(), [](MjTile* t) { return t->IsMoving(); });
}

// _boardTiles of 0 makes the next PlayBoard count the new board's ordinary tiles afresh.
void AutoPlayer::ForgetBoard()
{
    _move.clear();
    _moveCells.clear();
    _movePressed = 0;
    _boardTiles = 0;
    _movesPlayed = 0;
    // Whether the board's last press was taken is not known once the board ended.
    _tileTries = 0;
}

// Returns true only once no ordinary tile (a type below kFirstSpecialType) is left. It plans the
// whole board but plays only the first move of the plan, then plans again on the changed board.
bool AutoPlayer::PlayBoard(MjClassic& screen, const std::function<void(int)>& onMove, Goal goal)
{
    if (Busy()) {
        return false;
    }
    if (_move.empty()) {
        std::vector<MjTile*> sprites;
        const std::vector<PlanTile> tiles = GridCopy(screen, &sprites);
        const bool ordinaryLeft = std::any_of(tiles.begin(), tiles.end(), [](const PlanTile& t) {
            return t.type < AutoPlayerPlanner::kFirstSpecialType;
        });
        if (!ordinaryLeft) {
            _boardTiles = 0;
            return true;
        }
        // The ordinary tile count at the board's first plan is kept so the moves played can be
        // derived later from the tiles left.
        if (_boardTiles == 0) {
            _boardTiles =
                static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [](const PlanTile& t) {
                    return t.type < AutoPlayerPlanner::kFirstSpecialType;
                }));
            _movesPlayed = 0;
        }
        // No plan is made while nothing is in play or tiles still move, so the planner sees a
        // settled grid.
        if (screen._inPlay == 0 || TilesMoving(screen)) {
            return false;
        }
        AutoPlayerPlanner planner(tiles, screen._layout->MatchSize());
        const std::vector<std::vector<int>> plan =
            goal == Goal::kClear ? planner.Plan(kPlanBudget) : planner.PlanToBlock(kPlanBudget);
        if (plan.empty()) {
            Fail(std::string(goal == Goal::kClear ? "no clearing order" : "no blocking order") +
                 " for the " + std::to_string(tiles.size()) + " tiles left (looked at " +
                 std::to_string(planner.Visited()) + " positions)");
            return false;
        }
        // Plan entries are indices into tiles, which are the same indices into sprites.
        for (int t : plan.front()) {
            _move.push_back(sprites[t]);
            _moveCells.push_back(tiles[t]);
        }
        _movePressed = 0;
        _moveRetries = 0;
        std::string line = "move " + std::to_string(_movesPlayed + 1);
        for (size_t n = 0; n < _move.size(); ++n) {
            const PlanTile& at = _moveCells[n];
            line += " " + std::to_string(at.type) + "@" + std::to_string(at.i) + "," +
                    std::to_string(at.j) + "," + std::to_string(at.k) + "(" +
                    std::to_string(_move[n]->GetX()) + "," + std::to_string(_move[n]->GetY()) + ")";
        }
        Say(line);
    }
    // A press may take a whole group at once (a board that matches a lone free partner by
    // itself): once any tile of the move has left the grid the board has changed, and the next
    // move is planned on it.
    bool anyGone = false;
    for (size_t n = 0; n < _move.size(); ++n) {
        const PlanTile& at = _moveCells[n];
        // A matched tile leaves play at once and its cell when it lands in the tray.
        anyGone = anyGone || screen._layout->Cell(at.i, at.j, at.k).tile != _move[n] ||
                  !_move[n]->IsActive();
    }
    if (anyGone) {
        TilePressTaken();
        const std::vector<PlanTile> left = GridCopy(screen, nullptr);
        const int size = std::max(2, screen._layout->MatchSize());
        const int ordinary =
            static_cast<int>(std::count_if(left.begin(), left.end(), [](const PlanTile& t) {
                return t.type < AutoPlayerPlanner::kFirstSpecialType;
            }));
        _move.clear();
        _moveCells.clear();
        // With 144 ordinary tiles at the start, 140 left and a match size of 2, this gives 2
        // moves; max keeps the divisor at least 2.
        _movesPlayed = (_boardTiles - ordinary) / size;
        if (onMove) {
            onMove(_movesPlayed);
        }
        return false;
    }
    const auto selected = [&screen](MjTile* tile) {
        return std::find(std::begin(screen._selected), std::end(screen._selected), tile) !=
               std::end(screen._selected);
    };
    // The last press is unanswered when the whole move was pressed or the last pressed tile is not
    // selected: before its answer is due this waits, and after it the tile is pressed again.
    const bool answerDue = AnswerDue();
    if (_movePressed > 0 && !answerDue &&
        (_movePressed == _move.size() || !selected(_move[_movePressed - 1]))) {
        return false; // the last press is still being answered
    }
    if (_movePressed > 0 && (_movePressed == _move.size() || !selected(_move[_movePressed - 1]))) {
        // The last press was not taken: press that tile again.
        if (++_moveRetries > kPressRetries) {
            const PlanTile& at = _moveCells[_movePressed - 1];
            Fail("the tile of type " + std::to_string(at.type) + " at " + std::to_string(at.i) +
                 "," + std::to_string(at.j) + "," + std::to_string(at.k) +
                 " was pressed but neither selected nor matched (pressed at " +
                 std::to_string(_pressX) + "," + std::to_string(_pressY) + ")");
            return false;
        }
        --_movePressed;
    }
    // When every point of the tile is covered, _movePressed stays put and the press is tried next
    // frame.
    if (_movePressed < _move.size() && PressSprite(_move[_movePressed])) {
        CountTilePress(_movePressed);
        ++_movePressed;
    }
    return false;
}

// Pressing the same index again counts as another try of that press; pressing a different index
// closes the previous press as taken.
void AutoPlayer::CountTilePress(size_t index)
{
    if (_tileTries > 0 && _tilePressed == index) {
        ++_tileTries;
        Say("again: " + std::string(kTilePress) + " (the game did not take it)");
        return;
    }
    TilePressTaken();
    _tilePressed = index;
    _tileTries = 1;
}

void AutoPlayer::TilePressTaken()
{
    if (_tileTries > 0) {
        CountInput(kTilePress, _tileTries);
        _tileTries = 0;
    }
}

// Saves the current video surface as a BMP in the output folder; a failed shot is only said, it
// does not fail the run.
void AutoPlayer::Shot(const std::string& name)
{
    SDL_Surface* screen = SDL_GetVideoSurface();
    const std::string path = _out + "/" + name + ".bmp";
    if (screen == nullptr || SDL_SaveBMP(screen, path.c_str()) != 0) {
        Say("no shot " + name);
        return;
    }
    Say("shot " + name);
}
