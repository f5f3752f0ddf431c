// MjClassic: tile presses, selection, matching into the tray and the score of a match.

#include "framework/core/ConfigFile.h"
#include "framework/media/Image.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjMoves.h"
#include "mahjong/board/MjPowerRules.h"
#include "mahjong/board/MjScoring.h"
#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/screen/MjClassic.h"
#include "mahjong/screen/MjClassicConfig.h"
#include "mahjong/screen/MjPointsPopup.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
constexpr int kTrayMs = 500;
constexpr int kTrayPriority = 20;
constexpr int kSameTypeBonus = 25;
constexpr int kBonusPopupDX = -40;
constexpr int kBonusPopupDY = -60;
constexpr int kElapsedMs = 1000;
constexpr int kBlinkRateMs = 100;
constexpr int kQuestBlinkMs = 500;
constexpr int kYinYangOkMatches = 25;
constexpr int kHonourPoints = 1000;
constexpr int kOrdinaryPoints = 50;
constexpr int kSpecialPoints = 250;
constexpr int kTrayTopOffset = 4;
constexpr int kTrayLeftOffset = 2;

// Shown once per program run.
bool s_bonusMessageShown = false;

const char* PowerCue(int type)
{
    switch (type) {
    case MjTileTypes::kDownType:
        return "CFG_DOWN";
    case MjTileTypes::kUpType:
        return "CFG_UP";
    case MjTileTypes::kFuseType:
        return "CFG_FUSE";
    case MjTileTypes::kCloneType:
        return "CFG_CLONE";
    case MjTileTypes::kTyphoonType:
        return "CFG_TYPHOON";
    case MjTileTypes::kSwapperType:
        return "CFG_SWAPPER";
    case MjTileTypes::kWandType:
        return "CFG_MAGICWAND";
    case MjTileTypes::kMagnetType:
        return "CFG_MAGNET";
    default:
        return nullptr;
    }
}

} // namespace

// Any rules value other than 3 gives pairs, so this is the bound for every loop over _selected and
// the slot that completes a match.
int MjClassic::MatchSize() const
{
    // The set-up turns any other value into pairs; a grid-less screen makes pairs too.
    return _rules.matchSize == 3 ? 3 : 2;
}

void MjClassic::RefuseTile()
{
    PlayCue("CFG_TILESNOTMATCHED", 0);
}

// Called only on the first tile press of a board, so the clock starts when the player acts rather
// than when the board appears. It starts the clock label with the rules' time as its period,
// resets the first timer value to the full step count, shows timer sprites 1 and 2 in the quest,
// and starts the per-second elapsed label in puzzles.
void MjClassic::StartBoardClock()
{
    if (_timerResource != nullptr) {
        if (_matchesLeftText != nullptr) {
            _matchesLeftText->ChangeState(kClockStep, _rules.time);
        }
        _timerValues[0] = kTimerSteps;
        if (_quest) {
            for (int n = 1; n <= 2; ++n) {
                if (_timerSprites[n] != nullptr) {
                    _timerSprites[n]->Show();
                }
            }
        }
    }
    if (_config->_type == MjGameType::kPuzzles && _titleText2 != nullptr) {
        _titleText2->ChangeState(kElapsedSecond, kElapsedMs);
    }
}

