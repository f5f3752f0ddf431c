#pragma once

#include "framework/core/Export.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Bytes a kind of resource holds (surfaces, decoded sounds), against a bound for one and a bound
// for all held at once. A taker reserves the bytes it is told before it makes anything, then
// settles at what it made; the check and the charge are one step under a mutex, so threads
// making at once cannot each pass on the same room. What is refused is never made; the budget
// says why, and its owner logs it in its own words.
//
// Room past the bound of all is taken only on a thread inside a RoomScope, and only as much as
// that scope grants: ordinary takers never pass the bound, so whoever opens a scope finds its
// room free however much the rest took. Safe from any thread.
class FRAMEWORK_API ByteBudget
{
public:
    // overOne and overAll say why a take was refused, in the owner's words; kept as given.
    ByteBudget(int64_t mostOneBytes, int64_t mostAllBytes, const char* overOne,
               const char* overAll);
    ~ByteBudget();
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;

    // While one lives, takes from budget on its thread may go past its bound of all by up to
    // roomBytes (the largest of the scopes open there); never past the bound of one. Nests; a
    // scope of no room changes nothing.
    class FRAMEWORK_API RoomScope
    {
    public:
        RoomScope(const ByteBudget& budget, int64_t roomBytes);
        ~RoomScope();
        RoomScope(const RoomScope&) = delete;
        RoomScope& operator=(const RoomScope&) = delete;

    private:
        const ByteBudget* _budget;
        int64_t _roomBytes;
    };

    // Takes bytes before what they are for is made: null when taken, else why not (nothing
    // taken).
    const char* Reserve(int64_t bytes);
    // Gives back bytes reserved or settled.
    void Unreserve(int64_t bytes);
    // Trades reserved bytes for real ones, what was made once it is known: the difference is
    // given back, or taken when larger. Null when settled; else why not, and the reservation
    // stays taken until the caller gives it back (once what was made is gone, so no other
    // taker slips into its room meanwhile).
    const char* Settle(int64_t reserved, int64_t real);

    // Counts a refusal said for that purpose: true at its 1st, 2nd, 4th, 8th ... time, when it
    // is worth a line of the log, with the count so far in times. Something asked again every
    // frame is then logged a handful of times, not sixty times a second.
    bool CountRefusal(const std::string& purpose, int64_t& times);

    // Bytes held now, with those reserved, and the most ever held at once.
    int64_t Held();
    int64_t MostHeld();
    int64_t MostOneBytes() const { return _mostOneBytes; }
    int64_t MostAllBytes() const { return _mostAllBytes; }

private:
    // Takes bytes under the lock already held; null when they fit, else why not.
    const char* TakeLocked(int64_t bytes);
    // The room this thread's scopes grant on this budget.
    int64_t RoomOfThisThread() const;

    const int64_t _mostOneBytes;
    const int64_t _mostAllBytes;
    const char* const _overOne;
    const char* const _overAll;
    std::mutex _mutex;
    int64_t _held = 0;                                  // under _mutex
    int64_t _mostHeld = 0;                              // under _mutex
    std::unordered_map<std::string, int64_t> _refusals; // by purpose; under _mutex
};
