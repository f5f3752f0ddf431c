/*
 * Draws a progress bar sprite: an outline in the frame colour, an inside in the under colour and a
 * bar filled to the percent, with an optional caption, all drawn afresh into the sprite's own
 * canvas on every Paint. Setters store values and ask for a repaint. A caption marked for
 * rebuilding, or one the surface budget refused, is rendered again inside Paint. Alpha goes to
 * both the canvas and the caption, and the caption may have an alpha of its own. When a scaled
 * surface exists, Paint rebuilds it from the fresh bar and blits it centred on the sprite;
 * otherwise the canvas is blitted directly.
 */
#include "framework/stage/CastMemberProgress.h"

#include "SDL.h"
#include "framework/media/Canvas.h"
#include "framework/media/ClipScope.h"
#include "framework/media/Font.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/media/TextSurface.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A caption is cut to this many characters before the number is appended.
constexpr std::size_t kCaptionLength = 90;

// Example: 130 becomes 100 and -5 becomes 0.
int ClampPercent(int value)
{
    return std::clamp(value, 0, 100);
}

} // namespace

CastMemberProgress::CastMemberProgress(Cast* cast, Font* font, const Color& frame, const Color& bar,
                                       int width, int height, int x, int y, int priority)
    : CastMember(cast, x, y, priority)
{
    // Init runs first because it clears _font and the caption state that the lines below set.
    Init();
    _font = font;
    _frameColor = frame;
    // The caption takes the frame colour until SetTextColor changes it.
    _textColor = frame;
    _barColor = bar;
    _rect.SetDim(static_cast<short>(width), static_cast<short>(height));
    _canvas = std::make_unique<Canvas>(width, height, GetSWPixelFormat());
    // The new canvas takes the sprite's current alpha.
    SetAlpha(_alpha);
    Show();
}

CastMemberProgress::~CastMemberProgress() = default;

void CastMemberProgress::Init()
{
    SetName("CastMemberProgress");
    _textX = kUnplaced;
    // kUnplaced makes the first Paint that has a caption centre it once.
    _percent = 0;
    _text.clear();
    _font = nullptr;
    _textSurface.reset();
    _rebuildText = true;
    _textAlpha = 255;
    _ownTextAlpha = false;
    _scaled = true;
}

int CastMemberProgress::GetClassMemberType()
{
    return CastMember::kProgressKind;
}

// --- values ---

void CastMemberProgress::SetPercent(int percent)
{
    _percent = ClampPercent(percent);
    Repaint();
}

void CastMemberProgress::SetColor(const Color& frame, const Color& bar)
{
    _frameColor = frame;
    _barColor = bar;
    _rebuildText = true;
    Repaint();
}

void CastMemberProgress::SetTextColor(const Color& color)
{
    SetDirtyRect();
    _textColor = color;
    _rebuildText = true;
    Repaint();
}

void CastMemberProgress::SetUnderColor(const Color& color)
{
    SetDirtyRect();
    _underColor = color;
    _rebuildText = true;
    Repaint();
}

void CastMemberProgress::SetText(const std::string& text, int value)
{
    // Example: ("Loading", 250) gives "Loading 100"; the caption is rendered at the next Paint.
    _text = text.substr(0, kCaptionLength) + " " + std::to_string(ClampPercent(value));
    _rebuildText = true;
    Repaint();
}

// Neither cut nor numbered, and rendered now rather than at Paint.
void CastMemberProgress::SetText(const std::string& text)
{
    SetDirtyRect();
    _text = text;
    ReplaceTextSurface();
    _rebuildText = false;
    Repaint();
}

void CastMemberProgress::ReplaceTextSurface()
{
    // Rendered opaque; SetAlpha then applies the current alpha to it and to the canvas and
    // repaints.
    _textSurface = std::make_unique<TextSurface>(_text, _font, _textColor, 255);
    // The new rendering takes the transparency in force.
    SetAlpha(_alpha);
}

// --- alpha ---

