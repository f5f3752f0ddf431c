/*
 * Keeps one SDL 1.2 surface per Canvas, along with its dirty rectangles, colour key, surface and
 * per-pixel alpha, an optional drop shadow and an optional 32-bit copy. Every surface the canvas
 * owns is made and freed through SurfaceBudget, whose CreateRGB may return null; that leaves a
 * canvas with no surface, which most methods then treat as a no-op. A process-wide default pixel
 * format, given from the screen, is read and replaced only under one SDL mutex
 * (LockAll/UnlockAll), so canvases can be built on loading threads while the screen mode changes.
 * Pixels are read and written directly through ReadPixel/WritePixel for 1 to 4 byte pixels, after
 * the surface is locked wherever SDL_MUSTLOCK asks for it. CopyFrame copies a frame between
 * canvases, optionally mirrored, and converts a source in another format first.
 */
#include "framework/media/Canvas.h"

#include "framework/core/Application.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/DebugLifetime.h"
#include "framework/media/SurfaceBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>

namespace {

// Process-wide formats. defaultFormat is the last pointer handed to SetDefaultPixelFormat and is
// read under LockAll. copy32 is a by-value copy of the first non-null format ever given; Masks32
// and Get32PixelFormat keep using it after the caller's format is gone.
struct PixelFormats
{
    SDL_PixelFormat* defaultFormat = nullptr; // the caller's; replaced on a screen change
    SDL_PixelFormat copy32{};                 // first format ever given, copied whole
    // Set together with copy32 and never cleared afterwards.
    bool has32 = false;
};

// A function-local static, so it is built on first use, whichever thread or initialiser asks
// first.
PixelFormats& Formats()
{
    static PixelFormats formats;
    return formats;
}

// Created on the first call; kMutexReady makes that call happen when the library loads.
SDL_mutex* CanvasMutex()
{
    // SDL 1.2 mutexes are recursive, so the screen-mode change may set the default format while
    // it holds the lock.
    static SDL_mutex* mutex = SDL_CreateMutex();
    return mutex;
}

// Made when the library loads, before any loading thread can race for it.
const bool kMutexReady = CanvasMutex() != nullptr;

// Shared by every Canvas: each constructor passes the current value to
// DebugLifetime::SetDebugLevel and stores what comes back.
std::atomic<int>& CanvasDebugLevel()
{
    static std::atomic<int> level{0};
    return level;
}

// The longest side a canvas may have. SDL 1.2 keeps a row's length in bytes and a clipping
// rectangle's size in 16 bits: it makes a surface of negative width with no pixels and a clip
// rectangle 65 531 wide, into which a blit writes wherever it is told.
constexpr int kMostSide = 16383;

// Whether SDL can be asked for a surface of w x h; says so in log when not.
bool SizeFits(Debug& log, int w, int h)
{
    // Example: 16383 x 1 passes, while 16384 x 1 or -1 x 10 is refused. 0 x 0 also passes this
    // check.
    if (w >= 0 && h >= 0 && w <= kMostSide && h <= kMostSide) {
        return true;
    }
    log.DebugVar(-1, "Canvas of %d x %d refused: a side is negative or over %d", w, h, kMostSide);
    return false;
}

// The union of the colour masks, used to compare pixels on their colour bits alone.
Uint32 RgbMask(const SDL_PixelFormat* f)
{
    return f->Rmask | f->Gmask | f->Bmask;
}

// Uses a 32-bit format of the screen's kind when none was recorded yet.
void Masks32(Uint32& r, Uint32& g, Uint32& b, Uint32& a)
{
    // Only a recorded format of 32 bits is used; a first format of 16 bits falls through to the
    // fixed masks below.
    const SDL_PixelFormat* f = Canvas::Get32PixelFormat();
    if (f != nullptr && f->BitsPerPixel == 32) {
        r = f->Rmask;
        g = f->Gmask;
        b = f->Bmask;
        a = f->Amask;
        return;
    }
    // Fallback: 8 bits each of red, green and blue from high to low in a 32-bit pixel, with no
    // alpha mask.
    r = 0x00FF0000;
    g = 0x0000FF00;
    b = 0x000000FF;
    a = 0;
}

// Pixel values of 1 to 4 bytes; memcpy keeps the access free of alignment assumptions.
inline Uint32 ReadPixel(const Uint8* p, int bpp)
{
    // bpp is the format's BytesPerPixel; any value other than 1, 2 or 3 is read as 4 bytes.
    switch (bpp) {
    case 1:
        return *p;
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Three-byte pixels are put together byte by byte in the machine's byte order, the order SDL
    // stores them in.
    case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        return static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
#else
        return p[0] | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
#endif
    default: {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// The mirror of ReadPixel: only the low bpp bytes of v are written, and any bits above them are
// dropped.
inline void WritePixel(Uint8* p, int bpp, Uint32 v)
{
    switch (bpp) {
    case 1:
        *p = static_cast<Uint8>(v);
        break;
    case 2: {
        const auto v16 = static_cast<Uint16>(v);
        std::memcpy(p, &v16, 2);
        break;
    }
    case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        p[0] = static_cast<Uint8>(v >> 16);
        p[1] = static_cast<Uint8>(v >> 8);
        p[2] = static_cast<Uint8>(v);
#else
        p[0] = static_cast<Uint8>(v);
        p[1] = static_cast<Uint8>(v >> 8);
        p[2] = static_cast<Uint8>(v >> 16);
#endif
        break;
    default:
        std::memcpy(p, &v, 4);
        break;
    }
}

} // namespace

Canvas::Canvas(SDL_Surface* s) : Debug("Canvas")
{
    // The level returned is stored back, so the next canvas starts from it.
    CanvasDebugLevel() = DebugLifetime::SetDebugLevel("Canvas", this, CanvasDebugLevel());
    Init(s);
}

Canvas::Canvas(std::string file, SDL_PixelFormat* format) : Debug("Canvas")
{
    CanvasDebugLevel() = DebugLifetime::SetDebugLevel("Canvas", this, CanvasDebugLevel());
    // A name that ConfigFile does not accept gives a canvas with no surface and _loaded false, not
    // an error.
    if (!ConfigFile::NamesFile(file)) {
        Init(nullptr);
        return;
    }
    // The per-pixel marker asks for the image in its own stored format; any other value goes to
    // the compatible loader.
    SDL_Surface* s = IsPerPixelMarker(format) ? LoadImgToSurface(file)
                                              : LoadImgCompatibleToSurface(file, format);
    Init(s);
}

Canvas::Canvas(int w, int h, SDL_PixelFormat* format) : Debug("Canvas")
{
    CanvasDebugLevel() = DebugLifetime::SetDebugLevel("Canvas", this, CanvasDebugLevel());
    // Sizes SDL 1.2 cannot represent are refused before the budget is asked; the canvas then has
    // no surface.
    if (!SizeFits(*this, w, h)) {
        Init(nullptr);
        return;
    }
    SurfaceBudget& budget = SurfaceBudget::Process();
    SDL_Surface* s = nullptr;
    // An explicit format is followed only in its depth and masks; its palette is not carried over.
    if (format != nullptr && !IsPerPixelMarker(format)) {
        s = budget.CreateRGB(0, w, h, format->BitsPerPixel, format->Rmask, format->Gmask,
                             format->Bmask, format->Amask, "a blank canvas");
    } else {
        // The default format belongs to the screen and may be replaced meanwhile.
        LockAll();
        // The fields are read while the lock is held, so a concurrent SetDefaultPixelFormat cannot
        // swap the pointer between reading them.
        const SDL_PixelFormat* f = Formats().defaultFormat;
        if (f != nullptr) {
            s = budget.CreateRGB(0, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask,
                                 "a blank canvas");
        }
        UnlockAll();
        // No default yet: a 32-bit surface is made with the masks Masks32 chooses.
        if (f == nullptr) {
            Uint32 r, g, b, a;
            Masks32(r, g, b, a);
            s = budget.CreateRGB(0, w, h, 32, r, g, b, a, "a blank canvas");
        }
    }
    // A null s, from a refused size or a failed creation, leaves the canvas empty with _loaded
    // false.
    Init(s);
}

Canvas::~Canvas()
{
    // Both owned surfaces go back to SurfaceBudget. _dropShadowSource is not freed here, because
    // the canvas only points at it.
    SurfaceBudget::Process().Free(_surface);
    SurfaceBudget::Process().Free(_dropShadow);
    _surface32.reset();
    // The canvas owns its dirty rectangles, so each one is deleted.
    for (Rectangle* r : _dirtyRects) {
        delete r;
    }
    _dirtyRects.clear();
}

void Canvas::ResetFields()
{
    // Puts every per-surface setting back to its default before a new surface is taken: opaque
    // (alpha 255 for both kinds), no colour key, no shadow and no 32-bit copy.
    DeleteDropShadow();
    _dropShadowSource = nullptr;
    _surface32.reset();
    _hasColorKey = false;
    _colorKey = 0;
    _perPixelAlpha = 255;
    _surfaceAlpha = 255;
    SetName("Canvas");
}

void Canvas::Init(SDL_Surface* s)
{
    ResetFields();
    SetSurface(s);
    // Right after Init, _loaded says whether a surface exists; SetLoaded and CreateRGB may
    // overwrite it later.
    _loaded = s != nullptr;
}

void Canvas::SetLoaded(bool loaded)
{
    _loaded = loaded;
}

void Canvas::DeleteDropShadow()
{
    if (_dropShadow != nullptr) {
        SurfaceBudget::Process().Free(_dropShadow);
        _dropShadow = nullptr;
    }
}

void Canvas::SetDropShadowSourceSurface(SDL_Surface* s)
{
    // Borrowed. When set, CreateDropShadow reads this surface instead of _surface, and the canvas
    // never frees it.
    _dropShadowSource = s;
}

SDL_Surface* Canvas::GetSurface()
{
    return _surface;
}

void Canvas::SetSurface(SDL_Surface* s)
{
    // The pending dirty rectangles described the previous surface, so they are deleted.
    _surface = s;
    ClearDirtyRects();
}

bool Canvas::Lock(SDL_Surface* s)
{
    // True only when a lock was both needed and taken. False covers a surface that needs no lock
    // as well as a failed lock, so callers tell the two apart with SDL_MUSTLOCK.
    if (s != nullptr && SDL_MUSTLOCK(s)) {
        return SDL_LockSurface(s) == 0;
    }
    return false;
}

bool Canvas::Lock()
{
    return Lock(_surface);
}

void Canvas::Unlock(SDL_Surface* s)
{
    // Matches Lock: a surface that needs no lock is left alone.
    if (s != nullptr && SDL_MUSTLOCK(s)) {
        SDL_UnlockSurface(s);
    }
}

void Canvas::Unlock()
{
    Unlock(_surface);
}

Color Canvas::GetPixel(SDL_Surface* s, int x, int y)
{
    // Coordinates out of range, or a surface without pixels, give transparent black instead of a
    // read outside the buffer.
    if (s == nullptr || s->pixels == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) {
        return Color(0, 0, 0, 0);
    }
    const int bpp = s->format->BytesPerPixel;
    // A row starts at y * pitch, because rows may be padded past w * bpp.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bpp;
    Uint8 r, g, b, a;
    SDL_GetRGBA(ReadPixel(p, bpp), s->format, &r, &g, &b, &a);
    return Color(r, g, b, a);
}

Color Canvas::GetPixel(int x, int y)
{
    return GetPixel(_surface, x, y);
}

void Canvas::SetPixel(SDL_Surface* s, int x, int y, const Color& c)
{
    // Writes that fall outside the surface are dropped without notice.
    if (s == nullptr || s->pixels == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) {
        return;
    }
    const int bpp = s->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * bpp;
    // The colour is first mapped to the nearest value the surface's format can hold.
    WritePixel(p, bpp, SDL_MapRGBA(s->format, c.GetR(), c.GetG(), c.GetB(), c.GetA()));
}

void Canvas::SetPixel(int x, int y, const Color& c)
{
    SetPixel(_surface, x, y, c);
}

// Rounds c in place to a colour the surface can hold, by mapping it to a pixel and back. Alpha is
// left untouched, and c comes back unchanged when there is no surface.
Color Canvas::MatchColor(Color& c)
{
    if (_surface != nullptr) {
        const Uint32 pixel = SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB());
        SDL_GetRGB(pixel, _surface->format, &c.R(), &c.G(), &c.B());
    }
    return c;
}

int Canvas::GetW()
{
    return _surface != nullptr ? _surface->w : 0;
}

int Canvas::GetH()
{
    return _surface != nullptr ? _surface->h : 0;
}

bool Canvas::AddDirtyRect(Rectangle* r)
{
    if (r == nullptr) {
        return false;
    }
    // A negative corner is folded into the size, also when nothing is left on screen, so an
    // area wholly left of or above the screen is refused instead of kept.
    int x = r->GetX();
    int y = r->GetY();
    int w = r->GetW();
    int h = r->GetH();
    // Example: x = -10, w = 30 becomes x = 0, w = 20. x = -40, w = 30 becomes w = 0 and is refused
    // below.
    if (x < 0 || y < 0) {
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        // The rectangle is changed in place, so the caller's object now holds the clipped area.
        r->Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(std::max(w, 0)),
               static_cast<short>(std::max(h, 0)));
    }
    // Empty or emptied rectangles are not kept, and a refused rectangle stays the caller's.
    if (r->GetW() < 1 || r->GetH() < 1) {
        return false;
    }
    // From here on the canvas owns r and deletes it in ClearDirtyRects or in its destructor.
    _dirtyRects.push_back(r);
    return true;
}

bool Canvas::AddDirtyRect(short x, short y, short w, short h)
{
    // On refusal the rectangle made here is deleted, since the canvas did not take it.
    auto* r = new Rectangle(x, y, w, h);
    if (!AddDirtyRect(r)) {
        delete r;
        return false;
    }
    return true;
}

void Canvas::ClearDirtyRects()
{
    while (!_dirtyRects.empty()) {
        delete _dirtyRects.front();
        _dirtyRects.pop_front();
    }
}

// With deleteIt false, r is handed back to the caller, who then owns it. A pointer not in the list
// is left untouched and is not deleted.
void Canvas::ClearDirtyRect(Rectangle* r, bool deleteIt)
{
    auto it = std::find(_dirtyRects.begin(), _dirtyRects.end(), r);
    if (it == _dirtyRects.end()) {
        return;
    }
    _dirtyRects.erase(it);
    if (deleteIt) {
        delete r;
    }
}

void Canvas::MergeDirtyRects()
{
    // Walks a copy, as ClearDirtyRect takes the merged entries out of the list itself.
    std::list<Rectangle*> rects = GetDirtyRects();
    // Whole passes repeat until one finds no overlapping pair. After each merge the scan starts
    // again from the front, because the grown rectangle may now overlap ones that were already
    // passed.
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto i = rects.begin(); i != rects.end() && !merged; ++i) {
            for (auto j = std::next(i); j != rects.end(); ++j) {
                // The survivor *i grows in place, while *j is taken out of both the copy and the
                // canvas's list and deleted.
                if (Rectangle::Intersects(**i, **j)) {
                    (*i)->Union(**j);
                    Rectangle* gone = *j;
                    rects.erase(j);
                    ClearDirtyRect(gone, true);
                    merged = true;
                    // The erased iterator j is no longer valid, so the inner loop has to stop
                    // here.
                    break;
                }
            }
        }
    }
}

