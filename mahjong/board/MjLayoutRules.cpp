// MjLayout: the free rule, free counts, special kinds, match and hint choice.
#include "framework/media/Image.h"
#include "mahjong/board/MjBoardSettings.h"
#include "mahjong/board/MjGridTile.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjPowerRules.h"
#include "mahjong/board/MjTileTypes.h"

#include <algorithm>

bool MjLayout::IsEmpty(int i, int j, int k) const
{
    // Cells outside the grid count as empty, so the grid edge never covers or blocks a tile.
    return !InBounds(i, j, k) || Cell(i, j, k).state == MjCell::kEmpty;
}

bool MjLayout::IsFullyCovered(int i, int j, int k) const
{
    // Anything but an origin cell is reported as covered. An origin is fully covered only when all
    // four cells of its 2x2 footprint one level up are occupied.
    if (!InBounds(i, j, k) || Cell(i, j, k).state != MjCell::kOrigin) {
        return true;
    }
    return !IsEmpty(i, j, k + 1) && !IsEmpty(i + 1, j, k + 1) && !IsEmpty(i, j + 1, k + 1) &&
           !IsEmpty(i + 1, j + 1, k + 1);
}

int MjLayout::FreeState(int i, int j, int k) const
{
    if (!InBounds(i, j, k) || Cell(i, j, k).state != MjCell::kOrigin) {
        return kBlocked;
    }
    // Coverage is checked before the brick test, so a brick with something on it reports
    // kCoveredAbove. Judge relies on this to refuse the fuse.
    if (!IsEmpty(i, j, k + 1) || !IsEmpty(i + 1, j, k + 1) || !IsEmpty(i, j + 1, k + 1) ||
        !IsEmpty(i + 1, j + 1, k + 1)) {
        return kCoveredAbove;
    }
    if (Cell(i, j, k).specialKind == MjSpecialKind::kBrickKind) {
        return kBlocked;
    }
    // The right side is the column i+2, just past the 2x2 footprint. For a tile at i=4, j=6 this
    // checks (6,6) and (6,7), so a neighbour half a row off, with its origin at (6,5), still
    // blocks through cell (6,6).
    if (IsEmpty(i + 2, j, k) && IsEmpty(i + 2, j + 1, k)) {
        return kFree;
    }
    if (IsEmpty(i - 1, j, k) && IsEmpty(i - 1, j + 1, k)) {
        return kFree;
    }
    return kBlocked;
}

int MjLayout::FreeCount(int type) const
{
    // Counts come from the last UpdateFree or ShowHint, which fill only types below kPlayTypes;
    // out-of-range types give 0.
    return type >= 0 && type < kTypes ? _typeCount[type] : 0;
}

// Returns -1 for any free power, as a flag rather than a count. Otherwise it returns whole groups:
// 5 free with a match size of 2 gives 2. Bricks never form groups.
int MjLayout::PairsAvailable(int type) const
{
    const int count = FreeCount(type);
    if (MjPowerRules::IsPower(type) && count != 0) {
        return -1;
    }
    if (count >= _matchSize && type != MjTileTypes::kBrickType) {
        return count / _matchSize;
    }
    return 0;
}

// Tries every tile as the first press. For a clone or swapper, each distinct first type is tried
// once against every tile as the second press, since only the type reaches Judge.
bool MjLayout::PowerHasTarget(int powerType) const
{
    if (!MjPowerRules::IsPower(powerType)) {
        return false;
    }
    // The verdict of a press on each tile of the board, with the first tile's type for the second
    // press of a two-tile power (-1: the first press).
    const auto used = [this, powerType](int index, int firstType) {
        const MjCell& cell = _cells[index];
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
            return false;
        }
        int i, j, k;
        IndexToCell(index, i, j, k);
        return MjPowerRules::Judge(powerType, cell.tile->GetType(), FreeState(i, j, k),
                                   IsFullyCovered(i, j, k),
                                   firstType) == MjPowerRules::Verdict::kUsed;
    };
    const bool twoTiles = MjPowerRules::TakesTwoTiles(powerType);
    bool firstTried[MjTileTypes::kPlayTypes] = {};
    for (int first : _origins) {
        if (!used(first, -1)) {
            continue;
        }
        if (!twoTiles) {
            return true;
        }
        // The second tile depends on the first only through its type.
        const int firstType = _cells[first].tile->GetType();
        // Types outside the play range are skipped here, which also keeps firstTried in bounds.
        if (firstType < 0 || firstType >= MjTileTypes::kPlayTypes || firstTried[firstType]) {
            continue;
        }
        firstTried[firstType] = true;
        for (int second : _origins) {
            if (used(second, firstType)) {
                return true;
            }
        }
    }
    return false;
}

