// CastMemberDialog: showing, laying out, attaching and closing a dialog; its time limit and flash
// script; its canvas, background, drop shadow, scaled look and painting.
#include "SDL.h"
#include "framework/core/Application.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/ClipScope.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/stage/Cast.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Layout of Show.
constexpr int kWidthMargin = 20;
constexpr int kBoxTextGap = 17;   // a check box or radio button's box before its text
constexpr int kButtonRowGap = 17; // below the button row
// Gap between the dialog's right edge and the first button PlaceButtons meets; each later button
// goes to the left of the one before it, kButtonGap apart.
constexpr int kButtonRightMargin = 15;
constexpr int kButtonGap = 7;

// The time limit and flash script.
constexpr int kStateStart = 0;
// DoState's script: Start waits kFirstCheckMs and enters Wait. Wait either schedules TimeUp or,
// while there is no time limit, checks again every kRecheckMs.
constexpr int kStateWait = 1;
constexpr int kStateTimeUp = 2;
// The flash steps: fade down to _flashLowAlpha, fade up to _flashHighAlpha, then back to Wait one
// millisecond later. Each step lasts kFlashStepMs.
constexpr int kStateFlashDown = 11;
constexpr int kStateFlashUp = 12;
constexpr int kStateFlashEnd = 13;
// The first check falls one second after the start. A limit of 5000 ms therefore waits 1000 ms and
// then 4000 more, and any limit from 1 to 1000 ms times out one millisecond after that first
// check.
constexpr int kFirstCheckMs = 1000;
constexpr int kRecheckMs = 125;
constexpr int kFlashStepMs = 100;

// Half period of the caret blink: the caret toggles once more than this has passed.
constexpr unsigned int kCaretBlinkMs = 500;
// During a fade, buttons track hover only while alpha is above this.
constexpr int kHoverAlpha = 230;
// Speed passed to MoveTo for the slide that follows a showing.
constexpr float kSlideSpeed = 10.0f;

// Narrows each int to short; values outside short's range do not keep their value.
Rectangle Rect(int x, int y, int w, int h)
{
    return Rectangle(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                     static_cast<short>(h));
}

// Added to the centre of every dialog that Center places.
Point& CenterOffsetValue()
{
    // Shared by every dialog for the life of the process: SetCenterOffset writes it and Center
    // reads it.
    static Point offset(0, 0);
    return offset;
}

} // namespace

// --- showing ---

bool CastMemberDialog::PreShow()
{
    // A detached dialog has left its stage; it is shown again on the current one.
    Cast* stage = Stage();
    // With no stage, Show does nothing.
    if (stage == nullptr) {
        return false;
    }
    // A dialog that is still the stage's current dialog is detached first, so the attach in Show
    // starts afresh.
    if (stage->GetDialog() == this) {
        stage->DetachDialog(this);
    }
    // Resets per-showing state. The modeless flag comes back from what DetachDialog saved, and the
    // working fade-out time is copied anew because Detach and Cue zero it.
    _modeless = _modelessAtShow;
    _workingFadeOutTime = _fadeOutTime;
    SetAlpha(255);
    AllowInput(true);
    _closing = false;
    _fadingIn = false;
    _fadingOut = false;
    _hasButtonRow = false;
    return true;
}