void Canvas::UpdateRects()
{
    // SDL updates only the screen; it must not be asked about other surfaces while no video
    // mode is set.
    const bool isScreen = _surface != nullptr && _surface == SDL_GetVideoSurface();
    const int W = GetW();
    const int H = GetH();
    // A null entry stands for the whole canvas: the screen is updated in full, the remaining
    // entries are skipped, and the list is cleared.
    for (Rectangle* r : _dirtyRects) {
        if (r == nullptr) {
            if (isScreen) {
                SDL_UpdateRect(_surface, 0, 0, W, H);
            }
            break;
        }
        // A canvas of no size updates nothing, but its rectangles are still cleared below.
        if (W < 1 || H < 1) {
            continue;
        }
        // The corner is pulled inside the canvas and the size is cut at the right and bottom
        // edges. Example on 640 x 480: x = 600, w = 100 gives w = 40; x = 700 becomes x = 639,
        // with w = 100 cut to 1.
        int x = std::clamp<int>(r->GetX(), 0, W - 1);
        int y = std::clamp<int>(r->GetY(), 0, H - 1);
        int w = r->GetW();
        int h = r->GetH();
        if (x + w >= W) {
            w = W - x;
        }
        if (y + h >= H) {
            h = H - y;
        }
        r->Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w),
               static_cast<short>(h));
        // Only the video surface is handed to SDL_UpdateRect; for any other canvas the loop just
        // clips and then clears.
        if (isScreen && w > 0 && h > 0) {
            SDL_UpdateRect(_surface, x, y, w, h);
        }
    }
    ClearDirtyRects();
}