// Checks run in a fixed order: mode tiles, map strips, play state, right-button handling, the won
// board, cancelling a power, the power verdict, and only then ordinary selection and matching.
void MjClassic::TileMouseDown(MjTile* tile, int button, int x, int y)
{
    const MjQuestRecord::Event event(_record);
    if (tile == nullptr) {
        return;
    }
    // Mode tiles act only while the selection page is complete and outside the quest; the old
    // mode's tile is reset to row 0 and the pressed one is set to row 2.
    if (tile->GetKind() == kModeTileKind) {
        if (_pageReady != 0 && !_quest) {
            const int current = ModeTileOf(_playMode);
            if (current >= 0 && current < kModeTiles && _modeTiles[current] != nullptr) {
                _modeTiles[current]->SetFrame(current, 0);
            }
            _playMode = PlayModeOfTile(tile->GridI());
            tile->SetFrame(tile->GridI(), 2);
            PlayCue("CFG_SELECT", 0);
        }
        return;
    }
    // A press on a map strip closes the map through the lives label's step; it never reaches the
    // board.
    for (CastMember* strip : _mapSprites) {
        if (strip != nullptr && strip == static_cast<CastMember*>(tile)) {
            PlayCue("CFG_OPENINGSCROLL", 0);
            if (_livesText != nullptr) {
                _livesText->ChangeState(kMapCloseStep);
            }
            return;
        }
    }
    // Presses pass while a match is in flight, when _inPlay is 0 but _matchState is 1, and stop
    // only when both are 0.
    if ((_inPlay == 0 && _matchState == 0) || _layout == nullptr) {
        return;
    }
    // Without cheat mode, a right press only names a special tile. With cheat mode, it goes on
    // only if right-press select is on.
    if (button == kRightButton) {
        if (_cheatMode == 0) {
            ShowSpecialTileName(tile, x, y);
            return;
        }
        if (_rightPressSelect == 0) {
            return;
        }
    }
    // From the winning match on a press only names a tile: the board takes no more moves.
    if (_boardWon) {
        return;
    }
    if (_firstPressDone == 0) {
        StartBoardClock();
        _firstPressDone = 1;
    }
    // Pressing the selected power tile again (any type above gold yin-yang) cancels it and empties
    // the selection.
    MjTile* power = _selected[0];
    if (power != nullptr && tile == power && power->GetType() > MjTileTypes::kGoldYinYangType) {
        PlayCue("stop", kCueStop);
        PlayCue("CFG_SELECT", 0);
        ClearSelection(true);
        _selectedCount = 0;
        return;
    }
    const int selectedType = power != nullptr ? power->GetType() : -1;
    const int targetType = tile->GetType();
    const int i = tile->GridI(), j = tile->GridJ(), k = tile->GridK();
    // For a power that takes two tiles, the type in the second slot is also judged against the
    // target; otherwise -1 is passed.
    const int firstType =
        power != nullptr && MjPowerRules::TakesTwoTiles(selectedType) && _selected[1] != nullptr
            ? _selected[1]->GetType()
            : -1;
    // The verdict decides the press: refused plays the refusal cue, declined starts a new
    // selection from the tile, used applies the power, and ordinary falls through to normal
    // matching.
    switch (MjPowerRules::Judge(selectedType, targetType, _layout->FreeState(i, j, k),
                                _layout->IsFullyCovered(i, j, k), firstType)) {
    case MjPowerRules::Verdict::kRefused:
        RefuseTile();
        return;
    case MjPowerRules::Verdict::kDeclined:
        Reselect(tile);
        return;
    case MjPowerRules::Verdict::kUsed:
        DispatchPower(power, tile, button);
        return;
    case MjPowerRules::Verdict::kOrdinary:
        break;
    }
    // A special tile pressed while a tile of its own type is selected restarts the selection
    // instead of matching, except for the plain special type.
    if (selectedType > MjTileTypes::kYinYangType && targetType == selectedType &&
        targetType != MjTileTypes::kPlainSpecialType) {
        Reselect(tile);
        return;
    }
    if (tile->GetKind() == kCursorTileKind) {
        DebugVar(-1, "SHOULD NEVER HAPPEN QUIL");
        ClearSelection(true);
        return;
    }
    const int size = MatchSize();
    bool alreadySelected = false;
    for (int n = 0; n < size; ++n) {
        alreadySelected = alreadySelected || _selected[n] == tile;
    }
    // Pressing an already selected fuse, typhoon or magnet ends the selection.
    if (alreadySelected &&
        (targetType == MjTileTypes::kFuseType || targetType == MjTileTypes::kTyphoonType ||
         targetType == MjTileTypes::kMagnetType)) {
        PlayCue("stop", kCueStop);
        PlayCue("CFG_SELECT", 0);
        EndSelection();
        return;
    }
    if (_selected[0] == nullptr) {
        Reselect(tile);
        return;
    }
    // With a full selection, a left press on a selected tile completes the match; with a partial
    // one, it cancels. With pairs, a right press swaps the second slot for the layout's next match
    // for the first tile and highlights it.
    if (alreadySelected) {
        if (button == kLeftButton) {
            if (_selected[size - 1] != nullptr) {
                MakeMatch(tile);
            } else {
                PlayCue("stop", kCueStop);
                PlayCue("CFG_SELECT", 0);
                EndSelection();
            }
            return;
        }
        if (button == kRightButton) {
            if (size == 2) {
                if (_selected[1] != nullptr) {
                    _selected[1]->ResetFrame();
                    RestoreTileLook(_selected[1]);
                }
                MjGridTile* next = nullptr;
                _layout->NextMatchFor(_selected[0], &next);
                _selected[1] = static_cast<MjTile*>(next);
                if (_selected[1] != nullptr && _highlightImage != nullptr) {
                    _selected[1]->BlitInto(_highlightImage.get(), _settings->tileBorder + 1, 1);
                }
            }
            return;
        }
    }
    // A same-type tile completes the match if it fills the last slot, is added if slots remain,
    // and otherwise restarts the selection. With triples, for example, a count of 1 adds the tile
    // and a count of 2 matches. The slot is filled without raising the count.
    if (_selected[0]->GetType() == targetType && _selectedCount == size - 1) {
        if (_playMode == MjPlayMode::kFacesOnPick) {
            tile->ShowFace();
        }
        _selected[_selectedCount] = tile;
        MakeMatch(tile);
    } else if (_selected[0]->GetType() == targetType) {
        SelectTile(tile);
    } else {
        Reselect(tile);
    }
}

