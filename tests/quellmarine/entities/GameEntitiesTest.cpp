#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "../game/Arena.h"
#include "entities/Door.h"
#include "entities/Level.h"
#include "platform/Runtime.h"

namespace {

constexpr int keyE = 69;

glm::vec3 originOf(const entities::Entity& entity)
{
    btTransform transform;
    if (entity.body) {
        transform = entity.body->getWorldTransform();
    } else {
        entity.motionState->getWorldTransform(transform);
    }
    const btVector3& o = transform.getOrigin();
    return glm::vec3(o.x(), o.y(), o.z());
}

// The settings the enemies read, restored after each test.
class Enemies : public ::testing::Test {
protected:
    ~Enemies() override
    {
        enemyAccuracy = 1.0f;
        freezeEnemies = false;
    }
    Arena arena;
};

struct DoorPair {
    entities::Door* door1;  // reversed
    entities::Door* door2;
};

// Two doors as the level gives them: leaves 2.0 deep, each with its gear.
DoorPair makeDoors(Arena& arena)
{
    auto leaf = [&](const char* name, float x) {
        return new entities::Entity(arena.parts.make(name, {x, 0, -1}, {x + 0.2f, 3, 1}), glm::vec3(0), 0, 0, 0, 1,
                                    false);
    };
    auto* door1 = new entities::Door(leaf("Door1_metal", 5), leaf("Gear1_metal", 5.5f), true);
    auto* door2 = new entities::Door(leaf("Door2_metal", -5), leaf("Gear2_metal", -5.5f), false);
    for (entities::Door* door : {door1, door2}) {
        arena.add(door, collision::level, collision::levelMask,
                  arena.track(PhysicsEngine::createBoxShape(door->doorPart->getBoundingBox())));
    }
    return {door1, door2};
}

}  // namespace

TEST(Door, TakesItsPartsAndSlidesNineTenthsOfItsDepth)
{
    Arena arena;
    DoorPair doors = makeDoors(arena);
    EXPECT_EQ(doors.door1->direction, -1.0f);
    EXPECT_EQ(doors.door2->direction, 1.0f);
    EXPECT_NEAR(doors.door1->slideDistance, 1.8f, 1e-6f);
    EXPECT_TRUE(doors.door1->kinematic);
    ASSERT_EQ(doors.door1->children.size(), 1u);
    EXPECT_EQ(doors.door1->children[0], doors.door1->doorPart);
    ASSERT_EQ(doors.door1->doorPart->children.size(), 1u);
    EXPECT_EQ(doors.door1->doorPart->children[0], doors.door1->gearPart);
    EXPECT_EQ(doors.door1->body->getCollisionFlags(), btCollisionObject::CF_KINEMATIC_OBJECT);
    EXPECT_EQ(doors.door1->body->getUserPointer(), nullptr);
}

// The slide runs by the clock, but whatever the frame times the door opens all the way and comes back exactly.
TEST(Door, CycleOpensFullyAndReturnsToItsStartWhateverTheFrameTimes)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Arena arena;
        DoorPair doors = makeDoors(arena);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> milliseconds(1, 50);
        glm::vec3 start1 = doors.door1->getPosition();
        glm::vec3 start2 = doors.door2->getPosition();
        float time = 0.0f;
        bool pressed = false;
        float widest1 = 0.0f;
        float widest2 = 0.0f;
        float openDuringHold1 = 0.0f;
        while (time < 20.0f) {
            float dt = milliseconds(random) / 1000.0f;
            time += dt;
            // E down for one frame at 0.5 s.
            if (!pressed && time >= 0.5f) {
                arena.input.press(keyE);
                pressed = true;
            } else {
                arena.input.release(keyE);
            }
            doors.door1->update(dt);
            doors.door2->update(dt);
            arena.physics.stepSimulation(dt);
            float offset1 = doors.door1->getPosition().z - start1.z;
            float offset2 = doors.door2->getPosition().z - start2.z;
            widest1 = std::min(widest1, offset1);
            widest2 = std::max(widest2, offset2);
            if (doors.door1->opening && doors.door1->cycleTime > 3.0f && doors.door1->cycleTime < 6.0f) {
                openDuringHold1 = offset1;
            }
        }
        EXPECT_FALSE(doors.door1->opening) << "seed " << seed;
        EXPECT_NEAR(widest1, -1.8f, 1e-4f) << "door 1 slides toward −z, seed " << seed;
        EXPECT_NEAR(widest2, 1.8f, 1e-4f) << "door 2 slides toward +z, seed " << seed;
        EXPECT_NEAR(openDuringHold1, -1.8f, 1e-4f) << "seed " << seed;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(doors.door1->getPosition()[i], start1[i], 1e-4f) << "seed " << seed;
            EXPECT_NEAR(doors.door2->getPosition()[i], start2[i], 1e-4f) << "seed " << seed;
        }
        // The drawn position follows the body.
        doors.door2->updateTransform(glm::mat4(1.0f));
        EXPECT_NEAR(doors.door2->modelMatrix[3][2], start2.z, 1e-4f);
    }
}