bool Canvas::Flip()
{
    // Without a video mode there is nothing to flip, and SDL is not asked.
    if (_surface == nullptr || SDL_GetVideoSurface() == nullptr) {
        return false;
    }
    return SDL_Flip(_surface) == 0;
}

bool Canvas::SetColorKey(const Color& c, bool useRLE)
{
    if (_surface == nullptr) {
        return false;
    }
    // The key is stored already mapped to this surface's format, and Init resets it along with the
    // surface.
    _colorKey = SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB());
    _hasColorKey = true;
    const Uint32 flags = SDL_SRCCOLORKEY | (useRLE ? SDL_RLEACCEL : 0);
    return SDL_SetColorKey(_surface, flags, _colorKey) == 0;
}

Color Canvas::GetColorKey()
{
    if (_surface == nullptr) {
        return Color(0, 0, 0, 255);
    }
    // A key set through SetColorKey takes priority; otherwise the key kept in SDL's own format is
    // used.
    const Uint32 key = _hasColorKey ? _colorKey : _surface->format->colorkey;
    Uint8 r, g, b;
    SDL_GetRGB(key, _surface->format, &r, &g, &b);
    return Color(r, g, b, 255);
}

bool Canvas::ClearColorKey()
{
    // The flag is dropped even when there is no surface.
    _hasColorKey = false;
    if (_surface == nullptr) {
        return false;
    }
    return SDL_SetColorKey(_surface, 0, 0) == 0;
}

void Canvas::UseTransparency(bool transparent, bool useRLE)
{
    if (!transparent) {
        ClearColorKey();
        return;
    }
    // The top-left pixel becomes the transparent colour, read under the surface lock when SDL
    // needs one.
    Lock();
    const Color c = GetPixel(0, 0);
    Unlock();
    SetColorKey(c, useRLE);
}

void Canvas::UseTransparency(const Color& key, bool useRLE)
{
    Lock();
    SetColorKey(key, useRLE);
    Unlock();
}

void Canvas::SetClipRect(Rectangle& r)
{
    SetClipRect(&r);
}

void Canvas::SetClipRect(Rectangle* r)
{
    if (_surface == nullptr) {
        return;
    }
    // A null rectangle makes SDL clip to the whole surface again.
    SDL_SetClipRect(_surface, r != nullptr ? r->SdlRect() : nullptr);
}