// Clone and swapper take two presses: with one tile selected, the first target is added as the
// source, and the next press applies the power from that second slot.
void MjClassic::DispatchPower(MjTile* power, MjTile* target, int /*button*/)
{
    switch (power->GetType()) {
    case MjTileTypes::kFuseType:
        Fuse(power, target);
        return;
    case MjTileTypes::kTyphoonType:
        Typhoon(power, target);
        return;
    case MjTileTypes::kMagnetType:
    case MjTileTypes::kDeepMagnetType:
        Magnet(power, target);
        return;
    case MjTileTypes::kDownType:
    case MjTileTypes::kUpType:
    case MjTileTypes::kWandType:
        RankPower(power, target);
        return;
    case MjTileTypes::kCloneType:
    case MjTileTypes::kSwapperType:
        if (_selected[1] != nullptr) {
            if (power->GetType() == MjTileTypes::kCloneType) {
                Clone(power, _selected[1], target);
            } else {
                Swap(power, _selected[1], target);
            }
        } else if (_selectedCount == 1) {
            SelectTile(target);
        } else {
            DebugVar(-1, "Should Never Happen in On Mouse Up %d", _selectedCount);
        }
        return;
    default:
        return;
    }
}

// In the quest, a yin-yang match moves no tiles: it only flags the match and runs the no-moves
// check.
void MjClassic::MakeMatch(MjTile* target)
{
    const int size = MatchSize();
    const bool yinYang = target->GetType() == MjTileTypes::kYinYangType;
    if (yinYang && _quest) {
        _yinYangMatched = 1;
        CheckNoMoves(true);
        return;
    }
    // Taken before sorting, so scoring uses the tile that was in the last slot, not the one the
    // sort puts there.
    _lastTile = _selected[size - 1];
    // Three compare-swaps sort the selection by column for the tray. For example, columns 7, 3, 5
    // become 3, 7, 5 after the first swap, then 3, 5, 7; the last check leaves them as they are.
    SortSelection(0, 1);
    if (size == 3) {
        SortSelection(1, 2);
        SortSelection(0, 1);
    }
    // Counted before AfterMatch, whose thresholds compare against the new count.
    ++_matchCounter;
    if (size == 3) {
        MatchTriple(_selected[0], _selected[1], _selected[2]);
    } else {
        MatchPair(_selected[0], _selected[1]);
    }
    if (yinYang) {
        _yinYangMatched = 1;
    }
    EndSelection();
    AfterMatch();
    // The match that leaves nothing to match wins the board now: its tiles' flight to the tray
    // and the end that follows only show it.
    if (yinYang || _layout == nullptr || _layout->OnlySpecialsLeft()) {
        BoardWon(WinningScore());
    }
}

void MjClassic::AfterMatch()
{
    // The record is told only while no board is held aside for the selection screen.
    if (_matchCounter == MjQuestRecord::kLifeSpentMatches && Shared().savedBoard == -1) {
        _record.FifthMatch();
    }
    if (!_quest) {
        return;
    }
    // On the first quest board, the 25th match shows the YinYangOk popup and blinks up to two
    // yin-yang tiles.
    if (_matchCounter == kYinYangOkMatches && _puzzle == 0) {
        ShowQuestPopup("YinYangOk", 20, 192);
        BlinkTilesOfType(MjTileTypes::kYinYangType, 2, kQuestBlinkMs);
    }
    // On board 1, the bonus message appears once per program run, at the first match after which
    // every yin-yang tile is free.
    if (_puzzle == 1 && !s_bonusMessageShown && AllYinYangFree()) {
        s_bonusMessageShown = true;
        ShowQuestPopup("BonusMessage", 52, 197);
        BlinkTilesOfType(MjTileTypes::kYinYangType, 2, kQuestBlinkMs);
    }
}

