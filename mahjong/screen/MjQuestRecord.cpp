#include "mahjong/screen/MjQuestRecord.h"

#include "framework/core/ConfigFile.h"
#include "framework/core/Debug.h"

#include <algorithm>
#include <climits>

namespace {

// A stored count, held to least..most (and told when it was not): a file edited by hand or
// damaged gives nothing that a later sum could overflow.
int StoredInt(ConfigFile& file, const char* key, int defaultValue, int least, int most, Debug* log)
{
    return file.BoundedValue("global", key, defaultValue, least, most,
                             ConfigFile::RangeNote::kWithRange, "", log);
}

// The total never goes below 0 nor past the most it is held to.
int ClampedSum(int total, int delta)
{
    const long long sum = static_cast<long long>(total) + delta;
    return static_cast<int>(std::clamp<long long>(sum, 0, MjQuestRecord::kMostTotal));
}

} // namespace

MjQuestRecord::Event::Event(MjQuestRecord& record) : _record(record)
{
    if (_record._eventDepth++ == 0) {
        // Whose keys are pending is told only if the event saves, from what was pending before
        // it wrote anything.
        _record._pendingBeforeEvent = _record._file != nullptr && _record._file->IsChanged();
        _record._othersTold = false;
    }
}

MjQuestRecord::Event::~Event()
{
    if (--_record._eventDepth != 0) {
        return;
    }
    if (_record._saveHeld) {
        _record._saveHeld = false;
        _record.Commit();
    }
    std::vector<ConfigFile*> others;
    others.swap(_record._savesAfter);
    for (ConfigFile* other : others) {
        other->Flush();
    }
}

void MjQuestRecord::Load(ConfigFile* file, bool quest, Debug* log)
{
    _file = file;
    _log = log;
    _quest = quest;
    _inPlay = false;
    _firstOpening = true;
    _bonusEarned = false;
    _replaying = false;
    if (file == nullptr) {
        return;
    }
    _board = StoredInt(*file, "game", 0, INT_MIN, INT_MAX, log);
    _lives = StoredInt(*file, "lives", kFreshLives, INT_MIN, kMostLives, log);
    if (!quest) {
        return;
    }
    _total = StoredInt(*file, "score", 0, 0, kMostTotal, log);
    _losses = StoredInt(*file, "losses", 0, 0, INT_MAX, log);
    _highestReached = StoredInt(*file, "highestGameReached", -1, -1, INT_MAX, log);
    if (_lives <= 0) {
        // No life left when the game went: the quest was lost.
        StartAfresh();
    }
}

void MjQuestRecord::BoardSelected(int board)
{
    if (board == _board) {
        return;
    }
    _board = board;
    Store();
}

bool MjQuestRecord::BoardOpened()
{
    _inPlay = true;
    if (!_quest) {
        return false;
    }
    _replaying = false;
    const bool changed = _firstOpening || _bonusEarned;
    if (_firstOpening && _lives > 0) {
        --_lives;
    }
    _firstOpening = false;
    if (_bonusEarned) {
        _lives = std::min(_lives + 1, kMostLives);
        _bonusEarned = false;
    }
    Store();
    return changed;
}

void MjQuestRecord::ChooserPlayed()
{
    _firstOpening = false;
}

void MjQuestRecord::FifthMatch()
{
    if (!_inPlay) {
        return;
    }
    _inPlay = false;
    Store();
}

void MjQuestRecord::Won(int board, int points, int threshold, int lastBoard)
{
    const int next = board >= lastBoard || board < 0 ? 0 : board + 1;
    if (!_quest) {
        // The board the win offers next is the one to resume; answering "again" selects the
        // won board back.
        _board = next;
        Put();
        return;
    }
    if (threshold <= 0) {
        // A bonus life for every total would divide by zero or hand out lives backwards.
        if (_log != nullptr) {
            _log->DebugVar(-1, "Threshold points %d unusable; %d used", threshold,
                           kDefaultThreshold);
        }
        threshold = kDefaultThreshold;
    }
    const int before = _total / threshold;
    _total = ClampedSum(_total, points);
    if (_total / threshold != before) {
        _bonusEarned = true;
    }
    _losses = 0;
    _highestReached = std::max(_highestReached, board);
    // Leaving before the next board's fifth match costs nothing.
    _inPlay = true;
    _board = next;
    Put();
}

