/*
 * Renders one text through the font into a surface charged to the process surface budget and keeps
 * that rendering unchanged, then makes a second charged surface as the working copy that is
 * blitted. SetAlpha rebuilds the copy's alpha from the rendering's: each rendered alpha is scaled
 * by the new alpha over 255. When a drop shadow exists, SetAlpha also rescales the shadow's alpha
 * on the pixels the rendering covers. CreateDropShadow builds that silhouette from the rendering's
 * pixels with nonzero alpha. Every surface is made and freed through the budget, so a refused make
 * leaves no surface, and the pixel loops rely on the constructor's check for 32-bit pixels with
 * alpha.
 */
#include "framework/media/TextSurface.h"

#include "SDL_ttf.h"
#include "framework/core/Application.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <cstring>

namespace {

// Out-of-range values are held to the ends: 300 gives 255, -5 gives 0.
int ClampAlpha(int alpha)
{
    return std::clamp(alpha, 0, 255);
}

// Locks a surface for the length of a scope when SDL requires it.
class SurfaceLock
{
public:
    explicit SurfaceLock(SDL_Surface* s) : _surface(s)
    {
        if (SDL_MUSTLOCK(_surface)) {
            // When the lock fails, _locked stays false, so the destructor never unlocks a surface
            // it did not lock.
            _locked = SDL_LockSurface(_surface) == 0;
        }
    }
    ~SurfaceLock()
    {
        if (_locked) {
            SDL_UnlockSurface(_surface);
        }
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* _surface;
    bool _locked = false;
};

Uint32* Row(SDL_Surface* s, int y)
{
    // Rows are stepped by pitch, not by w times four, because SDL may pad each row.
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

Uint32 AlphaOf(Uint32 pixel, const SDL_PixelFormat* format)
{
    // With Amask 0xFF000000 and Ashift 24, the pixel 0x80FFFFFF gives 128.
    return (pixel & format->Amask) >> format->Ashift;
}

// A new surface with the same flags, size, depth, masks and pixels; null when SDL cannot make it.
SDL_Surface* CopySurface(SDL_Surface* src)
{
    const SDL_PixelFormat* f = src->format;
    SDL_Surface* copy =
        SurfaceBudget::Process().CreateRGB(src->flags, src->w, src->h, f->BitsPerPixel, f->Rmask,
                                           f->Gmask, f->Bmask, f->Amask, "a text's copy");
    if (copy == nullptr) {
        return nullptr;
    }
    SurfaceLock lockSrc(src);
    SurfaceLock lockCopy(copy);
    // Only the pixel bytes of each row are copied, so any padding between a row's end and the
    // pitch is left as it is.
    const int rowBytes = src->w * f->BytesPerPixel;
    for (int y = 0; y < src->h; ++y) {
        std::memcpy(static_cast<Uint8*>(copy->pixels) + y * copy->pitch,
                    static_cast<const Uint8*>(src->pixels) + y * src->pitch, rowBytes);
    }
    return copy;
}

} // namespace

TextSurface::TextSurface(const std::string& text, Font* font, Color& color, int alpha)
{
    if (text.empty()) {
        // An empty text leaves no surface and leaves _refusedForRoom false, so its owner does not
        // make it again.
        DebugVar(1, "TextSurface called with empty string.");
        return;
    }
    TTF_Font* rawFont = font != nullptr ? font->GetRawFont() : nullptr;
    if (rawFont == nullptr) {
        DebugVar(-1, "TextSurface called without an open font for: %s", text.c_str());
        return;
    }
    // The log names the text by its start. A text past the bound of one surface never fits.
    bool mayFitLater = false;
    _textSurfaceOrig =
        font->RenderBlended(text, color, "the text \"" + text.substr(0, 40) + "\"", &mayFitLater);
    if (_textSurfaceOrig == nullptr) {
        // The flag filled by RenderBlended decides whether the owner may retry. Only a non-room
        // failure is logged here.
        _refusedForRoom = mayFitLater;
        if (!_refusedForRoom) {
            // A refusal for room is logged by the budget, counted; this one never passes.
            DebugVar(-1, "_textSurfaceOrig is NULL, GetError returns: %s", SDL_GetError());
            DebugFlush();
        }
        return;
    }
    // The pixel loops below address 32-bit words with alpha in its own byte.
    if (_textSurfaceOrig->format->BytesPerPixel != 4 || _textSurfaceOrig->format->Amask == 0) {
        // The rendering is given back through the budget. _refusedForRoom stays false, since a
        // retry would give the same format.
        DebugVar(-1, "Text rendering is not 32 bits with alpha for: %s", text.c_str());
        SurfaceBudget::Process().Free(_textSurfaceOrig);
        _textSurfaceOrig = nullptr;
        return;
    }
    _surface = CopySurface(_textSurfaceOrig);
    if (_surface == nullptr) {
        // Without its copy the rendering shows nothing; it gives its room back at once.
        SurfaceBudget::Process().Free(_textSurfaceOrig);
        _textSurfaceOrig = nullptr;
        // A failed copy counts as a refusal for room, so the owner may make the text again.
        _refusedForRoom = true;
        return;
    }
    // The source and destination rectangles both start at the origin with the copy's size. Blit
    // moves the destination only while it draws.
    _srcRect.Set(0, 0, static_cast<short>(_surface->w), static_cast<short>(_surface->h));
    _dstRect = _srcRect;
    // An alpha of 255 or more needs no rewrite: the copy already matches the rendering, and _alpha
    // is already 255.
    if (alpha < 255) {
        SetAlpha(alpha);
    }
    SetName("Text Surface");
}

TextSurface::~TextSurface()
{
    if (_surface != nullptr) {
        SurfaceBudget::Process().Free(_surface);
    }
    if (_textSurfaceOrig != nullptr) {
        SurfaceBudget::Process().Free(_textSurfaceOrig);
    }
    // The shadow is freed through the budget as well, which gives its charge back.
    DeleteDropShadow();
}

SDL_Surface* TextSurface::GetSurface()
{
    return _surface;
}

Rectangle& TextSurface::SrcRect()
{
    return _srcRect;
}

Rectangle& TextSurface::DstRect()
{
    return _dstRect;
}

int TextSurface::GetW()
{
    return SrcRect().GetW();
}

int TextSurface::GetH()
{
    return SrcRect().GetH();
}

bool TextSurface::Blit(Canvas* c, int x, int y)
{
    if (c == nullptr || _surface == nullptr) {
        return false;
    }
    // The destination is moved for this blit and moved back afterwards. A destination at (0,0)
    // drawn at (10,5) therefore returns to (0,0) for the next call.
    _dstRect.Offset(static_cast<short>(x), static_cast<short>(y));
    const bool ok = c->Blit(_dstRect, _surface, _srcRect);
    _dstRect.Offset(static_cast<short>(-x), static_cast<short>(-y));
    return ok;
}

void TextSurface::SetAlpha(int alpha)
{
    alpha = ClampAlpha(alpha);
    if (alpha == _alpha) {
        return;
    }
    // _alpha is stored even without a rendering, so GetAlpha still reports the value asked for.
    _alpha = alpha;
    if (_textSurfaceOrig == nullptr) {
        return;
    }
    const SDL_PixelFormat* orig = _textSurfaceOrig->format;
    SurfaceLock lockOrig(_textSurfaceOrig);

    if (_dropShadow != nullptr) {
        // The shadow covers exactly the rendered pixels; choosing them from the rendering keeps
        // a shadow in the key's own colour (white) fading with the text.
        const Uint32 shadowAlpha = static_cast<Uint32>(_dropShadowAlpha * alpha / 255);
        const SDL_PixelFormat* sf = _dropShadow->format;
        SurfaceLock lockShadow(_dropShadow);
        for (int y = 0; y < _dropShadow->h; ++y) {
            const Uint32* src = Row(_textSurfaceOrig, y);
            Uint32* dst = Row(_dropShadow, y);
            for (int x = 0; x < _dropShadow->w; ++x) {
                // Pixels the rendering leaves clear keep the shadow's key pixel.
                if (AlphaOf(src[x], orig) != 0) {
                    dst[x] = (dst[x] & ~sf->Amask) | (shadowAlpha << sf->Ashift);
                }
            }
        }
    }

    if (_surface == nullptr) {
        return;
    }
    SurfaceLock lockSurface(_surface);
    for (int y = 0; y < _textSurfaceOrig->h; ++y) {
        const Uint32* src = Row(_textSurfaceOrig, y);
        Uint32* dst = Row(_surface, y);
        for (int x = 0; x < _textSurfaceOrig->w; ++x) {
            const Uint32 rendered = AlphaOf(src[x], orig);
            // Clear pixels were copied with zero alpha and stay so. Rendered alpha 200 at alpha
            // 128 gives 25600/255 = 100, and the colour bits come from the rendering.
            if (rendered > 0) {
                const Uint32 scaled = rendered * static_cast<Uint32>(alpha) / 255;
                dst[x] = (src[x] & ~orig->Amask) | (scaled << orig->Ashift);
            }
        }
    }
}

Color TextSurface::GetColorKey()
{
    if (_textSurfaceOrig == nullptr) {
        // Without a rendering, the key falls back to opaque black.
        return Color(0, 0, 0, 255);
    }
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(_textSurfaceOrig->format->colorkey, _textSurfaceOrig->format, &r, &g, &b);
    return Color(r, g, b, 255);
}

void TextSurface::DeleteDropShadow()
{
    if (_dropShadow != nullptr) {
        SurfaceBudget::Process().Free(_dropShadow);
        _dropShadow = nullptr;
    }
}

SDL_Surface* TextSurface::CreateDropShadow(Color& color, int alpha)
{
    if (_textSurfaceOrig == nullptr || _surface == nullptr) {
        return nullptr;
    }
    // The old shadow is freed before the check, so calling with drop shadows switched off also
    // removes an existing shadow.
    DeleteDropShadow();
    if (!Application::DropShadowsAllowed()) {
        return nullptr;
    }
    alpha = ClampAlpha(alpha);
    _dropShadowAlpha = alpha;
    color.SetA(static_cast<unsigned char>(alpha));

    SDL_PixelFormat* orig = _textSurfaceOrig->format;
    // The shadow keeps the rendering's colour masks but always puts alpha in the top byte. Its
    // size is the source rectangle's.
    SDL_Surface* shadow = SurfaceBudget::Process().CreateRGB(0, GetW(), GetH(), orig->BitsPerPixel,
                                                             orig->Rmask, orig->Gmask, orig->Bmask,
                                                             0xFF000000u, "a text's shadow");
    if (shadow == nullptr) {
        return nullptr;
    }
    const Uint32 colorPixel = SDL_MapRGBA(orig, color.GetR(), color.GetG(), color.GetB(), 0);
    // White with zero alpha fills every pixel outside the text. SetAlpha never touches these
    // pixels, so they stay clear.
    _shadowKeyPixel = SDL_MapRGBA(orig, 255, 255, 255, 0);
    // Made while the text may already be faded: the shadow takes the same share of its alpha
    // that SetAlpha would give it.
    const Uint32 shadowAlpha = static_cast<Uint32>(alpha * _alpha / 255);
    const SDL_PixelFormat* sf = shadow->format;
    {
        SurfaceLock lockOrig(_textSurfaceOrig);
        SurfaceLock lockShadow(shadow);
        // The loops are bounded by both surfaces, so a size mismatch cannot read or write past
        // either one.
        const int w = std::min(shadow->w, _textSurfaceOrig->w);
        const int h = std::min(shadow->h, _textSurfaceOrig->h);
        for (int y = 0; y < h; ++y) {
            const Uint32* src = Row(_textSurfaceOrig, y);
            Uint32* dst = Row(shadow, y);
            for (int x = 0; x < w; ++x) {
                dst[x] = AlphaOf(src[x], orig) != 0
                             ? (colorPixel & ~sf->Amask) | (shadowAlpha << sf->Ashift)
                             : _shadowKeyPixel;
            }
        }
    }
    // The shadow is stored only once it is filled. The pointer returned stays owned here and is
    // freed by the next CreateDropShadow or the destructor.
    _dropShadow = shadow;
    return _dropShadow;
}
