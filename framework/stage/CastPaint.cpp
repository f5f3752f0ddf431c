// Cast: the frame, painting, background and fades.

#include "SDL.h"
#include "SDL_rotozoom.h"
#include "framework/core/ImageResources.h"
#include "framework/core/Rectangle.h"
#include "framework/core/TickSource.h"
#include "framework/media/AnimationManager.h"
#include "framework/media/Canvas.h"
#include "framework/media/ClipScope.h"
#include "framework/media/Image.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMember.h"
#include "framework/stage/CastMemberCursor.h"
#include "framework/stage/CastMemberImage.h"
#include "framework/stage/CastMemberText.h"
#include "framework/stage/ScreenZoom.h"

#include <algorithm>
#include <cstdio>

namespace {

// Rounds half up for non-negative values: 2.5 gives 3, 2.49 gives 2.
long long RoundTicks(double ticks)
{
    return static_cast<long long>(ticks + 0.5);
}

// Length of one frame-rate window. Animate doubles the frames counted in one window to get frames
// per second.
constexpr unsigned int kFpsWindowMs = 500;

} // namespace

// With no animation manager, the stage takes the high-detail paths: an alpha fade layer rather
// than the block fade.
bool Cast::HighDetail()
{
    return _animationManager == nullptr || _animationManager->GetHighDetail();
}

void Cast::RequestRepaintAll()
{
    if (_animationManager != nullptr) {
        _animationManager->RepaintAll(false);
    }
}

// --- frame ---

int Cast::Animate(int averageFps)
{
    // Without an animation manager, time stays 0, so every frame gets zero elapsed time.
    const unsigned int now = _animationManager != nullptr ? _animationManager->Time() : 0;
    // Unsigned subtraction still gives the right gap when the clock wraps past its maximum.
    const unsigned int elapsed = now - _lastTime;
    _lastTime = now;
    // Ticks come from the difference of rounded running totals, so fractions carry over instead of
    // being lost. At 60 per second (0.06 per ms) with 16 ms frames, the totals 0.96, 1.92 and 2.88
    // round to 1, 2 and 3, so each frame gets 1 tick.
    _tickAccumulator += elapsed * _ticksPerMs;
    _ticksThisFrame =
        static_cast<int>(RoundTicks(_tickAccumulator) - RoundTicks(_previousAccumulator));
    _previousAccumulator = _tickAccumulator;

    {
        // Back to front; a sprite removed meanwhile is still animated in this frame, one deleted
        // meanwhile is skipped, one added waits for the next frame.
        const Walk walk(*this, true);
        for (CastMember* m : walk.Members()) {
            if (m != nullptr) {
                m->Animate(now);
            }
        }
    }

    // The frame-rate window is timed on TickSource, not on the animation manager's clock.
    const unsigned int ticks = TickSource::Now();
    // Zero means no window has started; the first frame opens one.
    if (_windowStart == 0) {
        _windowStart = ticks;
    }
    ++_framesInWindow;
    int rate = 0;
    // A window closes only once more than 500 ms have passed, so it may run longer and the
    // doubling is approximate: 31 frames give 62. Frames that close no window return 0.
    if (ticks > _windowStart + kFpsWindowMs) {
        _windowStart = ticks;
        _lastFrameRate = _framesInWindow * 2;
        _framesInWindow = 0;
        rate = _lastFrameRate;
    }
    // The text is rewritten only when a window closes, and only while the frame-rate sprite is
    // shown.
    if (rate > 0 && _showFps && _fpsText != nullptr && _fpsMember->IsVisible()) {
        char text[64];
        std::snprintf(text, sizeof(text), "FPS: %d, Ave: %d", _lastFrameRate, averageFps);
        _fpsText->SetText(text);
    }

    // The cursor is repainted and animated on every frame, after the walk over the members.
    if (_cursor != nullptr) {
        _cursor->Repaint();
        _cursor->Animate(now);
    }
    return rate;
}

