// MjClassic: a won board's records, kept from its winning match with every point its end will
// show: the shared high score, the player's best, the seed of the next deal and, through the
// quest's record, the total, the time-ups in a row, the bonus life and the highest board.

#include "framework/core/ConfigFile.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjGameType.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjPuzzleRules.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"

#include <algorithm>
#include <climits>

namespace {

// A time is better when lower (a stored 0 means none yet), a score when not lower.
bool IsNewRecord(bool timed, int score, int stored)
{
    return timed ? stored == 0 || score <= stored : score >= stored;
}

} // namespace

void MjClassic::BoardWon(int score)
{
    if (_boardWon) {
        return;
    }
    _boardWon = true;
    // Neither clock changes what the board earned from here on: the game clock (the time
    // bonus's count starts it again to show the bonus) and the seconds a timed board counts.
    if (_matchesLeftText != nullptr) {
        _matchesLeftText->ChangeState(0);
    }
    if (_config->_type == MjGameType::kPuzzles && _titleText2 != nullptr) {
        _titleText2->ChangeState(0);
    }
    RecordBoard(score);
}

int MjClassic::WinningScore()
{
    // The end BoardCleared takes: the quest's sweep (its first board ends in the bonus tiles,
    // which score nothing), else the congratulations with a running clock's time bonus.
    long long points = 0;
    if (_quest && _scene != nullptr) {
        points = _puzzle == 0 ? 0 : SweepPoints();
    } else if (_config->_type != MjGameType::kPuzzles && _timerValues[1] != 0) {
        points = TimeBonus();
    }
    return static_cast<int>(std::clamp<long long>(_boardScore + points, 0, INT_MAX));
}

int MjClassic::SweepPoints()
{
    if (_layout == nullptr || _config->_type == MjGameType::kPuzzles) {
        return 0;
    }
    // The sweep gathers beside the Yin-Yang tiles FinishBoard holds, and a tile scores when it
    // joins one of them; with none it does not run.
    int targets = 0;
    ForEachOriginCell([&targets](int, int, int, MjCell& cell) {
        auto* tile = static_cast<MjTile*>(cell.tile);
        if (tile != nullptr && tile->GetType() == MjTileTypes::kYinYangType &&
            targets < kSelectionSlots) {
            ++targets;
        }
    });
    long long points = 0;
    _layout->ForEachSwept([this, targets, &points](MjGridTile* tile, int target) {
        if (target < targets) {
            points += TilePoints(tile->GetType());
        }
    });
    return static_cast<int>(std::min<long long>(points, INT_MAX));
}

void MjClassic::ShowWonTotal()
{
    _totalNotShown = 0;
    AddToTotal(0);
}

void MjClassic::RecordBoard(int score)
{
    const std::string key = MjPuzzleRules::SeedKey(_config->_type, _puzzle);
    const bool timed = _config->_type == MjGameType::kPuzzles;
    const bool newHigh = IsNewRecord(timed, score, _recordValues[0]);
    if (newHigh) {
        _recordValues[0] = score;
        if (_highScoresFile != nullptr) {
            _highScoresFile->Write("prevHighScore", key, score);
            _highScoresFile->Write("achieved", key, _playerName);
        }
    }
    const bool newBest = IsNewRecord(timed, score, _recordValues[1]);
    if (newBest) {
        if (_progressFile != nullptr) {
            _progressFile->Write("prevBestScore", key, score);
        }
        _recordValues[1] = score;
    }
    if ((!_quest || _cheatMode == 0) && _progressFile != nullptr) {
        _progressFile->Write("seed", key, 0);
    }
    if (newBest && !_quest) {
        // The board's BEST shows what is stored from here on, while the end still counts up.
        _score = score;
        AddToTotal(0);
    }
    // Each file is written once for the win, the board's keys and the record's together. The
    // player's own file first: a game stopped before the shared file is written leaves a best
    // that beats the high score, which reading takes as the high score (ReadBoardRecords); the
    // other order would leave a high score held by a player whose best is unplayed.
    if (Shared().savedBoard == -1) {
        // Stored with the board to resume past this one: leaving on the scene, the map, the
        // win's dialog or later neither plays it again nor counts its points twice. The total
        // shown takes the points when the board's end shows them.
        const int before = _record.Total();
        _record.Won(_puzzle, score,
                    ConfigInt(_config, "threshold", "points", MjQuestRecord::kDefaultThreshold),
                    _puzzleCount);
        _totalNotShown = _record.Total() - before;
    }
    _record.Save();
    if (newHigh) {
        _record.SaveAfter(_highScoresFile.get());
    }
}

MjClassic::BoardRecords MjClassic::ReadBoardRecords(const std::string& key)
{
    BoardRecords records;
    records.high = ConfigInt(_highScoresFile.get(), "prevHighScore", key, 0);
    records.holder = ConfigText(_highScoresFile.get(), "achieved", key, "");
    records.best = ConfigInt(_progressFile.get(), "prevBestScore", key, 0);
    const bool timed = _config->_type == MjGameType::kPuzzles;
    const bool beaten =
        timed ? records.high == 0 || records.best < records.high : records.best > records.high;
    if (records.best != 0 && beaten) {
        records.high = records.best;
        records.holder = _playerName;
        records.fromBest = true;
    }
    return records;
}
