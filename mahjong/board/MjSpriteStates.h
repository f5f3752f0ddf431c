#pragma once

#include "mahjong/board/MjTextLabel.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileListener.h"

// The states the board screen starts on its labels and tiles (ChangeState) and answers when they
// come back through MjTileListener, since a label passes on every state it does not handle.
// MjClassic carries them.
struct MjScreenStates
{
    // Game flow.
    static constexpr int kStartPlay = 10000;
    static constexpr int kOpeningCase = 10032;
    static constexpr int kOpeningDone = 10036;
    static constexpr int kAutoAdvance = 10051;
    // The title label's state that opens a board.
    static constexpr int kOpenBoardState = 10031;
    // The quest's flow: a Yin-Yang tile flies to the tray, the board's tiles arrive, the case
    // closes and comes to rest.
    static constexpr int kYinYangToTray = 10008;
    static constexpr int kTilesArrive = 10033;
    static constexpr int kCaseClosing = 10034;
    static constexpr int kCaseAtRest = 10035;
    // The tray effect's next step at the end of a quest board.
    static constexpr int kTrayEffectStep = 10009;
    // Heads-up labels: the clock, the progress map's steps.
    static constexpr int kClockStep = 10045;
    static constexpr int kElapsedSecond = 10046;
    static constexpr int kMapCloseStep = 10047;
    static constexpr int kMapOpenStep = 10049;
    // The score label's state that builds the next cell of the selection screen.
    static constexpr int kBuildPreviewState = 10050;
};

// Every sprite state of the board, by its sender: a new code must take a value no other uses.
namespace MjSpriteStates {
constexpr int kAll[] = {
    MjTile::kIdle,
    MjTile::kFadeAway,
    MjTile::kSpecialOpaque,
    MjTile::kOpaque,
    MjTile::kHide,
    MjTile::kCopyFace,
    MjTile::kOverlayLoop,
    MjTile::kDropFirst,
    MjTile::kLandedInTray,
    MjTile::kOverlayStep,
    MjTile::kDelayedMove,
    MjTile::kMoveBeside,
    MjTile::kJitter,
    MjTile::kInFlight,
    MjTileListener::kMagnetPulled,
    MjTileListener::kBonusTileArrived,
    MjTileListener::kSwapDone,
    MjTileListener::kBackInCell,
    MjTileListener::kBesideArrived,
    MjTileListener::kOverlayNearEnd,
    MjTileListener::kOverlayEnded,
    MjTileListener::kEndAnimation,
    MjTileListener::kBoardWonPoll,
    MjTextLabel::kBonusBlink,
    MjScreenStates::kStartPlay,
    MjScreenStates::kOpeningCase,
    MjScreenStates::kOpeningDone,
    MjScreenStates::kAutoAdvance,
    MjScreenStates::kOpenBoardState,
    MjScreenStates::kYinYangToTray,
    MjScreenStates::kTilesArrive,
    MjScreenStates::kCaseClosing,
    MjScreenStates::kCaseAtRest,
    MjScreenStates::kTrayEffectStep,
    MjScreenStates::kClockStep,
    MjScreenStates::kElapsedSecond,
    MjScreenStates::kMapCloseStep,
    MjScreenStates::kMapOpenStep,
    MjScreenStates::kBuildPreviewState,
};

// A tile's drop runs through every state from kDropFirst to kLandedInTray, and a tile reports
// the states 1 to 99 to its listener as they are: no other code may fall inside either range.
constexpr bool InReservedRange(int code)
{
    return (code > MjTile::kDropFirst && code < MjTile::kLandedInTray) || (code >= 1 && code <= 99);
}

constexpr bool AllDistinct()
{
    constexpr int count = static_cast<int>(sizeof(kAll) / sizeof(kAll[0]));
    for (int a = 0; a < count; ++a) {
        if (InReservedRange(kAll[a])) {
            return false;
        }
        for (int b = a + 1; b < count; ++b) {
            if (kAll[a] == kAll[b]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(AllDistinct(), "two sprite states share a code, or one falls in a reserved range");
} // namespace MjSpriteStates
