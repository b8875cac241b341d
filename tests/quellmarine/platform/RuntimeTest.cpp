#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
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

namespace {

// Runs runtime::pause in a child whose standard input is closed (or, with `atEnd`, at its end)
// and returns what the child printed; "TIMEOUT" when the pause did not return within the time.
std::string pauseInChild(bool atEnd)
{
    int out[2];
    if (pipe(out) != 0) {
        return "PIPE";
    }
    std::cout.flush();
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], 1);
        close(0);
        if (atEnd) {
            open("/dev/null", O_RDONLY);  // takes descriptor 0
        }
        runtime::pause();
        std::cout.flush();
        _exit(0);
    }
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        close(out[0]);
        return "TIMEOUT";
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    return text;
}

}  // namespace

TEST(Runtime, PauseReturnsAtOnceWhenStandardInputIsClosedOrAtItsEnd)
{
    EXPECT_EQ(pauseInChild(false), "Press any key to continue . . . \n");
    EXPECT_EQ(pauseInChild(true), "Press any key to continue . . . \n");
}
