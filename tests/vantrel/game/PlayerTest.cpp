#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "PlayerTestWorld.h"
#include "game/KeyInput.h"
#include "graphics/Shader.h"
#include "support/GlContext.h"

namespace {

int countLines(const LogCapture& log, const std::string& line)
{
    int count = 0;
    for (const std::string& each : log.lines()) {
        count += each == line ? 1 : 0;
    }
    return count;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Braking and jump countdown across the two updates of one frame

struct BrakeCase {
    const char* label;
    bool p1OnFloor;
    int p1Counter;
    bool p1WalkedLastFrame;
    bool p2OnFloor;
    int p2Counter;
    // Velocity left of player 1's, as a factor, after player 1's update and after the frame.
    float p1AfterOwnUpdate;
    float p1AfterFrame;
    int p1CounterAfterOwnUpdate;
    int p1CounterAfterFrame;
    float p2AfterFrame;
    int p2CounterAfterFrame;
};

class PlayerBrakingTest : public PlayerTestWorld, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(PlayerBrakingTest, BrakesIdlePlayersAndCountsBothJumpCountersDown)
{
    const BrakeCase& c = GetParam();
    // Inactive players: no key handling, so last frame's key entries stay as they are.
    player1Camera->onFloor = c.p1OnFloor;
    player1Camera->jumpCounter = c.p1Counter;
    player1->moveKeys1[0] = c.p1WalkedLastFrame;
    player2Camera->onFloor = c.p2OnFloor;
    player2Camera->jumpCounter = c.p2Counter;
    body("player1")->setLinearVelocity(btVector3(4, 0, 3));
    body("player2")->setLinearVelocity(btVector3(4, 0, 3));

    player1->update(1.0f / 60.0f);
    EXPECT_NEAR(4 * c.p1AfterOwnUpdate, body("player1")->getLinearVelocity().x(), 1e-4);
    EXPECT_EQ(c.p1CounterAfterOwnUpdate, player1Camera->jumpCounter);

    player2->update(1.0f / 60.0f);
    EXPECT_NEAR(4 * c.p1AfterFrame, body("player1")->getLinearVelocity().x(), 1e-4);
    EXPECT_NEAR(3 * c.p1AfterFrame, body("player1")->getLinearVelocity().z(), 1e-4);
    EXPECT_EQ(c.p1CounterAfterFrame, player1Camera->jumpCounter);
    EXPECT_NEAR(4 * c.p2AfterFrame, body("player2")->getLinearVelocity().x(), 1e-4);
    EXPECT_EQ(c.p2CounterAfterFrame, player2Camera->jumpCounter);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerBrakingTest,
    ::testing::Values(
        BrakeCase {"IdleOnFloorBrakedOnceByEachUpdate", true, 0, false, true, 0, 0.9f, 0.81f, 0, 0, 0.81f, 0},
        BrakeCase {"WalkingPlayerBrakedByTheOtherUpdateOnly", true, 0, true, true, 0, 1.0f, 0.9f, 0, 0, 0.81f, 0},
        BrakeCase {"CounterThreeFallsByTwoUnbraked", true, 3, false, true, 0, 1.0f, 1.0f, 2, 1, 0.81f, 0},
        BrakeCase {"CounterOneReachesZeroAndTheSecondUpdateBrakes", true, 1, false, true, 0, 1.0f, 0.9f, 0, 0, 0.81f, 0},
        BrakeCase {"InTheAirNeverBraked", false, 0, false, true, 0, 1.0f, 1.0f, 0, 0, 0.81f, 0},
        BrakeCase {"InTheAirCounterStillFalls", false, 4, false, false, 2, 1.0f, 1.0f, 3, 2, 1.0f, 0}),
    [](const ::testing::TestParamInfo<BrakeCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Walking

struct WalkCase {
    const char* label;
    std::vector<int> keys;
    bool onFloor;
    float pitch;
    float yaw;
    glm::vec3 p1ForceSecondFrame;
    glm::vec3 p2ForceSecondFrame;
    // Player 1's velocity after the second frame is 0.9 to this power.
    float p1DampingExponent;
};

class PlayerWalkingTest : public PlayerTestWorld, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlayerWalkingTest, ForceFollowsThePreviousFramesKeyCount)
{
    const WalkCase& c = GetParam();
    player1->active = player2->active = true;
    player1Camera->onFloor = player2Camera->onFloor = c.onFloor;
    player1Camera->setAngles(c.pitch, c.yaw, 0);
    for (int key : c.keys) {
        input->setKey(key, true);
    }

    frame();
    // The first frame in which a key acts only marks it.
    EXPECT_VEC3_NEAR(glm::vec3(0), toGlm(body("player1")->getTotalForce()), 1e-4);
    EXPECT_VEC3_NEAR(glm::vec3(0), toGlm(body("player2")->getTotalForce()), 1e-4);

    body("player1")->setLinearVelocity(btVector3(1, 0, 0));
    frame();
    EXPECT_VEC3_NEAR(c.p1ForceSecondFrame, toGlm(body("player1")->getTotalForce()), 1e-3);
    EXPECT_VEC3_NEAR(c.p2ForceSecondFrame, toGlm(body("player2")->getTotalForce()), 1e-3);
    EXPECT_NEAR(std::pow(0.9f, c.p1DampingExponent), body("player1")->getLinearVelocity().x(), 1e-4);

    // A record only ever marks its own player's keys.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(player1->moveKeys2[i]);
        EXPECT_FALSE(player2->moveKeys1[i]);
    }
}

const float diagonal = 60.0f * 0.71f;

INSTANTIATE_TEST_SUITE_P(Table, PlayerWalkingTest,
    ::testing::Values(
        WalkCase {"OneKey", {GLFW_KEY_W}, true, 0, 0, glm::vec3(0, 0, -60), glm::vec3(0), 1.4f},
        WalkCase {"TwoKeys", {GLFW_KEY_W, GLFW_KEY_D}, true, 0, 0, glm::vec3(diagonal, 0, -diagonal), glm::vec3(0), 1.4f},
        WalkCase {"OppositeKeysCancelButBothDamp", {GLFW_KEY_W, GLFW_KEY_S}, true, 0, 0, glm::vec3(0), glm::vec3(0), 1.4f},
        WalkCase {"ThreeKeysPushNothing", {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_D}, true, 0, 0, glm::vec3(0), glm::vec3(0), 1.0f},
        WalkCase {"InTheAirNothing", {GLFW_KEY_W}, false, 0, 0, glm::vec3(0), glm::vec3(0), 0.0f},
        WalkCase {"LookingDownKeepsTheFullForce", {GLFW_KEY_W}, true, 80, 0, glm::vec3(0, 0, -60), glm::vec3(0), 1.4f},
        WalkCase {"TurnedRight", {GLFW_KEY_W}, true, 0, 90, glm::vec3(60, 0, 0), glm::vec3(0), 1.4f},
        WalkCase {"StrafeLeft", {GLFW_KEY_A}, true, 0, 0, glm::vec3(-60, 0, 0), glm::vec3(0), 1.4f},
        // Player 2 faces +z; player 1 stands idle and is braked by both updates.
        WalkCase {"ArrowKeysMovePlayerTwo", {GLFW_KEY_UP}, true, 0, 0, glm::vec3(0), glm::vec3(0, 0, 60), 2.0f}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.label); });

TEST_F(PlayerTestWorld, KeyEntrySetInTheAirOnlyOnceBackOnTheFloorAndClearedOnRelease)
{
    player1->active = player2->active = true;
    input->setKey(GLFW_KEY_W, true);
    frame();
    EXPECT_FALSE(player1->moveKeys1[0]);

    player1Camera->onFloor = true;
    player1Camera->jumpCounter = 50;
    frame();
    EXPECT_FALSE(player1->moveKeys1[0]) << "the jump counter blocks walking";

    player1Camera->jumpCounter = 0;
    frame();
    EXPECT_TRUE(player1->moveKeys1[0]);

    // Held while leaving the floor, the key stays counted.
    player1Camera->onFloor = false;
    frame();
    EXPECT_TRUE(player1->moveKeys1[0]);

    input->setKey(GLFW_KEY_W, false);
    frame();
    EXPECT_FALSE(player1->moveKeys1[0]);
}

TEST_F(PlayerTestWorld, TestKeyJSetsOnlyPlayerTwosHitPointsToOne)
{
    player1->active = player2->active = true;
    player1->hitPoints = 40;
    player2->hitPoints = 40;
    input->setKey(GLFW_KEY_J, true);
    frame(); // both in the air
    EXPECT_EQ(40, player1->hitPoints);
    EXPECT_EQ(1, player2->hitPoints);
}

// ---------------------------------------------------------------------------------------------
// Looking and re-centring the cursor

struct LookCase {
    const char* label;
    bool hasPrevious;
    glm::dvec2 previous;
    glm::dvec2 cursor;
    bool mouseActive;
    std::vector<std::pair<double, double>> moves;
    float pitch;
    float yaw;
};

class PlayerLookTest : public PlayerTestWorld, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PlayerLookTest, RecentresAndTurnsByTheCursorDelta)
{
    const LookCase& c = GetParam();
    player1->active = true;
    player1MouseActive = c.mouseActive;
    if (c.hasPrevious) {
        input->setCursor(c.previous.x, c.previous.y);
        player1->update(0.01f);
        input->cursorMoves.clear();
        player1Camera->setAngles(0, 0, 0);
    }
    input->setCursor(c.cursor.x, c.cursor.y);
    player1->update(0.01f);

