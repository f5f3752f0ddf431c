// MjLayout: board-wide effects (fly-in, gathering, snap-back, clearing one group at a time).
#include "mahjong/board/MjBoardSettings.h"
#include "mahjong/board/MjGridTile.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjRandom.h"
#include "mahjong/board/MjTileTypes.h"

// Each call places every origin tile that has a tile, scanning columns right to left, then rows,
// then levels. A fly-in (kFlyIn) uses the shared pattern left by the previous call, so successive
// fly-ins cycle through patterns 0 to 5. Any other mode sets the pattern to itself. A gather
// returns 1 as soon as a stack ends with at least three tiles moved; otherwise the call returns 0
// after a full pass.
int MjLayout::AnimateAll(void*, int mode, int x)
{
    // The pattern lives in SharedState, so every layout advances the same cycle.
    int& pattern = SharedState().flyPattern;
    if (mode != kFlyIn) {
        pattern = mode;
    }
    const int w = _settings->tileWidth;
    const int h = _settings->tileHeight;
    const int sx0 = _settings->origin.GetX();
    const int sy0 = _settings->origin.GetY();
    int gathered = 0;
    int n = 0;
    for (int i = _maxI - 1; i >= 0; --i) {
        for (int j = 0; j < _maxJ; ++j) {
            // d grows by 100 for each level of the stack, so in pattern 0 a tile at level k starts
            // h*j + 600 + 100*k down: higher levels start further below.
            int d = 600;
            // gathered counts marked cells across the whole pass so far, and spotY also climbs
            // within the stack, so gathered tiles pile one pixel apart below 200.
            int spotY = gathered + 200;
            for (int k = 0; k < _maxK; ++k) {
                MjCell& cell = Cell(i, j, k);
                const bool gatheredCell = cell.dealMark == MjCell::kGathered;
                if (gatheredCell) {
                    ++gathered;
                    ++spotY;
                }
                // Cells already gathered are skipped except on snap-back, so repeated gather calls
                // take only new tiles, while snap-back returns all of them.
                if (cell.state == MjCell::kOrigin && cell.tile != nullptr &&
                    (!gatheredCell || mode == kSnapBack)) {
                    MjGridTile* tile = cell.tile;
                    const int tx = CellX(i, j, k);
                    const int ty = CellY(i, j, k);
                    int sx = sx0, sy = sy0;
                    switch (pattern) {
                    case 0:
                        sx = w * i - 200;
                        sy = h * j + d;
                        break;
                    case 2:
                        sx = 300;
                        sy = 300;
                        break;
                    case 3:
                        sx = 700;
                        sy = 500;
                        break;
                    case 4: {
                        // Quadrant by 2x2 block: i=2, j=4 gives (2+1)%4 = 3, so the tile starts at
                        // (700, 500).
                        const int q = (j / 2 + i / 2) % 4;
                        sx = q >= 2 ? 700 : sx0;
                        sy = q % 2 == 1 ? 500 : sy0;
                        break;
                    }
                    case 6:
                        // In gather mode, tiles start in three lanes 23 apart by n % 3, and the
                        // first three columns shift right by 6.
                        sx = x + 23 * (n % 3) + (i < 3 ? 6 : 0);
                        break;
                    default:
                        break;
                    }
                    // The cell is marked before moving, so a later gather call skips it. The tile
                    // drops near y 580, slides to the pile at x+30 over a duration of 500, 550 or
                    // 600 by n % 3, and is then scheduled back to its grid spot.
                    if (mode == kGather) {
                        cell.dealMark = MjCell::kGathered;
                        tile->Move(sx, 580 - MjRandom::Next() % 20);
                        const int t = 500 + 50 * (n % 3);
                        tile->MoveTo(x + 30, spotY, t);
                        tile->MoveLater(tx, ty, t, 400);
                    } else if (mode == kSnapBack) {
                        tile->ChangeState(0);
                        tile->Move(tx, ty);
                        tile->MoveLater(tx, ty, 10, 10);
                    } else {
                        tile->Move(sx, sy);
                        // Pattern 5 staggers arrival by the cell's order, 10 per step plus 100;
                        // every other pattern lands all tiles after 1000.
                        tile->MoveTo(tx, ty, pattern == 5 ? 10 * cell.order + 100 : 1000);
                    }
                    ++n;
                }
                // The test runs only at a stack's last level, so a stack is never split between
                // calls. The pattern is then left at 6, not advanced.
                if (mode == kGather && n >= 3 && k == _maxK - 1) {
                    return 1;
                }
                d += 100;
            }
        }
    }
    // Gather (6) and snap-back (7) both wrap here to pattern 0.
    ++pattern;
    if (pattern > 5) {
        pattern = 0;
    }
    return 0;
}