// In the modes not excluded below, hovering shows an active tile's face and leaving restores its
// look. Selected tiles are skipped, and in faces-on-pick mode, so is everything once a first tile
// is picked.
void MjClassic::TileMouseOver(MjTile* tile, int x, int y, bool entering)
{
    if (tile == nullptr) {
        return;
    }
    if (tile->GetKind() == kModeTileKind) {
        if (_pageReady != 0) {
            ShowModeText(tile, entering, x, y);
        }
        return;
    }
    if (_playMode == MjPlayMode::kClassic || _playMode == MjPlayMode::kFreeFaces ||
        _playMode == MjPlayMode::kScrambling || !tile->IsActive()) {
        return;
    }
    for (MjTile* selected : _selected) {
        if (selected == tile) {
            return;
        }
    }
    if (_playMode == MjPlayMode::kFacesOnPick && _selected[0] != nullptr) {
        return;
    }
    if (entering) {
        const int face = tile->GetFace();
        tile->SetFrame(MjTileTypes::FaceColumn(face), MjTileTypes::FaceRow(face));
        tile->ChangeState(MjTile::kOpaque);
    } else {
        RestoreTileLook(tile);
    }
}

void MjClassic::SelectTile(MjTile* tile)
{
    // A count outside the slot range is ignored, so a full selection never writes past _selected.
    if (tile == nullptr || _selectedCount < 0 || _selectedCount >= kSelectionSlots) {
        return;
    }
    if (_playMode == MjPlayMode::kFacesOnPick) {
        tile->ShowFace();
    }
    _selected[_selectedCount++] = tile;
    const int type = tile->GetType();
    // A power tile with a special sheet gets its repeating cue, if it has one, and a looping
    // overlay instead of a highlight.
    if (type >= MjTileTypes::kDownType && SpecialSheet(type) != nullptr) {
        if (const char* cue = PowerCue(type)) {
            PlayCue(cue, kCueRepeat);
        }
        tile->ChangeState(MjTile::kOverlayLoop);
        return;
    }
    // When a power is first in the selection, the stop cue is skipped, so the power's repeating
    // cue is left alone while its targets are picked.
    if (_selected[0]->GetType() < MjTileTypes::kDownType) {
        PlayCue("stop", kCueStop);
        PlayCue("CFG_SELECT", 0);
    }
    if (type == MjTileTypes::kYinYangType && _quest) {
        tile->ChangeState(MjTile::kOverlayLoop);
        return;
    }
    const MjTileSet& set = _tileSets[_tileSetIndex];
    // Without a puzzle tile set, the highlight is the tile's face from the dark tiles sheet at the
    // set's offset; with one, it is the shared highlight image.
    if (_puzzleTileSet == 0) {
        if (_darkTilesImage != nullptr) {
            const int face = tile->GetFace();
            _darkTilesImage->SetFrame(MjTileTypes::FaceColumn(face), MjTileTypes::FaceRow(face));
            tile->BlitInto(_darkTilesImage.get(), set.posX, set.posY);
        }
    } else if (_highlightImage != nullptr) {
        tile->BlitInto(_highlightImage.get(), _settings->tileBorder + 1, 1);
    }
}

void MjClassic::Reselect(MjTile* tile)
{
    // Freeness is read before the selection is cleared. A tile that is not free leaves nothing
    // selected and is refused.
    const bool free = _layout != nullptr && _layout->FreeState(tile->GridI(), tile->GridJ(),
                                                               tile->GridK()) == MjLayout::kFree;
    ClearSelection(true);
    _selectedCount = 0;
    if (!free) {
        RefuseTile();
        return;
    }
    SelectTile(tile);
}

void MjClassic::EndSelection()
{
    ClearSelection(true);
    RefreshFreeCount();
}

// Swaps only when both slots hold tiles and the first lies in a later column; equal columns keep
// their order.
void MjClassic::SortSelection(int a, int b)
{
    if (_selected[a] != nullptr && _selected[b] != nullptr &&
        _selected[a]->GridI() > _selected[b]->GridI()) {
        std::swap(_selected[a], _selected[b]);
    }
}