TEST(Door, RunsNineSecondsAndOpensAtNineTenthsAUnitASecond)
{
    Arena arena;
    DoorPair doors = makeDoors(arena);
    entities::Door& door = *doors.door2;
    arena.input.press(keyE);
    door.update(0.25f);
    arena.input.release(keyE);
    EXPECT_NEAR(door.getPosition().z, 0.9f * 0.25f, 1e-6f);
    EXPECT_NEAR(door.gearPart->rotX, -180.0f * 0.25f, 1e-4f);
    for (int i = 0; i < 7; ++i) {
        door.update(0.25f);  // up to 2.0 s: the first frame of the hold
    }
    EXPECT_NEAR(door.getPosition().z, 1.8f, 1e-5f);
    EXPECT_NEAR(door.gearPart->rotX, -315.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) {
        door.update(0.25f);  // to 7.0 s: the closing has started
    }
    EXPECT_NEAR(door.getPosition().z, 1.8f - 0.225f, 1e-5f);
    for (int i = 0; i < 8; ++i) {
        door.update(0.25f);  // to 9.0 s: the end of the cycle
    }
    EXPECT_FALSE(door.opening);
    EXPECT_EQ(door.cycleTime, 0.0f);
    EXPECT_NEAR(door.getPosition().z, 0.0f, 1e-5f);
    door.update(0.25f);
    EXPECT_NEAR(door.getPosition().z, 0.0f, 1e-5f) << "no new cycle without E";
}

TEST(Laser, PointsItsModelAlongItsFlight)
{
    Arena arena;
    struct Case {
        glm::vec3 direction;
        float rotX, rotY;
    };
    for (Case c : {Case{{0, 0, -1}, 0, 0}, Case{{1, 0, 0}, 0, -90}, Case{{-1, 0, 0}, 0, 90}}) {
        std::unique_ptr<entities::Laser> laser(entities::Laser::create({1, 2, 3}, c.direction, 50));
        EXPECT_NEAR(laser->rotX, c.rotX, 1e-4f);
        EXPECT_NEAR(laser->rotY, c.rotY, 1e-4f);
        EXPECT_EQ(laser->rotZ, 0.0f);
        EXPECT_EQ(laser->shape, laserShape);
        EXPECT_EQ(originOf(*laser), glm::vec3(1, 2, 3));
        ASSERT_EQ(laser->children.size(), 1u);
        EXPECT_EQ(laser->children[0]->part, laserParts[0]);
    }
}

TEST(Laser, KeepsExactlyItsVelocity)
{
    Arena arena;
    glm::vec3 direction = glm::normalize(glm::vec3(0.3f, 0.8f, -0.2f));
    entities::Laser* laser = arena.laser({0, 0, 0}, direction, false, 100.0f);
    for (int i = 0; i < 20; ++i) {
        laser->update(1.0f / 60.0f);
        btVector3 v = laser->body->getLinearVelocity();
        EXPECT_NEAR(v.x(), direction.x * 100, 1e-3);
        EXPECT_NEAR(v.y(), direction.y * 100, 1e-3);
        EXPECT_NEAR(v.z(), direction.z * 100, 1e-3);
        arena.physics.stepSimulation(1.0f / 60.0f);
    }
    EXPECT_NEAR(glm::length(laser->getPosition()), 100.0f * 20 / 60, 0.5f);
    EXPECT_EQ(laser->body->getAngularFactor(), btVector3(0, 0, 0));
    EXPECT_EQ(laser->body->getUserPointer(), laser);
}