// x and y both -1 centre the dialog; any other pair moves it there. A timeLimitMs of 0 or less
// means no time limit, as DoState's Wait state shows.
void CastMemberDialog::Show(int buttonsMode, int timeLimitMs, int x, int y, bool nested)
{
    // PreShow runs before the _shown test, so a second Show on a shown dialog still resets its
    // fades and input, then returns.
    if (!PreShow() || _shown) {
        return;
    }
    const SurfaceBudget::RoomScope room(_reservedRoomBytes);
    _timeLimit = timeLimitMs;
    _buttonsMode = buttonsMode;
    // Standard buttons are added before measuring, so the layout loop sees them.
    AddStandardButtons();

    int width = 0;
    int height = 0;
    // The size is the farthest right and bottom edge of any item. LayoutExtent may also add a
    // button row to the running height: with height 100 when the first frame-measured button (30
    // high) is met, height becomes 147.
    for (const auto& entry : _items) {
        DialogItem* item = entry.get();
        const Dimension extent = LayoutExtent(item, height);
        width = std::max(width, item->GetX() + extent.GetW());
        height = std::max(height, item->GetY() + extent.GetH());
    }
    // The width is clamped to the screen before kWidthMargin is added, so it can reach screen
    // width plus 20.
    width = std::min(width, AnimationManager::kScreenWidth) + kWidthMargin;
    height = std::min(height, AnimationManager::kScreenHeight);
    if (_hasButtonRow) {
        // PlaceButtons may widen the dialog further so the buttons fit.
        PlaceButtons(width, height);
    }
    SetDimensions(width, height);

    // A dialog that gained items since it was last shown needs a canvas of its new size.
    if (_canvas == nullptr || _canvas->GetW() != width || _canvas->GetH() != height) {
        CreateCanvas(width, height);
    }
    // The background is repainted on every showing, even when the canvas is reused.
    InitCanvas();

    // Only when the stage accepts the dialog does it take a cast, a position and a fade and become
    // visible; _justShown is set either way.
    if (AttachDialog(nested)) {
        if (nested) {
            // SetPriority clamps at -1, so a nested dialog gets the lowest value allowed.
            SetPriority(-1);
        }
        // The dialog draws on the manager's cast when it has a manager, otherwise on the stage.
        SetCast(_manager != nullptr ? _manager->GetCast() : Stage());
        if (x == -1 && y == -1) {
            Center();
        } else {
            Move(x, y, true);
        }
        _shown = true;
        // Starts fully transparent and fades up to _fadeInAlpha, not necessarily to opaque.
        if (_fadeInTime > 0) {
            SetAlpha(0);
            FadeIn(_fadeInAlpha, static_cast<unsigned int>(_fadeInTime), nullptr);
        } else {
            SetAlpha(255);
        }
        CastMember::Show();
    }
    // Animate reads this on the next frame to start the move-on-show slide.
    _justShown = true;
}

void CastMemberDialog::AddStandardButtons()
{
    // Buttons of an earlier showing go first, so a dialog shown again keeps one set.
    RemoveStandardButtons();
    // Mode 0 adds no buttons. Mode 2 adds one OK button with the first image, which also serves as
    // the Esc item. Any other mode adds Cancel and then OK.
    if (_buttonsMode == 0) {
        return;
    }
    if (_buttonsMode == 2) {
        // Kept in _secondStandardButton so RemoveStandardButtons finds it on the next showing.
        _secondStandardButton = AddButton(_firstButtonImage, -1, -1, kOkId, kOkId);
        _escItem = _secondStandardButton;
        return;
    }
    _secondStandardButton = AddButton(_secondButtonImage, -1, -1, kCancelId, kCancelId);
    _firstStandardButton = AddButton(_firstButtonImage, -1, -1, kOkId, kOkId);
}

void CastMemberDialog::RemoveStandardButtons()
{
    // Removes only the two standard buttons; any other buttons stay.
    for (DialogItem* button : {_firstStandardButton, _secondStandardButton}) {
        if (button != nullptr) {
            RemoveElementFromItems(button);
        }
    }
    _firstStandardButton = nullptr;
    _secondStandardButton = nullptr;
}

Dimension CastMemberDialog::LayoutExtent(DialogItem* item, int& height)
{
    // An item's extent, measured from its own position.
    const int type = item->GetType();
    // Boxes are measured as boxes whatever text they hold.
    if (type == DialogItem::kTextInput || type == DialogItem::kListBox ||
        type == DialogItem::kTextBox) {
        return Dimension(item->GetFrameWidth(), item->GetFrameHeight());
    }
    // The font comes from the note kept for the item. Text with no noted font falls through to the
    // line and frame cases.
    const auto note = _itemNotes.find(item);
    Font* font = note != _itemNotes.end() ? note->second.font : nullptr;
    const std::string text = item->GetText();
    if (!text.empty() && font != nullptr) {
        const Dimension size = font->TextDim(text);
        // Items with an image get room for their box: text 80 wide beside a box measures 97.
        const int box = item->GetImage() != nullptr ? kBoxTextGap : 0;
        return Dimension(size.GetW() + box, size.GetH());
    }
    if (note != _itemNotes.end() && note->second.line) {
        return Dimension(note->second.lineWidth, note->second.lineThickness);
    }
    // The first button measured by its frame reserves a button row. Its height plus kButtonRowGap
    // is added to the running height, and it counts zero toward the extent because PlaceButtons
    // places it later.
    if (type == DialogItem::kButton && !_hasButtonRow) {
        height += item->GetFrameHeight() + kButtonRowGap;
        _hasButtonRow = true;
        return Dimension(0, 0);
    }
    return Dimension(item->GetFrameWidth(), item->GetFrameHeight());
}