    EXPECT_EQ(c.moves, input->cursorMoves);
    glm::vec3 angles = player1Camera->getAngles();
    EXPECT_NEAR(c.pitch, angles.x, 1e-4);
    EXPECT_NEAR(c.yaw, angles.y, 1e-4);

    // The body object is turned with the view and keeps its place.
    glm::mat4 expected = glm::rotate(glm::mat4(1.0f), glm::radians(angles.x), glm::vec3(1, 0, 0))
        * glm::rotate(glm::mat4(1.0f), glm::radians(-angles.y), glm::vec3(0, 1, 0));
    expected[3] = glm::vec4(0, 1, 20, 1);
    const glm::mat4& model = object("player1")->model;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(expected[col][row], model[col][row], 1e-5) << col << "," << row;
        }
    }
}

using Moves = std::vector<std::pair<double, double>>;

INSTANTIATE_TEST_SUITE_P(Table, PlayerLookTest,
    ::testing::Values(
        LookCase {"FirstUpdateHasNoDelta", false, {}, {700, 400}, true, {}, 0, 0},
        LookCase {"LeftMarginMovesToCentre", true, {100, 300}, {59, 300}, true, Moves {{512, 300}}, 0, 360 - 41 * 0.2f},
        LookCase {"AtTheMarginStays", true, {60, 300}, {60, 300}, true, {}, 0, 0},
        LookCase {"RightMarginMovesToCentre", true, {960, 300}, {965, 300}, true, Moves {{512, 300}}, 0, 1.0f},
        LookCase {"BottomMarginMovesToMiddle", true, {500, 700}, {500, 709}, true, Moves {{500, 384}}, 1.8f, 0},
        LookCase {"BelowTheBottomMarginStays", true, {500, 700}, {500, 708}, true, {}, 1.6f, 0},
        LookCase {"CornerMovesTwiceWithTheGivenPosition", true, {70, 70}, {10, 10}, true, Moves {{512, 10}, {10, 384}}, -12, 348},
        LookCase {"RecentringAlsoWithTheOtherMouse", true, {100, 300}, {59, 300}, false, Moves {{512, 300}}, 0, 0},
        LookCase {"HundredPixelsTurnTwentyDegrees", true, {400, 400}, {500, 400}, true, {}, 0, 20},
        LookCase {"HundredAndOnePixelsTurnNothing", true, {400, 400}, {501, 400}, true, {}, 0, 0},
        LookCase {"HundredPixelsDownPitchTwenty", true, {400, 300}, {400, 400}, true, {}, 20, 0}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.label); });

