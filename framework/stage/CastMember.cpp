/*
 * Gives a stage sprite its base behaviour: joining and leaving a Cast, its screen areas and dirty
 * marking, priority changes, input permissions and the press, drag and release cycle. Position
 * lives in _rect; scaling and the drop shadow widen the area that GetTotalScreenRect reports and
 * SetDirtyRect hands to the stage. A priority change re-sorts the sprite by removing it with
 * moving set and adding it again. The stage sends a press to MouseDown, which claims the stage's
 * drag or track slot; MouseUp then picks a click, a drop on a receiver or a return to the start,
 * and frees both slots. The On... hooks are empty, for kinds to override.
 */
#include "framework/stage/CastMember.h"

#include "SDL_rotozoom.h"
#include "framework/core/Application.h"
#include "framework/core/TickSource.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/GameTime.h"
#include "framework/stage/Receiver.h"
#include "framework/stage/ScreenZoom.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A release no more than 10 pixels from the press on each axis, and no more than 1000 ms after it,
// counts as a click when clicks are allowed.
constexpr int kClickDistance = 10;
constexpr unsigned int kClickTime = 1000;
// A drop at most this far from the start snaps back; farther away the sprite flies back.
constexpr int kSnapBackDistance = 30;

} // namespace

CastMember::CastMember() : Debug("CastMember 1")
{
    DebugVar(1, "Constructor - 1");
    Init();
    DebugVar(1, "Leaving Constructor - 1");
}

CastMember::CastMember(Cast* cast, int x, int y, int priority) : Debug("CastMember 2")
{
    DebugVar(1, "Constructor - 1");
    Init();
    // The position is truncated to short in _rect, while _posX and _posY keep it as float.
    _rect.SetPoint(static_cast<short>(x), static_cast<short>(y));
    _posX = static_cast<float>(x);
    _posY = static_cast<float>(y);
    _priority = priority;
    _prevPriority = priority;
    if (cast != nullptr) {
        _cast = cast;
        _animationManager = cast->GetAnimationManager();
        if (_animationManager != nullptr && _animationManager->GetGameTime() != nullptr) {
            _now = _animationManager->GetGameTime()->Time();
        }
        // The kind's constructors have not run yet: the stage takes the sprite in once they
        // have, so that it reads the kind's code and priority rather than the base's.
        cast->AddWhenBuilt(this);
        // Called by qualified name, since only the base's Show can run during construction;
        // _visible is then set whatever Show did, so a sprite with an empty rectangle still counts
        // as visible.
        CastMember::Show();
        _visible = true;
    }
    DebugVar(1, "Leaving Constructor - 1");
}

CastMember::~CastMember()
{
    // The stage forgets the sprite in every list and slot and repaints its area.
    if (_cast != nullptr) {
        _cast->MemberDestroyed(this);
    }
    // A sprite that left a stage this frame is still on that stage's removed list, so that stage
    // must forget it too, or RemovedFromCast would reach a deleted sprite.
    if (_leftCast != nullptr && _leftCast != _cast) {
        _leftCast->MemberDestroyed(this);
    }
    // Scaled surfaces come from the process surface budget and go back to it.
    FreeScaledSurfaces();
}

void CastMember::Init()
{
    DebugVar(1, "Init");
    // The other defaults are the members' initialisers.
    CastMember::ResetScript();
}

void CastMember::FreeScaledSurfaces()
{
    if (_scaledSurface != nullptr) {
        SurfaceBudget::Process().Free(_scaledSurface);
        _scaledSurface = nullptr;
    }
    if (_scaledShadowSurface != nullptr) {
        SurfaceBudget::Process().Free(_scaledShadowSurface);
        _scaledShadowSurface = nullptr;
    }
}

// --- identity and membership ---

int CastMember::GetClassMemberType()
{
    return kBaseKind;
}

void CastMember::SetID(int id)
{
    _id = id;
}