int MjLayout::MovesAvailable(int type) const
{
    const int pairs = PairsAvailable(type);
    // Keeps a power's -1 only when some press would use it; a power with no target becomes 0.
    return pairs < 0 && !PowerHasTarget(type) ? 0 : pairs;
}

void MjLayout::SetSpecialKind(int type, int i, int j, int k)
{
    // The count is taken before the checks below, so a power at a position outside the grid is
    // still counted. Types without a case get kOtherSpecialKind.
    if (type >= MjTileTypes::kFirstSpecialType && type != MjTileTypes::kBrickType) {
        ++_specialCount;
    }
    if (type < MjTileTypes::kFirstSpecialType || type == MjTileTypes::kSpecialCellCode ||
        !InBounds(i, j, k)) {
        return;
    }
    MjSpecialKind kind = MjSpecialKind::kOtherSpecialKind;
    switch (type) {
    case MjTileTypes::kDeepMagnetType:
        kind = MjSpecialKind::kDeepMagnetKind;
        break;
    case MjTileTypes::kUpType:
        kind = MjSpecialKind::kUpKind;
        break;
    case MjTileTypes::kDownType:
        kind = MjSpecialKind::kDownKind;
        break;
    case MjTileTypes::kWandType:
        kind = MjSpecialKind::kWandKind;
        break;
    case MjTileTypes::kSwapperType:
        kind = MjSpecialKind::kSwapperKind;
        break;
    case MjTileTypes::kCloneType:
        kind = MjSpecialKind::kCloneKind;
        break;
    case MjTileTypes::kMagnetType:
        kind = MjSpecialKind::kMagnetKind;
        break;
    case MjTileTypes::kTyphoonType:
        kind = MjSpecialKind::kTyphoonKind;
        break;
    case MjTileTypes::kFuseType:
        kind = MjSpecialKind::kFuseKind;
        break;
    case MjTileTypes::kBrickType:
        kind = MjSpecialKind::kBrickKind;
        break;
    default:
        break;
    }
    Cell(i, j, k).specialKind = kind;
}

// Also true on an empty board.
bool MjLayout::OnlySpecialsLeft() const
{
    for (int index : _origins) {
        const MjCell& cell = _cells[index];
        if (cell.state == MjCell::kOrigin && cell.tile != nullptr &&
            cell.tile->GetType() < MjTileTypes::kFirstLeftoverType) {
            return false;
        }
    }
    return true;
}

// Lists up to kMatchListSize free tiles of the same type, other than the tile itself, in scan
// order, then advances the shared rotating index. With 3 listed and the index at 2, it becomes 3,
// wraps to 0 and yields the first. The index is not reset when the list changes.
void MjLayout::NextMatchFor(MjGridTile* tile, MjGridTile** out)
{
    *out = nullptr;
    if (tile == nullptr) {
        return;
    }
    MjGridTile* listed[kMatchListSize];
    int count = 0;
    const int type = tile->GetType();
    for (int index : _origins) {
        const MjCell& cell = _cells[index];
        if (count == kMatchListSize) {
            break;
        }
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr || cell.tile == tile ||
            cell.tile->GetType() != type) {
            continue;
        }
        int i, j, k;
        IndexToCell(index, i, j, k);
        if (FreeState(i, j, k) == kFree) {
            listed[count++] = cell.tile;
        }
    }
    if (count == 0) {
        return;
    }
    int& at = SharedState().matchIndex;
    ++at;
    if (at >= count) {
        at = 0;
    }
    *out = listed[at];
}

