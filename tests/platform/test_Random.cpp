// The program's pseudo-random generator: one fixed sequence from seed 0, uniform in
// 0..Range-1, replaceable by tests.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace {

// Starts the sequence from Seed and puts the generator back as it was afterwards.
class RandomSequence : public ::testing::Test
{
protected:
    void Start(uint32_t Seed) { RandSeed = Seed; }
    ~RandomSequence() override
    {
        SetRandomSource({});
        RandSeed = FSaved;
    }

private:
    uint32_t FSaved = RandSeed;
};

// Nothing in this program draws before it; the tests here put the seed back.
TEST(Random, StartsFromSeedZero)
{
    EXPECT_EQ(RandSeed, 0u);
}

TEST_F(RandomSequence, FromSeedZeroIsTheSameAtEveryStart)
{
    Start(0);
    std::vector<int> drawn;
    for (const int range : {10, 10, 10, 10, 10, 10, 10, 10, 300, 2, 65536})
        drawn.push_back(Random(range));
    EXPECT_EQ(drawn, (std::vector<int>{0, 0, 8, 2, 2, 6, 3, 1, 111, 0, 5374}));
    EXPECT_EQ(RandSeed, 0x14FEBFB7u) << "eleven steps of the sequence";
}

TEST_F(RandomSequence, StaysInItsRangeAndReachesEveryValue)
{
    Start(12345);
    for (const int range : {1, 2, 10, 300}) {
        SCOPED_TRACE(range);
        std::vector<int> seen(static_cast<size_t>(range));
        for (int i = 0; i < 100 * range; ++i) {
            const int v = Random(range);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, range);
            ++seen[static_cast<size_t>(v)];
        }
        for (int v = 0; v < range; ++v)
            EXPECT_GT(seen[static_cast<size_t>(v)], 50) << "value " << v;
    }
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
}

TEST_F(RandomSequence, ASourceReplacesTheSequenceUntilCleared)
{
    Start(0);
    std::vector<int> ranges;
    SetRandomSource([&](int Range) {
        ranges.push_back(Range);
        return 7;
    });
    EXPECT_EQ(Random(10), 7);
    EXPECT_EQ(ranges, std::vector<int>{10});
    EXPECT_EQ(RandSeed, 0u) << "the sequence waits";
    SetRandomSource({});
    EXPECT_EQ(Random(10), 0);
    EXPECT_EQ(Random(10), 0);
    EXPECT_EQ(Random(10), 8);
}

} // namespace