unsigned int Cast::MsUntilDue(unsigned int now) const
{
    // Takes the least wait of the cursor, every member and every waiting sprite; stays kNothingDue
    // when none has anything due.
    unsigned int due = CastMember::kNothingDue;
    const auto take = [&due, now](const CastMember* m) { due = std::min(due, m->MsUntilDue(now)); };
    if (_cursor != nullptr) {
        take(_cursor);
    }
    for (const std::vector<CastMember*>* list : {&_members, &_waiting}) {
        for (const CastMember* m : *list) {
            take(m);
        }
    }
    if (_showFps && _fpsText != nullptr && _fpsMember->IsVisible() && _windowStart != 0) {
        // The frame-rate text changes when its window of ticks closes (Animate).
        const unsigned int since = TickSource::Now() - _windowStart;
        // A window begun 300 ms ago is due in 201 ms, the first moment Animate's strict test
        // passes; past 500 ms it is due now.
        due = std::min(due, since > kFpsWindowMs ? 0u : kFpsWindowMs + 1 - since);
    }
    return due;
}

void Cast::PauseVelocity()
{
    _velocityPaused = true;
}

void Cast::UnPauseVelocity()
{
    _velocityPaused = false;
}

void Cast::SetTicksPerSecond(double ticksPerSecond)
{
    // For example, 60 ticks per second gives 0.06 per ms.
    _ticksPerMs = ticksPerSecond * 0.001;
}

// Hiding keeps the sprite; the font is used only when the sprite is first made, so later calls
// keep the first font.
void Cast::ShowFPS(bool on, Font* font)
{
    _showFps = on;
    if (!on) {
        if (_fpsMember != nullptr) {
            _fpsMember->Hide();
        }
        return;
    }
    if (_fpsText == nullptr) {
        Color grey(192, 192, 192, 255);
        Color hover(192, 192, 192, 255);
        Color shadow(0, 0, 0, 255);
        // Width at least 250 at (20, 10), priority 0. The hover colour equals the normal one, so
        // this text never takes clicks.
        _fpsText = new CastMemberText(this, "FPS: ", font, grey, hover, shadow, 250, 20, 10, 0);
        _fpsMember = _fpsText;
        // Freed when it leaves the stage (RemoveAll), like any stage-made sprite.
        _fpsMember->DeleteOnRemovedFromCast(true);
    }
    if (_fpsMember != nullptr) {
        _fpsMember->Show();
    }
}

// --- dirty rectangles ---

bool Cast::AddDirtyRect(Rectangle* r)
{
    // An accepted rectangle becomes owned by the stage; one refused for being off screen stays the
    // caller's.
    if (r == nullptr || !r->OnScreen()) {
        return false;
    }
    // A count of 2 lives through one ClearDirtyRects(false) and is dropped at the next.
    r->SetFrameCount(2);
    _dirtyRects.emplace_back(r);
    return true;
}

void Cast::ClearDirtyRects(bool all)
{
    // Each call counts every rectangle down by one and frees those reaching 0; with all set, every
    // rectangle is freed.
    std::vector<std::unique_ptr<Rectangle>> kept;
    for (std::unique_ptr<Rectangle>& r : _dirtyRects) {
        const short count = all ? 0 : static_cast<short>(r->GetFrameCount() - 1);
        r->SetFrameCount(count);
        if (count >= 1) {
            kept.push_back(std::move(r));
        }
    }
    _dirtyRects = std::move(kept);
    // _cursorAreas points into _dirtyRects, so entries whose rectangle was just freed are erased.
    const auto gone = [this](const Rectangle* area) {
        return std::none_of(
            _dirtyRects.begin(), _dirtyRects.end(),
            [area](const std::unique_ptr<Rectangle>& r) { return r.get() == area; });
    };
    _cursorAreas.erase(std::remove_if(_cursorAreas.begin(), _cursorAreas.end(), gone),
                       _cursorAreas.end());
}

