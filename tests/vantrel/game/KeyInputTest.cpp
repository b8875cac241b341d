#include <string>

#include <GLFW/glfw3.h>

#include "game/KeyInput.h"
#include "PlayerTestWorld.h"

namespace {

class KeyInputTest : public PlayerTestWorld {
protected:
    void keyEvent(int key, int action)
    {
        pendingKey = key;
        pendingAction = action;
        keyEventPending = true;
    }

    glm::vec3 velocity(const char* name) { return toGlm(body(name)->getLinearVelocity()); }

    KeyInput keyInput {nullptr};
};

struct JumpCase {
    const char* label;
    int key;
    int action;
    bool pending;
    bool onFloor;
    int counter;
    // Upward speed gained by player 1 and player 2 (impulse 10 on a mass of 2), and the
    // jump counters afterwards.
    float p1Gain;
    float p2Gain;
    int p1CounterAfter;
    int p2CounterAfter;
};

class KeyInputJumpTest : public KeyInputTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(KeyInputJumpTest, GroundedPressJumpsAndBlocksTheNextJump)
{
    const JumpCase& c = GetParam();
    for (Camera* camera : {player1Camera, player2Camera}) {
        camera->onFloor = c.onFloor;
        camera->jumpCounter = c.counter;
    }
    keyEvent(c.key, c.action);
    keyEventPending = c.pending;

    keyInput.update(level);

    EXPECT_VEC3_NEAR(glm::vec3(0, c.p1Gain, 0), velocity("player1"), 1e-5);
    EXPECT_VEC3_NEAR(glm::vec3(0, c.p2Gain, 0), velocity("player2"), 1e-5);
    EXPECT_EQ(c.p1CounterAfter, player1Camera->jumpCounter);
    EXPECT_EQ(c.p2CounterAfter, player2Camera->jumpCounter);
    EXPECT_FALSE(keyEventPending);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyInputJumpTest,
    ::testing::Values(
        JumpCase {"SpaceJumpsPlayerOne", GLFW_KEY_SPACE, GLFW_PRESS, true, true, 0, 5, 0, 50, 0},
        JumpCase {"KeypadZeroJumpsPlayerTwo", GLFW_KEY_KP_0, GLFW_PRESS, true, true, 0, 0, 5, 0, 50},
        JumpCase {"ReleaseDoesNothing", GLFW_KEY_SPACE, GLFW_RELEASE, true, true, 0, 0, 0, 0, 0},
        JumpCase {"RepeatDoesNothing", GLFW_KEY_SPACE, GLFW_REPEAT, true, true, 0, 0, 0, 0, 0},
        JumpCase {"InTheAirNothing", GLFW_KEY_KP_0, GLFW_PRESS, true, false, 0, 0, 0, 0, 0},
        JumpCase {"CounterRunningNothing", GLFW_KEY_SPACE, GLFW_PRESS, true, true, 3, 0, 0, 3, 3},
        JumpCase {"NoPendingEventNothing", GLFW_KEY_SPACE, GLFW_PRESS, false, true, 0, 0, 0, 0, 0},
        JumpCase {"OtherKeyNothing", GLFW_KEY_W, GLFW_PRESS, true, true, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.label); });

TEST_F(KeyInputTest, EPushesOnlyTheObjectNamedApe)
{
    LogCapture log;
    keyEvent(GLFW_KEY_E, GLFW_PRESS);
    keyInput.update(level);
    EXPECT_EQ(std::vector<std::string> {"E pressed"}, log.lines());
    // Impulse (30, 100, 0) on a mass of 15.
    EXPECT_VEC3_NEAR(glm::vec3(2, 100.0f / 15.0f, 0), velocity("ape"), 1e-4);
    EXPECT_VEC3_NEAR(glm::vec3(0), velocity("ape2"), 1e-6);
    EXPECT_VEC3_NEAR(glm::vec3(0), velocity("ape3"), 1e-6);
    EXPECT_VEC3_NEAR(glm::vec3(0), velocity("capsule"), 1e-6);
    EXPECT_FALSE(keyEventPending);

    // A press in the next frame pushes again.
    keyEvent(GLFW_KEY_E, GLFW_PRESS);
    keyInput.update(level);
    EXPECT_VEC3_NEAR(glm::vec3(4, 200.0f / 15.0f, 0), velocity("ape"), 1e-4);
}

TEST_F(KeyInputTest, EIsReportedEvenWithoutAnApe)
{
    Level empty;
    LogCapture log;
    keyEvent(GLFW_KEY_E, GLFW_PRESS);
    keyInput.update(&empty);
    EXPECT_EQ(std::vector<std::string> {"E pressed"}, log.lines());
}

// A jump through the frame: the counter then keeps the player from jumping and walking for
// 25 frames, because both updates of each frame count it down.
TEST_F(KeyInputTest, JumpBlocksTwentyFiveFrames)
{
    player1->active = player2->active = true;
    player1Camera->onFloor = true;
    keyEvent(GLFW_KEY_SPACE, GLFW_PRESS);
    keyInput.update(level);
    ASSERT_EQ(50, player1Camera->jumpCounter);

    for (int i = 0; i < 24; ++i) {
        frame();
    }
    EXPECT_EQ(2, player1Camera->jumpCounter);
    keyEvent(GLFW_KEY_SPACE, GLFW_PRESS);
    keyInput.update(level);
    EXPECT_EQ(2, player1Camera->jumpCounter) << "no jump while the counter runs";

    frame();
    EXPECT_EQ(0, player1Camera->jumpCounter);
    keyEvent(GLFW_KEY_SPACE, GLFW_PRESS);
    keyInput.update(level);
    EXPECT_EQ(50, player1Camera->jumpCounter);
}

} // namespace