// Buttons are handled in item order. The first is right-aligned kButtonRightMargin from the edge
// with its bottom at height; each next one goes left by its own width plus kButtonGap.
void CastMemberDialog::PlaceButtons(int& width, int height)
{
    bool first = true;
    int x = 0;
    int y = 0;
    for (const auto& entry : _items) {
        DialogItem* button = entry.get();
        if (button->GetType() != DialogItem::kButton) {
            continue;
        }
        const int w = button->GetFrameWidth();
        const int h = button->GetFrameHeight();
        // The dialog grows to fit at least w + 14 and two such buttons (2w + 21). Example: width
        // 200, 60-wide buttons 30 high, height 150 puts the first at (125, 120) and the second at
        // x 58.
        width = std::max({width, w + 14, 2 * w + 21});
        if (first) {
            x = width - w - kButtonRightMargin;
            y = height - h;
            first = false;
        } else {
            x -= w + kButtonGap;
        }
        button->Move(x, y);
    }
}

bool CastMemberDialog::AttachDialog(bool nested)
{
    Cast* stage = Stage();
    // False when there is no stage or the stage refuses the dialog.
    return stage != nullptr && stage->AttachDialog(this, _modeless, nested);
}

void CastMemberDialog::DetachDialog()
{
    // Input stops at once, before any fade.
    AllowInput(false);
    // Saved so PreShow restores the modeless state on the next showing.
    _modelessAtShow = _modeless;
    if (_workingFadeOutTime > 0) {
        // Called before _closing is set, because the fade overrides refuse fades while closing.
        // This dialog is the cue listener, so Cue detaches it when the fade reaches alpha 0.
        FadeOut(0, static_cast<unsigned int>(_workingFadeOutTime), this);
        _closing = true;
        // A hidden dialog cannot fade: it would wait for ever for the end of its fade.
        if (Fading()) {
            return;
        }
    }
    Cast* stage = Stage();
    if (stage != nullptr) {
        stage->DetachDialog(this);
    }
}

void CastMemberDialog::Detach()
{
    // The listener is read before DialogDetached runs and is cleared afterwards. The dialog's own
    // handler is told first, then that listener.
    Hide();
    _shown = false;
    // Only this closing's copy: the next showing fades out again.
    _workingFadeOutTime = 0;
    SetCast(nullptr);
    const int id = GetID();
    DialogListener* user = _listener;
    DialogDetached(id);
    if (user != nullptr) {
        user->DialogDetached(id);
    }
    _listener = nullptr;
}

void CastMemberDialog::Cue(CastMember* /*member*/, int cue, int /*value*/)
{
    // Only a finished fade that left the dialog fully transparent detaches it. Flash fades and
    // fade-ins end at other alphas and are ignored.
    if (cue != CueListener::kFaded || GetAlpha() != 0) {
        return;
    }
    _workingFadeOutTime = 0;
    Cast* stage = Stage();
    if (stage != nullptr) {
        stage->DetachDialog(this);
    }
}

void CastMemberDialog::SetCenterOffset(int x, int y)
{
    CenterOffsetValue().Set(x, y);
}

void CastMemberDialog::Center()
{
    if (_manager == nullptr) {
        return;
    }
    const int screenW = _manager->GetW();
    const int screenH = _manager->GetH();
    const int w = GetW();
    const int h = GetH();
    const Point& offset = CenterOffsetValue();
    // Example: a 640-wide screen, a 200-wide dialog and zero offset give x 220. Negative results
    // become 0. A dialog reaching the far edge is pulled back to end there, so one wider than the
    // screen gets a negative position.
    int x = std::max((screenW - w) / 2 + offset.GetX(), 0);
    int y = std::max((screenH - h) / 2 + offset.GetY(), 0);
    if (x + w >= screenW) {
        x = screenW - w;
    }
    if (y + h >= screenH) {
        y = screenH - h;
    }
    Move(x, y, true);
}

