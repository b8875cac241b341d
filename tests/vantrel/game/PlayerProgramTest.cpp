// The players inside the running game, driven through real X input.
#include <gtest/gtest.h>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/RunningGame.h"

#include <string>

namespace {

const double kTimeout = 120;

// The default window: the pointer of a new X server stands inside it, so the looks below start
// from where the test put the pointer, not from wherever the game's re-centring left it.
const int kWidth = 1024;

class PlayerProgram : public RunningGame {
protected:
    // Lets both players fall onto the floor: 150 physics steps. A frame makes at most one step
    // of 1/60 s, and only once that much frame time has gathered; so a frame slower than 60 a
    // second (its title, the frame rate, below 60) has certainly made one. Should frames come
    // faster, 150 of them and 4 s of time stand in for the steps.
    bool settle()
    {
        const double start = xdriver::monotonicSeconds();
        int frames = 0;
        int steppingFrames = 0;
        std::string title = game_.x().windowTitle(window_);
        while (steppingFrames < 150 && (frames < 150 || xdriver::monotonicSeconds() - start < 4.0)) {
            const std::string before = title;
            title = game_.x().waitForTitle(window_, [&](const std::string& t) { return t != before; }, timeout_);
            if (title == before) {
                return false;
            }
            ++frames;
            if (isFrameRateTitle(title) && std::stod(title) < 60.0) {
                ++steppingFrames;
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

};

} // namespace

// Player 1 starts five units behind the last capsule, looking at it: out of reach of the
// pick-up ray (1.5) until W has carried it close.
TEST_F(PlayerProgram, HoldingWWalksPlayerOneUpToTheCapsuleAhead)
{
    startGame();
    ASSERT_TRUE(settle()) << game_.report();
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

// Player 1 looks 25 degrees down with the first mouse: standing, the pick-up ray (1.5 from the
// body's centre, so 0.63 below it) just reaches the floor 0.5 below and reports it
// ("Infront: 2"); a lift of more than about 0.13 takes it off the floor. So after Space some
// pick-up attempts find nothing until the player is down again. (How high a jump goes depends
// on the frame rate: the idle braking acts per frame, once the jump counter has run out.)
TEST_F(PlayerProgram, SpaceLiftsPlayerOneOffTheFloor)
{
    startGame();
    ASSERT_TRUE(settle()) << game_.report();
    // 0.2 degrees per pixel; each move reaches the game in a frame of its own, since larger
    // jumps count as re-centring. Absolute moves: the server accelerates relative ones.
    xdriver::PointerPosition pointer = game_.x().queryPointer(window_);
    for (int pixels : {63, 125}) {
        game_.x().movePointerTo(pointer.rootX, pointer.rootY + pixels);
        ASSERT_TRUE(waitForFrames(3));
    }

    auto attemptFindsFloor = [&]() {
        const int before = countLines("Infront: 2");
        EXPECT_TRUE(pressPickUp("q"));
        return countLines("Infront: 2") > before;
    };
    ASSERT_TRUE(attemptFindsFloor()) << "looking down, standing\n" << game_.report();
    ASSERT_TRUE(attemptFindsFloor()) << game_.report();

    game_.x().keyDown("space");
    ASSERT_TRUE(waitForFrames(2));
    game_.x().keyUp("space");
    ASSERT_TRUE(waitForFrames(1));

    std::string trace = "jump at " + std::to_string(xdriver::monotonicSeconds()) + "\n";
    int misses = 0;
    bool landed = false;
    for (int attempt = 0; attempt < 60 && !landed; ++attempt) {
        const bool found = attemptFindsFloor();
        trace += std::to_string(xdriver::monotonicSeconds()) + (found ? " found\n" : " missed\n");
        if (found) {
            landed = misses > 0;
        } else {
            ++misses;
        }
    }
    EXPECT_GT(misses, 0) << "the ray never left the floor\n" << trace;
    EXPECT_TRUE(landed) << game_.report();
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
    while (pointer.windowX != kWidth / 2 && xdriver::monotonicSeconds() < deadline) {
        xdriver::sleepSeconds(0.05);
        pointer = game_.x().queryPointer(window_);
    }
    EXPECT_EQ(kWidth / 2, pointer.windowX) << game_.report();
    EXPECT_EQ(300, pointer.windowY);
    game_.kill();
}