void CastMemberProgress::SetAlpha(int alpha)
{
    CastMember::SetAlpha(alpha);
    if (_canvas != nullptr && _canvas->GetSurface() != nullptr) {
        _canvas->SetAlpha(_alpha);
    }
    if (_textSurface != nullptr) {
        // The caption's own alpha applies once SetTextAlpha has set one; otherwise it follows the
        // sprite.
        _textSurface->SetAlpha(_ownTextAlpha ? _textAlpha : _alpha);
    }
    Repaint();
}

void CastMemberProgress::SetTextAlpha(int alpha)
{
    // Example: SetTextAlpha(128) fixes the caption at LimitAlpha(128); SetTextAlpha(0) makes it
    // follow the sprite alpha again.
    if (alpha > 0) {
        _ownTextAlpha = true;
        _textAlpha = LimitAlpha(alpha);
    } else {
        _ownTextAlpha = false;
    }
    SetAlpha(_alpha);
}

// --- transparency and drop shadow ---

void CastMemberProgress::UseTransparency(const Color& key)
{
    if (_canvas != nullptr) {
        _canvas->UseTransparency(key, false);
    }
}

void CastMemberProgress::UseTransparency(bool on)
{
    if (_canvas == nullptr) {
        return;
    }
    if (on) {
        _canvas->UseTransparency(Color(254, 0, 254, 255), false);
    } else {
        _canvas->ClearColorKey();
    }
}

void CastMemberProgress::CheckDropShadow()
{
    AttachDropShadow(_canvas.get());
}

void CastMemberProgress::RefactorDropShadow()
{
    RebaseDropShadow(_canvas.get());
}

// --- scaling ---

SDL_Surface* CastMemberProgress::CreateScaledSurface(float angle, float zoom, bool smooth)
{
    SDL_Surface* scaled = ScaleCanvas(_canvas.get(), angle, zoom, smooth);
    // The old surface is freed only when a different one came back, so a reused surface stays
    // valid.
    if (_scaledSurface != nullptr && _scaledSurface != scaled) {
        SurfaceBudget::Process().Free(_scaledSurface);
    }
    _scaledSurface = scaled;
    // The drop shadow follows the new look at once, never the surface it replaced.
    RefactorDropShadow();
    return scaled;
}

void CastMemberProgress::UpdateScaledSurface()
{
    if (_scaledSurface == nullptr) {
        return;
    }
    SurfaceBudget::Process().Free(_scaledSurface);
    _scaledSurface = nullptr;
    // Rebuilt with the stored rotation, scale and smoothing. If that fails, the scale goes back to
    // 1 and the bar is drawn unscaled.
    CreateScaledSurface(_rotation, _scale, _smoothing);
    if (_scaledSurface == nullptr) {
        _scale = 1.0f;
    }
    _scaledRect.SetDim(static_cast<short>(GetScaledWidth()), static_cast<short>(GetScaledHeight()));
}

int CastMemberProgress::GetScaledX()
{
    const int w = _canvas != nullptr ? _canvas->GetW() : GetW();
    const int scaledW = GetScaledWidth();
    // Centres the scaled look on the unscaled one. Example: width 100 scaled to 80 gives x + 10;
    // scaled to 120 gives x - 10.
    return _scale < 1.0f ? GetX() + (w - scaledW) / 2 : GetX() - (scaledW - w) / 2;
}

int CastMemberProgress::GetScaledY()
{
    const int h = _canvas != nullptr ? _canvas->GetH() : GetH();
    const int scaledH = GetScaledHeight();
    return _scale < 1.0f ? GetY() + (h - scaledH) / 2 : GetY() - (scaledH - h) / 2;
}

int CastMemberProgress::GetScaledWidth()
{
    if (_scaledSurface != nullptr) {
        return _scaledSurface->w;
    }
    return _canvas != nullptr ? _canvas->GetW() : GetW();
}

int CastMemberProgress::GetScaledHeight()
{
    if (_scaledSurface != nullptr) {
        return _scaledSurface->h;
    }
    return _canvas != nullptr ? _canvas->GetH() : GetH();
}

