#include "mahjong/screen/MjQuestRecord.h"

#include "framework/core/ConfigFile.h"

#include <algorithm>
#include <climits>

namespace {

int StoredInt(ConfigFile& file, const char* key, int defaultValue)
{
    return ConfigFile::AsInt(file.Value("global", key, static_cast<double>(defaultValue), true));
}

// The total never goes below 0 nor past the largest int.
int ClampedSum(int total, int delta)
{
    const long long sum = static_cast<long long>(total) + delta;
    return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

} // namespace

void MjQuestRecord::Load(ConfigFile* file, bool quest)
{
    _file = file;
    _quest = quest;
    _inPlay = false;
    _firstOpening = true;
    _bonusEarned = false;
    _replaying = false;
    if (file == nullptr) {
        return;
    }
    _board = StoredInt(*file, "game", 0);
    _lives = StoredInt(*file, "lives", kFreshLives);
    if (!quest) {
        return;
    }
    _total = StoredInt(*file, "score", 0);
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
        ++_lives;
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
    if (!_quest) {
        return;
    }
    const int before = _total / threshold;
    _total = ClampedSum(_total, points);
    if (_total / threshold != before) {
        _bonusEarned = true;
    }
    // Leaving before the next board's fifth match costs nothing.
    _inPlay = true;
    _board = board >= lastBoard || board < 0 ? 0 : board + 1;
    Store();
}

void MjQuestRecord::TimeUp()
{
    _inPlay = false;
    _firstOpening = true;
    Store();
}

void MjQuestRecord::Restarted()
{
    TimeUp();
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
    _lives = lives < 0 ? 0 : lives;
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
}

void MjQuestRecord::Store()
{
    if (_file == nullptr) {
        return;
    }
    _file->Write("global", "game", _board);
    if (_quest) {
        // No life left is a lost quest: what the next game starts with is stored.
        const bool lost = StoredLives() == 0;
        _file->Write("global", "lives", lost ? kFreshLives : StoredLives());
        _file->Write("global", "score", lost ? 0 : _total);
    }
    _file->Flush();
}