TEST(PowerUp, SpinsAndStandsUprightOnItsOwnBody)
{
    Arena arena;
    arena.floor(0.0f);
    entities::PowerUp* pickup = arena.powerUp({0, 1, 0}, 3);
    EXPECT_EQ(entities::PowerUp({}, glm::vec3(0), 0, 0, 0, 1).kind, 3);
    for (int i = 0; i < 60; ++i) {
        pickup->update(1.0f / 60.0f);
        arena.physics.stepSimulation(1.0f / 60.0f);
    }
    EXPECT_NEAR(pickup->rotY, 100.0f, 1e-3f);
    btRigidBody* body = pickup->body;
    EXPECT_EQ(body->getInvMass(), 1.0f / 1000.0f);
    EXPECT_EQ(body->getAngularFactor(), btVector3(0, 0, 0));
    EXPECT_EQ(body->getFriction(), 1.5f);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    EXPECT_EQ(body->getUserPointer(), pickup);
    EXPECT_NEAR(pickup->getPosition().y, 0.3f, 0.05f) << "rests on the floor";
}

TEST(Level, IsStaticThroughoutAndHasAStaticBody)
{
    Arena arena;
    auto* level = new entities::Level({arena.parts.make("Wall_a", {0, 0, 0}, {1, 1, 1})}, glm::vec3(0), 0, 0, 0, 1);
    arena.add(level, collision::level, collision::levelMask);
    EXPECT_TRUE(level->isStatic);
    EXPECT_TRUE(level->children[0]->isStatic);
    EXPECT_TRUE(level->body->isStaticObject());
    EXPECT_EQ(level->body->getUserPointer(), nullptr);
}

TEST_F(Enemies, StartTimersAndCourseComeFromTheRandomSequenceInOrder)
{
    for (unsigned seed : {1u, 77u, 4242u}) {
        runtime::srand(seed);
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i) {
            draws.push_back(runtime::rand());
        }
        runtime::srand(seed);
        entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
        EXPECT_EQ(eye->shootTimer, draws[0] / 32767.0f * 2.0f);
        EXPECT_EQ(eye->wanderTimer, draws[1] / 32767.0f * 5.0f);
        glm::vec3 course = glm::normalize(glm::vec3(draws[2] / 32767.0f * 2 - 1, 0, draws[3] / 32767.0f * 2 - 1));
        EXPECT_EQ(eye->walkDirection, course);
        EXPECT_EQ(eye->hitPoints, 3);
        EXPECT_FALSE(eye->converted);
    }
}

namespace {

// The first seed whose draw number `index` (from 0) is `value`.
unsigned seedDrawing(int index, int value)
{
    for (unsigned seed = 0;; ++seed) {
        runtime::srand(seed);
        int drawn = 0;
        for (int i = 0; i <= index; ++i) {
            drawn = runtime::rand();
        }
        if (drawn == value) {
            return seed;
        }
    }
}

}  // namespace

// The timers and the spread reach exactly the bounds the 15-bit generator gives them: 0 .. 2 s to the first
// shot, 0 .. 5 s to the first turn, a tilt of up to atan(0.25) with accuracy 0.
TEST_F(Enemies, TimersAndSpreadSpanTheGeneratorsWholeRange)
{
    struct Case {
        int draw;
        int value;
        float shootTimer, wanderTimer;  // −1: not looked at
    };
    for (Case c : {Case{0, 0, 0.0f, -1}, Case{0, runtime::randMax, 2.0f, -1}, Case{1, 0, -1, 0.0f},
                   Case{1, runtime::randMax, -1, 5.0f}}) {
        runtime::srand(seedDrawing(c.draw, c.value));
        entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
        if (c.shootTimer >= 0) {
            EXPECT_EQ(eye->shootTimer, c.shootTimer) << "draw " << c.draw << " = " << c.value;
        }
        if (c.wanderTimer >= 0) {
            EXPECT_EQ(eye->wanderTimer, c.wanderTimer) << "draw " << c.draw << " = " << c.value;
        }
    }

    enemyAccuracy = 0.0f;
    entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
    for (int value : {0, runtime::randMax}) {
        runtime::srand(seedDrawing(0, value));
        std::unique_ptr<entities::Laser> laser(eye->shootAt({0, 0, -10}));
        float tilt = std::acos(std::min(1.0f, -laser->direction.z));
        EXPECT_NEAR(tilt, std::atan(0.25f), 1e-4f) << "spread draw " << value;
    }
}

