// CastMemberDialog: mouse and keys, closing it by a button, Enter or Escape, and its reports.
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/stage/Cast.h"

#include <algorithm>

namespace {

// Key codes compared with the SDLKey value; Left is handled like Backspace.
constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 276;

// How far a press outside a modal dialog dims it.
constexpr int kFlashDepth = 64;
// The first is a resting state that MouseDownOutsideOfDialog accepts; the second is the state it
// starts.
constexpr int kStateWait = 1;
constexpr int kStateFlashDown = 11;

// Items that are held on press and act on release: MouseDown holds them and MouseUp reports them.
bool IsButtonLike(const DialogItem* item)
{
    const int type = item->GetType();
    return type == DialogItem::kButton || type == DialogItem::kCustomButton ||
           type == DialogItem::kClickableText;
}

// Clickable text reacts to the mouse but never to Enter or Escape.
bool ClosesByKey(const DialogItem* item)
{
    return item->GetType() == DialogItem::kButton || item->GetType() == DialogItem::kCustomButton;
}

} // namespace

// --- own listener part: empty ---

void CastMemberDialog::DialogTimesUp(int /*dialogId*/) {}

// These own reports are empty, so a subclass that overrides them hears every click and setting
// before the user listener does.
void CastMemberDialog::DialogButtonClicked(int /*dialogId*/, int /*itemId*/, int /*how*/) {}

void CastMemberDialog::DialogItemSet(int /*dialogId*/, int /*itemId*/, int /*value*/,
                                     bool /*state*/)
{}

void CastMemberDialog::DialogDetached(int /*dialogId*/) {}

// --- reports ---

void CastMemberDialog::ReportButtonClicked(DialogListener* user, int itemId, int ownHow,
                                           int userHow)
{
    // The two reports may carry different values: CloseByKey passes 0 to the dialog itself and 1
    // to the user.
    const int id = GetID();
    DialogButtonClicked(id, itemId, ownHow);
    if (user != nullptr) {
        user->DialogButtonClicked(id, itemId, userHow);
    }
}

void CastMemberDialog::ImmediateAction(DialogItem* item)
{
    if (item == nullptr) {
        return;
    }
    const int id = GetID();
    // Reports an item that acts at once on each change, to the dialog itself first and then to
    // _listener.
    DialogItemSet(id, item->GetID(), item->GetValue(), item->GetChecked());
    if (_listener != nullptr) {
        _listener->DialogItemSet(id, item->GetID(), item->GetValue(), item->GetChecked());
    }
}

void CastMemberDialog::SliderSet(int itemId, int value)
{
    const int id = GetID();
    // A slider report always carries false as its state.
    DialogItemSet(id, itemId, value, false);
    if (_listener != nullptr) {
        _listener->DialogItemSet(id, itemId, value, false);
    }
}

// Hooks around a slider drag, called from MouseDown and LetGoOfSlider; they are empty here.
void CastMemberDialog::SliderStart() {}

void CastMemberDialog::SliderStop() {}

// --- closing ---

bool CastMemberDialog::ValidateCloseDialog()
{
    // Any close is allowed unless a subclass refuses it.
    return true;
}

bool CastMemberDialog::ProcessDialogClosing(DialogItem* item, int /*button*/)
{
    if (item == nullptr) {
        return true;
    }
    // Runs an action on every check box and radio, in item order.
    const auto boxes = [this](auto action) {
        for (const auto& entry : _items) {
            const int type = entry->GetType();
            if (type == DialogItem::kCheckBox || type == DialogItem::kRadio) {
                action(entry.get());
            }
        }
    };
    // Here the item's ID decides: kOkId commits and reports each choice, kCancelId restores them,
    // and any other item closes with no change.
    if (item->GetID() == kOkId) {
        if (!ValidateCloseDialog()) {
            return false;
        }
        const int id = GetID();
        boxes([this, id](DialogItem* box) {
            box->SetSavedChecked(box->GetChecked());
            DialogItemSet(id, box->GetID(), box->GetValue(), box->GetChecked());
            if (_listener != nullptr) {
                _listener->DialogItemSet(id, box->GetID(), box->GetValue(), box->GetChecked());
            }
        });
        return true;
    }
    if (item->GetID() == kCancelId) {
        boxes([](DialogItem* box) { box->SetChecked(box->GetSavedChecked()); });
        // The restored boxes are redrawn at once.
        RepaintAll(nullptr);
    }
    return true;
}

