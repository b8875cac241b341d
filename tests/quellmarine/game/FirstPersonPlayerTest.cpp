#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "Arena.h"

namespace {

constexpr int keyG = 71, keyW = 87, keyS = 83, keyA = 65, keySpace = 32, keyEscape = 256, keyLeftControl = 341;
constexpr int leftButton = 0;

glm::vec3 velocityOf(const FirstPersonPlayer& player)
{
    btVector3 v = player.body->getLinearVelocity();
    return glm::vec3(v.x(), v.y(), v.z());
}

glm::vec3 positionOf(const FirstPersonPlayer& player)
{
    btVector3 o = player.body->getWorldTransform().getOrigin();
    return glm::vec3(o.x(), o.y(), o.z());
}

class Player : public ::testing::Test {
protected:
    ~Player() override
    {
        mouseSensitivity = 70.0f / 1024;
        playerAirborne = false;
        shootInterval = 0.3f;
    }
    Arena arena;
};

}  // namespace

TEST_F(Player, StartsFacingAlongTheStartRotation)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    EXPECT_TRUE(arena.input.cursorDisabled);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(player.pitchAxis[i], glm::vec3(-1, 0, 0)[i], 1e-6f);
        EXPECT_NEAR(player.yawAxis[i], glm::vec3(0, 1, 0)[i], 1e-6f);
        EXPECT_NEAR(player.rollAxis[i], glm::vec3(0, 0, -1)[i], 1e-6f);
    }
    EXPECT_EQ(player.body->getUserPointer(), &player);
    EXPECT_EQ(player.body->getActivationState(), DISABLE_DEACTIVATION);
    arena.physics.removePlayer(arena.player.get());
    arena.player.reset();
    EXPECT_FALSE(arena.input.cursorDisabled) << "the normal cursor is back";
}

TEST_F(Player, WalksAtFifteenUnitsASecondAlongTheNormalisedKeys)
{
    arena.floor(-1.0f);
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    struct Case {
        std::vector<int> keys;
        float speed;
    };
    for (const Case& c : {Case{{keyW}, 15.0f}, Case{{keyW, keyS}, 0.0f}, Case{{keyW, keyA}, 15.0f}, Case{{}, 0.0f}}) {
        arena.input.keys = std::set<int>(c.keys.begin(), c.keys.end());
        player.update(0.016f);
        glm::vec3 v = velocityOf(player);
        EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), c.speed, 1e-4f) << c.keys.size() << " keys";
    }
    // W walks where the player looks: the start rotation turns the view half round, to +z.
    arena.input.keys = {keyW};
    player.update(0.016f);
    glm::vec3 v = velocityOf(player);
    EXPECT_NEAR(v.z, 15.0f, 1e-4f);
    glm::vec3 before = positionOf(player);
    for (int i = 0; i < 60; ++i) {
        player.update(1.0f / 60);
        arena.physics.stepSimulation(1.0f / 60);
    }
    EXPECT_GT(positionOf(player).z - before.z, 10.0f);
}

TEST_F(Player, JumpsOnlyFromTheGroundAndNotTooOften)
{
    arena.floor(-1.0f);
    FirstPersonPlayer& player = arena.makePlayer({0, 0.05f, 0});
    arena.input.press(keySpace);
    player.update(0.1f);
    EXPECT_FALSE(playerAirborne);
    EXPECT_LT(velocityOf(player).y, 1.0f) << "not before 0.2 s";
    player.update(0.1f);
    EXPECT_NEAR(velocityOf(player).y, 10.0f, 0.2f) << "impulse 10000 on mass 1000";
    EXPECT_EQ(player.jumpTimer, 0.0f);
    player.body->setLinearVelocity(btVector3(0, 0, 0));
    player.update(0.1f);
    EXPECT_LT(velocityOf(player).y, 1.0f) << "0.1 s after the last jump";

    // Hyper jump: three times as high.
    player.hyperJump = true;
    player.jumpTimer = 1.0f;
    player.body->setLinearVelocity(btVector3(0, 0, 0));
    player.update(0.01f);
    EXPECT_NEAR(velocityOf(player).y, 30.0f, 0.2f);
    player.hyperJump = false;

    // In the air: the ground is more than 1.5 below.
    player.spawnPosition = glm::vec3(0, 3, 0);
    player.reset();
    player.body->setLinearVelocity(btVector3(0, 0, 0));
    player.jumpTimer = 1.0f;
    player.update(0.01f);
    EXPECT_TRUE(playerAirborne);
    EXPECT_LT(velocityOf(player).y, 1.0f);
}