int CastMember::GetID()
{
    return _id;
}

Cast* CastMember::GetCast()
{
    return _cast;
}

AnimationManager* CastMember::GetAnimationManager()
{
    return _animationManager;
}

void CastMember::SetCast(Cast* cast)
{
    if (_cast != nullptr) {
        // Moving straight to another stage passes moving, so the old stage neither repaints nor
        // calls RemovedFromCast. Leaving altogether records _leftCast so the destructor can still
        // reach the stage that calls RemovedFromCast at the end of the frame.
        const bool moving = cast != nullptr;
        _cast->Remove(this, moving);
        if (!moving) {
            _leftCast = _cast;
        }
    }
    _cast = cast;
    if (_cast == nullptr) {
        _animationManager = nullptr;
        return;
    }
    if (_cast == _leftCast) {
        _leftCast = nullptr; // back before the end of the frame: the stage owes nothing now
    }
    _animationManager = _cast->GetAnimationManager();
    if (_animationManager != nullptr && _animationManager->GetGameTime() != nullptr) {
        _now = _animationManager->GetGameTime()->Time();
    }
    _cast->Add(this);
    Show();
    _visible = true;
}

void CastMember::RemovedFromCast()
{
    // Cleared before a possible delete, so the destructor does not notify the stage again through
    // _leftCast. With the delete flag set the sprite is gone on return, and the caller must not
    // touch it.
    _leftCast = nullptr;
    if (_deleteOnRemovedFromCast) {
        delete this;
    }
}

void CastMember::DeleteOnRemovedFromCast(bool on)
{
    _deleteOnRemovedFromCast = on;
}

bool CastMember::IsADialog()
{
    return false;
}

// --- painting and areas ---

void CastMember::Paint(Canvas* /*canvas*/) {}

void CastMember::Update(Canvas* canvas)
{
    if (_visible) {
        Paint(canvas);
    }
    // The dirty flag is cleared even for a hidden sprite, which is not painted.
    ResetDirty();
}

void CastMember::Show()
{
    if (!_visible && !_rect.IsEmpty() && _cast != nullptr) {
        _visible = true;
        Repaint();
    }
}

void CastMember::Hide()
{
    if (!_visible) {
        return;
    }
    // The area is marked while the sprite still counts as visible, because SetDirtyRect does
    // nothing for a hidden sprite; clearing _visible first would leave its old pixels on screen.
    SetDirtyRect();
    Repaint();
    _visible = false;
}

void CastMember::Repaint()
{
    if (_visible) {
        _dirty = true;
    }
}

bool CastMember::IsDirty()
{
    return _dirty;
}

bool CastMember::IsVisible()
{
    return _visible;
}

void CastMember::ResetDirty()
{
    _dirty = false;
}

void CastMember::UseTransparentBackground()
{
    _transparentBackground = true;
}

Rectangle& CastMember::GetRect()
{
    return _rect;
}

Rectangle& CastMember::GetScaledRect()
{
    // The scaled area is rebuilt into a member buffer on every call, so the returned reference
    // changes with the next call.
    if (_scale != 1.0f && _scaled) {
        _scaledRect.Set(static_cast<short>(GetScaledX()), static_cast<short>(GetScaledY()),
                        static_cast<short>(GetScaledWidth()),
                        static_cast<short>(GetScaledHeight()));
        return _scaledRect;
    }
    return _rect;
}

Rectangle& CastMember::GetShadowRect()
{
    const Rectangle& scaled = GetScaledRect();
    _shadowRect.Set(static_cast<short>(scaled.GetX() + _shadowX),
                    static_cast<short>(scaled.GetY() + _shadowY), scaled.GetW(), scaled.GetH());
    return _shadowRect;
}