TEST_F(PlayerTestWorld, InactivePlayerNeitherLooksNorRecentresButRemembersTheCursor)
{
    player1MouseActive = true;
    input->setCursor(10, 10);
    player1->update(0.01f);
    EXPECT_TRUE(input->cursorMoves.empty());

    // Once active, the delta runs from the position the inactive update saw.
    player1->active = true;
    input->setCursor(110, 100);
    player1->update(0.01f);
    EXPECT_NEAR(18.0f, player1Camera->getAngles().x, 1e-4);
    EXPECT_NEAR(20.0f, player1Camera->getAngles().y, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Charging and throwing

TEST_F(PlayerTestWorld, ChargeReachesThreeHundredAfterSixSecondsAndStays)
{
    player1->active = true;
    player1MouseActive = true;
    player1->heldBodyIndex = 3;
    object("ape")->held = true;
    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);

    for (int i = 0; i < 59; ++i) {
        frame(0.1f);
    }
    EXPECT_FLOAT_EQ(295.0f, player1->throwPower);
    frame(0.1f);
    EXPECT_FLOAT_EQ(300.0f, player1->throwPower);
    for (int i = 0; i < 10; ++i) {
        frame(0.1f);
    }
    EXPECT_FLOAT_EQ(300.0f, player1->throwPower);
    EXPECT_TRUE(player1->leftButtonDown);
    // The charge spins the object in hand.
    EXPECT_GT(body("ape")->getAngularVelocity().y(), 0.0f);
}

TEST_F(PlayerTestWorld, ButtonWithoutAnObjectChargesNothing)
{
    player1->active = true;
    player1MouseActive = true;
    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frame(0.5f);
    EXPECT_EQ(0.0f, player1->throwPower);
    EXPECT_TRUE(player1->leftButtonDown);

    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    frame(0.5f);
    EXPECT_FALSE(player1->leftButtonDown);
    EXPECT_EQ(-1, player1->heldBodyIndex);
}

struct ThrowCase {
    const char* label;
    const char* object;
    float power;
    glm::vec3 velocity;
};

class PlayerThrowTest : public PlayerTestWorld, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(PlayerThrowTest, ReleaseGivesTheChargedImpulseAlongTheView)
{
    const ThrowCase& c = GetParam();
    player1->active = true;
    player1MouseActive = true;
    const int index = world->nameToIndex->at(c.object);
    player1->heldBodyIndex = index;
    object(c.object)->held = true;
    player1->throwPower = c.power;
    player1->leftButtonDown = true;

    player1->update(0.01f);

    EXPECT_VEC3_NEAR(c.velocity, toGlm(body(c.object)->getLinearVelocity()), 1e-4);
    EXPECT_EQ(-1, player1->heldBodyIndex);
    EXPECT_FALSE(object(c.object)->held);
    EXPECT_EQ(0.0f, player1->throwPower);
    EXPECT_FALSE(player1->leftButtonDown);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerThrowTest,
    ::testing::Values(
        ThrowCase {"FullApe", "ape", 300, glm::vec3(0, 2, -20)},
        ThrowCase {"FullCapsule", "capsule", 300, glm::vec3(0, 6, -60)},
        ThrowCase {"QuickClickHops", "ape3", 0, glm::vec3(0, 2, 0)}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.label); });

