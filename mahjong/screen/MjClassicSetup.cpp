// MjClassic: board set-up, deal, background, puzzle choice and lives.
#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/core/TickSource.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/Music.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "framework/stage/CastMemberImage.h"
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjDeal.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjMoves.h"
#include "mahjong/board/MjScoring.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/scene/MjGameHost.h"
#include "mahjong/scene/ZorvyAnimation.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"

#include <algorithm>
#include <string>

namespace {

// Play modes whose board hides faces unless the layout holds special tiles; in the second the
// board also scrambles itself.
constexpr int kQuestMusics = 3;

} // namespace

void MjClassic::SetBoardButtonsEnabled(bool enabled)
{
    CastMemberButton* const buttons[] = {_undoButton,    _hintButton,  _replayButton,
                                         _newGameButton, _pauseButton, MenuButton()};
    for (CastMemberButton* button : buttons) {
        if (button != nullptr) {
            button->SetEnabled(enabled);
        }
    }
}

void MjClassic::SetupBoard(int /*reason*/, int seed, int startMode, const std::string& layoutName)
{
    _undoPossible = false;
    SetBoardButtonsEnabled(false);

    _firstPressDone = 0;
    _buttonsDisabled = 0;
    _inPlay = 0;
    _matchState = 0;
    _yinYangMatched = 0;
    _skipArrival = 0;
    if (!_quest) {
        _timerValues[0] = kTimerSteps;
    }
    _timerValues[1] = 1;
    if (_framework != nullptr) {
        _framework->ShowCursor();
    }
    ClearSelection(true);
    _boardScore = 0;
    _boardWon = false;
    if (_totalNotShown != 0) {
        ShowWonTotal();
    }
    _matchCounter = 0;
    AddToScore(0);
    ShowLives();
    _moves->Reset();
    // Tiles of the earlier board still flying leave with it; the flight count, the selection and
    // the tray start empty.
    LeaveOffGridTiles();
    if (_cast != nullptr) {
        _cast->SetInputCatcher(nullptr);
    }

    if (layoutName.empty()) {
        _rules.ReadDescription(*_puzzlesFile, _puzzle, _tileSetIndex, _quest, _progressFile.get(),
                               _config->_type);
        _layoutFile = _rules.layout;
        _puzzleTileSet = _rules.tileSet;
        if (_puzzleTileSet < 0 || _puzzleTileSet >= kTileSets) {
            DebugVar(-1, "Tile set %d of puzzle %d does not exist, set 0 is used", _puzzleTileSet,
                     _puzzle);
            _puzzleTileSet = 0;
        }
    } else {
        _layoutFile = layoutName;
    }
    _rules.ReadSolvable(*_puzzlesFile, _puzzle);
    if (_rules.matchSize != 2 && _rules.matchSize != 3) {
        DebugVar(-1, "Puzzle %d asks for matches of %d tiles, pairs are made", _puzzle,
                 _rules.matchSize);
        _rules.matchSize = 2;
    }

    // The old grid and its tiles go first: two grids are never held at once.
    _layout.reset();
    _layout = std::make_unique<MjLayout>(_cast, _layoutFile, _settings.get(),
                                         _tileSets[_puzzleTileSet].sheet.get(), _rules.matchSize,
                                         _rules.doubleLayers);
    _layout->SetTileFactory(TileFactory());
    // A layout that could not be read, or whose every position was skipped, deals an empty board
    // that can be neither played nor won; so does one whose tiles to deal do not make whole
    // groups (the deal takes them off again), or it leaves a tile that can never be matched.
    int tilesToDeal = 0;
    ForEachOriginCell([&tilesToDeal](int, int, int, MjCell& cell) {
        if (cell.faceCol == MjCell::kNoFace) {
            ++tilesToDeal;
        }
    });
    const bool wholeGroups = tilesToDeal % std::max(_layout->MatchSize(), 1) == 0;
    const bool noBoard = _layout->TileCount() == 0 || !wholeGroups;
    ApplyPlayMode();
    _deal->SetRules(_rules);

    DealBoard(seed, startMode);
    if (_quest && _puzzle == 0) {
        _layout->LoadShade();
    }
    if (_rules.time == kDefaultTime && _puzzle > kTimeRuleBoard) {
        _rules.time = kMsPerTile * _layout->TileCount();
    }
    ShowHelpText();

    if (startMode == kStartQuiet && _debugKey == 0 && _quest) {
        _firstPressDone = 1;
        _cueReady = 0;
    } else {
        CreateTimer();
        _timerValues[0] = kTimerSteps;
        if (_matchesLeftText != nullptr) {
            _matchesLeftText->ChangeState(0);
        }
        if (_titleText2 != nullptr) {
            _titleText2->ChangeState(0);
        }
        _cueReady = startMode == kStartOpening ? 1 : 0;
    }
    if (_titleText != nullptr) {
        _titleText->ChangeState(
            kOpenBoardState, !_quest && _record.FirstOpening() ? kOpenFirstBoardMs : kOpenBoardMs);
    }
    if (_traySprite != nullptr) {
        if (_rules.triple != 0 && _replayRun >= 0) {
            _traySprite->FadeShow(255, _fadeInSpeed, nullptr);
        } else {
            _traySprite->Hide();
        }
    }
    Music* music = nullptr;
    if (!_quest) {
        music = _music[kBoardMusic].get();
    } else if (_replayRun == 0) {
        // The quest's intro leaves the board at -1 until the next-board step: the index stays
        // in range.
        music = _music[(_puzzle % kQuestMusics + kQuestMusics) % kQuestMusics].get();
    }
    if (music != nullptr) {
        Music::FadeIn(music, kMusicFadeMs, -1, 0.0);
    }
    if (_cast != nullptr) {
        _cast->SetInputCatcher(this);
    }
    if (noBoard) {
        // As for a look or a puzzle set that cannot be read: back to the menu, which names the
        // file. A grid too small for any tile is the look's doing, not the layout's.
        if (!_layout->IsUsable() || !_config->GridHoldsATile()) {
            DebugVar(
                -1, "%s: a board grid of %d x %d x %d tiles holds no tile; the game cannot go on",
                _config->GetFileName().c_str(), _config->_maxI, _config->_maxJ, _config->_maxK);
            ConfigFile::NoteUnread(_config->GetFileName());
        } else {
            if (!wholeGroups) {
                DebugVar(-1, "%s: %d tiles to deal do not make groups of %d", _layoutFile.c_str(),
                         tilesToDeal, _layout->MatchSize());
            }
            DebugVar(-1, "%s holds no board; the game cannot go on", _layoutFile.c_str());
            if (!wholeGroups) {
                // It was read: its tiles are the fault, not the file.
                ConfigFile::NoteUnusable(_layoutFile, NoBoardNotice(_layoutFile));
            } else {
                ConfigFile::NoteUnread(_layoutFile);
            }
        }
        _host.LeaveGame();
    }
}