Rectangle& CastMember::GetTotalScreenRect()
{
    // Widens the area by the shadow offset in its direction. For example, scaled (100, 50, 40, 30)
    // with shadow (5, -3) gives x 100, y 47, w 45, h 33.
    const Rectangle& scaled = GetScaledRect();
    const int x = scaled.GetX() + std::min(_shadowX, 0);
    const int y = scaled.GetY() + std::min(_shadowY, 0);
    const int w = scaled.GetW() + std::abs(_shadowX);
    const int h = scaled.GetH() + std::abs(_shadowY);
    _totalScreenRect.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                         static_cast<short>(h));
    return _totalScreenRect;
}

Rectangle& CastMember::GetFromRect()
{
    _fromRect.Set(0, 0, _rect.GetW(), _rect.GetH());
    return _fromRect;
}

Rectangle& CastMember::GetDirtyRect()
{
    if (_dirty) {
        return GetTotalScreenRect();
    }
    // A clean sprite reports an empty area.
    _dirtyRect.Set(0, 0, 0, 0);
    return _dirtyRect;
}

void CastMember::SetDirtyRect()
{
    if (!_visible || _cast == nullptr) {
        return;
    }
    const Rectangle& area = GetTotalScreenRect();
    if (!area.OnScreen()) {
        return;
    }
    auto copy = std::make_unique<Rectangle>(area);
    // A frame count of 2 repaints the area for two frames. The stage takes the rectangle only when
    // AddDirtyRect returns true; otherwise unique_ptr frees it.
    copy->SetFrameCount(2);
    if (_cast->AddDirtyRect(copy.get())) {
        copy.release(); // the stage owns it now
    }
}

int CastMember::GetX()
{
    return _rect.GetX();
}

int CastMember::GetY()
{
    return _rect.GetY();
}

int CastMember::GetW()
{
    return _rect.GetW();
}

int CastMember::GetH()
{
    return _rect.GetH();
}

void CastMember::Move(int x, int y, bool notify)
{
    SetDirtyRect();
    _rect.SetPoint(static_cast<short>(x), static_cast<short>(y));
    Repaint();
    if (notify) {
        OnMove(x, y, false);
    }
}

void CastMember::SetDimensions(int w, int h)
{
    // Marks both the old and the new area, so that a shrinking sprite leaves no stale pixels.
    SetDirtyRect();
    _rect.SetDim(static_cast<short>(w), static_cast<short>(h));
    SetDirtyRect();
}

bool CastMember::Contains(int x, int y)
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (ScaleIsFullSize()) {
        left = _rect.GetX();
        top = _rect.GetY();
        width = _rect.GetW();
        height = _rect.GetH();
    } else {
        left = GetScaledX();
        top = GetScaledY();
        width = GetScaledWidth();
        height = GetScaledHeight();
    }
    // A half-open test: for the rectangle (10, 10, 20, 20) x = 29 is inside and x = 30 is outside.
    // The scaled geometry is used unless ScaleIsFullSize.
    return x >= left && y >= top && x < left + width && y < top + height;
}

bool CastMember::OnPixel(int /*x*/, int /*y*/)
{
    return true;
}

SDL_PixelFormat* CastMember::GetSWPixelFormat()
{
    if (_animationManager == nullptr) {
        return nullptr;
    }
    Canvas* canvas = _animationManager->GetPaintCanvas();
    SDL_Surface* surface = canvas != nullptr ? canvas->GetSurface() : nullptr;
    return surface != nullptr ? surface->format : nullptr;
}

void CastMember::SetDropShadow(int x, int y, Color color, int alpha)
{
    _shadowX = x;
    _shadowY = y;
    _shadowColor = color;
    _shadowAlpha = alpha;
    Repaint();
}

Point CastMember::GetShadowPos()
{
    return Point(_shadowX, _shadowY);
}

bool CastMember::ShowDropShadow()
{
    // A shadow shows only with a non-zero offset and only when the application allows drop
    // shadows.
    return (_shadowX != 0 || _shadowY != 0) && Application::DropShadowsAllowed();
}