Rectangle Canvas::GetClipRect()
{
    if (_surface == nullptr) {
        return Rectangle();
    }
    return Rectangle(_surface->clip_rect);
}

bool Canvas::FillRect(Rectangle& r, const Color& c)
{
    if (_surface == nullptr) {
        return false;
    }
    // The alpha of c is ignored, because only red, green and blue are mapped.
    return SDL_FillRect(_surface, r.SdlRect(),
                        SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB())) == 0;
}

void Canvas::DrawRect(Rectangle& r, const Color& c)
{
    if (_surface == nullptr) {
        return;
    }
    // Unlike FillRect, alpha is mapped as well, which matters for formats that have an alpha mask.
    const Uint32 pixel = SDL_MapRGBA(_surface->format, c.GetR(), c.GetG(), c.GetB(), c.GetA());
    const bool locked = Lock();
    // A surface that needs a lock but could not get one is left unpainted.
    if (SDL_MUSTLOCK(_surface) && !locked) {
        return;
    }
    const int W = _surface->w;
    const int H = _surface->h;
    const int bpp = _surface->format->BytesPerPixel;
    auto* pixels = static_cast<Uint8*>(_surface->pixels);
    const int left = r.GetX();
    const int right = r.GetX() + r.GetW() - 1;
    const int top = r.GetY();
    const int bottom = r.GetY() + r.GetH() - 1;
    // Only the one-pixel outline is drawn, clipped by hand because pixels are written directly.
    // Example: r = (-5, 2, 20, 10) draws rows 2 and 11 from x 0 to 14. Between them it draws only
    // the right side at x 14, since the left side at x -5 lies off the canvas.
    for (int y = std::max(top, 0); y <= bottom && y < H; ++y) {
        Uint8* row = pixels + y * _surface->pitch;
        // A rectangle of height 1 has top equal to bottom, so it is drawn once as a full row.
        if (y == top || y == bottom) {
            for (int x = std::max(left, 0); x <= right && x < W; ++x) {
                WritePixel(row + x * bpp, bpp, pixel);
            }
            continue;
        }
        if (left >= 0 && left < W) {
            WritePixel(row + left * bpp, bpp, pixel);
        }
        if (right >= 0 && right < W) {
            WritePixel(row + right * bpp, bpp, pixel);
        }
    }
    Unlock();
}

bool Canvas::Clear(const Color& c)
{
    if (_surface == nullptr) {
        return false;
    }
    return SDL_FillRect(_surface, nullptr,
                        SDL_MapRGB(_surface->format, c.GetR(), c.GetG(), c.GetB())) == 0;
}

bool Canvas::Blit(SDL_Surface* src, int x, int y)
{
    if (src == nullptr || _surface == nullptr) {
        return false;
    }
    // The position is cast to SDL's 16-bit rectangle fields. SDL_UpperBlit clips to both surfaces
    // and writes the clipped area back into dst.
    SDL_Rect dst{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(src->w),
                 static_cast<Uint16>(src->h)};
    return SDL_UpperBlit(src, nullptr, _surface, &dst) == 0;
}

bool Canvas::Blit(Canvas& src, int x, int y)
{
    return Blit(src.GetSurface(), x, y);
}

bool Canvas::Blit(Rectangle& dst, SDL_Surface* src, Rectangle& srcRect)
{
    if (src == nullptr || _surface == nullptr) {
        return false;
    }
    // Both rectangles are passed to SDL as they are, and dst may be changed by its clipping.
    return SDL_UpperBlit(src, srcRect.SdlRect(), _surface, dst.SdlRect()) == 0;
}

bool Canvas::Blit(Rectangle& dst, Canvas& src, Rectangle& srcRect)
{
    return Blit(dst, src.GetSurface(), srcRect);
}

