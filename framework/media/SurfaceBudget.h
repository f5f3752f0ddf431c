#pragma once

#include "SDL.h"
#include "SDL_ttf.h"
#include "framework/core/Export.h"
#include "framework/media/ByteBudget.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// What the surfaces the program makes hold: each is charged by its size where it is made (pitch
// x height, told from its size and format before it exists) and given back where it is freed,
// against a byte budget with a bound for one surface and one for all. A surface that would pass
// a bound is never made: the maker returns null, as a failed load does, and says in the log how
// large it would have been and what it was for.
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

    SurfaceBudget(int64_t mostSurfaceBytes, int64_t mostHeldBytes);
    ~SurfaceBudget();
    SurfaceBudget(const SurfaceBudget&) = delete;
    SurfaceBudget& operator=(const SurfaceBudget&) = delete;

    // The process's budget, under the bounds above.
    static SurfaceBudget& Process();

    // While one lives, surfaces made on its thread from budget may go past the bound of all by
    // up to roomBytes: for what must show whatever else took the room (a notice of refused
    // files), opened where it is built, shown and painted. No room changes nothing; nests.
    class FRAMEWORK_API RoomScope
    {
    public:
        explicit RoomScope(int64_t roomBytes, SurfaceBudget& budget = Process());
        ~RoomScope();
        RoomScope(const RoomScope&) = delete;
        RoomScope& operator=(const RoomScope&) = delete;

    private:
        ByteBudget::RoomScope _room;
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
    // TTF_RenderText_Blended, or TTF_RenderUTF8_Blended for a text in UTF-8.
    SDL_Surface* RenderTextBlended(TTF_Font* font, const std::string& text, SDL_Color color,
                                   const std::string& what, bool utf8 = false);
    // Frees s (null is ignored) and gives back what it was charged.
    void Free(SDL_Surface* s);

    // Grows each time bytes are given back: a maker refused for room may try again once it
    // differs from what it was when the refusal was made.
    uint64_t RoomGiven() const { return _roomGiven.load(); }

    // Bytes charged now, and the most ever charged at once.
    int64_t Held() { return _bytes.Held(); }
    int64_t MostHeld() { return _bytes.MostHeld(); }
    int64_t MostSurfaceBytes() const { return _bytes.MostOneBytes(); }
    int64_t MostHeldBytes() const { return _bytes.MostAllBytes(); }

    // What a surface of w x h at that depth takes once made (SDL rounds a row up to four bytes).
    static int64_t BytesFor(int w, int h, int bitsPerPixel);
    // What rotozoomSurface makes of a srcW x srcH picture is charged (its larger side of a turn
    // and a plain zoom at four bytes a pixel, two guard rows more); w and h get its size.
    static int64_t RotozoomBytes(int srcW, int srcH, double angle, double zoom, int* w, int* h);
    // What s takes: its pitch x height.
    static int64_t BytesOf(const SDL_Surface* s);

private:
    void LogRefusal(const char* why, int64_t bytes, int w, int h, const std::string& what);

    ByteBudget _bytes;
    std::atomic<uint64_t> _roomGiven{0};
    std::mutex _mutex;
    std::unordered_map<const SDL_Surface*, int64_t> _charged; // what each holds; under _mutex
};