void CastMember::RefactorDropShadow() {}

void CastMember::AttachDropShadow(Canvas* canvas)
{
    // The shadow is made once per canvas; an existing one is kept.
    if (canvas == nullptr || !ShowDropShadow() || canvas->GetDropShadow() != nullptr) {
        return;
    }
    Color color = _shadowColor; // CreateDropShadow changes the alpha of the colour it is given
    canvas->CreateDropShadow(color, _shadowAlpha, _shadowX, _shadowY);
    canvas->SetAlpha(_alpha);
}

void CastMember::RebaseDropShadow(Canvas* canvas)
{
    if (canvas == nullptr) {
        return;
    }
    canvas->DeleteDropShadow();
    canvas->SetDropShadowSourceSurface(_scaledSurface);
}

SDL_Surface* CastMember::ScaleCanvas(Canvas* canvas, float angle, float zoom, bool smooth)
{
    SDL_Surface* source = canvas != nullptr ? canvas->Get32Surface() : nullptr;
    if (source == nullptr) {
        return nullptr;
    }
    // The zoom is first bounded by ScreenZoom for the source size and angle. The surface comes
    // from the process budget, and FreeScaledSurfaces returns the ones stored in the sprite to
    // that budget.
    zoom = ScreenZoom::Bound(canvas, ScreenZoom::Kind::kSpriteScale, source->w, source->h, angle,
                             zoom);
    return SurfaceBudget::Process().Rotozoom(source, angle, zoom, smooth ? 1 : 0,
                                             "a scaled or turned sprite");
}

// --- priority ---

int CastMember::GetPriority()
{
    return _priority;
}

void CastMember::SetPriority(int p)
{
    _prevPriority = _priority;
    // Held to at least 1: p = -3 stores 1. Removing with moving and adding again re-inserts the
    // sprite in order, in front of the members of equal priority.
    _priority = std::max(p, 1);
    if (_cast != nullptr) {
        _cast->Remove(this, true);
        _cast->Add(this);
    }
}

void CastMember::RestorePriority(int p)
{
    // Exact: a sprite in front of the fade layer (priority below 1) must stay there.
    _prevPriority = _priority;
    _priority = p;
    if (_cast != nullptr) {
        _cast->Remove(this, true);
        _cast->Add(this);
    }
}

void CastMember::SetPrevPri(int p)
{
    _prevPriority = p;
}

int CastMember::GetPrevPri()
{
    return _prevPriority;
}

void CastMember::SetHighestPriorityOnDrag(bool on)
{
    _highestPriorityOnDrag = on;
}

void CastMember::SetDragPriority(int p)
{
    // MouseDown passes 0, which sorts the sprite in front of every member of priority 1 or more.
    // _prevPriority keeps the old value for MoveToPrev to restore. _dragging is set even off stage
    // or without the raise.
    if (_cast != nullptr) {
        _prevPriority = _priority;
        if (_highestPriorityOnDrag) {
            _priority = p;
            _cast->Remove(this, true);
            _cast->Add(this);
            Repaint();
        }
    }
    _dragging = true;
}

// --- input permissions ---

bool CastMember::AllowMouseMoves()
{
    return true;
}

void CastMember::AllowMouseMoves(bool /*allow*/) {}

bool CastMember::AllowInput()
{
    return _allowInput;
}

void CastMember::AllowInput(bool allow)
{
    _allowInput = allow;
}

bool CastMember::AllowDragging()
{
    return _allowDragging;
}

void CastMember::AllowDragging(bool allow)
{
    _allowDragging = allow;
}

bool CastMember::AllowClicks()
{
    return _allowClicks;
}

void CastMember::AllowClicks(bool allow)
{
    _allowClicks = allow;
}

bool CastMember::AllowKeystrokes()
{
    return _allowKeystrokes;
}