std::string MjClassic::NoBoardNotice(const std::string& layoutFile)
{
    return layoutFile + " holds no board: its tiles cannot all be matched.";
}

void MjClassic::ApplyPlayMode()
{
    MjClassicShared& shared = Shared();
    if (_playMode == MjPlayMode::kFreeFaces || _playMode == MjPlayMode::kScrambling) {
        if (_layout->SpecialCount() == 0) {
            shared.faceHiding = 1;
            if (_playMode == MjPlayMode::kScrambling) {
                _rules.solvable = 0;
                shared.scrambleState = 0;
                shared.scrambleTime = static_cast<int>(TickSource::Now()) + kScrambleDelayMs;
            }
        } else {
            shared.faceHiding = 0;
        }
    } else {
        shared.faceHiding = _playMode != MjPlayMode::kClassic ? 1 : 0;
    }
    // A board chosen on the selection screen in another mode fades the bar in before its switch
    // is known: the hint button stands with the other buttons while the switch is clear.
    if (_hintButton != nullptr && _undoButton != nullptr && _undoButton->IsVisible()) {
        if (shared.faceHiding != 0) {
            _hintButton->Hide();
        } else if (!_hintButton->IsVisible()) {
            _hintButton->FadeShow(255, _fadeInSpeed, nullptr);
        }
    }
}

void MjClassic::CountForSanity()
{
    MjClassicShared& shared = Shared();
    if (shared.sanity == 0 || _layout == nullptr) {
        return;
    }
    for (int& count : shared.sanityCounts) {
        count = 0;
    }
    ForEachOriginCell([&shared](int, int, int, MjCell& cell) {
        ++shared.sanityCounts[MjClassicShared::kSanityTileCells];
        if (cell.faceCol == MjCell::kNoFace) {
            ++shared.sanityCounts[MjClassicShared::kSanityBlankCells];
            return;
        }
        const int code = MjTileTypes::FaceAt(cell.faceCol, cell.faceRow);
        if (code >= 0 && code < MjClassicShared::kSanityCodes) {
            ++shared.sanityCounts[code];
        }
    });
}

