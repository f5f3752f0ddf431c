#pragma once

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Export.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// What the surfaces the program makes hold: each is charged by its size where it is made (pitch
// x height, told from its size and format before it exists) and given back where it is freed,
// against a bound for one surface and one for all. The check and the charge are one step under a
// mutex, so loading threads making surfaces at once cannot each pass on the same room. A
// surface that would pass a bound is never made: the maker returns null, as a failed load does,
// and says in the log how large it would have been and what it was for.
//
// Every surface made here is freed through Free, which gives its charge back; a surface made
// elsewhere (the video surface, a test's) passes through Free uncharged. Safe from any thread.
class FRAMEWORK_API SurfaceBudget
{
public:
    // A 2048 x 1024 picture at four bytes a pixel is the largest one surface may be.
    static constexpr int64_t kMostSurfaceBytes = int64_t{8} << 20;
    // All surfaces at once: the game's own peak (a classic board, the quest's boards, map,
    // finish and replay page, the board chooser's pages) is about 25 MB, so it has three times
    // that; a folder with a legal picture at every picture name then keeps the whole process far
    // under 300 MB.
    static constexpr int64_t kMostHeldBytes = int64_t{80} << 20;
    // Room past the bound of all surfaces that only the file notice may use, so that a notice
    // told after pictures took all the rest still shows. At its largest, the whole 800 x 600
    // screen, it holds its frame, its canvas and that canvas's shadow (1.9 MB each), a zoomed
    // copy while it opens, and ten lines of text with their shadows (each a rendering and its
    // copy, 60 KB a line): about 10 MB. One of 489 x 300 takes 2.3 MB.
    static constexpr int64_t kNoticeReserveBytes = int64_t{12} << 20;

    SurfaceBudget(int64_t mostSurfaceBytes, int64_t mostHeldBytes, int64_t noticeReserveBytes = 0);
    ~SurfaceBudget();
    SurfaceBudget(const SurfaceBudget&) = delete;
    SurfaceBudget& operator=(const SurfaceBudget&) = delete;

    // The process's budget, under the bounds above.
    static SurfaceBudget& Process();

    // While one lives, surfaces made on its thread may also take the notice's reserve. Made
    // where the notice is built and where it is painted; nests.
    class FRAMEWORK_API NoticeScope
    {
    public:
        NoticeScope();
        ~NoticeScope();
        NoticeScope(const NoticeScope&) = delete;
        NoticeScope& operator=(const NoticeScope&) = delete;
    };

    // Takes bytes for a surface about to be made; false (logged with the size and what, at level
    // -1) when one bound or the other would be passed. w and h only name the size in the log.
    bool Reserve(int64_t bytes, int w, int h, const std::string& what);
    // Gives back a reservation that made nothing.
    void Unreserve(int64_t bytes);
    // Charges made, for which reserved bytes were taken, at its real size: the difference is
    // given back, or taken when it is larger; null (made freed) when that does not fit. A null
    // made gives the reservation back.
    SDL_Surface* Settle(SDL_Surface* made, int64_t reserved, const std::string& what);

    // SDL_CreateRGBSurface.
    SDL_Surface* CreateRGB(Uint32 flags, int w, int h, int depth, Uint32 rMask, Uint32 gMask,
                           Uint32 bMask, Uint32 aMask, const std::string& what);
    // SDL_ConvertSurface.
    SDL_Surface* Convert(SDL_Surface* src, SDL_PixelFormat* format, Uint32 flags,
                         const std::string& what);
    // rotozoomSurface of SDL_gfx.
    SDL_Surface* Rotozoom(SDL_Surface* src, double angle, double zoom, int smooth,
                          const std::string& what);
    // TTF_RenderText_Blended.
    SDL_Surface* RenderTextBlended(TTF_Font* font, const std::string& text, SDL_Color color,
                                   const std::string& what);
    // Frees s (null is ignored) and gives back what it was charged.
    void Free(SDL_Surface* s);

    // Bytes charged now, and the most ever charged at once.
    int64_t Held();
    int64_t MostHeld();
    int64_t MostSurfaceBytes() const { return _mostSurfaceBytes; }
    int64_t MostHeldBytes() const { return _mostHeldBytes; }

    // What a surface of w x h at that depth takes once made (SDL rounds a row up to four bytes).
    static int64_t BytesFor(int w, int h, int bitsPerPixel);
    // What s takes: its pitch x height.
    static int64_t BytesOf(const SDL_Surface* s);

private:
    // Takes bytes under the lock already held; null when they fit, else why not.
    const char* TakeLocked(int64_t bytes);
    void LogRefusal(const char* why, int64_t bytes, int w, int h, const std::string& what);

    const int64_t _mostSurfaceBytes;
    const int64_t _mostHeldBytes;
    const int64_t _noticeReserveBytes;
    std::mutex _mutex;
    int64_t _held = 0;                                        // under _mutex
    int64_t _mostHeld = 0;                                    // under _mutex
    std::unordered_map<const SDL_Surface*, int64_t> _charged; // under _mutex
    std::unordered_map<std::string, int64_t> _refusals;       // by purpose; under _mutex
};