// True when any on-screen dirty rectangle is not a cursor area, meaning something besides the
// cursor needs painting.
bool Cast::MarkedBeyondCursor() const
{
    for (const std::unique_ptr<Rectangle>& r : _dirtyRects) {
        const bool cursors =
            std::find(_cursorAreas.begin(), _cursorAreas.end(), r.get()) != _cursorAreas.end();
        if (!cursors && r->OnScreen()) {
            return true;
        }
    }
    return false;
}

void Cast::AddCursorDirty()
{
    Settle();
    if (_cursor == nullptr || !_cursor->IsVisible()) {
        return;
    }
    // The scaled rectangle is used, as it is the area the cursor covers on screen.
    MarkCursorArea(_cursor->GetScaledRect());
}

void Cast::MarkCursorArea(const Rectangle& area)
{
    // An off-screen area is dropped here and freed with the unique_ptr. The raw pointer kept in
    // _cursorAreas stays owned by _dirtyRects.
    auto marked = std::make_unique<Rectangle>(area);
    if (marked->OnScreen()) {
        marked->SetFrameCount(2);
        _cursorAreas.push_back(marked.get());
        _dirtyRects.push_back(std::move(marked));
    }
}

// Marks visible, not-yet-dirty members overlapping area and returns how many. Members already
// dirty are not counted.
int Cast::MarkMoreDirty(Rectangle* area)
{
    Settle();
    int marked = 0;
    for (CastMember* m : _members) {
        if (m->IsVisible() && !m->IsDirty() && m->GetTotalScreenRect().Intersects(area)) {
            m->Repaint();
            ++marked;
        }
    }
    return marked;
}

// --- painting ---

void Cast::DrawFadeLayer(Canvas* canvas, const std::vector<Rectangle>& rects)
{
    // Each rectangle is drawn under its own clip, restored when the ClipScope ends.
    for (Rectangle r : rects) {
        const ClipScope clip(canvas);
        canvas->SetClipRect(r);
        if (_fadeAlpha == 0) {
            // An opaque layer holds no pixels: it is its colour.
            canvas->FillRect(r, _fadeColor);
            continue;
        }
        // Source and target share coordinates, so the layer lines up with the screen.
        Rectangle source(r);
        canvas->Blit(r, *_fadeCanvas, source);
    }
}

void Cast::Paint(Canvas* canvas, bool all)
{
    if (canvas == nullptr) {
        return;
    }
    // The rectangles are copied before any painting takes place.
    std::vector<Rectangle> rects;
    for (Rectangle* r : canvas->GetDirtyRects()) {
        rects.push_back(*r);
    }
    // While the block fade applies, no sprite is painted this frame.
    if (FadeSpecial(canvas)) {
        return;
    }
    bool fadeDrawn = false;
    const Walk walk(*this, true);
    for (CastMember* m : walk.Members()) {
        if (m == nullptr) {
            continue;
        }
        // The layer is drawn once, just before the first walked member below the fade priority.
        // Members walked earlier lie beneath it; that member and every later one lie above it.
        if (!fadeDrawn && _fadeOn && _fadeCanvas != nullptr && m->GetPriority() < _fadePriority &&
            !rects.empty()) {
            DrawFadeLayer(canvas, rects);
            fadeDrawn = true;
        }
        // Read once: painting clears the flag, and the sprite must show in every rectangle that
        // it overlaps, not only in the first.
        const bool dirty = m->IsDirty();
        for (Rectangle& r : rects) {
            const ClipScope clip(canvas);
            canvas->SetClipRect(r);
            if (all || (dirty && m->GetTotalScreenRect().Intersects(r))) {
                m->Update(canvas);
            } else if (!m->GetRect().OnScreen()) {
                m->ResetDirty();
            }
        }
    }
    // If no member was below the fade priority, the layer covers them all.
    if (!fadeDrawn && _fadeOn && _fadeCanvas != nullptr) {
        DrawFadeLayer(canvas, rects);
    }
}

