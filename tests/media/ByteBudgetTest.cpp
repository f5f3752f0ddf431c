#include "framework/media/ByteBudget.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kOverOne = "over the bound of one";
constexpr const char* kOverAll = "over the bound of all";

// Takes that much of budget in pieces within its bound of one.
void Fill(ByteBudget& budget, int64_t bytes)
{
    for (int64_t left = bytes; left > 0; left -= budget.MostOneBytes()) {
        ASSERT_EQ(budget.Reserve(std::min(left, budget.MostOneBytes())), nullptr);
    }
    ASSERT_EQ(budget.Held(), bytes);
}

// One take from a budget of 64 bytes for one and 100 for all that already holds some, inside a
// room scope or not: what it says and what the budget holds after.
TEST(ByteBudgetTest, ReserveAndSettleCheckBothBoundsAndTheRoomOpenOnTheirThread)
{
    enum class Op { kReserve, kSettle };
    struct Case
    {
        const char* what;
        int64_t held; // before, with the settled reservation
        int64_t room; // of the scope open around the take; 0 none
        Op op;
        int64_t bytes; // reserved, or for a settle the reservation
        int64_t real;  // for a settle
        const char* why;
        int64_t heldAfter;
    };
    const std::vector<Case> cases = {
        {"reserve within both", 0, 0, Op::kReserve, 64, 0, nullptr, 64},
        {"reserve past one", 0, 0, Op::kReserve, 65, 0, kOverOne, 0},
        {"reserve past one in a room", 0, 50, Op::kReserve, 65, 0, kOverOne, 0},
        {"reserve up to all", 60, 0, Op::kReserve, 40, 0, nullptr, 100},
        {"reserve past all", 60, 0, Op::kReserve, 41, 0, kOverAll, 60},
        {"reserve past all in a room", 60, 10, Op::kReserve, 41, 0, nullptr, 101},
        {"reserve past the room", 60, 10, Op::kReserve, 51, 0, kOverAll, 60},
        {"settle smaller gives back", 40, 0, Op::kSettle, 40, 10, nullptr, 10},
        {"settle larger takes", 40, 0, Op::kSettle, 40, 60, nullptr, 60},
        {"settle of nothing made", 40, 0, Op::kSettle, 40, 0, nullptr, 0},
        {"settle past one keeps the reservation", 40, 0, Op::kSettle, 40, 65, kOverOne, 40},
        {"settle past all keeps the reservation", 90, 0, Op::kSettle, 40, 51, kOverAll, 90},
        {"settle past all in a room", 90, 20, Op::kSettle, 40, 60, nullptr, 110},
        {"settle past the room", 100, 20, Op::kSettle, 40, 64, kOverAll, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteBudget budget(64, 100, kOverOne, kOverAll);
        Fill(budget, c.held);
        ByteBudget::RoomScope room(budget, c.room);
        const char* why =
            c.op == Op::kReserve ? budget.Reserve(c.bytes) : budget.Settle(c.bytes, c.real);
        EXPECT_EQ(why, c.why); // the owner's own words, as given
        EXPECT_EQ(budget.Held(), c.heldAfter);
        EXPECT_EQ(budget.MostHeld(), std::max(c.held, c.heldAfter));
    }
}

// A scope opens room on its own budget alone (a notice's surfaces never let sounds past theirs);
// nested scopes grant the largest room among them, and each one's end leaves the others.
TEST(ByteBudgetTest, ARoomScopeOpensRoomOnItsOwnBudgetOnly)
{
    ByteBudget surfaces(64, 64, kOverOne, kOverAll);
    ByteBudget sounds(64, 64, kOverOne, kOverAll);
    ASSERT_EQ(surfaces.Reserve(64), nullptr);
    ASSERT_EQ(sounds.Reserve(64), nullptr);
    {
        ByteBudget::RoomScope outer(surfaces, 8);
        EXPECT_EQ(sounds.Reserve(1), kOverAll);
        {
            ByteBudget::RoomScope none(surfaces, 0);
            ByteBudget::RoomScope larger(surfaces, 16);
            EXPECT_EQ(surfaces.Reserve(12), nullptr);
            EXPECT_EQ(surfaces.Reserve(8), kOverAll) << "the largest room, not the rooms' sum";
        }
        EXPECT_EQ(surfaces.Reserve(4), kOverAll) << "past the outer room once the larger ended";
        surfaces.Unreserve(12);
        EXPECT_EQ(surfaces.Reserve(8), nullptr);
    }
    EXPECT_EQ(surfaces.Reserve(1), kOverAll);
    EXPECT_EQ(surfaces.Held(), 72);
    EXPECT_EQ(sounds.Held(), 64);
}

} // namespace