// The score and the tray moves are recorded between BeginGroup and EndGroup. Scoring comes first,
// while tray slot 1 still holds the previous match's tile for the bonus check. Locking sets
// _inPlay to 0, and _matchState = 1 then marks the match as in flight.
void MjClassic::MatchPair(MjTile* a, MjTile* b)
{
    _groupCounter += 2;
    _moves->BeginGroup();
    ScoreMatch(_lastTile);
    MoveToTray(a, 1, 0, kTrayMs);
    MoveToTray(b, 2, 0, kTrayMs);
    _moves->EndGroup();
    LockBoardInput(true);
    _matchState = 1;
}

void MjClassic::MatchTriple(MjTile* a, MjTile* b, MjTile* c)
{
    _groupCounter += 3;
    _moves->BeginGroup();
    ScoreMatch(_lastTile);
    MoveToTray(a, 1, 0, kTrayMs);
    MoveToTray(b, 2, 0, kTrayMs);
    MoveToTray(c, 3, 0, kTrayMs);
    _moves->EndGroup();
    LockBoardInput(true);
    _matchState = 1;
}

// Slots run from 1 to 3. With pos (100, 400), space 40 and slot 3, for example, the tile flies to
// x 100+2+80 = 182, y 396. The slot's old tile is recorded and cleared before the new one takes
// it. The grid cell is emptied, the tile stops taking input, and it is kept in _offGridTiles so
// the board's end can remove it.
void MjClassic::MoveToTray(MjTile* tile, int slot, int /*order*/, int ms)
{
    if (tile == nullptr || slot < 1 || slot > 3) {
        return;
    }
    const Point pos = _config->ValueAsPoint("UndoTiles", "pos", Point(0, 0));
    const int space = ConfigInt(_config, "UndoTiles", "space", 0);
    const int x = pos.GetX() + kTrayLeftOffset + (slot - 1) * space;
    const int y = pos.GetY() - kTrayTopOffset;
    ClearTraySlot(slot, ms);
    Shared().traySlots[slot] = tile;
    if (_layout != nullptr) {
        _layout->EmptyQuad(tile->GridI(), tile->GridJ(), tile->GridK());
    }
    tile->AllowInput(false);
    tile->SetActive(false);
    tile->ListenForMove(this);
    tile->FlyTo(x, y, ms);
    _moves->AddToTray(tile);
    tile->SetPriority(kTrayPriority);
    _offGridTiles.push_back(tile);
}

// Either way, _moves gets an entry for the slot: the displaced tile with its slot, or the bare
// slot number when the slot was empty.
void MjClassic::ClearTraySlot(int slot, int ms)
{
    if (slot < 1 || slot > 3) {
        return;
    }
    MjTile*& held = Shared().traySlots[slot];
    if (held != nullptr) {
        _moves->AddPair(held, slot);
        held->HideLater(ms);
        held = nullptr;
    } else {
        _moves->AddValue8(slot);
    }
}

void MjClassic::ShowPoints(const std::string& text, int x, int y)
{
    if (_cast != nullptr && _pointsLook != nullptr) {
        // The popup deletes itself when its drift ends.
        new MjPointsPopup(_pointsLook, _cast, text, x, y);
    }
}

void MjClassic::ScoreMatch(MjTile* last)
{
    if (last == nullptr) {
        return;
    }
    // In classic play with the second timer value at 0, a match only plays the select cue: no
    // points are shown, recorded or added.
    if (_config->_type == MjGameType::kClassic && _timerValues[1] == 0) {
        PlayCue("CFG_SELECT", 0);
        return;
    }
    int points = MatchValue(last->GetType());
    MjTile* previous = Shared().traySlots[1];
    // Bonus example: if the last match put a type 12 tile in tray slot 1, matching type 12 again
    // scores MatchValue(12) + 25 and plays the quad cue.
    const bool bonus = previous != nullptr && previous->GetType() == last->GetType();
    // Puzzles show no points and record 0 in the moves, but still play the match cues.
    const bool withPoints = _config->_type != MjGameType::kPuzzles;
    char text[32];
    if (withPoints) {
        std::snprintf(text, sizeof text, "%d", points);
        ShowPoints(text, last->GetX(), last->GetY());
    }
    if (bonus) {
        if (withPoints) {
            std::snprintf(text, sizeof text, "+++%d+++", kSameTypeBonus);
            ShowPoints(text, last->GetX() + kBonusPopupDX, last->GetY() + kBonusPopupDY);
        }
        points += kSameTypeBonus;
        PlayCue("CFG_QUAD", 0);
    } else {
        PlayCue("CFG_TILESMATCHED", 0);
    }
    _moves->AddScore(withPoints ? points : 0);
    if (withPoints) {
        AddToScore(points);
    }
}

