// MjDeal: the simulated play that takes groups and special tiles off the grid.
#include "mahjong/board/MjCell.h"
#include "mahjong/board/MjDeal.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTileTypes.h"

#include <algorithm>

namespace {
// A tile still standing on the simulated board that is no special tile, used or not. Taken cells
// are emptied, so their state is no longer kOrigin and they drop out here.
bool Ordinary(const MjCell& cell)
{
    return cell.state == MjCell::kOrigin && cell.specialKind == MjSpecialKind::kNoSpecialKind;
}

// The code a special tile gets once the deal has used it up.
MjSpecialKind Used(MjSpecialKind kind)
{
    // Adding kUsed turns a kind numbered n into n + 20, so searches for a plain kind, such as the
    // one in ConsumeSpecialCell, no longer find the tile while it keeps its cell.
    return static_cast<MjSpecialKind>(static_cast<int>(kind) + MjDeal::kUsed);
}

// Counts of free special tiles, by kind.
struct KindCounts
{
    // Sized through kDeepMagnetKind because operator[] indexes by the kind's own number; every
    // entry starts at zero on each pass of RemoveNextGroup.
    int counts[static_cast<int>(MjSpecialKind::kDeepMagnetKind) + 1] = {};
    int& operator[](MjSpecialKind kind) { return counts[static_cast<int>(kind)]; }
};
} // namespace

// Returns 1 when one group was taken or nothing is left to deal, and 0 when the play is stuck. The
// loop starts over after a special tile changed the board, because its counts and free states are
// then stale.
int MjDeal::RemoveNextGroup(int groupNumber)
{
    const int matchSize = _layout->MatchSize();
    const std::vector<int>& origins = _layout->OriginIndices();
    for (;;) {
        int candidates = 0, freeCandidates = 0;
        int weight = 0;
        KindCounts kinds;
        // After more than 6 × difficulty groups, a free cell weighs its layer plus one. For
        // example, at difficulty 2 from group 13 on, a cell on layer 2 weighs 3, which favours
        // high tiles.
        const bool late = groupNumber > 6 * _rules.difficulty;
        bool cellsToDealLeft = false;
        for (int index : origins) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            const MjCell& cell = _layout->Cell(i, j, k);
            if (cell.state == MjCell::kOrigin && cell.faceRow == MjCell::kRowToDeal) {
                cellsToDealLeft = true;
                break;
            }
        }
        const bool onlySpecialCellsLeft = _layout->HasSpecialCells() && !cellsToDealLeft;
        for (int index : origins) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            MjCell& cell = _layout->Cell(i, j, k);
            // Resetting every origin's weight each pass means TakeWeightedCell sees only cells
            // marked in this round.
            cell.pickWeight = 0;
            if (cell.state != MjCell::kOrigin) {
                continue;
            }
            const bool free = _layout->FreeState(i, j, k) == MjLayout::kFree;
            const MjSpecialKind kind = cell.specialKind;
            if (free &&
                ((kind >= MjSpecialKind::kFuseKind && kind <= MjSpecialKind::kSwapperKind) ||
                 kind == MjSpecialKind::kDeepMagnetKind)) {
                ++kinds[kind];
            }
            if (cell.faceCol == MjCell::kNoFace && kind == MjSpecialKind::kNoSpecialKind &&
                (onlySpecialCellsLeft || cell.faceRow == MjCell::kRowToDeal)) {
                ++candidates;
                if (free) {
                    cell.pickWeight = late ? k + 1 : 1;
                    weight += cell.pickWeight;
                    ++freeCandidates;
                }
            }
        }
        // Nothing left to deal counts as success.
        if (candidates == 0) {
            return 1;
        }
        // Too few free candidates for a group, so the special tiles are tried in this fixed order.
        // The first one that changes the board sends control back to the recount. If none does,
        // the play is stuck, and the deal remembers whether a free deep magnet was part of that.
        if (freeCandidates < matchSize) {
            // A special tile opens the board; one that changes nothing gives way to the next.
            bool changed = false;
            for (MjSpecialKind kind : {MjSpecialKind::kDeepMagnetKind, MjSpecialKind::kMagnetKind,
                                       MjSpecialKind::kTyphoonKind, MjSpecialKind::kFuseKind,
                                       MjSpecialKind::kSwapperKind, MjSpecialKind::kCloneKind}) {
                if (kinds[kind] > 0 && UseSpecial(kind)) {
                    changed = true;
                    break;
                }
            }
            if (!changed) {
                _stuckOnDeepMagnet = kinds[MjSpecialKind::kDeepMagnetKind] > 0;
                return 0;
            }
            continue;
        }
        // A missing type, or one with fewer faces left than a group needs, would produce a group
        // whose faces do not match, so the play stops as stuck.
        const int t = PickDealType();
        if (t < 0 || _counts[t] < matchSize) {
            _stuckOnDeepMagnet = false;
            return 0; // the counts do not fit this board: a false group would follow
        }
        // This empty step is the plan entry that the group's cells are noted into.
        if (_plan != nullptr) {
            _plan->push_back({MjSpecialKind::kNoSpecialKind, {}});
        }
        // Each draw falls in [0, weight), and the weight removed is subtracted so the next draw
        // spans only the cells that remain. For example, with weights 1, 3 and 2 (total 6), r = 2
        // skips the first cell and takes the second, and the total drops to 3.
        for (int m = 0; m < matchSize && weight > 0; ++m) {
            const int face = PopDealFace(t);
            const int r = static_cast<int>(Draw(static_cast<uint32_t>(weight)));
            weight -= TakeWeightedCell(face, r);
        }
        // Free candidates remain after the group. Each of the first four kinds is then used with a
        // one-in-seven chance, while a free clone and a free swapper are always used; the results
        // are ignored.
        if (weight != 0) {
            for (MjSpecialKind kind : {MjSpecialKind::kDeepMagnetKind, MjSpecialKind::kMagnetKind,
                                       MjSpecialKind::kTyphoonKind, MjSpecialKind::kFuseKind}) {
                if (kinds[kind] > 0 && Draw(7) == 3) {
                    UseSpecial(kind);
                }
            }
            if (kinds[MjSpecialKind::kCloneKind] > 0) {
                UseSpecial(MjSpecialKind::kCloneKind);
            }
            if (kinds[MjSpecialKind::kSwapperKind] > 0) {
                UseSpecial(MjSpecialKind::kSwapperKind);
            }
        }
        return 1;
    }
}