SDL_Surface* Canvas::CreateDropShadow(Color& color, int alpha, int dx, int dy)
{
    // No offset means no visible shadow, so the earlier shadow is kept and nothing new is made.
    if (dx == 0 && dy == 0) {
        return nullptr;
    }
    // From here on the earlier shadow is gone, even when no new one can be made.
    DeleteDropShadow();
    if (!Application::DropShadowsAllowed()) {
        return nullptr;
    }
    SDL_Surface* src = _dropShadowSource != nullptr ? _dropShadowSource : _surface;
    if (src == nullptr) {
        return nullptr;
    }
    // A source with an alpha mask is refused. The shadow comes only from the colour key or from
    // the image's bounds.
    if (src->format->Amask != 0) {
        DebugVar(-1, "Calling CreateDropShadow on a per-pixel alpha image is not useful or "
                     "allowed.");
        return nullptr;
    }
    // Kept so that DropShadowMadeWith can tell whether a later call would make the same shadow,
    // and so that SetAlpha can scale from the original alpha.
    _dropShadowAlpha = alpha;
    _dropShadowColor = color;
    _dropShadowDx = dx;
    _dropShadowDy = dy;
    // The caller's colour is changed: its alpha now holds the shadow's alpha.
    color.SetA(static_cast<unsigned char>(alpha));
    // The 16-bit path is chosen by the canvas's own surface, even when _dropShadowSource is the
    // one being read.
    if (_surface != nullptr && _surface->format->BitsPerPixel == 16) {
        return CreateDropShadow16(color, alpha, dx, dy);
    }

    // The shadow keeps the source's colour masks when it can, with alpha in the top byte.
    const SDL_PixelFormat* sf = src->format;
    SurfaceBudget& budget = SurfaceBudget::Process();
    // A 32-bit source keeps its colour masks, and any other depth gets fixed 8-bit red, green and
    // blue masks; either way the top byte holds alpha.
    SDL_Surface* shadow = sf->BitsPerPixel == 32
                              ? budget.CreateRGB(0, src->w, src->h, 32, sf->Rmask, sf->Gmask,
                                                 sf->Bmask, 0xFF000000, "a drop shadow")
                              : budget.CreateRGB(0, src->w, src->h, 32, 0x00FF0000, 0x0000FF00,
                                                 0x000000FF, 0xFF000000, "a drop shadow");
    if (shadow == nullptr) {
        return nullptr;
    }
    const SDL_PixelFormat* hf = shadow->format;
    // SDL_MapRGB sets the alpha bits of a format with alpha: keep only the colour bits.
    const Uint32 shadowRgb =
        SDL_MapRGB(shadow->format, color.GetR(), color.GetG(), color.GetB()) & ~hf->Amask;
    // Example: alpha 128 with Ashift 24 puts 0x80000000 into the pixel.
    const Uint32 shadowPixel =
        shadowRgb | ((static_cast<Uint32>(alpha & 0xFF) << hf->Ashift) & hf->Amask);
    // White with zero alpha marks a clear pixel. SetAlpha later tells shadow pixels apart by their
    // not having this colour.
    _shadowClearPixel = SDL_MapRGB(shadow->format, 255, 255, 255) & ~hf->Amask;

    // Only a key set through SetColorKey counts here, not the one kept in SDL's format.
    const bool useKey = _hasColorKey;
    const Uint32 srcRgb = RgbMask(sf);
    // Keys and pixels are compared on the source's colour bits only.
    const Uint32 key = _colorKey & srcRgb;
    const int W = src->w;
    const int H = src->h;

    const bool shadowLocked = Lock(shadow);
    const bool srcLocked = Lock(src);
    // If a needed lock fails on either surface, the locks that were taken are released and the new
    // shadow is freed, which leaves the canvas without a shadow.
    if ((SDL_MUSTLOCK(shadow) && !shadowLocked) || (SDL_MUSTLOCK(src) && !srcLocked)) {
        if (srcLocked) {
            Unlock(src);
        }
        if (shadowLocked) {
            Unlock(shadow);
        }
        SurfaceBudget::Process().Free(shadow);
        return nullptr;
    }
    const int sbpp = sf->BytesPerPixel;
    const auto* srcPixels = static_cast<const Uint8*>(src->pixels);
    auto isKey = [&](int x, int y) {
        return (ReadPixel(srcPixels + y * src->pitch + x * sbpp, sbpp) & srcRgb) == key;
    };
    // A shadow pixel at (x, y) is filled when it is opaque in the source and its partner at (x +
    // dx, y + dy) is transparent or off the image; pixels that are transparent themselves stay
    // clear. Without a key the whole image counts as opaque, so only the strip along the edges the
    // offset points to gets filled. Example: dx = 2, dy = 0 on a keyless image 10 wide fills
    // columns 8 and 9.
    for (int y = 0; y < H; ++y) {
        // Rows are written as 32-bit words, which holds because both branches above make a 32-bit
        // surface.
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(shadow->pixels) + y * shadow->pitch);
        const int sy = y + dy;
        const bool rowInside = sy >= 0 && sy < H;
        for (int x = 0; x < W; ++x) {
            const int sx = x + dx;
            const bool inside = rowInside && sx >= 0 && sx < W;
            Uint32 value;
            if (!useKey) {
                value = inside ? _shadowClearPixel : shadowPixel;
            } else if (isKey(x, y)) {
                value = _shadowClearPixel;
            } else if (!inside || isKey(sx, sy)) {
                value = shadowPixel;
            } else {
                value = _shadowClearPixel;
            }
            out[x] = value;
        }
    }
    Unlock(src);
    Unlock(shadow);
    // Transparency comes from the alpha channel; RLE only speeds up its blits.
    SDL_SetColorKey(shadow, SDL_RLEACCEL, 0);
    // The canvas owns the shadow and frees it in DeleteDropShadow or in its destructor.
    _dropShadow = shadow;
    return _dropShadow;
}

// Builds a 16-bit shadow with the surface's masks and no alpha channel; the colour, alpha and
// offset passed in are not used. The top-left pixel acts as the key: pixels equal to it keep that
// value and all others become 0, and the shadow is then drawn with that key and a fixed surface
// alpha of 128.
SDL_Surface* Canvas::CreateDropShadow16(Color& /*color*/, int /*alpha*/, int /*dx*/, int /*dy*/)
{
    if (_surface == nullptr || _surface->format->BitsPerPixel != 16) {
        return nullptr;
    }
    const SDL_PixelFormat* f = _surface->format;
    SDL_Surface* shadow = SurfaceBudget::Process().CreateRGB(
        0, _surface->w, _surface->h, 16, f->Rmask, f->Gmask, f->Bmask, 0, "a drop shadow");
    if (shadow == nullptr) {
        return nullptr;
    }
    const bool surfaceLocked = Lock();
    const bool shadowLocked = Lock(shadow);
    if ((SDL_MUSTLOCK(_surface) && !surfaceLocked) || (SDL_MUSTLOCK(shadow) && !shadowLocked)) {
        if (shadowLocked) {
            Unlock(shadow);
        }
        if (surfaceLocked) {
            Unlock();
        }
        SurfaceBudget::Process().Free(shadow);
        return nullptr;
    }
    const auto* in = static_cast<const Uint8*>(_surface->pixels);
    // An empty surface has no pixel to read, so the key is 0.
    const Uint16 key = (_surface->w > 0 && _surface->h > 0) ? static_cast<Uint16>(ReadPixel(in, 2))
                                                            : static_cast<Uint16>(0);
    // Recorded in the 16-bit format; SetAlpha never rewrites the pixels of a 16-bit shadow.
    _shadowClearPixel = SDL_MapRGB(_surface->format, 255, 255, 255);
    for (int y = 0; y < _surface->h; ++y) {
        const auto* src = reinterpret_cast<const Uint16*>(in + y * _surface->pitch);
        auto* out =
            reinterpret_cast<Uint16*>(static_cast<Uint8*>(shadow->pixels) + y * shadow->pitch);
        for (int x = 0; x < _surface->w; ++x) {
            out[x] = src[x] == key ? key : 0;
        }
    }
    SDL_SetColorKey(shadow, SDL_SRCCOLORKEY, key);
    SDL_SetAlpha(shadow, SDL_SRCALPHA, 128);
    Unlock(shadow);
    Unlock();
    // Frees any earlier shadow before the new one is stored; when called from CreateDropShadow,
    // none is left by this point.
    DeleteDropShadow();
    _dropShadow = shadow;
    return _dropShadow;
}

SDL_Surface* Canvas::GetDropShadow()
{
    return _dropShadow;
}

int Canvas::GetDropShadowAlpha()
{
    return _dropShadowAlpha;
}

bool Canvas::DropShadowMadeWith(const Color& color, int alpha, int dx, int dy) const
{
    // Compares red, green and blue only; the alpha asked for is compared through _dropShadowAlpha.
    return _dropShadow != nullptr && alpha == _dropShadowAlpha && dx == _dropShadowDx &&
           dy == _dropShadowDy && color.GetR() == _dropShadowColor.GetR() &&
           color.GetG() == _dropShadowColor.GetG() && color.GetB() == _dropShadowColor.GetB();
}