// A shot draws the spread first and the side of the tilt second.
TEST_F(Enemies, ShotDrawsTheSpreadThenTheSide)
{
    enemyAccuracy = 0.0f;
    entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
    for (unsigned seed : {5u, 99u, 31337u}) {
        runtime::srand(seed);
        int spreadDraw = runtime::rand();
        int sideDraw = runtime::rand();
        runtime::srand(seed);
        std::unique_ptr<entities::Laser> laser(eye->shootAt({0, 0, -10}));  // along the forward axis: no turn
        float s = spreadDraw / 65534.0f - 0.25f;
        float a = sideDraw / 5215.03f;
        glm::vec3 expected = glm::normalize(glm::vec3(std::cos(a) * s, std::sin(a) * s, -1.0f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(laser->direction[i], expected[i], 1e-5f) << "seed " << seed;
        }
    }
}

TEST_F(Enemies, AccurateShotsStartOnTheLineToTheTarget)
{
    enemyAccuracy = 1.0f;
    entities::AllSeeingEye* eye = arena.enemy({1, 2, 3});
    eye->shootTimer = 4.0f;
    // Straight ahead, straight behind (the turn from the forward axis is a half turn), and elsewhere.
    std::vector<glm::vec3> targets = {{1, 2, -10}, {1, 2, 50}, {1, 2, 3.0001f}, {5, 2, 3}, {1, -8, 3}, {-3, 7, 9}};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-30, 30);
    for (int i = 0; i < 100; ++i) {
        targets.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
    for (const glm::vec3& target : targets) {
        std::unique_ptr<entities::Laser> laser(eye->shootAt(target));
        EXPECT_EQ(eye->shootTimer, 0.0f);
        glm::vec3 expected = glm::normalize(target - glm::vec3(1, 2, 3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(laser->direction[i], expected[i], 1e-5f) << target.x << " " << target.y << " " << target.z;
        }
        EXPECT_EQ(originOf(*laser), glm::vec3(1, 2, 3));
        EXPECT_EQ(laser->speed, 50.0f);
    }
}

TEST_F(Enemies, InaccurateShotsStayInTheCone)
{
    enemyAccuracy = 0.0f;
    entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
    float widest = 0.0f;
    for (glm::vec3 target : {glm::vec3(0, 0, -10), glm::vec3(0, 0, 10), glm::vec3(3, -4, 12)}) {
        glm::vec3 d = glm::normalize(target);
        for (int i = 0; i < 500; ++i) {
            std::unique_ptr<entities::Laser> laser(eye->shootAt(target));
            float angle = std::acos(std::min(1.0f, glm::dot(laser->direction, d)));
            EXPECT_LE(angle, std::atan(0.25f) + 1e-4f);
            widest = std::max(widest, angle);
        }
    }
    EXPECT_GT(widest, std::atan(0.25f) * 0.9f) << "the whole cone is used";
}

TEST_F(Enemies, WalkAndTurnTowardTheCourse)
{
    entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
    eye->walkDirection = glm::vec3(0, 0, 1);
    eye->wanderTimer = 0.0f;
    eye->rotY = 0.0f;
    eye->body->setLinearVelocity(btVector3(0, -4, 0));
    eye->update(0.01f);
    EXPECT_NEAR(eye->rotY, 180.0f * 0.01f * 5, 1e-4f);
    btVector3 v = eye->body->getLinearVelocity();
    EXPECT_EQ(v, btVector3(0, -4, 3)) << "three units a second along the course, still falling";
    // A difference of 350 degrees is turned the short way, by −10.
    eye->walkDirection = glm::vec3(0, 0, -1);  // target 180 + 180 = 360
    eye->rotY = 10.0f;
    eye->update(0.1f);
    EXPECT_NEAR(eye->rotY, 10.0f + (-10.0f) * 0.1f * 5, 1e-4f);

    freezeEnemies = true;
    eye->body->setLinearVelocity(btVector3(0, -4, 0));
    float before = eye->rotY;
    eye->update(0.1f);
    EXPECT_EQ(eye->body->getLinearVelocity(), btVector3(0, -4, 0)) << "frozen: stands still but falls";
    EXPECT_NE(eye->rotY, before) << "still turns";
}

TEST_F(Enemies, ChangeCourseFiveSecondsAfterTheLastChange)
{
    entities::AllSeeingEye* eye = arena.enemy({0, 0, 0});
    eye->wanderTimer = 0.0f;
    glm::vec3 course = eye->walkDirection;
    for (int i = 0; i < 20; ++i) {
        eye->update(0.25f);  // 5.0 s: not past 5 yet
    }
    EXPECT_EQ(eye->walkDirection, course);
    eye->update(0.25f);
    EXPECT_EQ(eye->wanderTimer, 0.0f);
    EXPECT_NE(eye->walkDirection, course);
    EXPECT_NEAR(glm::length(eye->walkDirection), 1.0f, 1e-6f);
    EXPECT_EQ(eye->walkDirection.y, 0.0f);
}
