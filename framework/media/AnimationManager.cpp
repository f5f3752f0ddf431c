/*
 * Turns the screen surface into a stage that is driven frame by frame: mouse input is queued and
 * later handed to the Cast, with a move listener and hover detection in between. Screen fades work
 * through a black layer whose SDL surface alpha is 255 minus the master alpha, and a surface is
 * held only while that layer is partly see-through. Dirty rectangles from the Cast and its members
 * are gathered onto the paint canvas, which is a lazily made back canvas when full-screen and
 * double-buffered. The constructor builds the fade canvas before the Cast that is given it, and
 * the destructor deletes the Cast before that canvas.
 */
#include "framework/media/AnimationManager.h"

#include "SDL.h"
#include "framework/core/DebugLifetime.h"
#include "framework/core/Dimension.h"
#include "framework/core/Rectangle.h"
#include "framework/core/TickSource.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/CueListener.h"
#include "framework/stage/Event.h"
#include "framework/stage/GameTime.h"
#include "framework/stage/MouseMoveListener.h"
#include "framework/stage/Script.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Type codes stored in each queued Event; ProcessMouseEvents acts on only these four and ignores
// any other.
constexpr int kEventDown = 1;
constexpr int kEventUp = 2;
constexpr int kEventMove = 3;
constexpr int kEventDrag = 4;

} // namespace

AnimationManager::AnimationManager(Framework* framework, SDL_Surface* screen, bool fullScreen)
    : Canvas(screen), _fullScreen(fullScreen), _framework(framework)
{
    SetName("AnimationManager");
    // "testslow" and "forcesixteen" come from the framework's settings once it sets them.
    _clock = std::make_unique<GameTime>(0);
    // With no screen the size is 0 x 0, and CreateFadeCanvas yields null, so every fade method
    // leaves the surface alone.
    _screenSize = std::make_unique<Dimension>(screen != nullptr ? screen->w : 0,
                                              screen != nullptr ? screen->h : 0);
    _fadeCanvas.reset(CreateFadeCanvas(_masterAlpha));
    // At full alpha the layer is not painted: its pixels wait until the screen fades.
    MatchFadeSurface();
    // The Cast is owned through this raw pointer and deleted in the destructor; it gets the fade
    // canvas, which must therefore exist first.
    _cast = new Cast(this, _fadeCanvas.get());
    _cast->SetName("GameCast");
    // The first frame paints the whole screen.
    RepaintAll(false);
    // A marker file such as "debug/AnimationManager.0" (with profiling on) asks for the loop's
    // counts in the log, for the benchmarks.
    _reportPasses = DebugLifetime::SetDebugLevel("AnimationManager", nullptr, 0) > 0;
    // Started last, so fade times count from the end of setup.
    _clock->Start();
}

AnimationManager::~AnimationManager()
{
    // Queued events go before the Cast they would be dispatched to.
    DiscardEvents();
    // The stage goes first: it still refers to the fade canvas and may ask for repaints.
    delete _cast;
    _cast = nullptr;
    _screenSize.reset();
    _fadeCanvas.reset();
    _backCanvas.reset();
    _clock.reset();
    // The video surface belongs to SDL.
    SetSurface(nullptr);
}

unsigned int AnimationManager::Time()
{
    return _clock->Time();
}

// --- per frame ---

void AnimationManager::DoFades()
{
    if (!_fadingIn && !_fadingOut) {
        return;
    }
    // Example: start 0, target 255, duration 1000, 500 elapsed gives progress 0.5, step 127 and
    // alpha 127. The min stops overshoot once time passes the duration.
    const double progress =
        std::min(1.0, static_cast<double>(Time() - _fadeStartTime) / _fadeDuration);
    const int span = std::abs(_fadeTargetAlpha - _fadeStartAlpha);
    const int step = static_cast<int>(span * progress);
    int alpha = _masterAlpha;
    int cue = 0;
    if (_fadingIn) {
        alpha = _fadeStartAlpha + step;
        // alpha reaches the target only when step equals span, that is once progress is 1, so a
        // fade ends no sooner than its duration.
        if (alpha >= _fadeTargetAlpha) {
            alpha = _fadeTargetAlpha;
            // The cue depends on the target reached, not on whether FadeIn or FadeTo began the
            // fade.
            cue = _fadeTargetAlpha == 255 ? CueListener::kScreenFadedIn
                                          : CueListener::kScreenFadedOther;
            _fadingIn = false;
        }
    } else {
        alpha = _fadeStartAlpha - step;
        if (alpha <= _fadeTargetAlpha) {
            alpha = _fadeTargetAlpha;
            cue = _fadeTargetAlpha == 0 ? CueListener::kScreenFadedOut
                                        : CueListener::kScreenFadedOther;
            _fadingOut = false;
        }
    }
    // The surface, the full repaint and the Cast's alpha change only when the integer alpha moves,
    // not on every frame of a slow fade.
    if (alpha != _masterAlpha) {
        _masterAlpha = alpha;
        MatchFadeSurface();
        RepaintAll(false);
        if (_cast != nullptr) {
            _cast->AdjustAlpha(alpha);
        }
    }
    // Told last, with the fade over and the alpha applied, so that the listener may start the
    // next fade from where this one ended.
    if (cue != 0 && _fadeListener != nullptr) {
        _fadeListener->Cue(nullptr, cue, 0);
    }
}

