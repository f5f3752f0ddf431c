#include "framework/media/SurfaceBudget.h"

#include "SDL_rotozoom.h"
#include "framework/core/Debug.h"

#include <algorithm>

namespace {

// SDL_gfx makes its zoomed and rotated surfaces two rows taller, then hides them.
constexpr int kRotozoomGuardRows = 2;

} // namespace

SurfaceBudget::SurfaceBudget(int64_t mostSurfaceBytes, int64_t mostHeldBytes)
    : _bytes(mostSurfaceBytes, mostHeldBytes, "over the bound of one surface",
             "over the bound of all surfaces held")
{}

SurfaceBudget::~SurfaceBudget() = default;

SurfaceBudget::RoomScope::RoomScope(int64_t roomBytes, SurfaceBudget& budget)
    : _room(budget._bytes, roomBytes)
{}

SurfaceBudget::RoomScope::~RoomScope() = default;

SurfaceBudget& SurfaceBudget::Process()
{
    // Never destroyed: surfaces may be freed by other statics' destructors at exit.
    static auto* budget = new SurfaceBudget(kMostSurfaceBytes, kMostHeldBytes);
    return *budget;
}

int64_t SurfaceBudget::BytesFor(int w, int h, int bitsPerPixel)
{
    if (w <= 0 || h <= 0) {
        return 0;
    }
    const int64_t bytesPerPixel = (std::max(bitsPerPixel, 1) + 7) / 8;
    return ((w * bytesPerPixel + 3) & ~int64_t{3}) * h;
}

int64_t SurfaceBudget::BytesOf(const SDL_Surface* s)
{
    return s != nullptr ? static_cast<int64_t>(s->pitch) * s->h : 0;
}

void SurfaceBudget::LogRefusal(const char* why, int64_t bytes, int w, int h,
                               const std::string& what)
{
    // A sprite turned every frame asks again every frame.
    int64_t times = 0;
    if (!_bytes.CountRefusal(what, times)) {
        return;
    }
    Debug log("SurfaceBudget");
    if (times == 1) {
        log.DebugVar(-1, "Surface refused (%s): %d x %d, %lld bytes, for %s", why, w, h,
                     static_cast<long long>(bytes), what.c_str());
    } else {
        log.DebugVar(-1, "Surface refused (%s): %d x %d, %lld bytes, for %s (%lld times)", why, w,
                     h, static_cast<long long>(bytes), what.c_str(), static_cast<long long>(times));
    }
}

bool SurfaceBudget::Reserve(int64_t bytes, int w, int h, const std::string& what)
{
    const char* why = _bytes.Reserve(bytes);
    if (why != nullptr) {
        LogRefusal(why, bytes, w, h, what);
        return false;
    }
    return true;
}

void SurfaceBudget::Unreserve(int64_t bytes)
{
    _bytes.Unreserve(bytes);
    if (bytes > 0) {
        ++_roomGiven;
    }
}

SDL_Surface* SurfaceBudget::Settle(SDL_Surface* made, int64_t reserved, const std::string& what)
{
    if (made == nullptr) {
        Unreserve(reserved);
        return nullptr;
    }
    const int64_t real = BytesOf(made);
    const char* why = _bytes.Settle(reserved, real);
    if (why != nullptr) {
        LogRefusal(why, real, made->w, made->h, what);
        SDL_FreeSurface(made);
        Unreserve(reserved);
        return nullptr;
    }
    int64_t stale = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A surface SDL freed behind our back left its address for this one: its old charge is
        // stale.
        auto [at, fresh] = _charged.emplace(made, real);
        if (!fresh) {
            stale = at->second;
            at->second = real;
        }
    }
    _bytes.Unreserve(stale);
    return made;
}

SDL_Surface* SurfaceBudget::CreateRGB(Uint32 flags, int w, int h, int depth, Uint32 rMask,
                                      Uint32 gMask, Uint32 bMask, Uint32 aMask,
                                      const std::string& what)
{
    const int64_t bytes = BytesFor(w, h, depth);
    if (!Reserve(bytes, w, h, what)) {
        return nullptr;
    }
    return Settle(SDL_CreateRGBSurface(flags, w, h, depth, rMask, gMask, bMask, aMask), bytes,
                  what);
}

SDL_Surface* SurfaceBudget::Convert(SDL_Surface* src, SDL_PixelFormat* format, Uint32 flags,
                                    const std::string& what)
{
    if (src == nullptr || format == nullptr) {
        return nullptr;
    }
    const int64_t bytes = BytesFor(src->w, src->h, format->BitsPerPixel);
    if (!Reserve(bytes, src->w, src->h, what)) {
        return nullptr;
    }
    return Settle(SDL_ConvertSurface(src, format, flags), bytes, what);
}

int64_t SurfaceBudget::RotozoomBytes(int srcW, int srcH, double angle, double zoom, int* w, int* h)
{
    // Without a turn SDL_gfx zooms, whose size is worked out apart; the larger of the two is
    // what may be made. The result has four bytes a pixel (one for an 8-bit source).
    int tw = 0;
    int th = 0;
    rotozoomSurfaceSize(srcW, srcH, angle, zoom, &tw, &th);
    int zw = 0;
    int zh = 0;
    zoomSurfaceSize(srcW, srcH, zoom, zoom, &zw, &zh);
    *w = std::max(tw, zw);
    *h = std::max(th, zh);
    return BytesFor(*w, *h + kRotozoomGuardRows, 32);
}

SDL_Surface* SurfaceBudget::Rotozoom(SDL_Surface* src, double angle, double zoom, int smooth,
                                     const std::string& what)
{
    if (src == nullptr) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    const int64_t bytes = RotozoomBytes(src->w, src->h, angle, zoom, &w, &h);
    // A source of another depth is first copied at 32 bits, for the length of the call.
    const int depth = src->format->BitsPerPixel;
    const int64_t copy = depth == 32 || depth == 8 ? 0 : BytesFor(src->w, src->h, 32);
    if (!Reserve(bytes, w, h, what)) {
        return nullptr;
    }
    if (copy > 0 && !Reserve(copy, src->w, src->h, what + " (its 32-bit source)")) {
        Unreserve(bytes);
        return nullptr;
    }
    SDL_Surface* made = rotozoomSurface(src, angle, zoom, smooth);
    Unreserve(copy);
    return Settle(made, bytes, what);
}

SDL_Surface* SurfaceBudget::RenderTextBlended(TTF_Font* font, const std::string& text,
                                              SDL_Color color, const std::string& what, bool utf8)
{
    if (font == nullptr) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    if ((utf8 ? TTF_SizeUTF8 : TTF_SizeText)(font, text.c_str(), &w, &h) != 0) {
        return nullptr;
    }
    h = std::max(h, TTF_FontHeight(font));
    const int64_t bytes = BytesFor(w, h, 32);
    if (!Reserve(bytes, w, h, what)) {
        return nullptr;
    }
    return Settle(
        (utf8 ? TTF_RenderUTF8_Blended : TTF_RenderText_Blended)(font, text.c_str(), color), bytes,
        what);
}

void SurfaceBudget::Free(SDL_Surface* s)
{
    if (s == nullptr) {
        return;
    }
    int64_t charge = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A surface still referred to elsewhere lives on with its charge.
        if (s->refcount <= 1) {
            const auto at = _charged.find(s);
            if (at != _charged.end()) {
                charge = at->second;
                _charged.erase(at);
            }
        }
    }
    // Given back once the memory is, so that no other maker is given it meanwhile.
    SDL_FreeSurface(s);
    _bytes.Unreserve(charge);
    if (charge > 0) {
        ++_roomGiven;
    }
}