// Applies Center's clamp to the current position. It returns true only when it moved the dialog;
// in that case the spot is also stored as the previous position and the dialog is repainted.
bool CastMemberDialog::ForceOnScreen()
{
    if (_manager == nullptr) {
        return false;
    }
    const int screenW = _manager->GetW();
    const int screenH = _manager->GetH();
    int x = GetX();
    int y = GetY();
    if (x < 0) {
        x = 0;
    }
    if (y < 0) {
        y = 0;
    }
    if (x + GetW() >= screenW) {
        x = screenW - GetW();
    }
    if (y + GetH() >= screenH) {
        y = screenH - GetH();
    }
    if (x == GetX() && y == GetY()) {
        return false;
    }
    Move(x, y, false);
    SetPrevPosition(x, y);
    Repaint();
    return true;
}

bool CastMemberDialog::Dragged(Receiver* receiver)
{
    CastMember::Dragged(receiver);
    const bool moved = ForceOnScreen();
    Repaint();
    // False when the drag took the dialog off screen and ForceOnScreen pulled it back.
    return !moved;
}

void CastMemberDialog::MoveEnded()
{
    ForceOnScreen();
    CastMember::MoveEnded();
}

void CastMemberDialog::SetPriority(int p)
{
    // The old value is stored first, and values below -1 become -1. A visible dialog on a cast is
    // taken out and added again so the cast holds it under the new priority.
    SetPrevPri(_priority);
    _priority = std::max(p, -1);
    if (_visible && _cast != nullptr) {
        _cast->Remove(this, true);
        _cast->Add(this);
    }
    Repaint();
}

// --- fades ---

void CastMemberDialog::SetAlpha(int alpha)
{
    CastMember::SetAlpha(alpha);
    // Keeps the canvas alpha equal to the member's, as InitCanvas also does.
    if (_canvas != nullptr) {
        _canvas->SetAlpha(_alpha);
    }
    Repaint();
}

void CastMemberDialog::FadeIn(int target, unsigned int ms, CueListener* listener)
{
    // Once closing has begun, no fade may replace the fade-out whose cue ends the dialog; the same
    // holds for the three overrides below.
    if (!_closing) {
        CastMember::FadeIn(target, ms, listener);
    }
}

void CastMemberDialog::FadeOut(int target, unsigned int ms, CueListener* listener)
{
    if (!_closing) {
        CastMember::FadeOut(target, ms, listener);
    }
}

void CastMemberDialog::FadeHide(unsigned int ms, CueListener* listener)
{
    if (!_closing) {
        CastMember::FadeHide(ms, listener);
    }
}

void CastMemberDialog::FadeShow(int target, unsigned int ms, CueListener* listener)
{
    if (!_closing) {
        CastMember::FadeShow(target, ms, listener);
    }
}

// --- per frame ---