TEST_F(PlayerTestWorld, PlayerTwosMouseFreezesPlayerOnesLookAndCharge)
{
    player1->active = player2->active = true;
    player1->heldBodyIndex = 3;
    object("ape")->held = true;
    player1->throwPower = 100;
    player1->leftButtonDown = true;
    player2MouseActive = true;

    input->setCursor(400, 400);
    frame(0.1f);
    input->setCursor(450, 400); // button up: would be a throw for player 1
    frame(0.1f);

    EXPECT_EQ(100.0f, player1->throwPower);
    EXPECT_TRUE(player1->leftButtonDown);
    EXPECT_EQ(3, player1->heldBodyIndex);
    EXPECT_NEAR(0.0f, player1Camera->getAngles().y, 1e-5);
    EXPECT_NEAR(190.0f, player2Camera->getAngles().y, 1e-4);

    // Player 1's mouse again: the button state it now sees decides, and it is up.
    player2MouseActive = false;
    player1MouseActive = true;
    frame(0.1f);
    EXPECT_EQ(-1, player1->heldBodyIndex);
    EXPECT_EQ(0.0f, player1->throwPower);
}

// ---------------------------------------------------------------------------------------------
// Picking up and carrying

TEST_F(PlayerTestWorld, PickUpTakesTheObjectAheadAndReportsItsNumber)
{
    player1->active = true;
    place("ape", glm::vec3(0, 1, 18.8f)); // 1.2 ahead of player 1, who looks along -z
    frame(); // the camera takes its place

    LogCapture log;
    input->setKey(GLFW_KEY_Q, true);
    frame();
    EXPECT_EQ(1, countLines(log, "Infront: 3"));
    EXPECT_EQ(3, player1->heldBodyIndex);
    EXPECT_TRUE(object("ape")->held);
    EXPECT_FALSE(player1->pickedThisFrame) << "cleared by the carry step of the same update";
}

TEST_F(PlayerTestWorld, ChargeStartsInTheUpdateOfTheTake)
{
    player1->active = true;
    player1MouseActive = true;
    place("capsule", glm::vec3(0, 1, 19));
    frame();

    LogCapture log;
    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    input->setKey(GLFW_KEY_Q, true);
    frame(0.1f);
    EXPECT_EQ(6, player1->heldBodyIndex);
    EXPECT_FLOAT_EQ(5.0f, player1->throwPower);
}