int MjClassic::TilePoints(int type)
{
    // The honour-to-bonus range is tested first; any other type below yin-yang scores 50, and
    // every type from yin-yang upward scores 250.
    if (type >= MjTileTypes::kFirstHonourType && type <= MjTileTypes::kLastBonusType) {
        return kHonourPoints;
    }
    return type < MjTileTypes::kYinYangType ? kOrdinaryPoints : kSpecialPoints;
}

bool MjClassic::CanTrayTileMatch(MjTile* tile)
{
    // Only while faces are hidden, and only for an active ordinary tile whose type matches nothing
    // already selected.
    if (tile == nullptr || Shared().faceHiding == 0 ||
        tile->GetType() >= MjTileTypes::kYinYangType || !tile->IsActive()) {
        return false;
    }
    const int size = MatchSize();
    for (int n = 0; n < size; ++n) {
        if (_selected[n] == tile ||
            (_selected[n] != nullptr && _selected[n]->GetType() == tile->GetType())) {
            return false;
        }
    }
    return true;
}

void MjClassic::BlinkTilesOfType(int type, int maxCount, int times)
{
    if (_layout == nullptr) {
        return;
    }
    int count = 0;
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = _layout->Cell(i, j, k);
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
            continue;
        }
        CastMember* sprite = cell.tile->Member();
        // A type of -1 stops blinking on every placed tile. Otherwise, a maxCount of 0 never
        // equals the raised count, so every tile of the type blinks.
        if (type == -1) {
            sprite->StopBlinking();
            continue;
        }
        if (cell.tile->GetType() != type) {
            continue;
        }
        sprite->Blink(times, kBlinkRateMs);
        if (++count == maxCount) {
            return;
        }
    }
}

bool MjClassic::AllYinYangFree()
{
    // True with no layout and with no yin-yang tile on the board.
    if (_layout == nullptr) {
        return true;
    }
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = _layout->Cell(i, j, k);
        if (cell.state == MjCell::kOrigin && cell.tile != nullptr &&
            cell.tile->GetType() == MjTileTypes::kYinYangType &&
            _layout->FreeState(i, j, k) != MjLayout::kFree) {
            return false;
        }
    }
    return true;
}

void MjClassic::LockBoardInput(bool resetPowers)
{
    _inPlay = 0;
    _matchState = 0;
    ClearSelection(resetPowers);
    // Buttons are hidden during the match only when the button lock, toggled by the 'j' command,
    // is on.
    if (_buttonLock != 0) {
        HideButtons();
    }
}

void MjClassic::ForgetOffGridTile(MjTile* tile)
{
    // Removes only the first occurrence of the tile.
    auto at = std::find(_offGridTiles.begin(), _offGridTiles.end(), tile);
    if (at != _offGridTiles.end()) {
        _offGridTiles.erase(at);
    }
}

void MjClassic::LeaveOffGridTiles()
{
    // A tile still flying would report its landing to this screen: it hears nothing more and
    // leaves with the board.
    MjTile** tray = Shared().traySlots;
    // The tray's slots are added, so tiles sitting in the tray leave too. Only tiles the cast
    // still contains are detached from their listener and told to leave.
    _offGridTiles.insert(_offGridTiles.end(), tray, tray + MjClassicShared::kTraySlots);
    for (MjTile* tile : _offGridTiles) {
        if (tile != nullptr && _cast != nullptr && _cast->Contains(tile)) {
            tile->SetCueListener(nullptr);
            tile->Leave();
        }
    }
    _offGridTiles.clear();
    for (int n = 0; n < MjClassicShared::kTraySlots; ++n) {
        tray[n] = nullptr;
    }
    for (MjTile*& selected : _selected) {
        selected = nullptr;
    }
    _selectedCount = 0;
    _lastTile = nullptr;
    _groupCounter = 0;
}

void MjClassic::ClearBoardTiles()
{
    // Off-grid tiles leave before the moves are reset and the layout is cleared.
    LeaveOffGridTiles();
    _moves->Reset();
    if (_layout != nullptr) {
        _layout->Clear();
    }
}