// A step is opened for the kind before dispatch, and a step that got no cells is dropped again, so
// only moves that took something stay in the plan.
bool MjDeal::UseSpecial(MjSpecialKind kind)
{
    if (_plan != nullptr) {
        _plan->push_back({kind, {}});
    }
    bool used = false;
    switch (kind) {
    case MjSpecialKind::kDeepMagnetKind:
        used = RemoveKind11Cell();
        break;
    case MjSpecialKind::kMagnetKind:
        used = RemoveMagnetTile();
        break;
    case MjSpecialKind::kTyphoonKind:
        used = RemoveWildCardGroup();
        break;
    case MjSpecialKind::kFuseKind:
        used = RemoveFuseGroup();
        break;
    case MjSpecialKind::kSwapperKind:
        used = RemoveSwapperCell();
        break;
    case MjSpecialKind::kCloneKind:
        used = RemoveCloneCell();
        break;
    default:
        break;
    }
    if (_plan != nullptr && _plan->back().cells.empty()) {
        _plan->pop_back();
    }
    return used;
}

// Walks the origins in order, subtracting each nonzero weight from r until r falls inside one.
// Returns that cell's weight, or 0 if r is beyond the total. The mark face + 1 keeps face 0
// positive and apart from the -1 given to removed special tiles. Emptying the quad changes the
// free state of its neighbours for the next draw.
int MjDeal::TakeWeightedCell(int face, int r)
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (cell.pickWeight == 0) {
            continue;
        }
        if (r < cell.pickWeight) {
            const int weight = cell.pickWeight;
            Note(MjSpecialKind::kNoSpecialKind, index);
            cell.dealMark = face + 1;
            cell.pickWeight = 0;
            _layout->EmptyQuad(i, j, k);
            return weight;
        }
        r -= cell.pickWeight;
    }
    return 0;
}