void Canvas::SetAlpha(int alpha)
{
    if (_surface == nullptr) {
        return;
    }
    _surfaceAlpha = alpha;
    // SDL's RLE flag is carried over, so the surface keeps its accelerated blits.
    const Uint32 flags = SDL_SRCALPHA | (_surface->flags & SDL_RLEACCEL ? SDL_RLEACCEL : 0);
    SDL_SetAlpha(_surface, flags, static_cast<Uint8>(alpha));
    if (_dropShadow == nullptr) {
        return;
    }
    // The shadow's alpha scales with the canvas's alpha. Example: a shadow made at 128 under
    // canvas alpha 64 gives 128 * 64 / 255 = 32.
    const int shadowAlpha = _dropShadowAlpha * alpha / 255;
    // A 16-bit shadow has no alpha channel, so its surface alpha is set instead.
    if (_surface->format->BitsPerPixel == 16) {
        SDL_SetAlpha(_dropShadow, flags, static_cast<Uint8>(shadowAlpha));
    }
    const SDL_PixelFormat* f = _dropShadow->format;
    // Only a shadow with an alpha channel is rewritten pixel by pixel below.
    if (f->BitsPerPixel == 16 || f->Amask == 0) {
        return;
    }
    const bool locked = Lock(_dropShadow);
    if (SDL_MUSTLOCK(_dropShadow) && !locked) {
        return;
    }
    const Uint32 rgb = RgbMask(f);
    const Uint32 clear = _shadowClearPixel & rgb;
    const Uint32 alphaBits = (static_cast<Uint32>(shadowAlpha & 0xFF) << f->Ashift) & f->Amask;
    const int bpp = f->BytesPerPixel;
    for (int y = 0; y < _dropShadow->h; ++y) {
        Uint8* p = static_cast<Uint8*>(_dropShadow->pixels) + y * _dropShadow->pitch;
        for (int x = 0; x < _dropShadow->w; ++x, p += bpp) {
            const Uint32 v = ReadPixel(p, bpp);
            // Clear pixels are recognised by their colour bits and keep zero alpha; every other
            // pixel gets the new alpha.
            if ((v & rgb) != clear) {
                WritePixel(p, bpp, (v & ~f->Amask) | alphaBits);
            }
        }
    }
    Unlock(_dropShadow);
}

void Canvas::SetPerPixelAlpha(int alpha)
{
    // Only stored here. TransformPerPixelAlpha applies it, and CopyPixels calls that on its target
    // after each copy.
    _perPixelAlpha = alpha;
}

void Canvas::TransformPerPixelAlpha(Canvas* c)
{
    if (c == nullptr || c->_surface == nullptr) {
        return;
    }
    const int p = c->_perPixelAlpha;
    SDL_Surface* s = c->_surface;
    const SDL_PixelFormat* f = s->format;
    // A value of 255 needs no change. Values outside 0 to 254, or a format without alpha, are left
    // alone.
    if (p < 0 || p > 254 || f->Amask == 0) {
        return;
    }
    const bool locked = Lock(s);
    if (SDL_MUSTLOCK(s) && !locked) {
        return;
    }
    const int bpp = f->BytesPerPixel;
    const Uint32 amask = f->Amask;
    const int ashift = f->Ashift;
    for (int y = 0; y < s->h; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        // Four-byte pixels take a direct word path; the other sizes go through ReadPixel and
        // WritePixel.
        if (bpp == 4) {
            auto* px = reinterpret_cast<Uint32*>(row);
            for (int x = 0; x < s->w; ++x) {
                const Uint32 v = px[x];
                const Uint32 a = (v & amask) >> ashift;
                if (a > 0) {
                    // The alpha of each visible pixel is scaled by p / 255, over the whole
                    // surface, and every call scales again. Example: p = 128 and a = 200 give 200
                    // * 128 / 255 = 100. Pixels that are fully transparent stay at 0.
                    px[x] = (v & ~amask) | (((a * p / 255) << ashift) & amask);
                }
            }
            continue;
        }
        for (int x = 0; x < s->w; ++x) {
            Uint8* q = row + x * bpp;
            const Uint32 v = ReadPixel(q, bpp);
            const Uint32 a = (v & amask) >> ashift;
            if (a > 0) {
                WritePixel(q, bpp, (v & ~amask) | (((a * p / 255) << ashift) & amask));
            }
        }
    }
    Unlock(s);
}

bool Canvas::CopyFrame(SDL_Rect* rect, Canvas* dst, bool mirrorH, bool mirrorV)
{
    if (!mirrorH && !mirrorV) {
        return CopyFrameNoMirror(rect, dst);
    }
    return CopyPixels(rect, dst, mirrorH, mirrorV);
}

bool Canvas::CopyFrameNoMirror(SDL_Rect* rect, Canvas* dst)
{
    return CopyPixels(rect, dst, false, false);
}