void AnimationManager::ProcessMouseEvents()
{
    bool taken = false;
    // Handlers may queue more events: take them one at a time from the front.
    while (!_events.empty()) {
        // Without a Cast the whole queue is dropped, not kept for later.
        if (_cast == nullptr) {
            DiscardEvents();
            break;
        }
        // The event is moved out and erased before dispatch, so a handler that queues more events
        // leaves this one intact.
        const std::unique_ptr<Event> event = std::move(_events.front());
        _events.erase(_events.begin());
        taken = true;
        const int x = event->GetX();
        const int y = event->GetY();
        // The position and time of the latest event are what the hover check below measures from.
        _lastMouseX = x;
        _lastMouseY = y;
        _lastMouseTicks = TickSource::Now();
        switch (event->GetType()) {
        case kEventDown:
            _cast->MouseDown(x, y, event->GetButtonNum());
            break;
        case kEventUp:
            _cast->MouseUp(x, y, event->GetButtonNum());
            break;
        case kEventMove:
        case kEventDrag: {
            // The listener sees a drag first as a move; MouseDragged is asked only when MouseMoved
            // declines it, and the Cast gets the event only when neither takes it.
            bool heard = false;
            if (_mouseMoveListener != nullptr) {
                heard = _mouseMoveListener->MouseMoved(x, y);
                if (event->GetType() == kEventDrag && !heard) {
                    heard = _mouseMoveListener->MouseDragged(x, y);
                }
            }
            if (!heard) {
                if (event->GetType() == kEventMove) {
                    _cast->MouseMove(x, y);
                } else {
                    _cast->MouseDrag(x, y);
                }
            }
            break;
        }
        default:
            break;
        }
        // While hovering, each event asks the Cast whether hover ended; _hover keeps the Cast's
        // answer.
        if (_hover && _cast != nullptr) {
            _hover = _cast->MouseHoverEnded(x, y, event->GetType() == kEventMove);
        }
        if (_script != nullptr) {
            _script->UserActivity(x, y, _lastMouseTicks);
        }
    }
    // Hover can only start on a frame with no events.
    if (taken) {
        return;
    }
    const unsigned int now = TickSource::Now();
    // The first quiet frame starts the count instead of measuring from tick 0.
    if (_lastMouseTicks == 0) {
        _lastMouseTicks = now;
    }
    // Hover fires once, then waits until an event clears _hover.
    if (!_hover && _cast != nullptr && now - _lastMouseTicks >= kHoverAfterMs) {
        _hover = true;
        _cast->MouseHover(_lastMouseX, _lastMouseY);
    }
}

void AnimationManager::ProcessDirtyRects(bool separate)
{
    if (_cast == nullptr) {
        return;
    }
    Canvas* paint = GetPaintCanvas();
    // When the whole screen is already queued, the Cast's own rectangles would add nothing.
    if (!_repaintAll) {
        for (const std::unique_ptr<Rectangle>& r : _cast->GetDirtyRects()) {
            if (!r->OnScreen()) {
                continue;
            }
            // A copy is handed over and is owned by the receiver only when AddDirtyRect returns
            // true; otherwise it is deleted here.
            auto* copy = new Rectangle(*r);
            if (!AddDirtyRect(copy)) {
                delete copy;
            }
        }
    }
    // GetCastMembers hands out the live list: AddDirtyRect below never changes it.
    for (CastMember* m : _cast->GetCastMembers()) {
        // A member is taken once per change: skipped when already added or clean.
        if (m->GetDirtyAdded() || !m->IsDirty()) {
            continue;
        }
        m->SetDirtyAdded(true);
        const Rectangle area(m->GetDirtyRect());
        if (!area.OnScreen()) {
            // Nothing of it shows, and no rectangle would ever reach it to paint it clean: left
            // dirty, it would keep every later frame busy for nothing. Where it was on the screen
            // before it left was marked as it moved.
            m->ResetDirty();
            continue;
        }
        // Only a member's visible change marks the frame as changed.
        _frameChanged = true;
        if (separate) {
            auto* copy = new Rectangle(area);
            if (!_cast->AddDirtyRect(copy)) {
                delete copy;
            }
        }
        if (!_repaintAll) {
            auto* copy = new Rectangle(area);
            if (!AddDirtyRect(copy)) {
                delete copy;
            }
        }
    }
    _cast->ClearDirtyRects(!separate);

    // Merged after every rectangle is added, on the same canvas AddDirtyRect used.
    paint->MergeDirtyRects();
}

