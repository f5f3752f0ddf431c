// Cast: mouse and keys, dragging and tracking.

#include "framework/core/TickSource.h"
#include "framework/media/AnimationManager.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/InputCatcher.h"

#include <algorithm>

bool Cast::HasInputFocus()
{
    // Without an animation manager the stage counts as focused; MouseMove and MouseHover drop
    // events only when a manager reports no focus.
    return _animationManager == nullptr || _animationManager->HasInputFocus();
}

void Cast::MouseDown(int x, int y, int button)
{
    // A second press during a drag or track is dropped; the pending release clears those slots.
    if (_dragObj != nullptr || _trackObj != nullptr) {
        return;
    }
    // Unsigned ticks: for an attach at 10000, a press at 10200 (200 ms) is dropped and one at
    // 10400 goes through. An attach time of 0, left by a failed attach, disables the guard.
    if (_dialogAttachTime != 0 && TickSource::Now() - _dialogAttachTime < kDialogGuardMs) {
        return;
    }
    // Cleared so that MouseUp sends the release to a dialog only when this press landed on it.
    _pressedDialog = nullptr;

    // The nested dialog wins. A modeless primary dialog does not capture input, so the press goes
    // on to the members.
    CastMemberDialog* modal = _nestedDialog;
    if (modal == nullptr && _dialog != nullptr && !IsModeless(_dialog)) {
        modal = _dialog;
    }
    // With a modal dialog the press never reaches other sprites or the input catcher; a press off
    // the dialog's pixels is reported to the dialog as outside.
    if (modal != nullptr) {
        CastMember* sprite = AsMember(modal);
        if (sprite != nullptr && sprite->Contains(x, y) && sprite->OnPixel(x, y)) {
            _pressedDialog = modal;
            sprite->MouseDown(x, y, button);
        } else {
            DialogMouseDownOutside(modal);
        }
        return;
    }

    bool handled = false;
    // A press may re-sort the stage (raising a dragged sprite): walk a copy.
    {
        // Front to back: the first visible, input-enabled member that contains the point and
        // accepts the press takes it. Null entries and sprites no longer on stage, removed or
        // destroyed by an earlier handler, are skipped.
        const Walk walk(*this, false);
        for (CastMember* m : walk.Members()) {
            if (m == nullptr || !Contains(m)) {
                continue;
            }
            if (m->IsVisible() && m->AllowInput() && m->Contains(x, y) &&
                m->MouseDown(x, y, button)) {
                handled = true;
                break;
            }
        }
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseDown(x, y, button, handled);
    }
}

void Cast::MouseUp(int x, int y, int button)
{
    // The order is drag, then track, then a dialog only if this press reached it.
    CastMember* target = nullptr;
    if (_dragObj != nullptr) {
        target = _dragObj;
    } else if (_trackObj != nullptr) {
        target = _trackObj;
    } else if (_nestedDialog != nullptr && _pressedDialog == _nestedDialog) {
        target = AsMember(_nestedDialog);
    } else if (_dialog != nullptr && _pressedDialog == _dialog) {
        target = AsMember(_dialog);
    }
    if (target != nullptr) {
        target->MouseUp(x, y, button);
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseUp(x, y, button, target != nullptr);
    }
    // Cleared even when the target refused the release (PreventInput), so the next press is not
    // blocked.
    _dragObj = nullptr;
    _trackObj = nullptr;
    _pressedDialog = nullptr;
}

void Cast::MouseMove(int x, int y)
{
    if (!HasInputFocus()) {
        return;
    }
    // Settled first, so that sprites whose constructors have finished are hit-tested.
    Settle();
    CastMemberDialog* modal = _nestedDialog;
    if (modal == nullptr && _dialog != nullptr && !IsModeless(_dialog)) {
        modal = _dialog;
    }
    if (modal != nullptr) {
        CastMember* sprite = AsMember(modal);
        if (sprite != nullptr) {
            sprite->MouseMove(x, y, sprite->Contains(x, y));
        }
        if (_inputCatcher != nullptr) {
            _inputCatcher->MouseMove(x, y, true);
        }
        // Cleared so that after the dialog closes, the first move over a sprite counts as a new
        // mouse-over.
        _mouseOverObj = nullptr;
        return;
    }

    // The front-most non-cursor sprite whose rectangle and pixels hold the point; visibility and
    // input permissions are not checked here.
    const auto under = std::find_if(_members.begin(), _members.end(), [x, y](CastMember* m) {
        return m->GetClassMemberType() != CastMember::kCursorKind && m->Contains(x, y) &&
               m->OnPixel(x, y);
    });
    CastMember* found = under != _members.end() ? *under : nullptr;
    // The same sprite as before gets no new mouse-over call.
    if (found != nullptr && found == _mouseOverObj) {
        if (_inputCatcher != nullptr) {
            _inputCatcher->MouseMove(x, y, true);
        }
        return;
    }
    if (found != nullptr) {
        // The slot changes only when the new sprite accepts the move. It is checked with Contains,
        // because its handler may remove it. The previous sprite is told it was left only after
        // the new one took over.
        if (found->MouseMove(x, y, true)) {
            CastMember* previous = _mouseOverObj;
            _mouseOverObj = Contains(found) ? found : nullptr;
            if (previous != nullptr && previous != found && Contains(previous)) {
                previous->MouseMove(x, y, false);
            }
        }
    } else {
        CastMember* previous = _mouseOverObj;
        _mouseOverObj = nullptr;
        if (previous != nullptr && Contains(previous)) {
            previous->MouseMove(x, y, false);
        }
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseMove(x, y, found != nullptr);
    }
}