// Takes the first free tile of this kind in origin order. Renaming it to its used code means a
// later search skips it. The second argument is ignored.
bool MjDeal::ConsumeSpecialCell(MjSpecialKind kind, int)
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (cell.state == MjCell::kOrigin && cell.specialKind == kind &&
            _layout->FreeState(i, j, k) == MjLayout::kFree) {
            Note(kind, index);
            cell.dealMark = -1;
            _layout->EmptyQuad(i, j, k);
            cell.specialKind = Used(kind);
            return true;
        }
    }
    return false;
}

// Only the magnet itself is taken off here; the covered tile it would pull stays on the board.
bool MjDeal::RemoveKind11Cell()
{
    // Play lets a deep magnet pull only a fully covered tile: with none on the board the magnet
    // stays where it is.
    const std::vector<int>& origins = _layout->OriginIndices();
    const bool pullable = std::any_of(origins.begin(), origins.end(), [this](int index) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        return Ordinary(_layout->Cell(i, j, k)) && _layout->IsFullyCovered(i, j, k);
    });
    if (!pullable) {
        return false;
    }
    return ConsumeSpecialCell(MjSpecialKind::kDeepMagnetKind);
}

bool MjDeal::RemoveCloneCell()
{
    return ConsumeSpecialCell(MjSpecialKind::kCloneKind);
}

bool MjDeal::RemoveSwapperCell()
{
    return ConsumeSpecialCell(MjSpecialKind::kSwapperKind);
}

// Needs a free fuse tile on the layout. A brick can burn unless it is covered from above; one
// burnable brick is picked at random, and with none the fuse is simply consumed.
bool MjDeal::RemoveFuseGroup()
{
    if (_layout->FreeCount(MjTileTypes::kFuseType) == 0) {
        return false;
    }
    const std::vector<int>& origins = _layout->OriginIndices();
    const auto burnable = [this](int index) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        const MjCell& cell = _layout->Cell(i, j, k);
        return cell.state == MjCell::kOrigin && cell.specialKind == MjSpecialKind::kBrickKind &&
               _layout->FreeState(i, j, k) != MjLayout::kCoveredAbove;
    };
    int bricks = 0;
    for (int index : origins) {
        bricks += burnable(index) ? 1 : 0;
    }
    if (bricks == 0) {
        return ConsumeSpecialCell(MjSpecialKind::kFuseKind);
    }
    // Selects the r-th burnable brick in origin order.
    int r = static_cast<int>(Draw(static_cast<uint32_t>(bricks)));
    int row = 0, layer = 0;
    for (int index : origins) {
        if (!burnable(index)) {
            continue;
        }
        if (r-- == 0) {
            int i;
            MjLayout::IndexToCell(index, i, row, layer);
            Note(MjSpecialKind::kFuseKind, index);
            _layout->Cell(i, row, layer).dealMark = -1;
            _layout->EmptyQuad(i, row, layer);
            break;
        }
    }
    // The chosen brick's row and layer decide the rest. For example, a brick at j = 4, k = 1 turns
    // every other brick still standing at j = 4, k = 1 into used bricks that stay on the board.
    // The burnt brick itself is already emptied, so it is not touched.
    if (_rules.skipBrick == 0) {
        for (int index : origins) {
            int i, j, k;
            MjLayout::IndexToCell(index, i, j, k);
            MjCell& cell = _layout->Cell(i, j, k);
            if (j == row && k == layer && cell.state == MjCell::kOrigin &&
                cell.specialKind == MjSpecialKind::kBrickKind) {
                cell.specialKind = Used(MjSpecialKind::kBrickKind);
            }
        }
    }
    // True is returned once a brick burned, whatever this call finds.
    ConsumeSpecialCell(MjSpecialKind::kFuseKind);
    return true;
}