void CastMemberDialog::Animate(unsigned int now)
{
    // _now is kept even while hidden; a hidden dialog skips all other per-frame work, including
    // the base Animate.
    _now = now;
    if (!_visible) {
        SetDirtyAdded(false);
        return;
    }
    const SurfaceBudget::RoomScope room(_reservedRoomBytes);
    if (_justShown) {
        _justShown = false;
        // A nonzero move-on-show offset slides the dialog from where Show put it by that offset,
        // over at least 1 ms.
        if (_moveOnShowOffset.GetX() != 0 || _moveOnShowOffset.GetY() != 0) {
            MoveTo(GetX() + _moveOnShowOffset.GetX(), GetY() + _moveOnShowOffset.GetY(),
                   static_cast<unsigned int>(std::max(_moveOnShowTime, 1)), false, kSlideSpeed);
        }
    }

    // Hover only while no other sprite is being dragged or tracked.
    Cast* stage = Stage();
    const auto idle = [this](CastMember* m) { return m == nullptr || m == this; };
    if (stage == nullptr || (idle(stage->GetDragObj()) && idle(stage->GetTrackObj()))) {
        bool changed = false;
        // Three cases. If the mouse is taken and nothing is pressed, each button shows hover when
        // the last mouse position is over it. If the mouse is refused and nothing is pressed, all
        // buttons drop hover. If the mouse is refused while an item is pressed, that item is
        // unchecked.
        if (!RefuseMouse()) {
            if (_pressedItem == nullptr && (!Fading() || _alpha > kHoverAlpha) &&
                _manager != nullptr) {
                const int mx = _manager->GetLastMouseX();
                const int my = _manager->GetLastMouseY();
                for (DialogItem* button : _buttons) {
                    // The swap is called before the OR, so every button is updated, not only those
                    // up to the first change.
                    changed = button->SwapImages(button->Contains(mx, my)) || changed;
                }
            }
        } else if (_pressedItem == nullptr) {
            for (DialogItem* button : _buttons) {
                changed = button->SwapImages(false) || changed;
            }
        } else {
            _pressedItem->SetChecked(false);
            _pressedItem->SetDirty();
            changed = true;
        }
        if (changed) {
            Repaint();
        }
    }

    // A text refused for room shows once room is given back, on a still screen too.
    if (ItemTextMayShow()) {
        for (const auto& item : _items) {
            if (item->TextRefusedForRoom()) {
                item->SetDirty();
            }
        }
        // Records the room level seen, so the refused items are marked dirty once per change in
        // given room.
        _roomSeen = SurfaceBudget::Process().RoomGiven();
        Repaint();
    }

    if (_textInputItem != nullptr) {
        Repaint();
        if (now - _caretTime > kCaretBlinkMs) {
            _caret = !_caret;
            _caretTime = now;
            _textInputItem->SetCaret(_caret);
        }
        // The blink is a step the frame loop's idle sleep would not know of.
        if (_manager != nullptr) {
            // Asks to be woken when the next toggle is due. 200 ms after a toggle this gives 301
            // ms, and past 500 ms it gives 1 ms.
            _manager->StepDueIn(kCaretBlinkMs + 1 - std::min(now - _caretTime, kCaretBlinkMs));
        }
    }

    CastMember::Animate(now);
}

bool CastMemberDialog::ItemTextMayShow() const
{
    // True only when the budget's given room changed since last seen and some item had its text
    // refused for room.
    if (SurfaceBudget::Process().RoomGiven() == _roomSeen) {
        return false;
    }
    return std::any_of(_items.begin(), _items.end(), [](const std::unique_ptr<DialogItem>& item) {
        return item->TextRefusedForRoom();
    });
}

unsigned int CastMemberDialog::MsUntilFrameDue(unsigned int now) const
{
    // Zero asks for a frame at once while refused text may now show.
    return _visible && ItemTextMayShow() ? 0 : CastMember::MsUntilFrameDue(now);
}

void CastMemberDialog::DoState(int state)
{
    switch (state) {
    case kStateStart:
        ChangeState(kStateWait, kFirstCheckMs);
        break;
    case kStateWait:
        // The Start state already waited kFirstCheckMs, so only the rest of the limit is
        // scheduled.
        if (_timeLimit > kFirstCheckMs) {
            ChangeState(kStateTimeUp, _timeLimit - kFirstCheckMs);
        } else if (_timeLimit > 0) {
            ChangeState(kStateTimeUp, 1);
        } else {
            ChangeState(kStateWait, kRecheckMs);
        }
        break;
    case kStateTimeUp: {
        const int id = GetID();
        // The listener is read before the handlers run. The script returns to Wait before the
        // dialog's own handler, then the listener, and last DetachDialog closes the dialog.
        DialogListener* user = _listener;
        // Used up: the script waits again, so a later showing can time out (and flash) anew.
        _timeLimit = 0;
        ChangeState(kStateWait, kRecheckMs);
        DialogTimesUp(id);
        if (user != nullptr) {
            user->DialogTimesUp(id);
        }
        DetachDialog();
        break;
    }
    case kStateFlashDown:
        FadeOut(_flashLowAlpha, kFlashStepMs, nullptr);
        ChangeState(kStateFlashUp, kFlashStepMs);
        break;
    case kStateFlashUp:
        FadeIn(_flashHighAlpha, kFlashStepMs, nullptr);
        ChangeState(kStateFlashEnd, kFlashStepMs);
        break;
    case kStateFlashEnd:
        ChangeState(kStateWait, 1);
        break;
    default:
        break;
    }
}

