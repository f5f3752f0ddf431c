#pragma once

#include <vector>

class ConfigFile;
class Debug;

// The record a game keeps of the player's way through it: the lives held, the life in play on
// the current board, whether the next opening is the first of a run, a bonus life earned and not
// yet given, the board to resume, the quest's total, the time-ups in a row and the highest board
// won. Each change is a named event, and each event writes the progress file through Store at
// once, so that a game stopped at any moment (even killed) leaves what a clean close there would.
// Only the keys whose values changed are written, and a file with nothing changed is not saved.
// The file is shared with the board's own records (best, seed, scene), which are saved through
// the record too (Save): pending keys the record did not save itself are another writer's. One
// event of the game may be several of the record's and the board's (a time-up that loses the
// quest, an answer that deals the board anew): while an Event lasts, the file is saved once, at
// its end.
//
// In the quest the stored "lives" always mean the lives held, the life in play and an earned
// bonus together; when they come to none the quest is lost and the file holds a fresh start.
// Outside the quest only the board to resume is stored (past a won board, the next one), and the
// life in play only says whether leaving needs no confirmation yet.
class MjQuestRecord final
{
public:
    static constexpr int kFreshLives = 5;
    // The most lives and the largest total a file is taken at: a bonus or a board's points past
    // them cannot overflow. The lives stored (StoredLives) never pass kMostLives either: what is
    // written is what a load takes as it is.
    static constexpr int kMostLives = 999;
    static constexpr int kMostTotal = 999999999;
    // The total that earns a bonus life with each multiple passed, when the look gives none (or
    // one below 1, which Won names).
    static constexpr int kDefaultThreshold = 20000;
    // The match after which the life in play is spent.
    static constexpr int kLifeSpentMatches = 5;

    MjQuestRecord() = default;
    MjQuestRecord(const MjQuestRecord&) = delete;
    MjQuestRecord& operator=(const MjQuestRecord&) = delete;

    // One event of the game, while it lasts: the saves of the record's events and of the board's
    // keys within it are held, and the progress file is saved once when the outermost Event
    // ends. Events nest.
    class Event final
    {
    public:
        explicit Event(MjQuestRecord& record);
        ~Event();
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

    private:
        MjQuestRecord& _record;
    };

    // Reads the record from section "global" of the progress file, which it then writes to (the
    // file is borrowed and outlives the record's use). Null: nothing is read or written. What
    // the record finds wrong is logged through log (borrowed, may be null).
    void Load(ConfigFile* file, bool quest, Debug* log = nullptr);

    // --- events
    // The board the player plays on and resumes at; written when it is not the stored one.
    void BoardSelected(int board);
    // A counted opening of a quest board (not one picked to be replayed): the first opening of a
    // run takes a life, an earned bonus is given, and the life is in play. Outside the quest only
    // the life comes into play. Returns true when the lives changed (the display tells it).
    bool BoardOpened();
    // The first board outside the quest is played from the chooser: no longer the first opening.
    void ChooserPlayed();
    // The life in play is spent.
    void FifthMatch();
    // The board was won: its points enter the total (a bonus life when the total passes a
    // multiple of threshold, unless the lives are at the most; below 1, kDefaultThreshold, and
    // the log names the value), its life comes back into play until the next board's fifth
    // match, no time-up is counted in a row any more, the board is the highest won when it is,
    // and the board to resume is the next one (the first, past lastBoard). Outside the quest
    // only the board to resume changes. The keys are written beside the board's own records
    // of the win and not saved: the caller saves the file once for both, through Save.
    void Won(int board, int points, int threshold, int lastBoard);
    // Saves the progress file with what is pending in it: the record's keys and those the caller
    // wrote to it for the same event (the board's best, its deal's seed, the scene). At once, or
    // at the end of the Event in progress. A failed save leaves them pending as the record's own.
    void Save();
    // Saves another file the same event wrote to, after the progress file: at once when nothing
    // is held, else at the end of the Event, so that a game stopped between the two saves never
    // leaves the other file ahead of the player's own.
    void SaveAfter(ConfigFile* other);
    // The time ran out: the life in play is spent, the next opening takes another, and one more
    // time-up counts in a row.
    void TimeUp();
    // A life is offered after time-ups in a row: the count starts again.
    void LifeOffered();
    // The debug keys make board the highest won.
    void SetHighestReached(int board);
    // The board starts over: as the time-up, the life in play is spent and the opening takes one.
    void Restarted();
    // The player goes to replay an earlier board or watch a movie: the life in play goes back
    // to the lives held, and the boards played meanwhile touch nothing until the quest's own
    // board opens again, taking a life.
    void ReplayChosen();
    // The chooser is left without a choice: back to the quest's board, which opens afresh.
    void SelectionCancelled();
    // The game is left: a quest with no life left starts afresh next time.
    void Left();
    // The last life is gone: the next quest starts afresh, on the same board.
    void QuestLost();
    // The debug keys set the lives and change the total.
    void SetLives(int lives);
    void AddToTotal(int delta);

    // --- what the screen and the prompts ask
    int Lives() const { return _lives; }
    bool LifeInPlay() const { return _inPlay || _replaying; }
    bool FirstOpening() const { return _firstOpening; }
    bool BonusEarned() const { return _bonusEarned; }
    int Board() const { return _board; }
    int Total() const { return _total; }
    int Losses() const { return _losses; }
    // The highest quest board won, -1 for none.
    int HighestReached() const { return _highestReached; }
    // The lives the progress file holds: held, in play and the earned bonus.
    int StoredLives() const { return _lives + (_inPlay ? 1 : 0) + (_bonusEarned ? 1 : 0); }

private:
    // The one writer of the record's keys, with the lives held to kMostLives first; Store saves
    // them (Save), Put leaves the saving to the caller.
    void Store();
    void Put();
    // Logs keys another writer left pending (pending: the file held changes before the record
    // wrote its own).
    void TellOtherWritersKeys(bool pending);
    // Saves the file now; false when the save failed (the keys stay pending, as the record's).
    bool Commit();
    // Holds StoredLives to kMostLives, the most a load takes.
    void HoldLives();
    void StartAfresh();
    // The quest's board is left for the chooser (replaying) or from it: the life in play goes
    // back to the lives held and the board's next opening takes one.
    void LeaveQuestBoard(bool replaying);

    ConfigFile* _file = nullptr; // borrowed from the board screen
    Debug* _log = nullptr;       // borrowed from the board screen
    bool _quest = false;
    int _lives = kFreshLives;
    bool _inPlay = false;
    bool _firstOpening = true;
    bool _bonusEarned = false;
    bool _replaying = false;
    int _board = 0;
    int _total = 0;
    int _losses = 0;
    int _highestReached = -1;
    // The record's own last save failed: what the file holds pending is, or includes, its own.
    bool _ownKeysPending = false;
    // The Events open, and whether one of them holds a save.
    int _eventDepth = 0;
    bool _saveHeld = false;
    // The file held changes when the outermost Event began, and whether they were judged.
    bool _pendingBeforeEvent = false;
    bool _othersTold = false;
    // Other files to save after the progress file at the Event's end (borrowed).
    std::vector<ConfigFile*> _savesAfter;
};
