// MjClassic: the play states its sprites report and the cues it hears.

#include "framework/core/Framework.h"
#include "framework/stage/CastMemberButton.h"
#include "mahjong/board/MjLayout.h"
#include "mahjong/board/MjMoves.h"
#include "mahjong/board/MjTile.h"
#include "mahjong/board/MjTileTypes.h"
#include "mahjong/screen/MjClassic.h"

#include <algorithm>

namespace {

constexpr int kShowBoardAfterLanding = 12;
constexpr int kShowBoardAfterGlide = 14;
constexpr int kTrayMs = 500;

} // namespace

void MjClassic::StateReached(CastMember* sender, int state, int value)
{
    // One event object per call, alive until the handler returns.
    const MjQuestRecord::Event event(_record);
    auto* tile = dynamic_cast<MjTile*>(sender);
    switch (state) {
    case kMagnetPulled: {
        if (tile == nullptr) {
            return;
        }
        // The linked tile copies the magnet's type and face before the magnet is renewed below;
        // reversing the order would give it the renewed magnet.
        if (auto* target = static_cast<MjTile*>(tile->Linked())) {
            target->SetType(tile->GetType());
            target->SetFace(tile->GetFace());
            target->ShowFace();
            target->ChangeState(MjTile::kIdle);
        }
        const int magnet = MjTileTypes::RenewedMagnet(tile->IsLinkedToType59());
        tile->SetType(magnet);
        tile->SetFace(magnet);
        PlayCue("stop", kCueStop);
        tile->ShowFace();
        // Tray slots 2 and 3 are emptied and the magnet moves into slot 1, each over kTrayMs (500
        // ms).
        ClearTraySlot(2, kTrayMs);
        ClearTraySlot(3, kTrayMs);
        MoveToTray(tile, 1, 0, kTrayMs);
        // Closes the undo group, then recounts free pairs, which also updates the hint label and
        // button.
        _moves->EndGroup();
        RefreshFreeCount();
        return;
    }
    case kSwapDone:
        if (tile == nullptr) {
            return;
        }
        // Both the recorded swap and the layout replacement need Linked(), so the link is cleared
        // only after them.
        _moves->AddSwap(tile, tile->Linked());
        if (_layout != nullptr) {
            _layout->ReplaceTile(tile, tile->Linked());
        }
        tile->SetLinked(nullptr);
        _moves->EndGroup();
        return;
    case kBackInCell:
        // A tile that glided back into its cell resumes play. ShowBoard gets 14 only while the
        // buttons are locked. The no-moves check waits while a Yin-Yang match is pending.
        _inPlay = 1;
        RefreshFreeCount();
        if (_buttonLock != 0) {
            ShowBoard(kShowBoardAfterGlide);
        }
        if (_yinYangMatched == 0) {
            CheckNoMoves(false);
        }
        return;
    case MjTile::kLandedInTray: {
        // Only tiles this board sent off count: a board set up while tiles flew starts afresh.
        const auto at = std::find(_offGridTiles.begin(), _offGridTiles.end(), tile);
        if (tile == nullptr || at == _offGridTiles.end()) {
            DebugVar(1, "Landing of a tile of an earlier board ignored");
            return;
        }
        // _groupCounter counts tiles still in flight. With 2 in flight, the first landing leaves 1
        // and nothing more happens; the second reaches 0 and play resumes.
        --_groupCounter;
        if (_groupCounter < 0) {
            DebugVar(-1, "Should Never Happen - Move to Undo error");
            _groupCounter = 0;
        }
        // The quest's Yin-Yang pair ends its board at once: a group matched before it and
        // landing now finds the board over, and gives it no play back (nor a second end).
        if (_groupCounter == 0 && _quest && _yinYangMatched != 0) {
            return;
        }
        if (_groupCounter == 0) {
            PlayCue("stop", kCueStop);
            _inPlay = 1;
            RefreshFreeCount();
            if (_buttonLock != 0) {
                ShowBoard(kShowBoardAfterLanding);
            }
            // Whether the last tile to land was the Yin-Yang type is passed on to the no-moves
            // check.
            CheckNoMoves(tile->GetType() == MjTileTypes::kYinYangType);
        }
        return;
    }
    case kOverlayNearEnd:
        PlayCue("stop", kCueStop);
        PlayCue("CFG_EXPLODE", 0);
        if (tile != nullptr) {
            // The tile takes its next overlay step after its own delay.
            tile->ChangeState(MjTile::kOverlayStep, tile->GetOverlayDelay());
        }
        return;
    case kOverlayEnded:
        if (tile != nullptr) {
            // The group is closed even when the sender is not a tile.
            MoveToTray(tile, 2, 0, kTrayMs);
        }
        _moves->EndGroup();
        return;
    case kBuildPreviewState:
        LoadPreviewBoard();
        return;
    case kMapCloseStep:
        MapCloseStep();
        return;
    default:
        // Game flow is tried first, then quest flow, then the base listener; the first handler
        // that answers true stops the chain.
        if (!GameFlowState(sender, state, value) && !QuestFlowState(sender, state, value)) {
            MjTileListener::StateReached(sender, state, value);
        }
        return;
    }
}

void MjClassic::Cue(CastMember* sender, int cue, int /*value*/)
{
    const MjQuestRecord::Event event(_record);
    if (cue == CueListener::kScreenFadedIn) {
        // The screen has faded in (the game's start, or the end of a scene): on to the board.
        SceneStep();
        if (!_sceneLoading) {
            _cueReady = 1;
            if (_framework != nullptr) {
                _framework->ShowCursor();
            }
        }
        return;
    }
    if (cue == CueListener::kMoveEnded && sender != nullptr) {
        // The sender stops reporting to this screen, so its later cues do not reach it.
        sender->SetCueListener(nullptr);
        if (_buttonsDisabled == 0 && _undoButton != nullptr) {
            _undoButton->SetEnabled(true);
        }
        // Undo becomes possible even while the buttons are disabled and the button stays off. Any
        // other cue is ignored.
        _undoPossible = true;
    }
}
