// The players inside the running game, driven through real X input.
#include <gtest/gtest.h>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/ProgramRunner.h"

#include <string>

namespace {

const double kTimeout = 120;

class PlayerProgram : public ::testing::Test {
protected:
    void startGame()
    {
        ASSERT_TRUE(game_.start()) << game_.report();
        window_ = game_.waitForWindow(kTimeout);
        ASSERT_NE(window_, 0u) << game_.report();
        ASSERT_TRUE(game_.waitForFirstFrame(kTimeout)) << game_.report();
        game_.x().focus(window_);
    }

    // Waits until the title (the frame rate) has changed `frames` times: that many frames have
    // run since.
    bool waitForFrames(int frames)
    {
        std::string title = game_.x().windowTitle(window_);
        for (int i = 0; i < frames; ++i) {
            const std::string before = title;
            title = game_.x().waitForTitle(window_, [&](const std::string& t) { return t != before; }, kTimeout);
            if (title == before) {
                return false;
            }
        }
        return true;
    }

    // One press of the pick-up key, held long enough for the players' polling to see it.
    bool pressPickUp(const std::string& key)
    {
        game_.x().keyDown(key);
        bool ok = waitForFrames(3);
        game_.x().keyUp(key);
        return ok && waitForFrames(3);
    }

    int countLines(const std::string& line)
    {
        game_.pump();
        int count = 0;
        for (const std::string& each : game_.outputLines()) {
            count += each == line ? 1 : 0;
        }
        return count;
    }

    ProgramRunner game_;
    xdriver::WindowId window_ = 0;
};

} // namespace

// Player 1 starts five units behind the last capsule, looking at it: out of reach of the
// pick-up ray (1.5) until W has carried it close.
TEST_F(PlayerProgram, HoldingWWalksPlayerOneUpToTheCapsuleAhead)
{
    startGame();
    // Let both players fall onto the floor (one physics step per frame at most).
    ASSERT_TRUE(waitForFrames(200)) << game_.report();
    ASSERT_TRUE(pressPickUp("q"));
    EXPECT_EQ(0, countLines("Infront: 10")) << game_.report();

    game_.x().keyDown("w");
    const double deadline = xdriver::monotonicSeconds() + 4 * kTimeout;
    while (countLines("Infront: 10") == 0 && xdriver::monotonicSeconds() < deadline && game_.running()) {
        ASSERT_TRUE(pressPickUp("q")) << game_.report();
    }
    game_.x().keyUp("w");
    EXPECT_EQ(1, countLines("Infront: 10")) << game_.report();
    game_.kill();
}

// The players keep the shared cursor away from the window's edges by putting it back to the
// middle of the window through the real window system.
TEST_F(PlayerProgram, CursorNearTheLeftEdgeIsPutBackToTheMiddle)
{
    startGame();
    xdriver::WindowInfo info = game_.x().windowInfo(window_);
    game_.x().movePointerTo(info.x + 30, info.y + 300);

    xdriver::PointerPosition pointer = game_.x().queryPointer(window_);
    const double deadline = xdriver::monotonicSeconds() + kTimeout;
    while (pointer.windowX != 512 && xdriver::monotonicSeconds() < deadline) {
        xdriver::sleepSeconds(0.05);
        pointer = game_.x().queryPointer(window_);
    }
    EXPECT_EQ(512, pointer.windowX) << game_.report();
    EXPECT_EQ(300, pointer.windowY);
    game_.kill();
}