// Pairs one random free tile with one random tile that is neither free nor fully covered, giving
// both faces of a single type, and then consumes the magnet.
bool MjDeal::RemoveMagnetTile()
{
    // Play takes a magnet off only by pulling a tile onto it, and without the vortex the deal
    // deals no pulled pair: the magnet stays where it is (power tiles may stay).
    if (_rules.useVortex == 0) {
        return false;
    }
    const std::vector<int>& origins = _layout->OriginIndices();
    int freeTiles = 0, reachable = 0;
    for (int index : origins) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        if (!Ordinary(_layout->Cell(i, j, k))) {
            continue;
        }
        if (_layout->FreeState(i, j, k) == MjLayout::kFree) {
            ++freeTiles;
        } else if (!_layout->IsFullyCovered(i, j, k)) {
            ++reachable;
        }
    }
    // Without both kinds of tile there is no pair to deal, and the magnet stays.
    if (freeTiles == 0 || reachable == 0) {
        DebugVar(-1, "Might happen - In RemoveMagnetTile");
        return false;
    }
    // With no type to pick, only the magnet is taken off.
    const int t = PickDealType();
    if (t < 0) {
        return ConsumeSpecialCell(MjSpecialKind::kMagnetKind);
    }
    if (_counts[t] < 2) {
        return false; // an exhausted type would deal a false pair
    }
    int a = static_cast<int>(Draw(static_cast<uint32_t>(freeTiles)));
    int b = static_cast<int>(Draw(static_cast<uint32_t>(reachable)));
    bool freeTaken = false, coveredTaken = false;
    for (int index : origins) {
        if (freeTaken && coveredTaken) {
            break;
        }
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (!Ordinary(cell)) {
            continue;
        }
        bool take = false;
        if (!freeTaken && _layout->FreeState(i, j, k) == MjLayout::kFree) {
            if (a-- == 0) {
                take = true;
                freeTaken = true;
            }
        } else if (!coveredTaken && !_layout->IsFullyCovered(i, j, k)) {
            if (b-- == 0) {
                take = true;
                coveredTaken = true;
            }
        }
        if (take) {
            Note(MjSpecialKind::kMagnetKind, index);
            cell.dealMark = PopDealFace(t) + 1;
            cell.pickWeight = 0;
            _layout->EmptyQuad(i, j, k);
        }
    }
    ConsumeSpecialCell(MjSpecialKind::kMagnetKind);
    return true;
}

// Needs a free typhoon. Without the vortex it is only consumed. Otherwise every remaining face of
// one picked type goes to random plain tiles anywhere on the board, free or not. For example, 4
// faces left among 30 plain tiles draw from 30, 29, 28 and then 27.
bool MjDeal::RemoveWildCardGroup()
{
    if (_layout->FreeCount(MjTileTypes::kTyphoonType) == 0) {
        return false;
    }
    if (_rules.useVortex == 0) {
        return ConsumeSpecialCell(MjSpecialKind::kTyphoonKind);
    }
    int left = 0;
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        left += Ordinary(_layout->Cell(i, j, k)) ? 1 : 0;
    }
    const int t = PickDealType();
    if (t < 0 || _counts[t] <= 0) {
        return ConsumeSpecialCell(MjSpecialKind::kTyphoonKind);
    }
    const int times = _counts[t];
    for (int n = 0; n < times; ++n) {
        if (left == 0) {
            DebugVar(-1, "SHould never happen - In RemoveWildCardGroup");
            // Reports a change only if some face was placed before the tiles ran out.
            return n > 0;
        }
        const int r = static_cast<int>(Draw(static_cast<uint32_t>(left)));
        TakeNthOpenCell(PopDealFace(t), r);
        --left;
    }
    ConsumeSpecialCell(MjSpecialKind::kTyphoonKind);
    return true;
}

// Takes the n-th plain tile in origin order; an n past the last plain tile takes nothing.
void MjDeal::TakeNthOpenCell(int face, int n)
{
    for (int index : _layout->OriginIndices()) {
        int i, j, k;
        MjLayout::IndexToCell(index, i, j, k);
        MjCell& cell = _layout->Cell(i, j, k);
        if (!Ordinary(cell)) {
            continue;
        }
        if (n-- == 0) {
            Note(MjSpecialKind::kTyphoonKind, index);
            cell.dealMark = face + 1;
            cell.pickWeight = 0;
            _layout->EmptyQuad(i, j, k);
            return;
        }
    }
}