TEST_F(PlayerTestWorld, HoldingThePickUpKeyTriesOnce)
{
    player1->active = true;
    place("player2", glm::vec3(0, 1, 19)); // in reach, but not pickable
    frame();

    LogCapture log;
    input->setKey(GLFW_KEY_Q, true);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(1, countLines(log, "Infront: 1"));
    EXPECT_EQ(-1, player1->heldBodyIndex);

    input->setKey(GLFW_KEY_Q, false);
    frame();
    input->setKey(GLFW_KEY_Q, true);
    frame();
    EXPECT_EQ(2, countLines(log, "Infront: 1"));
}

TEST_F(PlayerTestWorld, PlayerTwoPicksUpWithRightCtrlSilently)
{
    player2->active = true;
    place("ape2", glm::vec3(0, 1, -18.8f)); // player 2 looks along +z
    frame();

    LogCapture log;
    input->setKey(GLFW_KEY_Q, true);
    frame();
    EXPECT_EQ(-1, player2->heldBodyIndex) << "Q is player 1's key";

    input->setKey(GLFW_KEY_RIGHT_CONTROL, true);
    frame();
    EXPECT_EQ(4, player2->heldBodyIndex);
    EXPECT_TRUE(object("ape2")->held);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlayerTestWorld, TheOtherPlayersHeldObjectCannotBeTaken)
{
    player1->active = true;
    place("ape", glm::vec3(0, 1, 18.8f));
    player1->update(0.01f);
    object("ape")->held = true;
    player2->heldBodyIndex = 3;

    LogCapture log;
    input->setKey(GLFW_KEY_Q, true);
    player1->update(0.01f);
    EXPECT_EQ(1, countLines(log, "Infront: 3"));
    EXPECT_EQ(-1, player1->heldBodyIndex);
}

TEST_F(PlayerTestWorld, MissingEverythingTakesNothing)
{
    player1->active = true;
    frame();
    LogCapture log;
    input->setKey(GLFW_KEY_Q, true);
    frame();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(-1, player1->heldBodyIndex);
}

TEST_F(PlayerTestWorld, PlayerOneCarriesAboveAndAheadLeavingRotationAndMotionStateAlone)
{
    player1->heldBodyIndex = 3;
    object("ape")->held = true;
    player1Camera->setAngles(30, 90, 0); // forward (cos 30, -sin 30, 0)
    btTransform before;
    body("ape")->getMotionState()->getWorldTransform(before);

    player1->update(0.01f);

    const btTransform& now = body("ape")->getWorldTransform();
    EXPECT_VEC3_NEAR(glm::vec3(std::cos(glm::radians(30.0f)), 3, 20), toGlm(now.getOrigin()), 1e-4);
    EXPECT_NEAR(1.0f, now.getRotation().w(), 1e-6);
    btTransform motion;
    body("ape")->getMotionState()->getWorldTransform(motion);
    EXPECT_VEC3_NEAR(toGlm(before.getOrigin()), toGlm(motion.getOrigin()), 1e-6);
}

TEST_F(PlayerTestWorld, PlayerTwoCarriesStraightAboveTurnedByMinusTheYaw)
{
    player2->heldBodyIndex = 7;
    object("capsule2")->held = true;
    player2Camera->setAngles(20, 90, 0);

    player2->update(0.01f);

    for (bool motionState : {false, true}) {
        btTransform transform = body("capsule2")->getWorldTransform();
        if (motionState) {
            body("capsule2")->getMotionState()->getWorldTransform(transform);
        }
        EXPECT_VEC3_NEAR(glm::vec3(0, 3, -20), toGlm(transform.getOrigin()), 1e-4);
        // A turn of -90 degrees about y takes x to +z.
        EXPECT_VEC3_NEAR(glm::vec3(0, 0, 1), toGlm(transform.getBasis() * btVector3(1, 0, 0)), 1e-5);
        EXPECT_VEC3_NEAR(glm::vec3(0, 1, 0), toGlm(transform.getBasis() * btVector3(0, 1, 0)), 1e-5);
    }
}