void CastMemberDialog::CheckArrows()
{
    if (_listBoxItem == nullptr) {
        return;
    }
    // Example: 20 entries with 8 lines visible at scroll 0 give up false and down true, so both
    // arrows show. With 5 entries neither shows, because the arrows are always shown or hidden as
    // a pair.
    const int first = _listBoxItem->GetListBoxScrollPos();
    const int count = static_cast<int>(_listBoxEntries.size());
    const int visible = _listBoxItem->GetListBoxNumLines();
    _upArrowShown = first > 0;
    _downArrowShown = first < count - visible;
    if (_upArrowShown || _downArrowShown) {
        _upArrowShown = true;
        _downArrowShown = true;
    }
    RepaintAll(nullptr);
}

// --- canvas and background ---

Canvas* CastMemberDialog::CreateCanvas(int width, int height)
{
    // The old canvas and scaled surface go first; the scaled surface is given back to the surface
    // budget.
    _canvas.reset();
    if (_scaledSurface != nullptr) {
        SurfaceBudget::Process().Free(_scaledSurface);
        _scaledSurface = nullptr;
    }
    // A zero width or height falls back to the background image's size.
    if ((width == 0 || height == 0) && _backImage != nullptr) {
        width = _backImage->GetW();
        height = _backImage->GetH();
    }
    if (width > 0 && height > 0) {
        _canvas = std::make_unique<Canvas>(width, height, GetSWPixelFormat());
        // A canvas with no surface is dropped, so _canvas stays null and Paint and InitCanvas skip
        // it.
        if (_canvas->GetSurface() == nullptr) {
            DebugVar(-1, "Dialog canvas of %d x %d could not be made", width, height);
            _canvas.reset();
        }
    }
    // A new canvas starts unscaled and unrotated.
    _rotation = 0.0f;
    _scale = 1.0f;
    _scaling = false;
    _rotating = false;
    // _fromRect covers the whole canvas, or is empty when none was made.
    _fromRect.Set(0, 0, static_cast<short>(_canvas != nullptr ? width : 0),
                  static_cast<short>(_canvas != nullptr ? height : 0));
    return _canvas.get();
}

void CastMemberDialog::InitCanvas()
{
    if (_canvas == nullptr) {
        return;
    }
    UpdateBackground();
    if (_transparentBackground) {
        _canvas->UseTransparency(Color(254, 0, 254, 255), false);
    }
    _canvas->SetAlpha(_alpha);
    SetMembersDirty();
}

void CastMemberDialog::UpdateBackground()
{
    if (_canvas == nullptr) {
        return;
    }
    const int w = _canvas->GetW();
    const int h = _canvas->GetH();
    if (_backImage != nullptr) {
        const int stepX = _backImage->GetW();
        const int stepY = _backImage->GetH();
        if (stepX > 0 && stepY > 0) {
            // Tiles from the top-left corner: a 300-wide canvas with a 128-wide image gets tiles
            // at x 0, 128 and 256.
            for (int x = 0; x < w; x += stepX) {
                for (int y = 0; y < h; y += stepY) {
                    _backImage->Blit(_canvas.get(), x, y);
                }
            }
        }
    }
    if (_overlayImage != nullptr) {
        _overlayImage->Blit(_canvas.get(), _overlayPosition.GetX(), _overlayPosition.GetY());
    }
    auto whole = std::make_unique<Rectangle>(Rect(0, 0, w, h));
    // The canvas owns the rectangle only when it accepts it; otherwise the unique_ptr frees it.
    // The same rule holds for the other dirty rectangles in this file.
    if (_canvas->AddDirtyRect(whole.get())) {
        whole.release();
    }
    _canvas->UpdateRects();

    int i = 0;
    // Draws _borderWidth rings in the outer colour, each one pixel inside the last, then one ring
    // in the inner colour. Width 2 on a 100x50 canvas puts the inner ring at (2, 2), sized 96x46.
    for (; i < _borderWidth; ++i) {
        Rectangle ring = Rect(i, i, w - 2 * i, h - 2 * i);
        _canvas->DrawRect(ring, _outerBorderColor);
    }
    Rectangle inner = Rect(i, i, w - 2 * i, h - 2 * i);
    _canvas->DrawRect(inner, _innerBorderColor);
}