bool Canvas::CopyPixels(SDL_Rect* rect, Canvas* dst, bool mirrorH, bool mirrorV)
{
    // Copying a canvas onto itself is refused, because rows are read and written in place.
    if (rect == nullptr || dst == nullptr || _surface == nullptr || dst->_surface == nullptr ||
        dst->_surface == _surface) {
        return false;
    }
    SDL_Surface* in = _surface;
    SDL_Surface* out = dst->_surface;

    // The frame occupies fw x fh pixels of the target from (0, 0); mirroring turns it within
    // that area. Only source pixels inside the source and target pixels inside the target are
    // touched.
    const int fw = std::min<int>(rect->w, out->w);
    const int fh = std::min<int>(rect->h, out->h);
    // i and j index the frame: i0 to i1 and j0 to j1 are the columns and rows whose source pixel
    // lies inside the source. Example: rect x = -3, w = 10, with a source 5 wide and a target 8
    // wide, gives fw = 8, i0 = 3 and i1 = min(8, 5 + 3) = 8.
    const int i0 = std::max(0, -rect->x);
    const int i1 = std::min(fw, in->w - rect->x);
    const int j0 = std::max(0, -rect->y);
    const int j1 = std::min(fh, in->h - rect->y);
    // With no overlap, nothing is written and false is returned.
    if (i1 <= i0 || j1 <= j0) {
        return false;
    }

    // The target is locked first and is released again if the source lock then fails.
    const bool outLocked = Lock(out);
    if (SDL_MUSTLOCK(out) && !outLocked) {
        return false;
    }
    const bool inLocked = Lock(in);
    if (SDL_MUSTLOCK(in) && !inLocked) {
        Unlock(out);
        return false;
    }

    const SDL_PixelFormat* sf = in->format;
    const SDL_PixelFormat* df = out->format;
    bool sameFormat = sf->BytesPerPixel == df->BytesPerPixel && sf->Rmask == df->Rmask &&
                      sf->Gmask == df->Gmask && sf->Bmask == df->Bmask && sf->Amask == df->Amask;
    if (sameFormat && sf->BitsPerPixel <= 8) {
        // Colour indexes copy raw only between equal palettes.
        const SDL_Palette* sp = sf->palette;
        const SDL_Palette* dp = df->palette;
        sameFormat = sp != nullptr && dp != nullptr && sp->ncolors == dp->ncolors &&
                     std::memcmp(sp->colors, dp->colors, sizeof(SDL_Color) * sp->ncolors) == 0;
    }

    // A source in another format is converted first (colour key and alpha left out, so the
    // copy stays raw); the copy below then reads the converted pixels from (0, 0).
    SDL_Surface* converted = nullptr;
    const Uint8* srcBase = nullptr;
    int srcPitch = 0;
    int srcX = 0;
    int srcY = 0;
    // Same format: pixels are read straight from the source, starting at the frame's corner.
    if (sameFormat) {
        srcBase = static_cast<const Uint8*>(in->pixels);
        srcPitch = in->pitch;
        srcX = rect->x;
        srcY = rect->y;
    } else if (sf->BitsPerPixel > 8 && df->BitsPerPixel > 8) {
        // first is the frame's first visible pixel, the source pixel at (rect->x + i0, rect->y +
        // j0).
        Uint8* first = static_cast<Uint8*>(in->pixels) + (rect->y + j0) * in->pitch +
                       (rect->x + i0) * sf->BytesPerPixel;
        // A view over the frame's own pixels: it holds none of its own and is not charged.
        SDL_Surface* view =
            SDL_CreateRGBSurfaceFrom(first, i1 - i0, j1 - j0, sf->BitsPerPixel, in->pitch,
                                     sf->Rmask, sf->Gmask, sf->Bmask, sf->Amask);
        if (view != nullptr) {
            converted = SurfaceBudget::Process().Convert(view, out->format, SDL_SWSURFACE,
                                                         "a frame in another format");
            SDL_FreeSurface(view);
        }
        if (converted != nullptr) {
            srcBase = static_cast<const Uint8*>(converted->pixels);
            srcPitch = converted->pitch;
            // The converted copy starts at frame column i0 and row j0. Offsets of -i0 and -j0 make
            // the loop below read its (0, 0) when it asks for (i0, j0).
            srcX = -i0;
            srcY = -j0;
        }
    }
    // When no conversion was possible or it failed, both locks are released and nothing is copied.
    if (srcBase == nullptr) {
        Unlock(in);
        Unlock(out);
        if (converted != nullptr) {
            SurfaceBudget::Process().Free(converted);
        }
        return false;
    }

    // The target's pixel size serves both sides: they are equal in the same-format case, and the
    // converted copy was made in the target's format.
    const int bpp = df->BytesPerPixel;
    auto* outBase = static_cast<Uint8*>(out->pixels);
    for (int j = j0; j < j1; ++j) {
        const Uint8* s = srcBase + (srcY + j) * srcPitch + (srcX + i0) * bpp;
        // Vertical mirror: frame row j lands on target row fh - 1 - j. Example: with fh = 4, row 0
        // goes to row 3.
        const int dy = mirrorV ? fh - 1 - j : j;
        Uint8* d = outBase + dy * out->pitch;
        if (!mirrorH) {
            std::memcpy(d + i0 * bpp, s, static_cast<size_t>(i1 - i0) * bpp);
            continue;
        }
        if (bpp == 4) {
            auto* d32 = reinterpret_cast<Uint32*>(d);
            const auto* s32 = reinterpret_cast<const Uint32*>(s);
            for (int i = i0; i < i1; ++i) {
                // Horizontal mirror: frame column i lands on fw - 1 - i. The source column is
                // offset by i0 because s already points at column i0.
                d32[fw - 1 - i] = s32[i - i0];
            }
            continue;
        }
        for (int i = i0; i < i1; ++i) {
            std::memcpy(d + (fw - 1 - i) * bpp, s + (i - i0) * bpp, bpp);
        }
    }
    if (converted != nullptr) {
        SurfaceBudget::Process().Free(converted);
    }
    // The target's own alpha factor is applied after every copy into it.
    if (dst->_perPixelAlpha != 255) {
        TransformPerPixelAlpha(dst);
    }
    Unlock(in);
    Unlock(out);
    return true;
}

SDL_Surface* Canvas::Get32Surface()
{
    if (_surface == nullptr) {
        return nullptr;
    }
    // Any depth other than 16 is used as it is: the canvas's own surface is returned and no copy
    // is made.
    if (_surface->format->BitsPerPixel != 16) {
        return _surface;
    }
    // Each call rebuilds the copy, and the surface an earlier call returned is freed along with
    // it.
    _surface32.reset();
    Uint32 r, g, b, a;
    Masks32(r, g, b, a);
    // Wrapped in a Canvas so the surface is freed together with that Canvas.
    auto copy = std::make_unique<Canvas>(SurfaceBudget::Process().CreateRGB(
        0, _surface->w, _surface->h, 32, r, g, b, a, "a 32-bit copy"));
    // If creation failed, _surface32 stays empty and null is returned.
    if (copy->GetSurface() == nullptr) {
        return nullptr;
    }

    // Blit without key or alpha so the copy gets every pixel, then give both back.
    const bool hadKey = _hasColorKey;
    // SDL_RLEACCELOK records that RLE was asked for, so it is turned back into SDL_RLEACCEL when
    // the key is restored.
    const Uint32 keyFlags =
        (_surface->flags & SDL_SRCCOLORKEY) |
        ((_surface->flags & SDL_RLEACCELOK) ? static_cast<Uint32>(SDL_RLEACCEL) : 0U);
    const Uint32 key = _surface->format->colorkey;
    const Uint32 alphaFlags = _surface->flags & (SDL_SRCALPHA | SDL_RLEACCELOK);
    const Uint8 surfaceAlpha = _surface->format->alpha;
    ClearColorKey();
    if (alphaFlags & SDL_SRCALPHA) {
        SDL_SetAlpha(_surface, 0, 255);
    }
    SDL_UpperBlit(_surface, nullptr, copy->GetSurface(), nullptr);
    if (alphaFlags & SDL_SRCALPHA) {
        SDL_SetAlpha(_surface, alphaFlags, surfaceAlpha);
    }
    if (keyFlags & SDL_SRCCOLORKEY) {
        SDL_SetColorKey(_surface, keyFlags, key);
    }
    // ClearColorKey dropped the canvas's flag, so it is put back as it was.
    _hasColorKey = hadKey;

    copy->Lock();
    // The copy gets the canvas's surface alpha, and its top-left pixel becomes its colour key,
    // whether or not the 16-bit surface had one.
    if (_surfaceAlpha != 255) {
        copy->SetAlpha(_surfaceAlpha);
    }
    const Color corner = copy->GetPixel(0, 0);
    copy->Unlock();
    copy->SetColorKey(corner, false);
    _surface32 = std::move(copy);
    return _surface32->GetSurface();
}

