#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/Runtime.h"

namespace {

// The sequence of the runtime the game was written for, from its published constants.
std::vector<int> expectedSequence(uint32_t seed, int count)
{
    std::vector<int> values;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        values.push_back(static_cast<int>((state >> 16) & 0x7fff));
    }
    return values;
}

}  // namespace

TEST(Runtime, RandGivesTheFifteenBitSequenceOfItsSeed)
{
    for (uint32_t seed : {1u, 12345u, 0u, 0xffffffffu}) {
        runtime::srand(seed);
        std::vector<int> drawn;
        for (int i = 0; i < 1000; ++i) {
            drawn.push_back(runtime::rand());
        }
        EXPECT_EQ(drawn, expectedSequence(seed, 1000)) << "seed " << seed;
    }
    // The well-known start of the sequence for seed 1.
    runtime::srand(1);
    EXPECT_EQ(runtime::rand(), 41);
    EXPECT_EQ(runtime::rand(), 18467);
    EXPECT_EQ(runtime::rand(), 6334);
}

TEST(Runtime, ClockAdvancesWithWallTimeWhileTheProcessSleeps)
{
    const long before = runtime::clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long after = runtime::clock();
    // Sleeping uses no CPU time, so a CPU-time clock would barely move.
    EXPECT_GE(after - before, 300);
    EXPECT_LT(after - before, 60000);
}

TEST(Runtime, ClockSourceCanBeReplacedAndRestored)
{
    runtime::setClockSource([] { return 123456L; });
    EXPECT_EQ(runtime::clock(), 123456L);
    runtime::setClockSource(nullptr);
    EXPECT_LT(runtime::clock(), 123456L * 1000);
}
