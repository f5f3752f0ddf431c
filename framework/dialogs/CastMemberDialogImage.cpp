/*
 * Shows a dialog whose look comes from a back image and an optional overlay, and handles its
 * closing and mouse release. Show builds buttons from the stored button records, sizes the sprite
 * and canvas from the back image, and paints through InitCanvas, which calls UpdateBackground and
 * then sets transparency. A button with exit code 1 confirms and one with exit code 2 cancels.
 * Show binds them to Enter and Escape, and ProcessDialogClosing either commits and reports the
 * check boxes and radios or restores them. MouseUp ends a press and, for an exiting button whose
 * closing is allowed, detaches the dialog before reporting the click.
 */
#include "framework/dialogs/CastMemberDialogImage.h"

#include "framework/core/Rectangle.h"
#include "framework/dialogs/DialogItem.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/stage/DialogListener.h"

#include <algorithm>
#include <memory>

namespace {

// Exit codes of the confirming and cancelling buttons, checked both when binding keys in Show and
// when closing.
constexpr int kConfirmExit = 1;
constexpr int kCancelExit = 2;

// Check boxes and radios are the items whose checked state is saved on confirm and restored on
// cancel.
bool IsChoice(const DialogItem* item)
{
    return item->GetType() == DialogItem::kCheckBox || item->GetType() == DialogItem::kRadio;
}

} // namespace

CastMemberDialogImage::CastMemberDialogImage(Cast* cast, int id, DialogAttributes* attributes,
                                             DialogListener* listener)
    : CastMemberDialog(cast, id, attributes, listener)
{
    SetName("DialogImage");
}

CastMemberDialogImage::~CastMemberDialogImage() = default;

int CastMemberDialogImage::GetClassMemberType()
{
    return CastMember::kImageDialogKind;
}

void CastMemberDialogImage::Show(int /*first*/, int timeLimitMs, int x, int y, bool nested,
                                 int /*last*/)
{
    // PreShow must succeed, and a dialog already shown is not shown again.
    if (!PreShow() || IsShown()) {
        return;
    }
    const SurfaceBudget::RoomScope room(ReservedRoomBytes());
    Image* back = GetBackImage();
    // Without a back image of positive size there is nothing to size the sprite or canvas from, so
    // the dialog is not shown and its time limit is not set.
    if (back == nullptr || back->GetW() <= 0 || back->GetH() <= 0) {
        DebugVar(-1, "Show: an image dialog needs a back image; dialog %d not shown", GetID());
        return;
    }
    SetTimeLimit(timeLimitMs);

    // The descriptions stay: a dialog shown again gets its buttons again, over the old ones.
    for (const ButtonRecord& record : GetButtonRecords()) {
        // A record without an image is skipped, and so is one that AddButton refuses; neither
        // binds a key.
        if (record.image == nullptr) {
            continue;
        }
        DialogItem* button = AddButton(record.image, record.position.GetX(), record.position.GetY(),
                                       record.id, record.exitCode);
        if (button == nullptr) {
            continue;
        }
        // Later records win: a second confirm button replaces the first as the Enter item.
        if (record.exitCode == kConfirmExit) {
            SetEnterKeyItem(button);
        } else if (record.exitCode == kCancelExit) {
            SetEscKeyItem(button);
        }
    }

    const int width = back->GetW();
    const int height = back->GetH();
    // The sprite never grows beyond the screen; the canvas keeps the back image's full size.
    SetDimensions(std::min(width, AnimationManager::kScreenWidth),
                  std::min(height, AnimationManager::kScreenHeight));
    // A new back image of another size needs a canvas of its size.
    Canvas* canvas = GetCanvas();
    // A canvas of the right size is kept and only repainted.
    if (canvas == nullptr || canvas->GetW() != width || canvas->GetH() != height) {
        CreateCanvas(width, height);
    }
    InitCanvas();

    // If AttachDialog fails, the dialog is neither placed nor shown, but SetJustShown is still
    // set.
    if (AttachDialog(nested)) {
        if (nested) {
            SetPriority(-1);
        }
        AnimationManager* manager = GetManager();
        // The sprite joins the manager's cast, or the stage when there is no manager.
        SetCast(manager != nullptr ? manager->GetCast() : Stage());
        // Only the pair (-1, -1) means centre; a pair with a single -1 is taken as a position.
        if (x == -1 && y == -1) {
            Center();
        } else {
            Move(x, y, true);
        }
        SetShown(true);
        // With a fade-in, the dialog starts fully transparent and fades to GetFadeInAlpha over
        // GetFadeInTime; without one, it is opaque at once.
        if (GetFadeInTime() > 0) {
            SetAlpha(0);
            FadeIn(GetFadeInAlpha(), static_cast<unsigned int>(GetFadeInTime()), nullptr);
        } else {
            SetAlpha(255);
        }
        CastMember::Show();
    }
    SetJustShown(true);
}

void CastMemberDialogImage::InitCanvas()
{
    Canvas* canvas = GetCanvas();
    if (canvas == nullptr) {
        return;
    }
    // Painting comes first, so the (0, 0) fallback below reads the fresh background and not an old
    // canvas.
    UpdateBackground();
    if (_transparentBackground) {
        // The back image's own colour key when it has one, else the colour at (0, 0).
        Image* back = GetBackImage();
        Canvas* backCanvas = back != nullptr ? back->GetCanvas() : nullptr;
        if (backCanvas != nullptr && backCanvas->HasColorKey()) {
            canvas->UseTransparency(backCanvas->GetColorKey(), false);
        } else {
            canvas->UseTransparency(true, false);
        }
    }
    SetMembersDirty();
}