// Carried while the world steps and gravity pulls: the throw must still leave the hand with the
// throw's impulse alone, however long the object was held.
TEST_F(PlayerTestWorld, ThrowAfterLongCarryingStartsFromRest)
{
    struct Case {
        Player* player;
        const char* object;
    };
    player1->active = player2->active = true;
    for (const Case& c : {Case{player1, "ape"}, Case{player2, "capsule2"}}) {
        const int number = c.player->camera->playerNumber;
        SCOPED_TRACE(std::string("player ") + std::to_string(number) + " carrying " + c.object);
        player1MouseActive = number == 1;
        player2MouseActive = number == 2;
        c.player->heldBodyIndex = world->nameToIndex->at(c.object);
        object(c.object)->held = true;

        // Two seconds of carrying while charging, one physics step per frame.
        input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
        const float dt = 1.0f / 59.0f;
        for (int i = 0; i < 118; ++i) {
            frame(dt);
            level->update(dt);
            world->step(dt);
        }
        ASSERT_EQ(world->nameToIndex->at(c.object), c.player->heldBodyIndex);
        // No falling speed builds up in hand: at most what the last step's gravity gave.
        EXPECT_GT(body(c.object)->getLinearVelocity().y(), -0.5f);
        const float power = c.player->throwPower;
        ASSERT_NEAR(100.0f, power, 1.0f);

        const glm::vec3 forward = c.player->camera->getForward();
        btRigidBody* thrown = body(c.object);
        const glm::vec3 expected = (forward * power + glm::vec3(0, 30, 0)) * thrown->getInvMass();
        input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
        frame(dt);
        ASSERT_EQ(-1, c.player->heldBodyIndex);

        EXPECT_VEC3_NEAR(expected, toGlm(thrown->getLinearVelocity()), 0.01f * glm::length(expected));
        EXPECT_VEC3_NEAR(glm::vec3(0), toGlm(thrown->getAngularVelocity()), 1e-4f);
    }
}

TEST_F(PlayerTestWorld, PlayerFollowsItsBodyAndTheCameraFollowsThePlayer)
{
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(btVector3(3, 4, 5));
    body("player1")->getMotionState()->setWorldTransform(transform);
    player1Camera->setAngles(10, 40, 0);
    player1->update(0.01f);
    EXPECT_VEC3_NEAR(glm::vec3(3, 4, 5), object("player1")->getPosition(), 1e-6);
    EXPECT_VEC3_NEAR(glm::vec3(3, 4, 5), player1Camera->getPosition(), 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Hits

struct Contact {
    bool* flag;
    const char* object;
    float momentum;
};

struct HitCase {
    const char* label;
    int player;
    std::vector<Contact> contacts;
    float cooldown;
    float dt;
    int hitPointsBefore;
    int hitPointsAfter;
    std::vector<std::string> lines;
    float cooldownAfter;
    // How many of the contacts' flags are still set afterwards.
    int flagsLeft;
};

class PlayerHitTest : public PlayerTestWorld, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PlayerHitTest, MomentumAboveTheThresholdCostsHitPoints)
{
    const HitCase& c = GetParam();
    Player* player = c.player == 1 ? player1 : player2;
    for (const Contact& contact : c.contacts) {
        *contact.flag = true;
        // The level's masses: 15 for an ape, 5 for a capsule.
        const float mass = std::string(contact.object).compare(0, 3, "ape") == 0 ? 15.0f : 5.0f;
        body(contact.object)->setLinearVelocity(btVector3(0, contact.momentum / mass, 0));
    }
    player->hitPoints = c.hitPointsBefore;
    player->hitCooldown = c.cooldown;

    LogCapture log;
    player->checkHits(c.dt);

    EXPECT_EQ(c.hitPointsAfter, player->hitPoints);
    EXPECT_EQ(c.lines, log.lines());
    EXPECT_FLOAT_EQ(c.cooldownAfter, player->hitCooldown);
    int left = 0;
    for (const Contact& contact : c.contacts) {
        left += *contact.flag ? 1 : 0;
    }
    EXPECT_EQ(c.flagsLeft, left);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerHitTest,
    ::testing::Values(
        HitCase {"ApeOnPlayerOneDividesByFive", 1, {{&contactApePlayer1, "ape", 31.7f}}, 0, 0, 100, 94, {"Hitpoints player1: 94"}, 1.0f, 0},
        HitCase {"ApeOnPlayerTwoDividesByTen", 2, {{&contactApePlayer2, "ape", 31.7f}}, 0, 0, 100, 97, {"Hitpoints player2: 97"}, 1.0f, 0},
        HitCase {"ApeAtExactlyThirtyIsNoHit", 1, {{&contactApe3Player1, "ape3", 30}}, 0, 0, 100, 100, {}, 0, 1},
        HitCase {"CapsuleAtExactlyTenIsNoHit", 2, {{&contactCapsule4Player2, "capsule4", 10}}, 0, 0, 100, 100, {}, 0, 1},
        HitCase {"CapsuleTenAndAHalf", 1, {{&contactCapsule2Player1, "capsule2", 10.5f}}, 0, 0, 100, 99, {"Hitpoints player1: 99"}, 1.0f, 0},
        HitCase {"CapsuleJustUnderTwenty", 2, {{&contactCapsule5Player2, "capsule5", 19.9f}}, 0, 0, 100, 99, {"Hitpoints player2: 99"}, 1.0f, 0},
        HitCase {"CapsuleTwenty", 1, {{&contactCapsule3Player1, "capsule3", 20}}, 0, 0, 100, 98, {"Hitpoints player1: 98"}, 1.0f, 0},
        HitCase {"HitPointsGoBelowZero", 1, {{&contactApe2Player1, "ape2", 92}}, 0, 0, 15, -3, {"Hitpoints player1: -3"}, 1.0f, 0},
        HitCase {"OnlyTheFirstRowCountsPerUpdate", 1,
                 {{&contactCapsulePlayer1, "capsule", 25}, {&contactApe2Player1, "ape2", 40}}, 0, 0, 100, 98,
                 {"Hitpoints player1: 98"}, 1.0f, 1},
        HitCase {"CooldownAtExactlyOneTenthCounts", 1, {{&contactApePlayer1, "ape", 52}}, 0.1f, 0, 100, 90, {"Hitpoints player1: 90"}, 1.0f, 0},
        HitCase {"CooldownAboveOneTenthBlocks", 1, {{&contactApePlayer1, "ape", 52}}, 0.11f, 0, 100, 100, {}, 0.11f, 1},
        HitCase {"CooldownRunsDown", 1, {{&contactApePlayer1, "ape", 52}}, 0.2f, 0.1f, 100, 90, {"Hitpoints player1: 90"}, 1.0f, 0},
        HitCase {"CooldownStopsAtMinusOneTenth", 2, {}, -0.1f, 0.5f, 100, 100, {}, -0.1f, 0},
        HitCase {"OtherPlayersRowsAreSkipped", 1, {{&contactApePlayer2, "ape", 52}}, 0, 0, 100, 100, {}, 0, 1},
        // Far beyond any int: clamped before the conversion.
        HitCase {"HugeMomentumIsClamped", 2, {{&contactCapsulePlayer2, "capsule", 1e38f}}, 0, 0, 100, 100 - 214748352,
                 {"Hitpoints player2: " + std::to_string(100 - 214748352)}, 1.0f, 0}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.label); });