// --- stage and script ---

void AnimationManager::SetCast(Cast* cast)
{
    // Only recorded: _cast is left as it is.
    _pendingCast = cast;
}

void AnimationManager::SetScript(Script* script)
{
    _script = script;
}

// --- input ---

bool AnimationManager::MouseDown(int x, int y, int button)
{
    // The event is queued only while master input is on, yet true is returned either way.
    if (_masterInput) {
        _events.push_back(std::make_unique<Event>(kEventDown, x, y, button));
    }
    return true;
}

bool AnimationManager::MouseUp(int x, int y, int button)
{
    if (_masterInput) {
        _events.push_back(std::make_unique<Event>(kEventUp, x, y, button));
    }
    return true;
}

bool AnimationManager::MouseMove(int x, int y)
{
    if (_masterInput) {
        _events.push_back(std::make_unique<Event>(kEventMove, x, y, 0));
    }
    return true;
}

bool AnimationManager::MouseDrag(int x, int y)
{
    if (_masterInput) {
        _events.push_back(std::make_unique<Event>(kEventDrag, x, y, 0));
    }
    return true;
}

void AnimationManager::SetMasterInput(bool on)
{
    // Turning input off stops queuing but leaves events already queued.
    _masterInput = on;
}

void AnimationManager::SetMouseMoveListener(MouseMoveListener* listener)
{
    _mouseMoveListener = listener;
}

void AnimationManager::DefaultDialogDragging(bool on)
{
    _defaultDialogDragging = on;
}

void AnimationManager::SetHighDetail(bool on)
{
    _highDetail = on;
}

void AnimationManager::SetInputFocus(bool on)
{
    _inputFocus = on;
}

void AnimationManager::DiscardEvents()
{
    _events.clear();
}

// --- painting ---

void AnimationManager::RepaintAll(bool /*unused*/)
{
    // The count of 2 is set even when a full repaint is already pending.
    if (_fullScreen) {
        _repaintsDue = 2;
    }
    // Once a full repaint is pending, further calls add nothing.
    if (_repaintAll) {
        return;
    }
    ClearDirtyRects();
    auto* all = new Rectangle(0, 0, static_cast<short>(GetW()), static_cast<short>(GetH()));
    // The flag is set after the add because AddDirtyRect refuses every rectangle while it is true.
    if (!AddDirtyRect(all)) {
        delete all;
    }
    _repaintAll = true;
}

Canvas* AnimationManager::GetPaintCanvas()
{
    // The back canvas matches the screen's size and pixel format; if it cannot be made, painting
    // goes straight to this canvas.
    if (_fullScreen && _doubleBuffered) {
        SDL_Surface* screen = GetSurface();
        if (_backCanvas == nullptr && screen != nullptr) {
            const SDL_PixelFormat* f = screen->format;
            _backCanvas.reset(Canvas::CreateRGB(0, screen->w, screen->h, f->BitsPerPixel, f->Rmask,
                                                f->Gmask, f->Bmask, f->Amask));
        }
        if (_backCanvas != nullptr) {
            return _backCanvas.get();
        }
        return this;
    }
    // Leaving double-buffered full screen frees the back canvas.
    _backCanvas.reset();
    return this;
}

bool AnimationManager::AddDirtyRect(Rectangle* r)
{
    if (_repaintAll) {
        return false;
    }
    Canvas* paint = GetPaintCanvas();
    // Canvas's own version is named so that r lands in this canvas's base list.
    return paint == this ? Canvas::AddDirtyRect(r) : paint->AddDirtyRect(r);
}

void AnimationManager::ClearDirtyRects()
{
    Canvas* paint = GetPaintCanvas();
    if (paint == this) {
        Canvas::ClearDirtyRects();
    } else {
        paint->ClearDirtyRects();
    }
}