Rectangle& CastMemberProgress::GetScaledRect()
{
    if (_canvas == nullptr || ScaleIsFullSize() || !_scaled) {
        return GetRect();
    }
    // Widened by the drop shadow offset. Example: shadow (-3, 4) moves x left by 3 and adds 3 to
    // the width and 4 to the height.
    const int x = GetScaledX() + std::min(_shadowX, 0);
    const int y = GetScaledY() + std::min(_shadowY, 0);
    const int w = GetScaledWidth() + std::abs(_shadowX);
    const int h = GetScaledHeight() + std::abs(_shadowY);
    _scaledRect.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
                    static_cast<short>(h));
    return _scaledRect;
}

// --- painting ---

void CastMemberProgress::Paint(Canvas* canvas)
{
    if (canvas == nullptr || canvas->GetSurface() == nullptr || _canvas == nullptr ||
        _canvas->GetSurface() == nullptr) {
        return;
    }
    const int w = _canvas->GetW();
    const int h = _canvas->GetH();

    // The bar, drawn afresh into its own canvas.
    Rectangle whole(0, 0, static_cast<short>(w), static_cast<short>(h));
    _canvas->FillRect(whole, _frameColor);
    Rectangle inside(1, 1, static_cast<short>(w - 2), static_cast<short>(h - 2));
    _canvas->FillRect(inside, _underColor);
    if (_percent > 0) {
        // Example: a canvas 102 wide at 40 percent fills 40 of the 100 inner pixels; 0 percent
        // draws no bar.
        Rectangle filled(1, 1, static_cast<short>((w - 2) * _percent / 100),
                         static_cast<short>(h - 2));
        _canvas->FillRect(filled, _barColor);
    }
    if (!_text.empty()) {
        // A caption the surface budget refused is made again: room may have come back since.
        if (_rebuildText || (_textSurface != nullptr && _textSurface->RefusedForRoom())) {
            ReplaceTextSurface();
            _rebuildText = false;
        }
        if (_textSurface != nullptr) {
            // Placed once, so that later captions do not wander.
            if (_textX == kUnplaced) {
                // Centred, minus small fixed nudges on both axes; later captions of another width
                // keep this x.
                _textX = (w - _textSurface->GetW()) / 2 - 10;
            }
            _textSurface->Blit(_canvas.get(), _textX, (h - _textSurface->GetH()) / 2 - 2);
        }
    }
    // A scaled look is made from the bar as it is now, not as it was when it was scaled.
    if (_scaledSurface != nullptr) {
        UpdateScaledSurface();
    }

    ClipScope clip(canvas);
    // Never outside the area the stage is repainting, so nothing in front is painted over.
    Rectangle area = GetTotalScreenRect() - clip.Saved();
    if (area.IsEmpty()) {
        return;
    }
    canvas->SetClipRect(area);

    CheckDropShadow();
    if (ShowDropShadow() && _canvas->GetDropShadow() != nullptr) {
        SDL_Rect at{static_cast<Sint16>(GetScaledX() + _shadowX),
                    static_cast<Sint16>(GetScaledY() + _shadowY), 0, 0};
        SDL_UpperBlit(_canvas->GetDropShadow(), nullptr, canvas->GetSurface(), &at);
    }
    if (_scaledSurface != nullptr) {
        Rectangle to(static_cast<short>(GetScaledX()), static_cast<short>(GetScaledY()),
                     static_cast<short>(_scaledSurface->w), static_cast<short>(_scaledSurface->h));
        Rectangle from(0, 0, static_cast<short>(_scaledSurface->w),
                       static_cast<short>(_scaledSurface->h));
        canvas->Blit(to, _scaledSurface, from);
    } else {
        // Without a scaled look, the clip narrows further to the bar's own rectangle within the
        // repaint area before the canvas is blitted.
        Rectangle bar = GetRect() - area;
        if (bar.IsEmpty()) {
            return;
        }
        canvas->SetClipRect(bar);
        Rectangle to = GetRect();
        canvas->Blit(to, *_canvas, whole);
    }
}