void CastMemberDialog::UpdateAll()
{
    // Does at once what Paint does when _repaintAll is pending.
    _repaintAll = false;
    UpdateBackground();
    SetMembersDirty();
}

void CastMemberDialog::RepaintAll(Rectangle* area)
{
    // With no area, a full rebuild is flagged and the whole dialog repainted. With an area, it is
    // moved to stage coordinates and marked dirty on the stage with a frame count of 2.
    _repaintAll = true;
    if (area == nullptr) {
        Repaint();
        return;
    }
    Cast* stage = _cast;
    if (stage == nullptr || !_visible) {
        return;
    }
    auto onStage = std::make_unique<Rectangle>(*area);
    onStage->Offset(static_cast<short>(GetX()), static_cast<short>(GetY()));
    onStage->SetFrameCount(2);
    if (stage->AddDirtyRect(onStage.get())) {
        onStage.release();
    }
}

// --- drop shadow and scaled look ---

void CastMemberDialog::CheckDropShadow()
{
    // The shadow is attached only when the application allows dialog drop shadows.
    if (Application::DialogDropShadowsAllowed()) {
        AttachDropShadow(_canvas.get());
    }
}

void CastMemberDialog::RefactorDropShadow()
{
    RebaseDropShadow(_canvas.get());
}

SDL_Surface* CastMemberDialog::CreateScaledSurface(float angle, float zoom, bool smooth)
{
    return ScaleCanvas(_canvas.get(), angle, zoom, smooth);
}

int CastMemberDialog::GetScaledX()
{
    const int w = _canvas != nullptr ? _canvas->GetW() : GetW();
    // The scaled image is centred on the unscaled canvas: a 200-wide canvas scaled to 100 gives
    // GetX() + 50.
    return GetX() + (w - GetScaledWidth()) / 2;
}

int CastMemberDialog::GetScaledY()
{
    const int h = _canvas != nullptr ? _canvas->GetH() : GetH();
    return GetY() + (h - GetScaledHeight()) / 2;
}

int CastMemberDialog::GetScaledWidth()
{
    // Once a scaled surface exists, its size is used; otherwise the canvas size, or the member
    // size when there is no canvas.
    if (_scaledSurface != nullptr) {
        return _scaledSurface->w;
    }
    return _canvas != nullptr ? _canvas->GetW() : GetW();
}

int CastMemberDialog::GetScaledHeight()
{
    if (_scaledSurface != nullptr) {
        return _scaledSurface->h;
    }
    return _canvas != nullptr ? _canvas->GetH() : GetH();
}

Rectangle& CastMemberDialog::GetScaledRect()
{
    if (_canvas == nullptr || ScaleIsFullSize() || !_dropShadowOn) {
        return CastMember::GetRect();
    }
    // Widened by the shadow offset on the side it falls. A shadow of (-5, 4) moves x left by 5 and
    // adds 5 to the width and 4 to the height.
    _scaledRect =
        Rect(GetScaledX() + std::min(_shadowX, 0), GetScaledY() + std::min(_shadowY, 0),
             GetScaledWidth() + std::abs(_shadowX), GetScaledHeight() + std::abs(_shadowY));
    return _scaledRect;
}

