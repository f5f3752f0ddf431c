#include "framework/media/ByteBudget.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Refusals are counted by purpose to keep the log short; the count starts again past this many.
constexpr size_t kMostPurposesCounted = 1000;

// The room scopes open on this thread, innermost last: the budget each is for and its room.
thread_local std::vector<std::pair<const ByteBudget*, int64_t>> openRooms;

} // namespace

ByteBudget::ByteBudget(int64_t mostOneBytes, int64_t mostAllBytes, const char* overOne,
                       const char* overAll)
    : _mostOneBytes(mostOneBytes), _mostAllBytes(mostAllBytes), _overOne(overOne), _overAll(overAll)
{}

ByteBudget::~ByteBudget() = default;

ByteBudget::RoomScope::RoomScope(const ByteBudget& budget, int64_t roomBytes)
    : _budget(&budget), _roomBytes(std::max<int64_t>(roomBytes, 0))
{
    if (_roomBytes > 0) {
        openRooms.emplace_back(_budget, _roomBytes);
    }
}

ByteBudget::RoomScope::~RoomScope()
{
    if (_roomBytes == 0) {
        return;
    }
    // Scopes end in the reverse order of their start, so the last of this one's kind is its own.
    const auto own =
        std::find(openRooms.rbegin(), openRooms.rend(), std::make_pair(_budget, _roomBytes));
    if (own != openRooms.rend()) {
        openRooms.erase(std::next(own).base());
    }
}

int64_t ByteBudget::RoomOfThisThread() const
{
    int64_t room = 0;
    for (const auto& [budget, bytes] : openRooms) {
        if (budget == this) {
            room = std::max(room, bytes);
        }
    }
    return room;
}

const char* ByteBudget::TakeLocked(int64_t bytes)
{
    if (bytes > _mostOneBytes) {
        return _overOne;
    }
    if (bytes > _mostAllBytes + RoomOfThisThread() - _held) {
        return _overAll;
    }
    _held += bytes;
    _mostHeld = std::max(_mostHeld, _held);
    return nullptr;
}

const char* ByteBudget::Reserve(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return TakeLocked(std::max<int64_t>(bytes, 0));
}

void ByteBudget::Unreserve(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _held -= std::max<int64_t>(bytes, 0);
}

const char* ByteBudget::Settle(int64_t reserved, int64_t real)
{
    reserved = std::max<int64_t>(reserved, 0);
    std::lock_guard<std::mutex> lock(_mutex);
    _held -= reserved;
    const char* why = TakeLocked(std::max<int64_t>(real, 0));
    if (why != nullptr) {
        _held += reserved;
    }
    return why;
}

bool ByteBudget::CountRefusal(const std::string& purpose, int64_t& times)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_refusals.size() >= kMostPurposesCounted && _refusals.count(purpose) == 0) {
            _refusals.clear();
        }
        times = ++_refusals[purpose];
    }
    return (times & (times - 1)) == 0;
}

int64_t ByteBudget::Held()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _held;
}

int64_t ByteBudget::MostHeld()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _mostHeld;
}