std::list<Rectangle*>& Canvas::GetDirtyRects()
{
    return _dirtyRects;
}

Canvas* Canvas::CreateRGB(unsigned flags, int w, int h, int depth, unsigned rMask, unsigned gMask,
                          unsigned bMask, unsigned aMask)
{
    // The caller owns the returned Canvas. It is returned even when the size was refused or
    // creation failed, and then it has no surface.
    auto* c = new Canvas();
    if (SizeFits(*c, w, h)) {
        c->Init(SurfaceBudget::Process().CreateRGB(flags, w, h, depth, rMask, gMask, bMask, aMask,
                                                   "a canvas"));
    }
    // Marked as not loaded even when a surface was made, unlike the rule Init follows.
    c->_loaded = false;
    return c;
}

Canvas* Canvas::CreateRGBCompatible(unsigned flags, int w, int h, SDL_PixelFormat* format)
{
    // The lock is held across creation, so the default format cannot be replaced while its fields
    // are read.
    LockAll();
    const SDL_PixelFormat* f =
        format != nullptr && !IsPerPixelMarker(format) ? format : Formats().defaultFormat;
    // With no default format, the current video surface's format is used.
    if (f == nullptr && SDL_GetVideoSurface() != nullptr) {
        f = SDL_GetVideoSurface()->format;
    }
    Canvas* c = nullptr;
    if (f != nullptr) {
        c = CreateRGB(flags, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    }
    UnlockAll();
    // CreateRGB always returns a Canvas, so this runs only when no format was found: the canvas is
    // then made at 32 bits.
    if (c == nullptr) {
        Uint32 r, g, b, a;
        Masks32(r, g, b, a);
        c = CreateRGB(flags, w, h, 32, r, g, b, a);
    }
    return c;
}

Canvas* Canvas::CreateRGBCompatible(unsigned flags, int w, int h)
{
    return CreateRGBCompatible(flags, w, h, nullptr);
}

void Canvas::SetDefaultPixelFormat(SDL_PixelFormat* format)
{
    LockAll();
    PixelFormats& f = Formats();
    // Null clears the default; later canvases then fall back to the video surface or to 32-bit
    // masks.
    f.defaultFormat = nullptr;
    if (format != nullptr) {
        // Only the first format is copied. Later screen changes replace defaultFormat but leave
        // copy32 as it was.
        if (!f.has32) {
            f.copy32 = *format;
            f.copy32.palette = nullptr; // the palette belongs to the caller's format
            f.has32 = true;
        }
        // The pointer itself is stored, so the caller must keep that format alive until it is
        // replaced.
        f.defaultFormat = format;
    }
    UnlockAll();
}

// Takes ownership of loaded: it is freed whenever a converted surface is made or refused, and it
// is returned unchanged only when no format is known.
SDL_Surface* Canvas::ConvertSurface(SDL_Surface* loaded, SDL_PixelFormat* format,
                                    const std::string& name)
{
    SurfaceBudget& budget = SurfaceBudget::Process();
    const std::string what = "the picture " + name + " converted";
    SDL_Surface* out = nullptr;
    bool haveFormat = true;
    if (format != nullptr) {
        out = budget.CreateRGB(0, loaded->w, loaded->h, format->BitsPerPixel, format->Rmask,
                               format->Gmask, format->Bmask, format->Amask, what);
    } else {
        // The default format is the screen's: read it under the lock that a screen change holds.
        LockAll();
        const SDL_PixelFormat* f = Formats().defaultFormat;
        haveFormat = f != nullptr;
        if (haveFormat) {
            out = budget.CreateRGB(0, loaded->w, loaded->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                   f->Bmask, f->Amask, what);
        }
        UnlockAll();
    }
    if (!haveFormat) {
        return loaded; // no default yet: as stored
    }
    if (out == nullptr) {
        // Refused for its size: the player hears of it as of a picture that cannot be read.
        ConfigFile::NoteUnread(name);
        budget.Free(loaded);
        return nullptr;
    }
    if (out->format->Amask != 0 && (loaded->flags & SDL_SRCALPHA)) {
        // Into a format with alpha the channel is copied, not blended onto the empty surface.
        SDL_SetAlpha(loaded, 0, 255);
    }
    // The blit turns every pixel of loaded's format into out's format.
    SDL_UpperBlit(loaded, nullptr, out, nullptr);
    budget.Free(loaded);
    return out;
}

SDL_PixelFormat* Canvas::GetDefaultPixelFormat()
{
    LockAll();
    // Only the read is guarded; the caller uses the pointer after the lock has been released.
    SDL_PixelFormat* f = Formats().defaultFormat;
    UnlockAll();
    return f;
}

SDL_PixelFormat* Canvas::Get32PixelFormat()
{
    PixelFormats& f = Formats();
    // Points at the stored copy, not at any caller's format, so it stays valid for the life of the
    // process once set.
    return f.has32 ? &f.copy32 : nullptr;
}

SDL_PixelFormat* Canvas::PerPixelFormat()
{
    // A marker pointer with every bit set, not a real format. The constructors and
    // CreateRGBCompatible compare against it through IsPerPixelMarker before they read any format.
    return reinterpret_cast<SDL_PixelFormat*>(~static_cast<uintptr_t>(0));
}

bool Canvas::IsPerPixelMarker(const SDL_PixelFormat* format)
{
    return format == PerPixelFormat();
}

// Every call has to be paired with UnlockAll on the same thread.
void Canvas::LockAll()
{
    (void)kMutexReady;
    SDL_mutexP(CanvasMutex());
}

void Canvas::UnlockAll()
{
    SDL_mutexV(CanvasMutex());
}