TEST_F(Player, GSwitchesFlyingOncePerPressAndStopsTheBody)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    player.body->setLinearVelocity(btVector3(3, 4, 5));
    arena.input.press(keyG);
    for (int i = 0; i < 10; ++i) {
        player.update(0.02f);
    }
    EXPECT_FALSE(player.walkMode);
    EXPECT_EQ(velocityOf(player), glm::vec3(0));
    EXPECT_EQ(player.body->getLinearFactor(), btVector3(0, 0, 0));
    EXPECT_FALSE(playerAirborne) << "flying is never airborne";
    arena.input.release(keyG);
    player.update(0.02f);
    EXPECT_FALSE(player.walkMode);
    arena.input.press(keyG);
    player.update(0.02f);
    EXPECT_TRUE(player.walkMode);
    EXPECT_EQ(player.body->getLinearFactor(), btVector3(1, 1, 1));
}

TEST_F(Player, FliesUpAndDownAtFifteenUnitsASecond)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    player.walkMode = false;
    arena.input.press(keySpace);
    player.update(0.5f);
    EXPECT_NEAR(positionOf(player).y, 7.5f, 1e-4f);
    arena.input.release(keySpace);
    arena.input.press(keyLeftControl);
    player.update(0.2f);
    EXPECT_NEAR(positionOf(player).y, 4.5f, 1e-4f);
    EXPECT_EQ(player.jumpTimer, 0.7f);
}

TEST_F(Player, LooksWithTheMouseWithinLimits)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    mouseSensitivity = 1.0f;
    arena.input.cursorX = 370;
    player.update(0.01f);
    EXPECT_NEAR(player.yaw, 10.0f, 1e-4f);
    // The remainder keeps the sign: turning back past 0 gives a negative yaw, not one near 360.
    arena.input.cursorX = 340;
    player.update(0.01f);
    EXPECT_NEAR(player.yaw, -20.0f, 1e-4f);
    arena.input.cursorX = -60;
    player.update(0.01f);
    EXPECT_NEAR(player.yaw, -60.0f, 1e-4f) << "−420 stays within −360 … 360";
    arena.input.cursorY = 1000;
    player.update(0.01f);
    EXPECT_NEAR(player.pitch, 89.9f, 1e-4f);
    arena.input.cursorY = -1000;
    player.update(0.01f);
    EXPECT_NEAR(player.pitch, -89.9f, 1e-4f);
    // Looking down keeps walking level: back stays horizontal, forward does not.
    EXPECT_EQ(player.back.y, 0.0f);
    EXPECT_NEAR(glm::length(player.back), 1.0f, 1e-5f);
    EXPECT_GT(std::fabs(player.forward.y), 0.9f);
}

TEST_F(Player, ShootsOncePerClickAtMostEveryIntervalAndPaysWithAmmunition)
{
    FirstPersonPlayer& player = arena.makePlayer({1, 2, 3});
    struct Frame {
        bool button;
        float dt;
        bool fires;
        int ammo;
    };
    const Frame frames[] = {
        {true, 0.2f, false, 10},   // 0.2 s since the start: too early
        {true, 0.15f, true, 9},    // held until the interval has passed: fires then
        {true, 0.5f, false, 9},    // still held: one shot per click
        {false, 0.01f, false, 9},  // released
        {true, 0.01f, true, 9 - 1},
        {false, 0.01f, false, 8},
        {true, 0.01f, false, 8},  // a new click, but within 0.3 s
        {true, 0.3f, true, 7},
    };
    int n = 0;
    for (const Frame& f : frames) {
        arena.input.buttons = f.button ? std::set<int>{leftButton} : std::set<int>{};
        std::unique_ptr<entities::Laser> laser(player.shoot(f.dt));
        EXPECT_EQ(laser != nullptr, f.fires) << "frame " << n;
        EXPECT_EQ(player.ammo, f.ammo) << "frame " << n;
        EXPECT_EQ(shootInterval, 0.3f);
        if (laser) {
            EXPECT_EQ(laser->speed, 100.0f);
            EXPECT_EQ(laser->direction, player.forward);
            btTransform t;
            laser->motionState->getWorldTransform(t);
            EXPECT_EQ(t.getOrigin(), btVector3(1, 2, 3));
        }
        ++n;
    }
}

