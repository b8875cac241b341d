#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quellmarine/support/ReportedFrames.h"

namespace {

// The game, its window focused, reporting each frame through the test hook. Input goes in as real X events;
// every wait is for frames the game has reported, never for a frame rate.
class Gameplay : public ReportedFrames {
protected:
    void SetUp() override
    {
        // A small window and shadow map keep software GL quick; wide enemy aim keeps the player alive long enough.
        game_.writeFile("res/config.txt", "fullscreen no\nwidth 640\nheight 480\nminLight 0.1\nlightFactor 1\n"
                                          "shadowMapSize 1024\nshadowDistance 100\nenemyAccuracy 0.0\n");
        game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
        startGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(nextFrames(2)) << game_.report();
    }

    // Holds a key over two reported frames, so the game's poll has seen it down at least once.
    void pressKey(const char* key)
    {
        game_.x().keyDown(key);
        nextFrames(2);
        game_.x().keyUp(key);
    }
};

}  // namespace

TEST_F(Gameplay, WalkOpenTheDoorShootAndLeaveWithEscape)
{
    // Walking: W carries the player north (+z), where it looks at the start. W is held until the player has
    // gone one and a half units in any direction, so a walk the wrong way fails as soon as it happens.
    const FrameReport start = last_;
    ASSERT_TRUE(holdKeyUntil("w", [&](const FrameReport& r) {
        return std::hypot(r.player.x - start.player.x, r.player.z - start.player.z) > 1.5f;
    })) << game_.report();
    ASSERT_TRUE(nextFrames(2)) << game_.report();
    EXPECT_GT(last_.player.z - start.player.z, 1.0f) << "from z " << start.player.z << " to " << last_.player.z;

    // E: both doors slide, door 1 towards −z and door 2 towards +z.
    const FrameReport closed = last_;
    pressKey("e");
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
