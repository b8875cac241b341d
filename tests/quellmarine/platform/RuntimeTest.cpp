#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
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

// Waits for the child to end within the limit; kills it and says false when it does not.
bool waitForChild(pid_t pid, int& status, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return true;
}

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
    int status = 0;
    if (!waitForChild(pid, status, std::chrono::seconds(30))) {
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

TEST(Runtime, PauseOnATerminalReturnsAfterOneKeyWithoutEnterAndRestoresTheLineMode)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string side = ptsname(terminal);
    std::cout.flush();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int input = open(side.c_str(), O_RDWR);
        if (input < 0 || dup2(input, 0) < 0) {
            _exit(2);
        }
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        runtime::pause();
        termios after{};
        tcgetattr(0, &after);
        _exit((after.c_lflag & ICANON) && (after.c_lflag & ECHO) ? 0 : 3);
    }
    // The key goes in once the terminal has left its line mode: typed before, it would wait for
    // Enter in the line buffer whatever the pause does.
    termios seen{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool lineModeOff = false;
    while (!lineModeOff && std::chrono::steady_clock::now() < deadline) {
        lineModeOff = tcgetattr(terminal, &seen) == 0 && (seen.c_lflag & ICANON) == 0;
        if (!lineModeOff) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(lineModeOff) << "the pause waits for a whole line";
    ASSERT_EQ(write(terminal, "x", 1), 1);
    int status = 0;
    const bool ended = waitForChild(pid, status, std::chrono::seconds(30));
    close(terminal);
    ASSERT_TRUE(ended) << "the pause did not return after one key";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the terminal's line mode and echo were not restored";
}