void MjClassic::DealBoard(int seed, int startMode)
{
    for (MjTile*& tile : _selected) {
        tile = nullptr;
    }
    CountForSanity();
    _deal->SetLayout(_layout.get());
    _deal->SetPreview(_previewDeal != 0);
    _deal->SetSanityCheck(Shared().sanity != 0);
    const bool rotateSuits = _quest && _puzzle == 0 && HighestReached() != -1 && _cheatMode == 0;
    _seed = _deal->DealBoard(seed, _progressFile.get(), _config->_type, _puzzle, _layoutFile,
                             rotateSuits);
    // A new seed drawn: saved with the record's keys of the same event.
    _record.Save();
    CreateTileSprites(startMode);
    RefreshFreeCount();
}

void MjClassic::DealTiles()
{
    CountForSanity();
    _deal->SetLayout(_layout.get());
    _deal->SetPreview(_previewDeal != 0);
    _deal->DealTiles();
}

int MjClassic::MatchValue(int type)
{
    return MjScoring::MatchValue(type);
}

const std::string& MjClassic::FormatNumber(int value)
{
    MjClassicShared& shared = Shared();
    shared.text = MjScoring::FormatNumber(value, _config->_type);
    return shared.text;
}

Image* MjClassic::MakeBackground()
{
    Color black(0, 0, 0, 255);
    if (_quest && _scene != nullptr) {
        // The scene's picture is shown under the top bar.
        if (_cast != nullptr) {
            _cast->SetBackgroundOffset(kBoardPictureY, black);
        }
        Image* scene = _scene->LoadBackground(_puzzleNumber, _cast, false, -1);
        _host.ReplaceBackground(scene);
        return scene;
    }
    if (_cast != nullptr) {
        _cast->SetBackgroundOffset(0, black);
    }
    // The picture shown goes before its successor is built, so that the two (and the board
    // picture read for it) are never held at once; nothing is drawn in between.
    _host.ReplaceBackground(nullptr);
    auto* background = new Image("images/empty_bg.png", nullptr);
    if (_sceneChoice < 0 || _sceneChoice > kDefaultSceneChoice) {
        _sceneChoice = kDefaultSceneChoice;
    }
    int picture = _sceneChoice;
    if (picture == kDefaultSceneChoice) {
        const int board = Shared().savedBoard != -1 ? Shared().savedBoard : _puzzle;
        picture = board % kBackgroundPictures;
    }
    DrawPictureOnce(background, _config->_bgImg[picture], 0, kBoardPictureY, false);
    if (_topImage != nullptr) {
        background->BlitInto(_topImage.get(), 0, 0);
    }
    if (_bottomImage != nullptr) {
        background->BlitInto(_bottomImage.get(), 0, kBottomBarY);
    }
    _host.ReplaceBackground(background);
    return background;
}

void MjClassic::DrawPictureOnce(Image* background, const std::string& file, int x, int y,
                                bool keyed)
{
    Canvas picture(file, Canvas::PerPixelFormat());
    if (keyed) {
        picture.UseTransparency(true, false);
    }
    background->BlitInto(picture, x, y);
}

void MjClassic::SelectPuzzle(int puzzle)
{
    _puzzle = puzzle > _puzzleCount || puzzle < 0 ? 0 : puzzle;
    _puzzleNumber = _puzzle + 1;
    const std::string key = MjPuzzleRules::SeedKey(_config->_type, _puzzle);
    const BoardRecords records = ReadBoardRecords(key);
    if (records.fromBest && _highScoresFile != nullptr) {
        // The shared file missed the player's last best (the game stopped in between): it
        // catches up, so other players see it too.
        _highScoresFile->Write("prevHighScore", key, records.high);
        _highScoresFile->Write("achieved", key, records.holder);
        _record.SaveAfter(_highScoresFile.get());
    }
    _recordValues[0] = records.high;
    _recordValues[1] = records.best;
    if (!_quest) {
        _score = _recordValues[1];
        AddToTotal(0);
    }
    if (Shared().savedBoard == -1) {
        _record.BoardSelected(_puzzle);
    }
}

void MjClassic::ShowLives()
{
    if (Shared().savedBoard != -1) {
        return;
    }
    if (_livesText != nullptr) {
        _livesText->SetText(std::to_string(_record.Lives()));
    }
}