// --- fades and master alpha ---

void AnimationManager::FadeIn(unsigned int ms, CueListener* listener)
{
    StartFade(255, ms, listener, CueListener::kScreenFadedIn);
}

void AnimationManager::FadeOut(unsigned int ms, CueListener* listener)
{
    StartFade(0, ms, listener, CueListener::kScreenFadedOut);
}

void AnimationManager::FadeTo(int alpha, unsigned int ms, CueListener* listener)
{
    StartFade(std::clamp(alpha, 0, 255), ms, listener, CueListener::kScreenFadedOther);
}

void AnimationManager::StartFade(int target, unsigned int ms, CueListener* listener,
                                 int cueWhenThere)
{
    _fadeStartAlpha = _masterAlpha;
    _fadeStartTime = Time();
    _fadeTargetAlpha = target;
    // A zero duration becomes 1 to avoid dividing by zero; such a fade ends on the first frame
    // after the clock moves.
    _fadeDuration = ms == 0 ? 1 : ms;
    _fadeListener = listener;
    _fadingIn = target > _masterAlpha;
    _fadingOut = target < _masterAlpha;
    // A fade to the current alpha starts nothing and cues at once; the listener is still stored.
    if (!_fadingIn && !_fadingOut && listener != nullptr) {
        listener->Cue(nullptr, cueWhenThere, 0);
    }
}

void AnimationManager::SetFadePriority(int priority)
{
    if (_cast != nullptr) {
        _cast->SetFadePriority(priority);
    }
    RepaintAll(false);
}

void AnimationManager::SetFadeColor(Color color)
{
    if (_cast != nullptr) {
        _cast->SetFadeColor(color);
    }
    RepaintAll(false);
}

Canvas* AnimationManager::CreateFadeCanvas(int alpha)
{
    SDL_Surface* screen = GetSurface();
    if (screen == nullptr) {
        return nullptr;
    }
    const SDL_PixelFormat* f = screen->format;
    Canvas* fade = Canvas::CreateRGB(0, screen->w, screen->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                     f->Bmask, f->Amask);
    if (fade == nullptr || fade->GetSurface() == nullptr) {
        delete fade;
        return nullptr;
    }
    Rectangle whole(0, 0, static_cast<short>(screen->w), static_cast<short>(screen->h));
    // Opaque black fill. Surface alpha 255 minus alpha: master 255 leaves the layer invisible, 0
    // makes it cover everything, and 200 gives 55.
    fade->FillRect(whole, Color(0, 0, 0, 255));
    SDL_SetAlpha(fade->GetSurface(), SDL_SRCALPHA | SDL_RLEACCEL,
                 static_cast<Uint8>(255 - std::clamp(alpha, 0, 255)));
    return fade;
}

void AnimationManager::MatchFadeSurface()
{
    if (_fadeCanvas == nullptr) {
        return;
    }
    // Pixels are held only while the layer is see-through: at full alpha it is not drawn, and
    // at none it covers the screen and the stages fill with its colour.
    SDL_Surface* surface = _fadeCanvas->GetSurface();
    // At 0 or 255 the layer holds no pixels, so its surface is released to the budget.
    const bool seeThrough = _masterAlpha > 0 && _masterAlpha < 255;
    if (!seeThrough && surface != nullptr) {
        SurfaceBudget::Process().Free(surface);
        _fadeCanvas->SetSurface(nullptr);
    } else if (seeThrough && surface == nullptr) {
        // The stages hold the canvas itself: only its surface is made again.
        const std::unique_ptr<Canvas> made(CreateFadeCanvas(_masterAlpha));
        if (made == nullptr) {
            return;
        }
        // The surface is moved onto the existing canvas, and made lets go of it before made is
        // destroyed.
        _fadeCanvas->SetSurface(made->GetSurface());
        made->SetSurface(nullptr);
        // The stage holds the colour, however it was set; the new surface is black.
        if (_cast != nullptr && _cast->GetFadeColor() != Color(0, 0, 0, 255)) {
            _fadeCanvas->Clear(_cast->GetFadeColor());
        }
    }
}

void AnimationManager::SetMasterAlpha(int alpha)
{
    // Unlike a fade, this sends no cue and does not stop a running fade; DoFades goes on from that
    // fade's own start alpha.
    _masterAlpha = std::clamp(alpha, 0, 255);
    MatchFadeSurface();
    if (_cast != nullptr) {
        _cast->AdjustAlpha(_masterAlpha);
    }
    RepaintAll(false);
}