void CastMemberDialogImage::UpdateBackground()
{
    Canvas* canvas = GetCanvas();
    Image* back = GetBackImage();
    if (canvas == nullptr || back == nullptr) {
        return;
    }
    // Lock and Unlock bracket all drawing to the canvas.
    canvas->Lock();
    // Where a keyed back image is transparent the canvas shows its key, and so stays so.
    Canvas* backCanvas = back->GetCanvas();
    if (backCanvas != nullptr && backCanvas->HasColorKey()) {
        canvas->Clear(backCanvas->GetColorKey());
    }
    back->Blit(canvas, 0, 0);
    // The overlay is drawn after the back image, so it lies on top at its own position.
    if (Image* overlay = GetOverlayImage()) {
        overlay->Blit(canvas, GetOverlayPosition().GetX(), GetOverlayPosition().GetY());
    }
    // The canvas takes the whole-canvas rectangle only when AddDirtyRect accepts it; otherwise the
    // unique_ptr frees it.
    auto whole = std::make_unique<Rectangle>(0, 0, static_cast<short>(canvas->GetW()),
                                             static_cast<short>(canvas->GetH()));
    if (canvas->AddDirtyRect(whole.get())) {
        whole.release();
    }
    canvas->UpdateRects();
    canvas->Unlock();
}

bool CastMemberDialogImage::ProcessDialogClosing(DialogItem* item, int /*button*/)
{
    // With no item there is nothing to veto, so closing is allowed.
    if (item == nullptr) {
        return true;
    }
    // Here the item's exit code decides, not its ID.
    const int exitCode = item->GetExit();
    if (exitCode == kConfirmExit) {
        // A failed validation keeps the dialog open and saves no choice.
        if (!ValidateCloseDialog()) {
            return false;
        }
        // Items that report at once have told their listeners already.
        DialogListener* user = GetListener();
        for (const auto& entry : GetItems()) {
            DialogItem* choice = entry.get();
            if (!IsChoice(choice) || choice->ImmediateAction()) {
                continue;
            }
            // Saving first makes a later cancel restore this confirmed state.
            choice->SetSavedChecked(choice->GetChecked());
            DialogItemSet(GetID(), choice->GetID(), choice->GetValue(), choice->GetChecked());
            if (user != nullptr) {
                user->DialogItemSet(GetID(), choice->GetID(), choice->GetValue(),
                                    choice->GetChecked());
            }
        }
        return true;
    }
    // Cancel puts every choice back to its last confirmed state; any other exit code closes with
    // no change.
    if (exitCode == kCancelExit) {
        for (const auto& entry : GetItems()) {
            DialogItem* choice = entry.get();
            if (IsChoice(choice)) {
                choice->SetChecked(choice->GetSavedChecked());
            }
        }
    }
    return true;
}

bool CastMemberDialogImage::MouseUp(int x, int y, int button)
{
    // A pressed item means the press began on an item; the release always ends that press,
    // wherever it lands.
    DialogItem* item = GetPressedItem();
    if (item != nullptr) {
        if (item->GetType() == DialogItem::kSlider) {
            LetGoOfSlider(item, x, y);
        } else {
            const bool inside = item->Contains(x, y);
            // The held look never outlives the press, inside or not.
            item->SetChecked(false);
            item->SetDirty();
            // Only a release inside the item counts as a click; outside, it just drops the press.
            if (inside) {
                const int itemId = item->GetID();
                // When ProcessDialogClosing refuses, nothing is reported and the dialog stays open
                // with the press ended.
                if (item->GetExit() != 0) {
                    if (ProcessDialogClosing(item, button)) {
                        // Detaching clears the user listener: take it first.
                        DialogListener* user = GetListener();
                        DetachDialog();
                        DialogButtonClicked(GetID(), itemId, button);
                        if (user != nullptr) {
                            user->DialogButtonClicked(GetID(), itemId, button);
                        }
                        SetPressedItem(nullptr);
                        return true;
                    }
                } else {
                    // An item without an exit code reports a click and leaves the dialog open.
                    DialogButtonClicked(GetID(), itemId, button);
                    if (DialogListener* user = GetListener()) {
                        user->DialogButtonClicked(GetID(), itemId, button);
                    }
                }
            }
        }
        SetPressedItem(nullptr);
        Repaint();
        return true;
    }

    Repaint();
    // Only a press that the sprite itself took (a drag of the dialog) has a sprite release.
    if (!IsDragging() && !IsTracking()) {
        return true;
    }
    // This is read before the release, which ends the drag.
    const bool wasDragging = IsDragging();
    const bool result = CastMember::MouseUp(x, y, button);
    // After a drag that leaves the sprite still, and with _highestPriorityOnDrag set, the dialog
    // goes back to its priority from before.
    if (wasDragging && !IsMoving() && _highestPriorityOnDrag) {
        SetPriority(GetPrevPri());
    }
    return result;
}
