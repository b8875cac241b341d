#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "Arena.h"
#include "game/GameWorld.h"

namespace {

constexpr int leftButton = 0;

// A world whose entities the arena made: the world takes them over.
class World : public ::testing::Test {
protected:
    ~World() override { world.clear(arena.physics); }

    entities::AllSeeingEye* enemy(const glm::vec3& position)
    {
        entities::AllSeeingEye* eye = arena.enemy(position);
        arena.release(eye);
        world.enemies.push_back(eye);
        world.addEntity(eye);
        return eye;
    }

    size_t laserCount() const
    {
        size_t count = 0;
        for (entities::Entity* entity : world.entities) {
            count += dynamic_cast<entities::Laser*>(entity) != nullptr;
        }
        return count;
    }

    entities::Laser* lastLaser() const { return dynamic_cast<entities::Laser*>(world.entities.back()); }

    Arena arena;
    GameWorld world;
};

}  // namespace

TEST_F(World, RoundWithoutEnemiesIsWonAtOnce)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 0});
    bool ammoChanged = true;
    EXPECT_TRUE(world.update(player, arena.physics, 0.016f, ammoChanged));
}

TEST_F(World, ConvertingTheLastHostileEnemyWinsBeforeThePlayersShot)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 20});
    entities::AllSeeingEye* eye = enemy({0, 0, 0});
    ModelPart* look = arena.parts.make("Pyramid_converted", {0, 0, 0}, {1, 1, 1});
    world.convertedEnemyPart = look;
    bool ammoChanged = false;
    arena.input.buttons = {leftButton};
    player.shootTimer = 1.0f;  // a click would fire at once
    EXPECT_FALSE(world.update(player, arena.physics, 0.016f, ammoChanged));
    EXPECT_TRUE(ammoChanged) << "the player's shot of a frame with a hostile enemy";
    EXPECT_EQ(player.ammo, 9);

    arena.input.buttons.clear();
    player.update(0.016f);
    world.update(player, arena.physics, 0.016f, ammoChanged);
    arena.input.buttons = {leftButton};
    player.shootTimer = 1.0f;
    eye->hitByPlayerLaser = true;
    ammoChanged = false;
    size_t entitiesBefore = world.entities.size();
    EXPECT_TRUE(world.update(player, arena.physics, 0.016f, ammoChanged));
    EXPECT_TRUE(eye->converted);
    EXPECT_FALSE(eye->hitByPlayerLaser);
    EXPECT_EQ(eye->children[0]->part, look);
    EXPECT_EQ(eye->body->getBroadphaseHandle()->m_collisionFilterGroup, collision::convertedEnemy);
    EXPECT_EQ(eye->body->getBroadphaseHandle()->m_collisionFilterMask, collision::convertedEnemyMask);
    EXPECT_EQ(player.ammo, 9) << "no shot in the frame of the win";
    EXPECT_EQ(world.entities.size(), entitiesBefore);
    world.convertedEnemyPart = nullptr;  // the arena's part
}

TEST_F(World, EnemiesFireAtTheirNearestTarget)
{
    // The target lists follow the enemy list, with the player last; the nearest target of each shooter stands
    // in the middle of its list, so neither the first nor the last entry is the right one.
    FirstPersonPlayer& player = arena.makePlayer({10, 0, 0});
    entities::AllSeeingEye* farHostile = enemy({0, 0, -30});
    entities::AllSeeingEye* farAlly = enemy({-20, 0, 0});
    farAlly->converted = true;
    entities::AllSeeingEye* hostile = enemy({0, 0, 0});
    entities::AllSeeingEye* ally = enemy({0, 0, -4});
    ally->converted = true;
    entities::AllSeeingEye* lastHostile = enemy({24, 0, -4});
    hostile->shootTimer = 5.0f;
    ally->shootTimer = 5.0f;
    farHostile->shootTimer = 0.0f;
    farAlly->shootTimer = 0.0f;
    lastHostile->shootTimer = 0.0f;
    bool ammoChanged = false;
    ASSERT_FALSE(world.update(player, arena.physics, 0.01f, ammoChanged));
    ASSERT_EQ(laserCount(), 2u);
    entities::Laser* hostileShot = dynamic_cast<entities::Laser*>(world.entities[world.entities.size() - 2]);
    entities::Laser* allyShot = lastLaser();
    for (int i = 0; i < 3; ++i) {
        // The hostile enemy prefers the converted one 4 away to the player 10 away and the converted one
        // 20 away listed first.
        EXPECT_NEAR(hostileShot->direction[i], glm::vec3(0, 0, -1)[i], 1e-5f);
        // The converted enemy takes the hostile one 4 away, not the one 26 away listed first nor the one 24
        // away listed last.
        EXPECT_NEAR(allyShot->direction[i], glm::vec3(0, 0, 1)[i], 1e-5f);
    }
    EXPECT_EQ(hostileShot->body->getBroadphaseHandle()->m_collisionFilterGroup, collision::hostileLaser);
    EXPECT_EQ(allyShot->body->getBroadphaseHandle()->m_collisionFilterGroup, collision::friendlyLaser);
    EXPECT_EQ(hostile->shootTimer, 0.0f);
    EXPECT_EQ(farHostile->shootTimer, 0.01f);
    EXPECT_FALSE(ammoChanged);
}

TEST_F(World, FirstEnemyShotComesWhenItsTimerPassesFive)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 10});
    arena.floor(-1.0f);
    entities::AllSeeingEye* eye = enemy({0, 0, 0});
    eye->shootTimer = 1.5f;
    std::vector<float> shots;
    bool ammoChanged = false;
    float time = 0.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        size_t before = laserCount();
        world.update(player, arena.physics, 0.25f, ammoChanged);
        time = frame * 0.25f;
        if (laserCount() > before) {
            shots.push_back(time);
        }
        // The lasers fly away from the shooter; no physics needed for the timing.
    }
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(shots[0], 3.75f) << "after 3.5 s of play";
    EXPECT_EQ(shots[1], 9.0f) << "then every 5 s plus up to a frame";
}

TEST_F(World, RemovingDeadEntitiesKeepsTheOrderOfTheRest)
{
    std::vector<entities::Entity*> all;
    for (int i = 0; i < 5; ++i) {
        all.push_back(enemy({float(i) * 3, 0, 0}));
    }
    all[0]->removed = true;
    all[2]->removed = true;
    int bodiesBefore = arena.physics.world->getNumCollisionObjects();
    world.removeDeadEntities(arena.physics);
    EXPECT_EQ(world.entities, (std::vector<entities::Entity*>{all[1], all[3], all[4]}));
    ASSERT_EQ(world.enemies.size(), 3u);
    EXPECT_EQ(world.enemies[0], all[1]);
    EXPECT_EQ(world.enemies[2], all[4]);
    EXPECT_EQ(arena.physics.world->getNumCollisionObjects(), bodiesBefore - 2);

    world.clear(arena.physics);
    EXPECT_TRUE(world.entities.empty());
    EXPECT_TRUE(world.enemies.empty());
    EXPECT_EQ(arena.physics.world->getNumCollisionObjects(), bodiesBefore - 5);
    world.clear(arena.physics);  // an empty world: nothing happens
    EXPECT_TRUE(world.entities.empty());
}

TEST_F(World, ConvertedEnemiesAloneEndTheRound)
{
    FirstPersonPlayer& player = arena.makePlayer({0, 0, 10});
    entities::AllSeeingEye* eye = enemy({0, 0, 0});
    eye->converted = true;
    bool ammoChanged = false;
    EXPECT_TRUE(world.update(player, arena.physics, 0.01f, ammoChanged));
}