void CastMember::AllowKeystrokes(bool allow)
{
    _allowKeystrokes = allow;
}

bool CastMember::CheckInputOverride()
{
    return false;
}

bool CastMember::PreventInput()
{
    // A hidden sprite, one with input off, one with _moving set, or one whose CheckInputOverride
    // says true refuses presses and releases.
    return !_visible || !AllowInput() || _moving || CheckInputOverride();
}

// --- press, drag and release ---

bool CastMember::MouseDown(int x, int y, int button)
{
    if (PreventInput() || !OnPixel(x, y)) {
        return false;
    }
    // Press time, point and start position are recorded before the mouse-down adjustment moves the
    // sprite, so MoveToPrev returns it to the unadjusted place.
    _pressTime = TickSource::Now();
    _pressX = x;
    _pressY = y;
    SetPrevPosition(GetX(), GetY());
    Move(GetX() + _mouseDownAdjX, GetY() + _mouseDownAdjY, true);
    // A draggable sprite keeps its grab offset and claims the stage's drag slot. Any other sprite
    // tracks, with _mouseState 1 meaning the pointer is on it.
    if (AllowDragging()) {
        _grabX = x - GetX();
        _grabY = y - GetY();
        SetDragPriority(0);
        if (_cast != nullptr) {
            _cast->Dragging(this);
        }
        StartDragging();
    } else {
        _tracking = true;
        if (_cast != nullptr) {
            _cast->Tracking(this);
        }
        _mouseState = 1;
    }
    OnMouseDown(x, y, button);
    return true;
}

bool CastMember::MouseUp(int x, int y, int button)
{
    if (PreventInput()) {
        return false;
    }
    // The time difference is unsigned. A press at (100, 100) and a release at (108, 95) after 600
    // ms is a click; (112, 100) is not.
    const bool click = AllowClicks() && std::abs(x - _pressX) <= kClickDistance &&
                       std::abs(y - _pressY) <= kClickDistance &&
                       TickSource::Now() - _pressTime <= kClickTime;
    if (click) {
        MoveToPrev();
        if (_cast != nullptr) {
            Clicked(_cast->DetermineReceiverOnClick(this), button);
        }
        OnMouseUp(x, y, button);
        _dragging = false;
        _tracking = false;
        if (_cast != nullptr) {
            _cast->Dragging(nullptr);
            _cast->Tracking(nullptr);
        }
        _pressTime = 0;
        return true;
    }

    // A tracked release goes back to the start and clicks only when it was not cancelled and the
    // pointer was still on the sprite (MouseDrag sets 2 once it left).
    if (_tracking) {
        MoveToPrev();
        if (x != kCancelX && _mouseState == 1 && _cast != nullptr) {
            Clicked(_cast->DetermineReceiverOnClick(this), button);
        }
    } else if (AllowDragging() && _cast != nullptr) {
        // A cancelled drop asks no receiver. An untaken drop within 30 pixels snaps back in
        // MoveToPrev; farther out, for example 100 pixels away, the sprite is sent back by an
        // accelerated move.
        bool taken = false;
        if (x != kCancelX) {
            taken = Dragged(_cast->DetermineReceiverOnDrag(this));
            if (taken && _cueListener != nullptr) {
                _cueListener->Cue(this, CueListener::kDropTaken, 0);
            }
        }
        if (!taken && MoveToPrev() > kSnapBackDistance) {
            MoveToAccelerate(_prevX, _prevY, 5000, false, 0.0f, 11, 5, 40.0f, 5000);
        }
    }

    OnMouseUp(x, y, button);
    // The stage slots are freed in every case, so the next press is not blocked.
    if (_cast != nullptr) {
        _cast->Dragging(nullptr);
        _cast->Tracking(nullptr);
    }
    _dragging = false;
    _tracking = false;
    _pressTime = 0;
    return true;
}