bool CastMemberDialog::CloseByKey(DialogItem* item, bool mustValidate)
{
    // A rotated or scaled dialog takes no key close, and neither does an item that is not a
    // button.
    if (item == nullptr || RefuseMouse() || !ClosesByKey(item)) {
        return false;
    }
    // Enter needs the close to be allowed. Escape closes anyway, though a refusal can only come
    // from a kOkId item that fails validation.
    const bool allowed = ProcessDialogClosing(item, 0);
    if (mustValidate && !allowed) {
        return false;
    }
    // Taken before DetachDialog, which clears the user listener.
    DialogListener* user = _listener;
    DetachDialog();
    ReportButtonClicked(user, item->GetID(), 0, 1);
    _pressedItem = nullptr;
    return true;
}

// Picks the key item when none was set. With one visible, active exit button, that button is
// returned whatever id asks for. With two, only the one whose ID is id is returned. With none, or
// three or more, nothing is. So with a single button, Enter and Escape both pick it.
DialogItem* CastMemberDialog::KeyDefault(int id) const
{
    std::vector<DialogItem*> answers;
    for (DialogItem* button : _buttons) {
        if (button->GetExit() != 0 && button->GetVisible() && !button->GetInactive()) {
            answers.push_back(button);
        }
    }
    if (answers.size() == 1) {
        return answers.front();
    }
    if (answers.size() == 2) {
        for (DialogItem* answer : answers) {
            if (answer->GetID() == id) {
                return answer;
            }
        }
    }
    return nullptr;
}

bool CastMemberDialog::EnterKeyPressed()
{
    return CloseByKey(_enterItem != nullptr ? _enterItem : KeyDefault(kOkId), true);
}

bool CastMemberDialog::EscKeyPressed()
{
    return CloseByKey(_escItem != nullptr ? _escItem : KeyDefault(kCancelId), false);
}

bool CastMemberDialog::RefuseMouse()
{
    // Any rotation, or a scale other than full size, turns off mouse handling and key closing.
    return GetRotation() != 0.0f || !ScaleIsFullSize();
}

// --- mouse ---

bool CastMemberDialog::MouseDown(int x, int y, int button)
{
    if (RefuseMouse() || Fading()) {
        return false;
    }
    // Items are searched from last to first, so a later item wins where items overlap.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        DialogItem* item = it->get();
        // Hidden scroll arrows, hidden or inactive items, and items not under the point are passed
        // over.
        if ((item == _upArrowItem && !_upArrowShown) ||
            (item == _downArrowItem && !_downArrowShown) || !item->GetVisible() ||
            item->GetInactive() || !item->Contains(x, y)) {
            continue;
        }
        if (IsButtonLike(item)) {
            _pressedItem = item;
            // The button keeps its held look until MouseUp, or a drag off it, clears it.
            item->SwapImages(false);
            item->SetChecked(true);
            Repaint();
            return true;
        }
        if (item->GetType() == DialogItem::kSlider) {
            _pressedItem = item;
            item->SetSlider(x, y);
            SliderStart();
            Repaint();
            return true;
        }
        // If the item does not take the press, the sprite gets it, so a drag of the dialog can
        // still start.
        const bool taken = item->Set(_items, false, x, y);
        Repaint();
        return taken || CastMember::MouseDown(x, y, button);
    }
    return CastMember::MouseDown(x, y, button);
}

bool CastMemberDialog::MouseDrag(int x, int y)
{
    // Without a pressed item, the drag belongs to the sprite.
    if (_pressedItem == nullptr) {
        return CastMember::MouseDrag(x, y);
    }
    if (RefuseMouse()) {
        _pressedItem->SetChecked(false);
    } else if (_pressedItem->GetType() == DialogItem::kSlider) {
        _pressedItem->SetSlider(x, y);
    } else {
        // Dragging off a button drops its held look and dragging back restores it.
        _pressedItem->SetChecked(_pressedItem->Contains(x, y));
    }
    _pressedItem->SetDirty();
    Repaint();
    return true;
}