bool Cast::FadeSpecialDue(Canvas* canvas)
{
    // Applies only at low detail with the fade on, for a full fade from 0 to 255 or from 255 to 0.
    if (HighDetail() || !_fadeOn || _fadeCanvas == nullptr || _animationManager == nullptr ||
        canvas == nullptr || canvas->GetSurface() == nullptr) {
        return false;
    }
    const int start = _animationManager->GetFadeStartAlpha();
    const int target = _animationManager->GetFadeTargetAlpha();
    return (start == 0 && target == 255) || (start == 255 && target == 0);
}

bool Cast::FadeSpecial(Canvas* canvas)
{
    if (!FadeSpecialDue(canvas)) {
        return false;
    }
    // Block side shrinks as the alpha rises: alpha 0 gives 256, clamped to 200; alpha 200 gives
    // 56; alpha 250 gives 6, clamped to 10.
    const int s = std::clamp(256 - _fadeAlpha, 10, 200);
    // The screen's size: the layer holds no pixels at the fade's ends.
    const int w = canvas->GetW();
    const int h = canvas->GetH();
    SDL_Surface* surface = canvas->GetSurface();
    for (int x = 0; x < w; x += s) {
        // The far corner is clamped to the last pixel, so reads stay inside the screen.
        const int x2 = x + s >= w ? w - 1 : x + s;
        for (int y = 0; y < h; y += s) {
            const int y2 = y + s >= h ? h - 1 : y + s;
            const bool locked = canvas->Lock();
            const Color c[4] = {canvas->GetPixel(surface, x, y), canvas->GetPixel(surface, x2, y),
                                canvas->GetPixel(surface, x, y2),
                                canvas->GetPixel(surface, x2, y2)};
            if (locked) {
                canvas->Unlock();
            }
            const auto mix = [s](int a, int b, int c2, int d) {
                // Averages the four corners, then darkens by (200 - s) / 200. Corners averaging
                // 100 with s = 56 give 100 * 144 / 200 = 72, while s = 200 gives black. Alpha is
                // mixed too.
                return static_cast<unsigned char>((a + b + c2 + d) / 4 * (200 - s) / 200);
            };
            const Color fill(mix(c[0].GetR(), c[1].GetR(), c[2].GetR(), c[3].GetR()),
                             mix(c[0].GetG(), c[1].GetG(), c[2].GetG(), c[3].GetG()),
                             mix(c[0].GetB(), c[1].GetB(), c[2].GetB(), c[3].GetB()),
                             mix(c[0].GetA(), c[1].GetA(), c[2].GetA(), c[3].GetA()));
            Rectangle block(static_cast<short>(x), static_cast<short>(y), static_cast<short>(s),
                            static_cast<short>(s));
            const ClipScope clip(canvas);
            canvas->SetClipRect(block);
            canvas->FillRect(block, fill);
        }
    }
    return true;
}

void Cast::PaintCursor(Canvas* canvas, bool /*separate*/)
{
    Settle();
    if (canvas == nullptr) {
        return;
    }
    // The look is recorded before painting, so CursorAsPainted can later compare against it.
    _paintedCursor = LookOfCursor();
    if (!_paintedCursor.shown) {
        return;
    }
    const ClipScope clip(canvas);
    // A null pointer selects the overload that lifts the clip, so the cursor can paint anywhere on
    // screen.
    canvas->SetClipRect(static_cast<Rectangle*>(nullptr));
    _cursor->Paint(canvas);
    MarkPaintedCursor();
}

void Cast::MarkPaintedCursor()
{
    // Painted over again next frame, so that a cursor moved or hidden meanwhile leaves nothing.
    if (_paintedCursor.shown) {
        MarkCursorArea(_paintedCursor.area);
    }
}

Cast::CursorLook Cast::LookOfCursor()
{
    // The default look is not shown. Picture and frame are filled only for an image cursor, kind
    // only for a pointer cursor.
    CursorLook look;
    if (_cursor == nullptr || !_cursor->IsVisible()) {
        return look;
    }
    look.shown = true;
    look.area = _cursor->GetScaledRect();
    if (auto* image = dynamic_cast<CastMemberImage*>(_cursor)) {
        look.picture = image->GetImage();
        look.frame = image->GetFrame();
    }
    if (auto* pointer = dynamic_cast<CastMemberCursor*>(_cursor)) {
        look.kind = pointer->GetCursor();
    }
    return look;
}

