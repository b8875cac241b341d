#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/ProgramRunner.h"

namespace {

// What the game's test hook says about one frame.
struct FrameReport {
    float x = 0, y = 0, z = 0;
    int ammo = -1;
    float door1 = 0, door2 = 0;
};

bool parse(const std::string& line, FrameReport& report)
{
    return std::sscanf(line.c_str(), "test hook: player %f %f %f ammo %d door1 %f door2 %f", &report.x, &report.y,
                       &report.z, &report.ammo, &report.door1, &report.door2) == 6;
}

// The game, its window focused, reporting each frame through the test hook. Input goes in as real X events;
// every wait is for frames the game has reported, never for a frame rate.
class Gameplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A small window and shadow map keep software GL quick; wide enemy aim keeps the player alive long enough.
        game_.writeFile("res/config.txt", "fullscreen no\nwidth 640\nheight 480\nminLight 0.1\nlightFactor 1\n"
                                          "shadowMapSize 1024\nshadowDistance 100\nenemyAccuracy 0.0\n");
        game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
        ASSERT_TRUE(game_.start()) << game_.report();
        window_ = game_.waitForWindow(timeout_);
        ASSERT_NE(window_, 0u) << game_.report();
        game_.x().focus(window_);
        ASSERT_TRUE(nextFrames(2)) << game_.report();
    }

    // Waits until `count` more frames have been reported; the last one is in `last_`.
    bool nextFrames(int count)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (xdriver::monotonicSeconds() < deadline) {
            game_.pump();
            std::vector<std::string> lines = game_.outputLines();
            for (; seen_ < lines.size(); ++seen_) {
                FrameReport report;
                if (parse(lines[seen_], report)) {
                    last_ = report;
                    --count;
                }
            }
            if (count <= 0) {
                return true;
            }
            if (!game_.running()) {
                return false;
            }
            xdriver::sleepSeconds(0.05);
        }
        return false;
    }

    // Waits for a reported frame that satisfies the condition.
    template <typename Condition>
    bool waitFor(Condition condition)
    {
        while (nextFrames(1)) {
            if (condition(last_)) {
                return true;
            }
        }
        return false;
    }

    // Holds a key for at least the given time and at least two frames, so the game's polls see it down.
    void holdKey(const char* key, double seconds)
    {
        game_.x().keyDown(key);
        const double until = xdriver::monotonicSeconds() + seconds;
        nextFrames(2);
        while (xdriver::monotonicSeconds() < until && nextFrames(1)) {
        }
        game_.x().keyUp(key);
    }

    const double timeout_ = 120;
    ProgramRunner game_;
    xdriver::WindowId window_ = 0;
    size_t seen_ = 0;
    FrameReport last_;
};

}  // namespace

TEST_F(Gameplay, WalkOpenTheDoorShootAndLeaveWithEscape)
{
    // Walking: W for 2 seconds carries the player north (+z), where it looks at the start.
    const FrameReport start = last_;
    holdKey("w", 2.0);
    ASSERT_TRUE(nextFrames(2)) << game_.report();
    EXPECT_GT(last_.z - start.z, 1.0f) << "from z " << start.z << " to " << last_.z;

    // E: both doors slide, door 1 towards −z and door 2 towards +z.
    const FrameReport closed = last_;
    holdKey("e", 0.0);
    EXPECT_TRUE(waitFor([&](const FrameReport& r) { return r.door1 < closed.door1 - 1.0f; })) << game_.report();
    EXPECT_GT(last_.door2, closed.door2 + 0.5f);

    // A left click fires one laser: one unit of ammunition less.
    ASSERT_TRUE(nextFrames(1));
    const int ammo = last_.ammo;
    ASSERT_GT(ammo, 0);
    game_.x().pointerButton(1, true);
    EXPECT_TRUE(waitFor([&](const FrameReport& r) { return r.ammo == ammo - 1; })) << game_.report();
    game_.x().pointerButton(1, false);

    // Escape ends the game at once, with status 0.
    game_.x().keyDown("Escape");
    EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
}

TEST(GameplayProgram, TheTestHookIsSilentByDefault)
{
    ProgramRunner game;
    ASSERT_TRUE(game.start()) << game.report();
    ASSERT_NE(game.waitForWindow(120), 0u) << game.report();
    xdriver::XDriver& x = game.x();
    x.focus(game.waitForWindow(120));
    // F2 shows the frame rate once a second: frames have run by then.
    x.keyDown("F2");
    ASSERT_TRUE(game.waitForOutput(" FPS", 120)) << game.report();
    x.keyUp("F2");
    EXPECT_EQ(game.output().find("test hook"), std::string::npos);
    x.keyDown("Escape");
    EXPECT_EQ(game.waitForExit(120), 0) << game.report();
}