namespace {
// The clearing takes one type per step, the bonus types last, as the steps after the last type.
constexpr int kBonusTypes = MjTileTypes::kLastBonusType - MjTileTypes::kFirstHonourType + 1;
// A step of kPlayTypes + m takes type kFirstHonourType + m, so kFirstHonourType to kLastBonusType
// fill the last kBonusTypes steps before kClearingEnd.
constexpr int kBonusStepOffset = MjTileTypes::kPlayTypes - MjTileTypes::kFirstHonourType;
constexpr int kClearingEnd = MjTileTypes::kPlayTypes + kBonusTypes;

// Whether the clearing's step takes tiles of this type: each type at its own step, the bonus
// types after the last; bricks fade out and the Yin-Yang tiles are what the rest gathers to.
bool TakenAtStep(int type, int step)
{
    const bool wanted = (type == step && step != MjTileTypes::kFirstHonourType) ||
                        (type == step - kBonusStepOffset && step >= MjTileTypes::kPlayTypes);
    return wanted && type != MjTileTypes::kBrickType && type != MjTileTypes::kYinYangType;
}

// A special tile goes on its own: its round ends with it.
bool TakenAlone(int step)
{
    // Steps strictly between kYinYangType and kPlayTypes close their round after a single tile.
    return step > MjTileTypes::kYinYangType && step < MjTileTypes::kPlayTypes;
}

int NextStep(int step)
{
    ++step;
    // Jumps from kFirstHonourType - 1 straight past kLastBonusType, since those types are taken by
    // the offset steps at the end.
    return step == MjTileTypes::kFirstHonourType ? MjTileTypes::kLastBonusType + 1 : step;
}
} // namespace

void MjLayout::ForEachSwept(const std::function<void(MjGridTile* tile, int target)>& visit) const
{
    // The order EffectStep takes them in: step by step, each step scanning the grid, each round
    // of up to the match size sending its n-th tile to the n-th target.
    int taken = 0;
    // taken is not reset between steps, exactly as in EffectStep, so a round left short at the end
    // of one step is continued by the next step's tiles.
    for (int step = 0; step < kClearingEnd; step = NextStep(step)) {
        for (int index : _origins) {
            const MjCell& cell = _cells[index];
            if (cell.state != MjCell::kOrigin || cell.tile == nullptr ||
                !TakenAtStep(cell.tile->GetType(), step)) {
                continue;
            }
            visit(cell.tile, taken);
            ++taken;
            if (taken == _matchSize || TakenAlone(step)) {
                taken = 0;
            }
        }
    }
}

// Uses the shared clearingStep, where -1 means not started. The first call fades every brick and
// returns 1 if any faded; otherwise it goes straight on to the first group. Each later call
// empties and sends off one round of the current step's type and returns its size, advancing steps
// when one runs dry. It returns 0 and goes back to -1 when the steps run out.
int MjLayout::EffectStep(CastMember* target1, CastMember* target2, CastMember* target3)
{
    int& step = SharedState().clearingStep;
    if (step == -1) {
        bool faded = false;
        for (int index : _origins) {
            MjCell& cell = _cells[index];
            if (cell.state == MjCell::kOrigin && cell.tile != nullptr &&
                cell.tile->GetType() == MjTileTypes::kBrickType) {
                cell.tile->FadeHide(500);
                faded = true;
            }
        }
        step = 0;
        if (faded) {
            return 1;
        }
    }
    // The reset to -1 makes the next clearing begin with the brick fade again.
    if (step >= kClearingEnd) {
        step = -1;
        return 0;
    }
    CastMember* targets[3] = {target1, target2, target3};
    int taken = 0;
    for (;;) {
        for (int index : _origins) {
            MjCell& cell = _cells[index];
            if (cell.state != MjCell::kOrigin || cell.tile == nullptr) {
                continue;
            }
            if (!TakenAtStep(cell.tile->GetType(), step)) {
                continue;
            }
            // The cell is emptied at once, so the next call's scan skips this tile and resumes the
            // same step without a stored position.
            cell.state = MjCell::kEmpty;
            ++taken;
            // Only the first three of a round have targets; later tiles of a larger round, or
            // tiles whose target is null, are emptied without moving.
            if (taken <= 3 && targets[taken - 1] != nullptr) {
                cell.tile->MoveBeside(targets[taken - 1], 300);
            }
            if (taken == _matchSize || TakenAlone(step)) {
                return taken;
            }
        }
        step = NextStep(step);
        if (step >= kClearingEnd) {
            step = -1;
            return 0;
        }
    }
}