bool CastMember::MouseDrag(int x, int y)
{
    if (_dragging) {
        // The grab offset is kept: with grab (12, 8) and the pointer at (200, 150) the sprite
        // moves to (188, 142).
        Move(x - _grabX, y - _grabY, true);
        OnMouseDrag(x, y);
        return true;
    }
    // A tracked sprite reports leaving and re-entering by its pixel test, but not while a modal
    // dialog is up.
    if (_cast == nullptr || !_cast->ModalDialogUp()) {
        if (_mouseState == 1) {
            if (!OnPixel(x, y)) {
                _mouseState = 2;
                OnMouseExit(x, y);
            }
        } else if (OnPixel(x, y)) {
            _mouseState = 1;
            OnMouseEnter(x, y);
        }
    }
    return true;
}

bool CastMember::MouseMove(int x, int y, bool inside)
{
    // A point in the rectangle but off the pixels returns false, so the stage does not make this
    // sprite the mouse-over sprite.
    if (inside && !OnPixel(x, y)) {
        return false;
    }
    OnMouseOver(x, y, inside);
    return true;
}

void CastMember::CancelDragging()
{
    // kCancelX marks the release as cancelled: MouseUp then asks no receiver, and it frees the
    // stage's slot.
    MouseUp(kCancelX, 0, 1);
}

void CastMember::CancelTracking()
{
    MouseUp(kCancelX, 0, 1);
}

int CastMember::MoveToPrev()
{
    // The larger axis distance: from (100, 100), a sprite at (130, 110) gives 30 and snaps back;
    // one at (131, 100) gives 31 and stays where it is. The priority is restored only on a snap.
    const int d = std::max(std::abs(GetX() - _prevX), std::abs(GetY() - _prevY));
    if (d <= kSnapBackDistance) {
        Move(_prevX, _prevY, true);
        if (_highestPriorityOnDrag) {
            RestorePriority(GetPrevPri());
        }
    }
    return d;
}

void CastMember::SetPrevPosition(int x, int y)
{
    _prevX = x;
    _prevY = y;
}

void CastMember::SetMouseDownAdjustment(int x, int y)
{
    _mouseDownAdjX = x;
    _mouseDownAdjY = y;
}

int CastMember::GetPrevX()
{
    return _prevX;
}

int CastMember::GetPrevY()
{
    return _prevY;
}

// The base records the receiver and reports the drop as not taken, so a base sprite always snaps
// or flies back.
bool CastMember::Dragged(Receiver* receiver)
{
    SetReceiver(receiver);
    return false;
}

// The base records the receiver and reports the click as not taken.
bool CastMember::Clicked(Receiver* receiver, int /*button*/)
{
    SetReceiver(receiver);
    return false;
}

Receiver* CastMember::GetReceiver()
{
    return _receiver;
}

void CastMember::SetReceiver(Receiver* receiver)
{
    _receiver = receiver;
}

// The base takes no key, so Cast::KeyDown and KeyUp count it as not taken.
bool CastMember::KeyDown(SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*unicode*/, bool /*flag*/)
{
    return false;
}

bool CastMember::KeyUp(SDLKey /*key*/, SDLMod /*mod*/, unsigned short /*unicode*/, bool /*flag*/)
{
    return false;
}

void CastMember::OnMouseEnter(int /*x*/, int /*y*/) {}

void CastMember::OnMouseExit(int /*x*/, int /*y*/) {}

void CastMember::OnMouseDown(int /*x*/, int /*y*/, int /*button*/) {}

void CastMember::OnMouseUp(int /*x*/, int /*y*/, int /*button*/) {}

void CastMember::OnMouseDrag(int /*x*/, int /*y*/) {}

void CastMember::OnMouseOver(int /*x*/, int /*y*/, bool /*over*/) {}

void CastMember::OnMouseHover(int /*x*/, int /*y*/) {}

void CastMember::OnMouseHoverEnded() {}

void CastMember::StartDragging() {}