TEST_F(PlayerTestWorld, UnknownNamesHaveNoSpeedAndNoMass)
{
    EXPECT_EQ(0.0f, player1->getObjectSpeed("pot"));
    EXPECT_EQ(0.0f, player1->getObjectMass("pot"));
    EXPECT_FLOAT_EQ(15.0f, player1->getObjectMass("ape"));
    EXPECT_FLOAT_EQ(5.0f, player1->getObjectMass("capsule5"));
}

// A thrown ape flies through the simulated world into player 2.
TEST_F(PlayerTestWorld, ThrownApeHitsTheOtherPlayer)
{
    player1->active = player2->active = true;
    player1MouseActive = true;
    // The throw rises 2 per second relative to the falling target: aim a little high.
    place("player2", glm::vec3(0, 3.5f, 14));
    place("ape", glm::vec3(0, 1, 18.8f));
    frame();
    input->setKey(GLFW_KEY_Q, true);
    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, true);
    frame(0.1f);
    ASSERT_EQ(3, player1->heldBodyIndex);
    for (int i = 0; i < 60; ++i) {
        frame(0.1f); // full charge after six seconds; nothing steps meanwhile
    }
    ASSERT_FLOAT_EQ(300.0f, player1->throwPower);

    LogCapture log;
    input->setMouseButton(GLFW_MOUSE_BUTTON_LEFT, false);
    const float dt = 1.0f / 59.0f; // a little more than one fixed step per frame
    for (int i = 0; i < 120 && player2->hitPoints == 100; ++i) {
        frame(dt);
        level->update(dt);
        world->step(dt);
    }
    EXPECT_LT(player2->hitPoints, 100);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ("Hitpoints player2: " + std::to_string(player2->hitPoints), log.lines().back());
}