bool Cast::CursorAsPainted()
{
    Settle();
    // Compares the cursor's current look with the one recorded at the last PaintCursor.
    return LookOfCursor() == _paintedCursor;
}

void Cast::PaintBackground(Canvas* canvas, Rectangle* clip)
{
    // The fade's blocks read the screen as the last frame left it.
    if (canvas == nullptr || clip == nullptr || FadeSpecialDue(canvas)) {
        return;
    }
    const ClipScope guard(canvas);
    canvas->SetClipRect(*clip);
    // Whatever the picture leaves uncovered (no picture, a refused one, one smaller than the
    // screen or not opaque) is cleared first: else the last frame's sprites stay there.
    if (!BackgroundCovers(*clip)) {
        canvas->FillRect(*clip, _backgroundColor);
    }
    if (_zoomedBackground != nullptr) {
        // The source starts at the zoom offset. SDL_UpperBlit clips it to the surfaces, and the
        // zoomed copy is used in place of the original.
        SDL_Rect source{static_cast<Sint16>(_zoomOffsetX), static_cast<Sint16>(_zoomOffsetY),
                        static_cast<Uint16>(_zoomedBackground->w),
                        static_cast<Uint16>(_zoomedBackground->h)};
        SDL_Rect target{0, 0, 0, 0};
        SDL_UpperBlit(_zoomedBackground, &source, canvas->GetSurface(), &target);
    } else if (_background != nullptr) {
        _background->Blit(canvas, 0, _backgroundOffset);
    }
}

bool Cast::BackgroundCovers(const Rectangle& area) const
{
    const SDL_Surface* pixels = _zoomedBackground;
    Rectangle shown;
    if (pixels != nullptr) {
        // The copy is drawn from its zoom offset at the screen's corner.
        shown.Set(static_cast<short>(-_zoomOffsetX), static_cast<short>(-_zoomOffsetY),
                  static_cast<short>(pixels->w), static_cast<short>(pixels->h));
    } else if (_background != nullptr && _background->GetCanvas() != nullptr) {
        pixels = _background->GetCanvas()->GetSurface();
        const Rectangle& at = _background->DestRect();
        shown.Set(at.GetX(), static_cast<short>(at.GetY() + _backgroundOffset),
                  static_cast<short>(_background->GetW()), static_cast<short>(_background->GetH()));
    }
    // Per-surface alpha or a colour key can leave pixels see-through, so such pictures never count
    // as covering.
    if (pixels == nullptr || (pixels->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) != 0) {
        return false;
    }
    // Covers only when area lies wholly inside the shown picture.
    return area.GetX() >= shown.GetX() && area.GetY() >= shown.GetY() &&
           area.GetX() + area.GetW() <= shown.GetX() + shown.GetW() &&
           area.GetY() + area.GetH() <= shown.GetY() + shown.GetH();
}

// --- background and fade layer ---

void Cast::SetBackground(Image* image)
{
    // An image passed in stays the caller's and is never deleted here.
    if (_background != nullptr) {
        RequestRepaintAll();
        // Only what the stage loaded by name is its own.
        if (_ownsBackground) {
            delete _background;
            ImageResources::Unlock(_backgroundFile);
            _backgroundFile.clear();
        }
    }
    DeleteZoomedBackground();
    _background = image;
    _ownsBackground = false;
    if (_background != nullptr) {
        RequestRepaintAll();
    }
}

void Cast::SetBackground(const std::string& imageName)
{
    DropBackgroundImage();
    DeleteZoomedBackground();
    if (!_backgroundFile.empty()) {
        ImageResources::Unlock(_backgroundFile);
    }
    _backgroundFile = imageName;
    // The name is locked even when no sheet is found. It is stored either way, so DeleteBackground
    // or the next SetBackground unlocks it.
    ImageResource* sheet = ImageResources::Get(imageName);
    ImageResources::Lock(imageName);
    if (sheet != nullptr) {
        _background = new Image(sheet, 0, 0, 0);
        _ownsBackground = true;
        RequestRepaintAll();
    }
}