bool MjLayout::ShowHint(bool shadeUnmatchable)
{
    MjGridTile* listed[MjTileTypes::kPlayTypes][kHintListSize];
    int listedCount[MjTileTypes::kPlayTypes] = {};
    // Only play types are recounted, so the MovesAvailable calls below see this scan's free
    // counts.
    std::fill(_typeCount, _typeCount + MjTileTypes::kPlayTypes, 0);
    for (int index : _origins) {
        const MjCell& cell = _cells[index];
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
            continue;
        }
        MjGridTile* tile = cell.tile;
        // Every face is marked shown first; only blocked tiles, when shading, and free tiles of
        // types without a move are hidden again.
        tile->SetFaceShown(true);
        int i, j, k;
        IndexToCell(index, i, j, k);
        const int type = tile->GetType();
        if (FreeState(i, j, k) == kFree) {
            if (type >= 0 && type < MjTileTypes::kPlayTypes) {
                ++_typeCount[type];
                if (listedCount[type] < kHintListSize) {
                    listed[type][listedCount[type]++] = tile;
                }
            }
        } else if (shadeUnmatchable) {
            tile->HideFace();
            tile->SetFaceShown(false);
        }
    }
    if (shadeUnmatchable) {
        for (int type = 0; type < MjTileTypes::kPlayTypes; ++type) {
            // A type with a usable power (-1) also counts as matchable, so its faces stay shown.
            const bool matchable = MovesAvailable(type) != 0;
            for (int n = 0; n < listedCount[type]; ++n) {
                if (matchable) {
                    listed[type][n]->ShowFace();
                } else {
                    listed[type][n]->HideFace();
                    listed[type][n]->SetFaceShown(false);
                }
            }
        }
        return true;
    }
    int moves[MjTileTypes::kPlayTypes];
    int matches = 0, specials = 0;
    for (int type = 0; type < MjTileTypes::kPlayTypes; ++type) {
        moves[type] = MovesAvailable(type);
        matches += moves[type] > 0 ? 1 : 0;
        specials += moves[type] < 0 ? 1 : 0;
    }
    const bool ordinary = matches > 0;
    // Powers are hinted only when no type has a group. For example, 2 ordinary types with the
    // index at 1 gives 2, which wraps to 0, so the first such type in type order blinks.
    const int n = ordinary ? matches : specials;
    if (n == 0) {
        return false;
    }
    int& at = SharedState().hintIndex;
    ++at;
    if (at >= n) {
        at = 0;
    }
    int place = 0;
    for (int type = 0; type < MjTileTypes::kPlayTypes; ++type) {
        const int pairs = moves[type];
        if (ordinary ? pairs < 1 : pairs != -1) {
            continue;
        }
        if (place++ == at) {
            // Blinks at most kHintListSize tiles of the chosen type, the ones listed in scan
            // order.
            for (int m = 0; m < listedCount[type]; ++m) {
                BlinkCell(listed[type][m]->GridI(), listed[type][m]->GridJ(),
                          listed[type][m]->GridK());
            }
            break;
        }
    }
    return true;
}

// Recounts free tiles by type and, when a shade image is loaded, keeps the shading in step. A
// newly blocked tile has the shade blitted once; a newly freed tile has its frame reset. The
// shaded flag prevents doing either twice.
int MjLayout::UpdateFree()
{
    std::fill(_typeCount, _typeCount + MjTileTypes::kPlayTypes, 0);
    int free = 0;
    for (int index : _origins) {
        MjCell& cell = _cells[index];
        if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
            continue;
        }
        int i, j, k;
        IndexToCell(index, i, j, k);
        if (FreeState(i, j, k) == kFree) {
            ++free;
            const int type = cell.tile->GetType();
            if (type >= 0 && type < MjTileTypes::kPlayTypes) {
                ++_typeCount[type];
            }
            if (_shade && cell.shaded != 0) {
                cell.tile->ResetFrame();
                cell.shaded = 0;
            }
        } else if (_shade && cell.shaded == 0) {
            cell.tile->BlitInto(_shade.get(), _settings->tileBorder + 1, 1);
            cell.shaded = 1;
        }
    }
    int sum = 0, specials = 0;
    for (int type = 0; type < MjTileTypes::kPlayTypes; ++type) {
        const int pairs = MovesAvailable(type);
        // Groups are summed over all types; with a match size of 2, types holding 4 and 3 free
        // tiles give 2 + 1 = 3.
        sum += pairs > 0 ? pairs : 0;
        specials += pairs < 0 ? 1 : 0;
    }
    if (sum > 0) {
        return sum;
    }
    if (specials > 0) {
        return -1;
    }
    // When no type has a group or a usable power, more than one match size of free tiles gives 0;
    // otherwise the result is -2.
    return free > _matchSize ? 0 : -2;
}