bool CastMemberDialog::OnPixel(int x, int y)
{
    // Without per-pixel accuracy every point is a hit. Otherwise the point must lie inside the
    // canvas or scaled image and, when a colour key is set, on a pixel whose colour differs from
    // the key.
    if (!_perPixelAccuracy) {
        return true;
    }
    if (_canvas == nullptr || _canvas->GetSurface() == nullptr) {
        return false;
    }
    SDL_Surface* surface = _canvas->GetSurface();
    const bool scaled = _scaledSurface != nullptr;
    const int px = x - (scaled ? GetScaledX() : GetX());
    const int py = y - (scaled ? GetScaledY() : GetY());
    const int w = scaled ? _scaledSurface->w : _canvas->GetW();
    const int h = scaled ? _scaledSurface->h : _canvas->GetH();
    if (px < 0 || py < 0 || px >= w || py >= h) {
        return false;
    }
    // Without a colour key every pixel of the dialog is solid.
    if (!_canvas->HasColorKey()) {
        return true;
    }
    SDL_Surface* source = scaled ? _scaledSurface : surface;
    Color pixel;
    if (scaled) {
        // The scaled surface is locked through SDL only when SDL needs it, and unlocked only if
        // that lock succeeded; the canvas locks itself.
        const bool locked = SDL_MUSTLOCK(source) && SDL_LockSurface(source) == 0;
        pixel = _canvas->GetPixel(source, px, py);
        if (locked) {
            SDL_UnlockSurface(source);
        }
    } else {
        const bool locked = _canvas->Lock();
        pixel = _canvas->GetPixel(source, px, py);
        if (locked) {
            _canvas->Unlock();
        }
    }
    const Color key = _canvas->GetColorKey();
    // Alpha is ignored; only red, green and blue are compared with the key.
    return pixel.GetR() != key.GetR() || pixel.GetG() != key.GetG() || pixel.GetB() != key.GetB();
}

// --- painting ---

void CastMemberDialog::Paint(Canvas* target)
{
    const SurfaceBudget::RoomScope room(_reservedRoomBytes);
    // A pending full rebuild is done even when the dialog is not drawn this time.
    if (_repaintAll) {
        _repaintAll = false;
        UpdateBackground();
        SetMembersDirty();
    }
    if (!_shown || _canvas == nullptr || target == nullptr || target->GetSurface() == nullptr) {
        return;
    }
    // The scaled path is taken only when a scaled surface exists and the scale is not full size.
    const bool scaled = _scaledSurface != nullptr && !ScaleIsFullSize();

    ClipScope clip(target);
    // The dialog with its drop shadow, never outside the area the stage is repainting.
    Rectangle area = GetTotalScreenRect() - clip.Saved();
    if (area.IsEmpty()) {
        return;
    }
    target->SetClipRect(area);

    // The shadow is drawn first so the dialog, blitted last, covers it, offset by _shadowX and
    // _shadowY from the plain or scaled position.
    CheckDropShadow();
    SDL_Surface* shadow = _canvas->GetDropShadow();
    if (ShowDropShadow() && shadow != nullptr) {
        SDL_Rect at{static_cast<Sint16>((scaled ? GetScaledX() : GetX()) + _shadowX),
                    static_cast<Sint16>((scaled ? GetScaledY() : GetY()) + _shadowY), 0, 0};
        SDL_UpperBlit(shadow, nullptr, target->GetSurface(), &at);
    }

    // Items draw into the dialog's own canvas, which the dialog never locks: they blit.
    Cast* stage = Stage();
    // Tells the items whether this dialog is the stage's current one.
    const bool front = stage != nullptr && stage->GetDialog() == this;
    bool painted = false;
    for (const auto& item : _items) {
        // Each item that painted has its paint rectangle marked dirty on the canvas; UpdateRects
        // then handles them all at once.
        if (item->Paint(_canvas.get(), 0, 0, front)) {
            painted = true;
            auto changed = std::make_unique<Rectangle>(item->GetPaintRect());
            if (_canvas->AddDirtyRect(changed.get())) {
                changed.release();
            }
        }
    }
    _canvas->UpdateRects();
    // Read after the paint: room a refusal gave back itself is no reason to try again.
    _roomSeen = SurfaceBudget::Process().RoomGiven();

    if (scaled) {
        if (painted) {
            // After any item painted, SetScale is called again with the current scale before the
            // scaled surface is blitted.
            SetScale(_scale);
        }
        if (_scaledSurface != nullptr) {
            Rectangle to = Rect(GetScaledX(), GetScaledY(), _scaledSurface->w, _scaledSurface->h);
            Rectangle from = Rect(0, 0, _scaledSurface->w, _scaledSurface->h);
            target->Blit(to, _scaledSurface, from);
        }
        return;
    }
    // Unscaled, the whole canvas is blitted at the dialog's position.
    Rectangle to = Rect(GetX(), GetY(), _canvas->GetW(), _canvas->GetH());
    Rectangle from = Rect(0, 0, _canvas->GetW(), _canvas->GetH());
    target->Blit(to, *_canvas, from);
}