// Releases only the image, keeping the file lock; DeleteBackground releases both.
void Cast::DropBackgroundImage()
{
    if (_background != nullptr) {
        RequestRepaintAll();
        if (_ownsBackground) {
            delete _background;
        }
        _background = nullptr;
        _ownsBackground = false;
    }
}

void Cast::DeleteBackground()
{
    if (!_backgroundFile.empty()) {
        ImageResources::Unlock(_backgroundFile);
        _backgroundFile.clear();
    }
    DeleteZoomedBackground();
    DropBackgroundImage();
}

void Cast::DeleteZoomedBackground()
{
    if (_zoomedBackground != nullptr) {
        SurfaceBudget::Process().Free(_zoomedBackground);
        _zoomedBackground = nullptr;
    }
}

void Cast::ZoomBackground(float zoom, int x, int y)
{
    // Exactly 1 discards the zoomed copy and its offsets.
    if (zoom == 1.0f) {
        DeleteZoomedBackground();
        _zoomOffsetX = 0;
        _zoomOffsetY = 0;
        RequestRepaintAll();
        return;
    }
    SDL_Surface* source = nullptr;
    if (_background != nullptr && _background->GetCanvas() != nullptr) {
        source = _background->GetCanvas()->GetSurface();
    }
    if (source == nullptr) {
        DebugVar(-1, "ZoomBackground without a background image");
        return;
    }
    // Bound may lower the factor so the copy fits the screen and one surface.
    zoom =
        ScreenZoom::Bound(this, ScreenZoom::Kind::kBackgroundZoom, source->w, source->h, 0.0, zoom);
    SDL_Surface* zoomed =
        SurfaceBudget::Process().Rotozoom(source, 0.0, zoom, SMOOTHING_ON, "the zoomed background");
    // On failure the earlier zoomed copy is kept.
    if (zoomed == nullptr) {
        DebugVar(-1, "ZoomBackground: rotozoomSurface failed");
        return;
    }
    // The old copy is freed only once the new one exists.
    DeleteZoomedBackground();
    _zoomedBackground = zoomed;
    _zoomOffsetX = x;
    _zoomOffsetY = y;
    RequestRepaintAll();
}

void Cast::SetBackgroundOffset(int offset, Color& color)
{
    // Stores the values only; no repaint is requested.
    _backgroundOffset = offset;
    _backgroundColor = color;
}

void Cast::SetFadePriority(int priority)
{
    _fadePriority = priority;
    if (_fadeOn) {
        RequestRepaintAll();
    }
}

void Cast::SetFadeColor(Color color)
{
    _fadeColor = color;
    if (_fadeCanvas != nullptr) {
        _fadeCanvas->Clear(color);
    }
    if (_fadeOn) {
        RequestRepaintAll();
    }
}

void Cast::AdjustAlpha(int alpha)
{
    // An alpha of 255 switches the fade off, while 0 is opaque and is filled with the fade colour.
    _fadeAlpha = std::clamp(alpha, 0, 255);
    if (_fadeCanvas == nullptr) {
        return;
    }
    if (_fadeAlpha == 255) {
        if (_fadeOn) {
            _fadeOn = false;
            RequestRepaintAll();
        }
        return;
    }
    // The surface's alpha is the inverse of the fade alpha: 64 gives 191. It is set only at high
    // detail.
    if (HighDetail() && _fadeCanvas->GetSurface() != nullptr) {
        SDL_SetAlpha(_fadeCanvas->GetSurface(), SDL_SRCALPHA | SDL_RLEACCEL,
                     static_cast<Uint8>(255 - _fadeAlpha));
    }
    // A repaint is requested only when the fade turns on or off here.
    if (!_fadeOn) {
        _fadeOn = true;
        RequestRepaintAll();
    }
}