void Cast::MouseDrag(int x, int y)
{
    CastMember* target = _dragObj;
    if (target == nullptr) {
        target = _trackObj;
    }
    if (target == nullptr && _nestedDialog != nullptr) {
        target = AsMember(_nestedDialog);
    }
    if (target == nullptr && _dialog != nullptr) {
        target = AsMember(_dialog);
    }
    if (target != nullptr) {
        target->MouseDrag(x, y);
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseDrag(x, y, target != nullptr);
    }
}

void Cast::MouseHover(int x, int y)
{
    if (!HasInputFocus()) {
        return;
    }
    // Ending the current hover before the search keeps at most one sprite hovered, even when the
    // same sprite is found again.
    if (_hoverObj != nullptr) {
        CastMember* ended = _hoverObj;
        _hoverObj = nullptr;
        ended->OnMouseHoverEnded();
    }
    Settle();
    // Input permissions are not consulted: a hover may show help on a disabled sprite.
    const auto under = std::find_if(_members.begin(), _members.end(), [x, y](CastMember* m) {
        return m->IsVisible() && m->Contains(x, y);
    });
    if (under != _members.end()) {
        _hoverObj = *under;
        _hoverObj->OnMouseHover(x, y);
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseHover(x, y, under != _members.end());
    }
}

bool Cast::MouseHoverEnded(int x, int y, bool stillInside)
{
    Settle();
    if (_hoverObj != nullptr) {
        // Still inside: the front-most sprite containing the point, of any visibility. If it is
        // the hovered one the hover goes on and the catcher is not told. If it is another, the
        // hover ends and the catcher is told with true. With nothing under the point the hover
        // ends as when outside.
        if (stillInside) {
            const auto under = std::find_if(_members.begin(), _members.end(),
                                            [x, y](CastMember* m) { return m->Contains(x, y); });
            if (under != _members.end()) {
                if (*under == _hoverObj) {
                    return true;
                }
                CastMember* ended = _hoverObj;
                _hoverObj = nullptr;
                ended->OnMouseHoverEnded();
                if (_inputCatcher != nullptr) {
                    _inputCatcher->MouseHoverEnded(x, y, true);
                }
                return false;
            }
        }
        CastMember* ended = _hoverObj;
        _hoverObj = nullptr;
        ended->OnMouseHoverEnded();
    }
    if (_inputCatcher != nullptr) {
        _inputCatcher->MouseHoverEnded(x, y, false);
    }
    _hoverObj = nullptr;
    return false;
}

bool Cast::KeyDown(SDLKey key, SDLMod mod, unsigned short unicode, bool alphaNumeric)
{
    bool taken = false;
    // A key may close a dialog or remove sprites: walk a copy.
    const Walk walk(*this, false);
    // Every qualifying member gets the key, not only the first; the result tells whether any took
    // it.
    for (CastMember* m : walk.Members()) {
        if (m != nullptr && Contains(m) && m->IsVisible() && m->AllowInput() &&
            m->AllowKeystrokes() && m->KeyDown(key, mod, unicode, alphaNumeric)) {
            taken = true;
        }
    }
    return taken;
}

bool Cast::KeyUp(SDLKey key, SDLMod mod, unsigned short unicode, bool alphaNumeric)
{
    bool taken = false;
    const Walk walk(*this, false);
    for (CastMember* m : walk.Members()) {
        if (m != nullptr && Contains(m) && m->IsVisible() && m->AllowInput() &&
            m->AllowKeystrokes() && m->KeyUp(key, mod, unicode, alphaNumeric)) {
            taken = true;
        }
    }
    return taken;
}

void Cast::Dragging(CastMember* member)
{
    // The sprite's own MouseDown claims the slot and its MouseUp frees it with null.
    _dragObj = member;
}

void Cast::Tracking(CastMember* member)
{
    _trackObj = member;
}

void Cast::CancelDragging()
{
    if (_dragObj != nullptr) {
        // The sprite releases itself with kCancelX, which skips the receivers and frees the
        // stage's slot through Dragging(nullptr).
        _dragObj->CancelDragging();
    }
}

void Cast::CancelTracking()
{
    if (_trackObj != nullptr) {
        _trackObj->CancelTracking();
    }
}

void Cast::ResetMouseOverObj()
{
    _mouseOverObj = nullptr;
}
