#include "framework/core/SizeFit.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// A measure that fits at every size up to limit, noting the sizes it was asked.
struct Measure
{
    int limit;
    std::vector<int> asked;
    bool operator()(int size)
    {
        asked.push_back(size);
        return size <= limit;
    }
};

int Halvings(int span)
{
    int n = 0;
    for (; span > 1; span = (span + 1) / 2) {
        ++n;
    }
    return n;
}

} // namespace

// For every place of the limit in and around the range, the largest size that fits; the least
// when none above it does, never asked itself; the most when it fits, asked alone. Each size is
// asked once at most, in a few measures.
TEST(SizeFitTest, GivesTheLargestSizeThatFitsElseTheLeast)
{
    struct Range
    {
        int most;
        int least;
    };
    for (const Range range : {Range{96, 10}, Range{11, 10}, Range{24, 12}, Range{1000, 0}}) {
        for (int limit = range.least - 3; limit <= range.most + 3; ++limit) {
            SCOPED_TRACE("most " + std::to_string(range.most) + " least " +
                         std::to_string(range.least) + " limit " + std::to_string(limit));
            Measure measure{limit, {}};
            const int size = SizeFit::Largest(range.most, range.least, std::ref(measure));
            const int expected =
                limit >= range.most ? range.most : (limit <= range.least ? range.least : limit);
            EXPECT_EQ(size, expected);
            ASSERT_FALSE(measure.asked.empty());
            EXPECT_EQ(measure.asked.front(), range.most);
            if (limit >= range.most) {
                EXPECT_EQ(measure.asked.size(), 1u) << "a thing that fits is measured once";
            }
            EXPECT_EQ(std::set<int>(measure.asked.begin(), measure.asked.end()).size(),
                      measure.asked.size())
                << "a size asked twice";
            for (const int asked : measure.asked) {
                EXPECT_GT(asked, range.least) << "the least is never asked";
                EXPECT_LE(asked, range.most);
            }
            EXPECT_LE(static_cast<int>(measure.asked.size()),
                      1 + Halvings(range.most - range.least));
        }
    }
}

// A range of one size, or none, gives its least without a measure; a caller that must know
// whether the least fits asks one below it.
TEST(SizeFitTest, TheLeastAloneIsGivenUnaskedAndOneBelowItTellsWhetherItFits)
{
    int asked = 0;
    const auto never = [&](int) {
        ++asked;
        return false;
    };
    EXPECT_EQ(SizeFit::Largest(10, 10, never), 10);
    EXPECT_EQ(SizeFit::Largest(5, 10, never), 10);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(SizeFit::Largest(INT_MAX, INT_MAX - 1, never), INT_MAX - 1);
    EXPECT_EQ(SizeFit::Largest(0, INT_MIN, [](int) { return false; }), INT_MIN);
    for (const int limit : {9, 10, 11}) {
        Measure measure{limit, {}};
        const int size = SizeFit::Largest(24, 10 - 1, std::ref(measure));
        EXPECT_EQ(size, limit <= 9 ? 9 : limit) << limit;
    }
}

// A measure that does not shrink steadily (a text whose hinting makes a smaller size a pixel
// wider) still gives a size at which it was seen to fit, or the least.
TEST(SizeFitTest, AnUnsteadyMeasureStillGivesASizeSeenToFit)
{
    for (int hole = 11; hole < 40; ++hole) {
        std::set<int> fitted;
        const auto fits = [&](int size) {
            const bool ok = size <= 30 && size != hole;
            if (ok) {
                fitted.insert(size);
            }
            return ok;
        };
        const int size = SizeFit::Largest(48, 10, fits);
        EXPECT_TRUE(size == 10 || fitted.count(size) == 1) << hole << " gave " << size;
        EXPECT_LE(size, 30);
    }
}
