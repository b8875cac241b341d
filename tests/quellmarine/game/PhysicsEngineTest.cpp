#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "Arena.h"
#include "support/LogCapture.h"

namespace {

struct Party {
    const char* name;
    int16_t group;
    int16_t mask;
};

const Party parties[] = {
    {"level", collision::level, collision::levelMask},
    {"hostile enemy", collision::hostileEnemy, collision::hostileEnemyMask},
    {"player", collision::player, collision::playerMask},
    {"converted enemy", collision::convertedEnemy, collision::convertedEnemyMask},
    {"hostile laser", collision::hostileLaser, collision::hostileLaserMask},
    {"friendly laser", collision::friendlyLaser, collision::friendlyLaserMask},
    {"power-up", collision::powerUp, collision::powerUpMask},
};

bool touching(PhysicsEngine& physics, const btCollisionObject* a, const btCollisionObject* b)
{
    for (int m = 0; m < physics.dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = physics.dispatcher->getManifoldByIndexInternal(m);
        bool pair = (manifold->getBody0() == a && manifold->getBody1() == b) ||
                    (manifold->getBody0() == b && manifold->getBody1() == a);
        if (pair && manifold->getNumContacts() > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Who touches whom, as the game's table of groups says it, with two overlapping bodies in a real world.
TEST(PhysicsEngine, ContactMatrixOfTheGroups)
{
    const std::set<std::pair<std::string, std::string>> touches = {
        {"level", "hostile enemy"},         {"level", "player"},
        {"level", "converted enemy"},       {"level", "hostile laser"},
        {"level", "friendly laser"},        {"level", "power-up"},
        {"hostile enemy", "hostile enemy"}, {"hostile enemy", "player"},
        {"hostile enemy", "converted enemy"}, {"hostile enemy", "friendly laser"},
        {"player", "converted enemy"},      {"player", "hostile laser"},
        {"player", "power-up"},             {"converted enemy", "converted enemy"},
        {"converted enemy", "hostile laser"},
    };
    for (const Party& first : parties) {
        for (const Party& second : parties) {
            Arena arena;
            btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
            auto* a = new entities::Entity();
            auto* b = new entities::Entity();
            b->translate(0.3f, 0.2f, 0.1f, 1.0f, false);
            for (entities::Entity* e : {a, b}) {
                e->body = new btRigidBody(1.0f, e->motionState, &shape, btVector3(1, 1, 1));
            }
            arena.physics.addRigidBody(a, first.group, first.mask);
            arena.physics.addRigidBody(b, second.group, second.mask);
            arena.entities = {a, b};
            arena.physics.stepSimulation(1.0f / 60.0f);
            bool expected = touches.count({first.name, second.name}) || touches.count({second.name, first.name});
            EXPECT_EQ(touching(arena.physics, a->body, b->body), expected) << first.name << " / " << second.name;
        }
    }
}

TEST(PhysicsEngine, GroundRayHitsOnlyTheLevelAndDoors)
{
    for (const Party& party : parties) {
        Arena arena;
        btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
        auto* e = new entities::Entity();
        e->body = new btRigidBody(0.0f, e->motionState, &shape, btVector3(0, 0, 0));
        arena.physics.addRigidBody(e, party.group, party.mask);
        arena.entities = {e};
        btVector3 from(0, 2, 0);
        btVector3 to(0, -2, 0);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterGroup = collision::groundRay;
        ray.m_collisionFilterMask = collision::groundRayMask;
        arena.physics.world->rayTest(from, to, ray);
        EXPECT_EQ(ray.hasHit(), party.group == collision::level) << party.name;
    }
}

TEST(PhysicsEngine, BodyInGroupComparesTheWholeGroup)
{
    Arena arena;
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    auto* a = new entities::Entity();
    auto* b = new entities::Entity();
    for (entities::Entity* e : {a, b}) {
        e->body = new btRigidBody(0.0f, e->motionState, &shape, btVector3(0, 0, 0));
    }
    arena.physics.addRigidBody(a, 32 | 8, -1);
    arena.physics.addRigidBody(b, 8, -1);
    arena.entities = {a, b};
    EXPECT_EQ(PhysicsEngine::bodyInGroup(8, a->body, b->body), 2);
    EXPECT_EQ(PhysicsEngine::bodyInGroup(40, a->body, b->body), 1);
    EXPECT_EQ(PhysicsEngine::bodyInGroup(32, a->body, b->body), 0);
    EXPECT_EQ(PhysicsEngine::bodyInGroup(8, b->body, b->body), 1);
}

TEST(PhysicsEngine, StepsInAtMostFiveFixedSubSteps)
{
    Arena arena;
    auto* ball = new entities::Entity();
    ball->shape = arena.track(new btSphereShape(0.5f));
    ball->body = new btRigidBody(1.0f, ball->motionState, ball->shape, btVector3(1, 1, 1));
    arena.physics.addRigidBody(ball, 4, 0);
    arena.entities = {ball};
    arena.physics.stepSimulation(0.0f);
    EXPECT_EQ(ball->body->getLinearVelocity().y(), 0.0f);
    arena.physics.stepSimulation(0.2f);
    // Five sub-steps of 1/60 s under gravity 20; the rest of the 0.2 s is dropped.
    EXPECT_NEAR(ball->body->getLinearVelocity().y(), -20.0f * 5 / 60, 1e-4);
}

TEST(PhysicsEngine, ShapesSitWhereTheGeometryIs)
{
    Arena arena;
    auto* box = arena.track(PhysicsEngine::createBoxShape(Arena::box({1, 2, 3}, {3, 6, 4})));
    btVector3 min, max;
    box->getAabb(btTransform::getIdentity(), min, max);
    EXPECT_NEAR(min.x(), 1, 1e-3);
    EXPECT_NEAR(max.y(), 6, 1e-3);
    EXPECT_NEAR(max.z(), 4, 1e-3);
    auto* capsule = arena.track(PhysicsEngine::createCapsuleShape(1.0f, 0.5f));
    capsule->getAabb(btTransform::getIdentity(), min, max);
    EXPECT_NEAR(max.y() - min.y(), 2.0f, 1e-3) << "height + 2 × radius";
    EXPECT_NEAR(max.x() - min.x(), 1.0f, 1e-3);
    // Shapes with children are freed with them (the sanitizer build checks nothing leaks).
    PhysicsEngine::deleteShape(nullptr);
}

TEST(ContactRules, HostileLaserCostsOneLifeOnlyWhenItHits)
{
    Arena arena;
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    entities::Laser* laser = arena.laser({0, 0, 10}, {0, 0, -1}, true);
    float dt = 1.0f / 60.0f;
    int frames = 0;
    while (!laser->removed && frames < 60) {
        EXPECT_EQ(player.lives, 3) << "while the laser flies, frame " << frames;
        laser->update(dt);
        arena.step(dt);
        ++frames;
    }
    ASSERT_TRUE(laser->removed);
    EXPECT_GT(frames, 5) << "it flew before it hit";
    EXPECT_EQ(player.lives, 2);
    // The removed laser still touches the player until the world deletes it: no further damage.
    for (int i = 0; i < 5; ++i) {
        arena.step(dt);
    }
    EXPECT_EQ(player.lives, 2);
    EXPECT_FALSE(player.dead);
}

// The line comes when the lives reach exactly 0: a third laser of the same step takes them below without a
// second line.
TEST(ContactRules, LasersInOneStepTakeTheLastLivesWithOneGameOver)
{
    for (int lasers : {2, 3}) {
        LogCapture log;
        Arena arena;
        FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
        player.lives = 2;
        for (int i = 0; i < lasers; ++i) {
            arena.laser({0, 0.2f * (i - 1), 0}, {0, 0, i % 2 ? 1.0f : -1.0f}, true);
        }
        arena.step(1.0f / 60.0f);
        EXPECT_EQ(player.lives, 2 - lasers) << lasers << " lasers";
        EXPECT_TRUE(player.dead) << lasers << " lasers";
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Game over!"}) << lasers << " lasers";
    }
}

TEST(ContactRules, FlyingPlayerLosesNothingAndTheLaserStillGoes)
{
    Arena arena;
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    player.walkMode = false;
    entities::Laser* laser = arena.laser({0, 0, 0}, {0, 0, -1}, true);
    arena.step(1.0f / 60.0f);
    EXPECT_TRUE(laser->removed);
    EXPECT_EQ(player.lives, 3);
}

TEST(ContactRules, ConvertedEnemyIsRemovedAfterThreeHits)
{
    Arena arena;
    entities::AllSeeingEye* ally = arena.enemy({0, 0, 0}, true);
    // In one step.
    for (int i = 0; i < 3; ++i) {
        arena.laser({0, 0.1f * i, 0}, {1, 0, 0}, true);
    }
    arena.step(1.0f / 60.0f);
    EXPECT_EQ(ally->hitPoints, 0);
    EXPECT_TRUE(ally->removed);

    // Over several frames.
    entities::AllSeeingEye* other = arena.enemy({20, 0, 0}, true);
    for (int hit = 1; hit <= 3; ++hit) {
        entities::Laser* laser = arena.laser({20, 0, 0}, {1, 0, 0}, true);
        arena.step(1.0f / 60.0f);
        EXPECT_TRUE(laser->removed);
        EXPECT_EQ(other->hitPoints, 3 - hit);
        EXPECT_EQ(other->removed, hit == 3);
        arena.physics.removeRigidBody(laser);
        arena.release(laser);
        delete laser;
    }
}

TEST(ContactRules, FriendlyLaserMarksTheHostileEnemyItHitsAndVanishesOnWalls)
{
    Arena arena;
    arena.floor(0.0f);
    entities::AllSeeingEye* enemy = arena.enemy({0, 5, 0});
    entities::Laser* onEnemy = arena.laser({0, 5, 0}, {1, 0, 0}, false);
    entities::Laser* onWall = arena.laser({10, 0, 0}, {1, 0, 0}, false);
    entities::Laser* inTheAir = arena.laser({-10, 10, 0}, {1, 0, 0}, false);
    arena.step(1.0f / 60.0f);
    EXPECT_TRUE(enemy->hitByPlayerLaser);
    EXPECT_FALSE(enemy->removed);
    EXPECT_TRUE(onEnemy->removed);
    EXPECT_TRUE(onWall->removed);
    EXPECT_FALSE(inTheAir->removed);
}

TEST(ContactRules, EachPowerUpKindGivesItsEffectsWhichTimeOut)
{
    struct Case {
        int16_t kind;
        bool hyperJump, godMode, rapidFire;
    };
    for (Case c : {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true},
                   Case{3, true, true, true}}) {
        Arena arena;
        arena.floor(-1.0f);
        FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
        player.ammo = 0;
        player.powerUpTimer = 4.0f;
        entities::PowerUp* pickup = arena.powerUp({0, 0, 0}, c.kind);
        arena.step(1.0f / 60.0f);
        EXPECT_TRUE(pickup->removed) << "kind " << c.kind;
        EXPECT_EQ(player.hyperJump, c.hyperJump) << "kind " << c.kind;
        EXPECT_EQ(player.godMode, c.godMode) << "kind " << c.kind;
        EXPECT_EQ(player.rapidFire, c.rapidFire) << "kind " << c.kind;
        EXPECT_EQ(player.powerUpTimer, 0.0f) << "kind " << c.kind;
        EXPECT_EQ(player.ammo, c.kind == 2 ? 1 : 0) << "kind " << c.kind;

        // God mode holds the lives at three; all of it lasts 10 seconds.
        player.lives = 1;
        player.update(0.5f);
        EXPECT_EQ(player.lives, c.godMode ? 3 : 1) << "kind " << c.kind;
        for (int i = 1; i < 19; ++i) {
            player.update(0.5f);
        }
        EXPECT_TRUE(player.hyperJump || player.godMode || player.rapidFire) << "9.5 s, kind " << c.kind;
        player.update(0.5f);
        EXPECT_FALSE(player.hyperJump || player.godMode || player.rapidFire) << "10 s, kind " << c.kind;
        EXPECT_EQ(player.powerUpTimer, 0.0f);
    }
}

TEST(ContactRules, PowerUpOnTheFloorStaysUntilThePlayerComes)
{
    Arena arena;
    arena.floor(0.0f);
    entities::PowerUp* pickup = arena.powerUp({0, 0.2f, 0}, 3);
    for (int i = 0; i < 30; ++i) {
        pickup->update(1.0f / 60.0f);
        arena.step(1.0f / 60.0f);
    }
    EXPECT_FALSE(pickup->removed);
    FirstPersonPlayer& player = arena.makePlayer({0, 1.0f, 0});
    arena.step(1.0f / 60.0f);
    EXPECT_TRUE(pickup->removed);
    EXPECT_TRUE(player.godMode);
}

// Contact points that lie within Bullet's contact threshold but do not penetrate are near misses: no
// rule acts on them.
TEST(ContactRules, OnlyPenetratingPointsCount)
{
    enum Pair { hostileLaserOnPlayer, friendlyLaserOnEnemy, powerUpOnPlayer };
    const char* const names[] = {"hostile laser on the player", "friendly laser on an enemy", "power-up on the player"};
    for (Pair pair : {hostileLaserOnPlayer, friendlyLaserOnEnemy, powerUpOnPlayer}) {
        for (float distance : {0.01f, 0.0f, -0.01f}) {
            Arena arena;
            FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
            entities::AllSeeingEye* enemy = arena.enemy({20, 0, 0});
            // Far apart: the only contact is the one made here.
            entities::Entity* first = pair == powerUpOnPlayer
                                          ? static_cast<entities::Entity*>(arena.powerUp({-20, 0, 0}, 1))
                                          : arena.laser({0, 0, 20}, {0, 0, 1}, pair == hostileLaserOnPlayer);
            btRigidBody* other = pair == friendlyLaserOnEnemy ? enemy->body : player.body;
            btPersistentManifold* manifold = arena.physics.dispatcher->getNewManifold(first->body, other);
            manifold->addManifoldPoint(
                btManifoldPoint(btVector3(0, 0, 0), btVector3(0, 0, -distance), btVector3(0, 0, 1), distance));
            arena.physics.applyContactRules();
            bool touches = distance < 0.0f;
            EXPECT_EQ(first->removed, touches) << names[pair] << ", distance " << distance;
            switch (pair) {
            case hostileLaserOnPlayer:
                EXPECT_EQ(player.lives, touches ? 2 : 3) << "distance " << distance;
                break;
            case friendlyLaserOnEnemy:
                EXPECT_EQ(enemy->hitByPlayerLaser, touches) << "distance " << distance;
                break;
            case powerUpOnPlayer:
                EXPECT_EQ(player.godMode, touches) << "distance " << distance;
                break;
            }
            arena.physics.dispatcher->releaseManifold(manifold);
        }
    }
}

// A bolt of the player's side that has hit stays in the world until the world deletes it at the end of
// the frame; in the sub-steps still to come it converts no second enemy.
TEST(ContactRules, FriendlyLaserThatHitConvertsNoSecondEnemy)
{
    Arena arena;
    entities::AllSeeingEye* first = arena.enemy({0, 0, 0});
    entities::AllSeeingEye* second = arena.enemy({10, 0, 0});
    entities::Laser* laser = arena.laser({0, 0, 0}, {1, 0, 0}, false);
    arena.step(1.0f / 60.0f);
    ASSERT_TRUE(laser->removed);
    ASSERT_TRUE(first->hitByPlayerLaser);
    btTransform onSecond = laser->body->getWorldTransform();
    onSecond.setOrigin(second->body->getWorldTransform().getOrigin());
    laser->body->setWorldTransform(onSecond);
    arena.step(1.0f / 60.0f);
    EXPECT_FALSE(second->hitByPlayerLaser);
}