// ---------------------------------------------------------------------------------------------
// On level 1 as the game builds it, driven frame by frame in the game's order

namespace {

class PlayerOnLevelOne : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(std::filesystem::exists("Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj"))
            << "the generated assets are missing from the run folder";
        contactPlayer1Floor = contactPlayer2Floor = false;
        keyEventPending = false;
        savedWidth = windowWidth;
        savedHeight = windowHeight;
        windowWidth = 1024;
        windowHeight = 768;
        input->setCursor(512, 384);
        LogCapture quiet;
        Shader::loadAll();
        world = new PhysicsWorld();
        level = new Level(world, 1);
        player1 = new Player(nullptr, level);
        player1->setCamera(level->camera1);
        player2 = new Player(nullptr, level);
        player2->setCamera(level->camera2);
        player1->active = player2->active = true;
    }

    void TearDown() override
    {
        delete player1;
        delete player2;
        if (level) {
            // The level takes its bodies out of the world and releases what it built.
            delete level;
            delete world;
        }
        for (Camera* camera : {player1Camera, player2Camera}) {
            camera->physicsWorld = nullptr;
            camera->playerObject = nullptr;
            camera->light = nullptr;
            camera->onFloor = false;
            camera->jumpCounter = 0;
            camera->setPosition(0, 0, 0);
            camera->setAngles(0, 0, 0);
        }
        keyEventPending = false;
        Shader::deleteAll();
        windowWidth = savedWidth;
        windowHeight = savedHeight;
    }

    // The game's frame without drawing; every frame of 0.02 s makes one physics step.
    void frame()
    {
        const float dt = 0.02f;
        player1->update(dt);
        player2->update(dt);
        level->update(dt);
        world->step(dt);
        keyInput.update(level);
    }

    void settle()
    {
        for (int i = 0; i < 400 && !(player1Camera->onFloor && player2Camera->onFloor); ++i) {
            frame();
        }
        // A few more frames for the bounce to die down.
        for (int i = 0; i < 50; ++i) {
            frame();
        }
    }

    ScopedFakeInput input;
    KeyInput keyInput {nullptr};
    PhysicsWorld* world = nullptr;
    Level* level = nullptr;
    Player* player1 = nullptr;
    Player* player2 = nullptr;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};

} // namespace

TEST_F(PlayerOnLevelOne, WalkingKeysMoveEachPlayerAlongItsView)
{
    settle();
    ASSERT_TRUE(player1Camera->onFloor);
    ASSERT_TRUE(player2Camera->onFloor);
    const glm::vec3 start1 = player1Camera->getPosition();
    const glm::vec3 start2 = player2Camera->getPosition();

    input->setKey(GLFW_KEY_W, true);
    for (int i = 0; i < 50; ++i) {
        frame();
    }
    input->setKey(GLFW_KEY_W, false);
    glm::vec3 moved1 = player1Camera->getPosition() - start1;
    EXPECT_LT(moved1.z, -1.0f) << "player 1 looks along -z";
    EXPECT_NEAR(0.0f, moved1.x, 0.2f);
    EXPECT_NEAR(0.0f, glm::length(player2Camera->getPosition() - start2), 0.05f);

    // Player 2 faces the other way.
    const glm::vec3 before2 = player2Camera->getPosition();
    input->setKey(GLFW_KEY_UP, true);
    for (int i = 0; i < 50; ++i) {
        frame();
    }
    EXPECT_GT(player2Camera->getPosition().z - before2.z, 1.0f);
}

TEST_F(PlayerOnLevelOne, SpaceJumpsPlayerOneOffTheFloorAndItLandsAgain)
{
    settle();
    const float ground = player1Camera->getPosition().y;

    pendingKey = GLFW_KEY_SPACE;
    pendingAction = GLFW_PRESS;
    keyEventPending = true;
    frame();
    EXPECT_EQ(50, player1Camera->jumpCounter);

    float highest = ground;
    for (int i = 0; i < 25; ++i) {
        frame();
        highest = std::max(highest, player1Camera->getPosition().y);
    }
    EXPECT_EQ(0, player1Camera->jumpCounter) << "25 frames later the counter has run out";
    EXPECT_GT(highest - ground, 0.5f);

    for (int i = 0; i < 200 && !player1Camera->onFloor; ++i) {
        frame();
    }
    EXPECT_TRUE(player1Camera->onFloor);
    EXPECT_NEAR(ground, player1Camera->getPosition().y, 0.1f);
}