void MjQuestRecord::TimeUp()
{
    _inPlay = false;
    _firstOpening = true;
    if (_quest && _losses < INT_MAX) {
        ++_losses;
    }
    Store();
}

void MjQuestRecord::LifeOffered()
{
    _losses = 0;
    Store();
}

void MjQuestRecord::SetHighestReached(int board)
{
    _highestReached = std::max(board, -1);
    Store();
}

void MjQuestRecord::Restarted()
{
    // As a time-up, but not one of the time-ups in a row.
    _inPlay = false;
    _firstOpening = true;
    Store();
}

void MjQuestRecord::ReplayChosen()
{
    LeaveQuestBoard(true);
}

void MjQuestRecord::SelectionCancelled()
{
    LeaveQuestBoard(false);
}

void MjQuestRecord::LeaveQuestBoard(bool replaying)
{
    if (!_quest) {
        return;
    }
    if (_inPlay) {
        ++_lives;
        _inPlay = false;
    }
    _firstOpening = true;
    _replaying = replaying;
    Store();
}

void MjQuestRecord::Left()
{
    if (!_quest) {
        return;
    }
    if (StoredLives() == 0) {
        StartAfresh();
    }
    Store();
}

void MjQuestRecord::QuestLost()
{
    StartAfresh();
    Store();
}

void MjQuestRecord::SetLives(int lives)
{
    _lives = std::clamp(lives, 0, kMostLives);
    Store();
}

void MjQuestRecord::AddToTotal(int delta)
{
    _total = ClampedSum(_total, delta);
    Store();
}

void MjQuestRecord::StartAfresh()
{
    _lives = kFreshLives;
    _inPlay = false;
    _firstOpening = true;
    _bonusEarned = false;
    _replaying = false;
    _total = 0;
    _losses = 0;
}

void MjQuestRecord::Store()
{
    if (_eventDepth == 0 && _file != nullptr) {
        TellOtherWritersKeys(_file->IsChanged());
    }
    Put();
    Save();
}

void MjQuestRecord::TellOtherWritersKeys(bool pending)
{
    if (_file == nullptr) {
        return;
    }
    if (!pending) {
        // Whatever the record's own failed save left pending was saved since, by any writer.
        _ownKeysPending = false;
    } else if (!_ownKeysPending && _log != nullptr) {
        // Another writer left its keys unsaved: this save carries them along. While the record's
        // own keys are pending too, whose the others are cannot be told, and nothing is said.
        _log->DebugVar(-1, "Progress keys of another writer were pending at a record's commit");
    }
}

void MjQuestRecord::Save()
{
    if (_eventDepth > 0) {
        if (!_othersTold) {
            _othersTold = true;
            TellOtherWritersKeys(_pendingBeforeEvent);
        }
        _saveHeld = true;
        return;
    }
    Commit();
}

void MjQuestRecord::SaveAfter(ConfigFile* other)
{
    if (other == nullptr) {
        return;
    }
    if (_eventDepth == 0) {
        other->Flush();
    } else if (std::find(_savesAfter.begin(), _savesAfter.end(), other) == _savesAfter.end()) {
        _savesAfter.push_back(other);
    }
}

void MjQuestRecord::HoldLives()
{
    // An earned bonus with no room left is dropped first, then the lives held give way.
    if (StoredLives() > kMostLives) {
        _bonusEarned = false;
    }
    if (StoredLives() > kMostLives) {
        _lives = kMostLives - (_inPlay ? 1 : 0);
    }
}

void MjQuestRecord::Put()
{
    if (_file == nullptr) {
        return;
    }
    _file->Write("global", "game", _board);
    if (_quest) {
        HoldLives();
        // No life left is a lost quest: what the next game starts with is stored.
        const bool lost = StoredLives() == 0;
        _file->Write("global", "lives", lost ? kFreshLives : StoredLives());
        _file->Write("global", "score", lost ? 0 : _total);
        _file->Write("global", "losses", _losses);
        _file->Write("global", "highestGameReached", _highestReached);
    }
}

bool MjQuestRecord::Commit()
{
    if (_file == nullptr) {
        return true;
    }
    _ownKeysPending = !_file->Flush();
    return !_ownKeysPending;
}
