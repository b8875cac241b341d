#pragma once
// Whole-program tests that play the game one frame at a time. After each frame the game waits until the test
// releases it (QUELLMARINE_TEST_HOOK_STEP), every frame advances it by the same time, its random sequence has a
// seed of the test's choosing, and it reports each frame and each round (QUELLMARINE_TEST_HOOK_REPORT). The test
// decides at which frame the game reads each input, and may hold the game between two frames as long as it likes:
// to the game, those frames are as slow as that.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmarine/support/ReportedFrames.h"

class LockstepFrames : public RunningQuellmarine {
protected:
    ~LockstepFrames() override
    {
        if (step_ >= 0) {
            close(step_);
        }
    }

    // Call before startLockstep, and go on with startLockstep only when the fixture has no fatal failure.
    void prepareLockstep(const std::string& frameTime, unsigned int seed)
    {
        ASSERT_EQ(mkfifo(game_.path("step").c_str(), 0600), 0);
        game_.setEnv("QUELLMARINE_TEST_HOOK_STEP", game_.path("step"));
        game_.setEnv("QUELLMARINE_TEST_HOOK_FRAME_TIME", frameTime);
        game_.setEnv("QUELLMARINE_TEST_HOOK_SEED", std::to_string(seed));
        game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
    }

    // Starts the game prepared for lockstep; it then plays its first frame and waits.
    void startLockstep()
    {
        startGame();
        ASSERT_FALSE(HasFatalFailure());
        // Read and write: opening does not wait for the game, and the test never writes to a FIFO nobody reads.
        step_ = open(game_.path("step").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(step_, 0);
    }

    // Waits until the game has drawn frame `n` (counting every frame drawn, in play and on the end screen) and
    // waits itself for the test.
    bool waitForStep(long n) { return game_.waitForLine(stepLine(n), timeout_); }

    // Lets the game read its window events and go on to the next frame. The X driver has already waited for the
    // server to take each input, so all of it is in that read.
    bool release() { return write(step_, "s", 1) == 1; }

    // After a release that should end the game: true when it ends without drawing frame `n`; false when it draws
    // that frame (it is then left waiting) or neither happens within the timeout.
    bool endsBeforeStep(long n)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (xdriver::monotonicSeconds() < deadline) {
            game_.pump();
            for (const std::string& line : game_.outputLines()) {
                if (line == stepLine(n)) {
                    return false;
                }
            }
            if (!game_.running()) {
                return true;
            }
            xdriver::sleepSeconds(0.02);
        }
        return false;
    }

    // Releases the game after frame `n` and waits until it has drawn frame n + 1.
    bool playFrameAfter(long n) { return release() && waitForStep(n + 1); }

    // The frame reports between the lines of steps `n` and `n + 1`; step 0 is the start of the output.
    std::vector<FrameReport> reportsAfterStep(long n) const
    {
        std::vector<FrameReport> reports;
        bool inside = n == 0;
        for (const std::string& line : game_.outputLines()) {
            if (line == stepLine(n)) {
                inside = true;
            } else if (line == stepLine(n + 1)) {
                break;
            }
            FrameReport report;
            if (inside && parseReport(line, report)) {
                reports.push_back(report);
            }
        }
        return reports;
    }

    // How many rounds have been set up so far.
    int rounds() const
    {
        int count = 0;
        for (const std::string& line : game_.outputLines()) {
            count += line.rfind("test hook: round ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    static std::string stepLine(long n) { return "test hook: step " + std::to_string(n); }

    int step_ = -1;
};