bool CastMemberDialog::MouseUp(int x, int y, int button)
{
    DialogItem* item = _pressedItem;
    if (RefuseMouse()) {
        // The release ends the press all the same; a held look must not stay behind.
        if (item != nullptr) {
            item->SetChecked(false);
        }
        _pressedItem = nullptr;
        return false;
    }
    if (item != nullptr) {
        if (item->GetType() == DialogItem::kSlider) {
            LetGoOfSlider(item, x, y);
        } else {
            const bool inside = item->Contains(x, y);
            item->SetChecked(false);
            item->SetDirty();
            if (inside) {
                // Clickable text never closes. A closing button reports 0 to both listeners, while
                // a refused close falls through to a plain click with the release's button.
                if (item->GetType() != DialogItem::kClickableText &&
                    ProcessDialogClosing(item, button)) {
                    DialogListener* user = _listener;
                    DetachDialog();
                    ReportButtonClicked(user, item->GetID(), 0, 0);
                    _pressedItem = nullptr;
                    return true;
                }
                ReportButtonClicked(_listener, item->GetID(), button, button);
            }
        }
        _pressedItem = nullptr;
        Repaint();
        return true;
    }

    Repaint();
    // Only a press that the sprite itself took (a drag or a tracking) has a sprite release.
    if (!IsDragging() && !IsTracking()) {
        return true;
    }
    // The priority from before the drag (the sprite's release may have restored it already).
    const bool wasDragging = IsDragging();
    const int before = GetPrevPri();
    const bool result = CastMember::MouseUp(x, y, button);
    if (wasDragging && !IsMoving() && _highestPriorityOnDrag && GetPriority() != before) {
        SetPriority(before);
    }
    return result;
}

void CastMemberDialog::LetGoOfSlider(DialogItem* slider, int x, int y)
{
    // The main loop hands a batch's last motion over after its button events, so a drag's last
    // motions may never come: the release's own position is where the knob stops.
    if (!RefuseMouse()) {
        slider->SetSlider(x, y);
        slider->SetDirty();
    }
    SliderStop();
}

bool CastMemberDialog::MouseMove(int x, int y, bool inside)
{
    if (RefuseMouse()) {
        return false;
    }
    return CastMember::MouseMove(x, y, inside);
}

void CastMemberDialog::MouseDownOutsideOfDialog()
{
    // Such a dialog closes as Escape would, through the Escape item or the default.
    if (_disposeOnMouseDownOutside) {
        EscKeyPressed();
        return;
    }
    const int state = GetState();
    // Only a modal dialog at rest (state 0 or kStateWait) that is not fading gets the flash.
    if ((state != 0 && state != kStateWait) || _modeless || Fading()) {
        return;
    }
    _flashHighAlpha = _alpha;
    // Example: alpha 255 dims to 191, while alpha 40 would reach -24 and so stops at 1.
    _flashLowAlpha = std::max(_alpha - kFlashDepth, 1);
    SetState(kStateFlashDown);
    ChangeState(kStateFlashDown);
}

// --- keys ---

bool CastMemberDialog::KeyDown(SDLKey key, SDLMod /*mod*/, unsigned short unicode,
                               bool /*nameChar*/)
{
    Cast* stage = Stage();
    // Only the stage's current dialog takes keys.
    if (stage == nullptr || stage->GetDialog() != this) {
        return false;
    }
    if (_textInputItem != nullptr) {
        // Left erases a character too; no cursor moves within the text.
        if (key == kKeyBackspace || key == kKeyLeft) {
            _textInputItem->EraseLastCharacter();
            return true;
        }
        // Printable characters only: Return and Escape must still close the dialog.
        if (_textInputItem->TypeCharacter(unicode)) {
            return true;
        }
    }
    // Return and Escape count as handled even when no item closes the dialog.
    if (key == kKeyReturn) {
        EnterKeyPressed();
        return true;
    }
    if (key == kKeyEscape) {
        EscKeyPressed();
        return true;
    }
    return false;
}

bool CastMemberDialog::KeyUp(SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*unicode*/,
                             bool /*nameChar*/)
{
    // Key releases are never taken.
    return false;
}