TEST_F(Player, RapidFireShootsEveryTenthOfASecondForFree)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    player.rapidFire = true;
    player.ammo = 0;
    arena.input.buttons = {leftButton};
    std::vector<float> shotTimes;
    for (int i = 1; i <= 100; ++i) {
        std::unique_ptr<entities::Laser> laser(player.shoot(0.02f));
        if (laser) {
            shotTimes.push_back(i * 0.02f);
        }
    }
    EXPECT_EQ(shootInterval, 0.1f);
    ASSERT_GE(shotTimes.size(), 15u);
    for (size_t i = 1; i < shotTimes.size(); ++i) {
        float gap = shotTimes[i] - shotTimes[i - 1];
        EXPECT_GE(gap, 0.1f - 1e-4f);
        EXPECT_LE(gap, 0.1f + 0.02f + 1e-4f) << "at most one frame late";
    }
    EXPECT_EQ(player.ammo, 0);

    // Without rapid fire and ammunition a click does nothing, and the timer stands still.
    player.rapidFire = false;
    player.shootTimer = 0.05f;
    std::unique_ptr<entities::Laser> none(player.shoot(1.0f));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(player.shootTimer, 0.05f);
}

TEST_F(Player, ResetKeepsPowerUpsAndFlying)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    player.dead = true;
    player.lives = 0;
    player.ammo = 2;
    player.yaw = 40;
    player.pitch = 20;
    player.walkMode = false;
    player.godMode = true;
    player.spawnPosition = glm::vec3(4, 5, 6);
    player.reset();
    EXPECT_FALSE(player.dead);
    EXPECT_EQ(player.getLives(), 3);
    EXPECT_EQ(player.getAmmo(), 10);
    EXPECT_EQ(player.yaw, 0.0f);
    EXPECT_EQ(player.pitch, 0.0f);
    EXPECT_FALSE(player.walkMode);
    EXPECT_TRUE(player.godMode);
    EXPECT_EQ(positionOf(player), glm::vec3(4, 5, 6));
}

// A round may end while the player falls fast (out through a wall and down below the level); the next one starts
// with the player standing at the spawn point, not falling on through the floor with the speed of the last.
TEST_F(Player, ResetStopsTheBodySoTheRoundStartsStandingAtTheSpawn)
{
    arena.floor(0.0f);
    FirstPersonPlayer& player = arena.makePlayer({0, 1, 0});
    player.body->setLinearVelocity(btVector3(2, -120, 3));
    player.body->setAngularVelocity(btVector3(1, 2, 3));
    player.spawnPosition = glm::vec3(4, 1, 6);
    player.reset();
    EXPECT_EQ(velocityOf(player), glm::vec3(0));
    const btVector3 spin = player.body->getAngularVelocity();
    EXPECT_EQ(glm::vec3(spin.x(), spin.y(), spin.z()), glm::vec3(0));
    for (int frame = 0; frame < 30; ++frame) {
        player.update(1.0f / 60);
        arena.step(1.0f / 60);
    }
    const glm::vec3 at = positionOf(player);
    EXPECT_NEAR(at.y, 1.0f, 0.1f) << "standing on the floor: the capsule reaches 1 below its centre";
    EXPECT_NEAR(glm::length(glm::vec2(at.x - 4, at.z - 6)), 0.0f, 0.01f);
}

// The pointer may have moved since the last frame of the round before (or, at start-up, since the cursor was
// captured): none of that turns the player of the new round.
TEST_F(Player, ResetLooksStraightUntilThePointerMovesAfterIt)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    mouseSensitivity = 1.0f;
    player.update(0.01f);
    arena.input.cursorX = 250;
    arena.input.cursorY = -40;
    player.reset();
    player.update(0.01f);
    EXPECT_EQ(player.yaw, 0.0f);
    EXPECT_EQ(player.pitch, 0.0f);
    arena.input.cursorX = 255;
    player.update(0.01f);
    EXPECT_NEAR(player.yaw, 5.0f, 1e-4f) << "moves after the reset turn as ever";
}

TEST_F(Player, EscapeEndsTheProgramAtOnceWithZero)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    arena.input.press(keyEscape);
    EXPECT_EXIT(player.update(0.01f), ::testing::ExitedWithCode(0), "");
}
