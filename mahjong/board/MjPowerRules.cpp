/*
 * Decides whether a press on a tile would use the selected power. It names the power types and the
 * two that need two presses (clone and swapper), and maps a suited tile through up, down or wand
 * to a new type. Judge combines these rules: first the brick rule, then where the power may reach
 * (free, uncovered or fully covered), then the power's own rule for the target's type.
 * MjLayout::PowerHasTarget calls Judge for every tile on the board to learn whether a power has
 * any use.
 */
#include "mahjong/board/MjPowerRules.h"

#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjTileTypes.h"

namespace {

// Where a selected tile's targets may stand.
enum class Reach {
    kFreeOnly,   // free, and a tile selected without a power likewise
    kUncovered,  // free or blocked, not fully covered
    kCoveredOnly // fully covered
};

Reach ReachOf(int selectedType)
{
    switch (selectedType) {
    case MjTileTypes::kDeepMagnetType:
        return Reach::kCoveredOnly;
    case MjTileTypes::kSwapperType:
    case MjTileTypes::kMagnetType:
        return Reach::kUncovered;
    default:
        return Reach::kFreeOnly;
    }
}

bool Ordinary(int type)
{
    // Types below kYinYangType are the plain faces that powers act on.
    return type < MjTileTypes::kYinYangType;
}

} // namespace

bool MjPowerRules::IsPower(int type)
{
    switch (type) {
    case MjTileTypes::kDownType:
    case MjTileTypes::kUpType:
    case MjTileTypes::kFuseType:
    case MjTileTypes::kCloneType:
    case MjTileTypes::kTyphoonType:
    case MjTileTypes::kSwapperType:
    case MjTileTypes::kWandType:
    case MjTileTypes::kMagnetType:
    case MjTileTypes::kDeepMagnetType:
        return true;
    default:
        return false;
    }
}

bool MjPowerRules::TakesTwoTiles(int powerType)
{
    return powerType == MjTileTypes::kCloneType || powerType == MjTileTypes::kSwapperType;
}

int MjPowerRules::RankedType(int powerType, int targetType)
{
    if (!MjTileTypes::IsSuited(targetType)) {
        return -1;
    }
    // Rank within a suit is type % kRanks. Up refuses the top rank and down refuses rank 0, since
    // they would leave the suit; wand keeps the type.
    const int rank = targetType % MjTileTypes::kRanks;
    switch (powerType) {
    case MjTileTypes::kUpType:
        return rank == MjTileTypes::kRanks - 1 ? -1 : targetType + 1;
    case MjTileTypes::kDownType:
        return rank == 0 ? -1 : targetType - 1;
    case MjTileTypes::kWandType:
        return targetType;
    default:
        return -1;
    }
}

MjPowerRules::Verdict MjPowerRules::Judge(int selectedType, int targetType, int freeState,
                                          bool fullyCovered, int firstType)
{
    // A brick is never taken by hand: only a fuse burns it, and only with nothing on it.
    if (targetType == MjTileTypes::kBrickType) {
        return selectedType == MjTileTypes::kFuseType && freeState != MjLayout::kCoveredAbove
                   ? Verdict::kUsed
                   : Verdict::kRefused;
    }
    const Reach reach = ReachOf(selectedType);
    if (reach == Reach::kFreeOnly && freeState != MjLayout::kFree) {
        return Verdict::kRefused;
    }
    // Coverage must match the reach exactly. A deep magnet takes only fully covered tiles, and
    // every other power refuses them.
    if ((reach == Reach::kCoveredOnly) != fullyCovered) {
        return Verdict::kRefused;
    }
    switch (selectedType) {
    case MjTileTypes::kTyphoonType:
    case MjTileTypes::kMagnetType:
    case MjTileTypes::kDeepMagnetType:
        return Ordinary(targetType) ? Verdict::kUsed : Verdict::kOrdinary;
    case MjTileTypes::kDownType:
    case MjTileTypes::kUpType:
    case MjTileTypes::kWandType:
        return RankedType(selectedType, targetType) >= 0 ? Verdict::kUsed : Verdict::kDeclined;
    case MjTileTypes::kCloneType:
    case MjTileTypes::kSwapperType:
        if (!Ordinary(targetType)) {
            return Verdict::kOrdinary;
        }
        // The first press passes firstType -1 and is always used. The second press is declined on
        // a tile of the first tile's type.
        return firstType >= 0 && firstType == targetType ? Verdict::kDeclined : Verdict::kUsed;
    default:
        return Verdict::kOrdinary;
    }
}
