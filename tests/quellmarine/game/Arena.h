#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "../entities/TestParts.h"
#include "quellmarine/support/FakeInput.h"
#include "engine/BoundingBox.h"
#include "entities/AllSeeingEye.h"
#include "entities/Entity.h"
#include "entities/Laser.h"
#include "entities/PowerUp.h"
#include "game/FirstPersonPlayer.h"
#include "game/PhysicsEngine.h"
#include "game/Settings.h"

// A real Bullet world of the game with input through a stand-in, for rules that need bodies: the laser model
// and shape are in place, and everything made through here is taken out of the world and freed at the end.
class Arena {
public:
    Arena()
    {
        laserShape = track(PhysicsEngine::createBoxShape(box({-0.05f, -0.05f, -0.5f}, {0.05f, 0.05f, 0.5f})));
        laserParts = {parts.make("Laser_red", {-0.05f, -0.05f, -0.5f}, {0.05f, 0.05f, 0.5f})};
    }
    ~Arena()
    {
        for (entities::Entity* entity : entities) {
            physics.removeRigidBody(entity);
            delete entity;
        }
        if (player) {
            physics.removePlayer(player.get());
            player.reset();
        }
        for (btCollisionShape* shape : shapes) {
            PhysicsEngine::deleteShape(shape);
        }
        laserShape = nullptr;
        laserParts.clear();
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    static BoundingBox box(const glm::vec3& min, const glm::vec3& max)
    {
        BoundingBox result;
        result.min = min;
        result.max = max;
        result.size = max - min;
        return result;
    }

    btCollisionShape* track(btCollisionShape* shape)
    {
        shapes.push_back(shape);
        return shape;
    }

    // Gives the entity its shape (a box around its parts unless one is given) and body, and adds it to the
    // world; the arena frees it unless a test hands it to someone else with `release`.
    template <typename T>
    T* add(T* entity, int16_t group, int16_t mask, btCollisionShape* shape = nullptr)
    {
        if (!entity->shape) {
            entity->shape = shape ? shape : track(PhysicsEngine::createBoxShape(entity->getBoundingBox()));
        }
        entity->createRigidBody();
        physics.addRigidBody(entity, group, mask);
        entities.push_back(entity);
        return entity;
    }

    void release(entities::Entity* entity)
    {
        for (size_t i = 0; i < entities.size(); ++i) {
            if (entities[i] == entity) {
                entities.erase(entities.begin() + i);
                return;
            }
        }
    }

    entities::AllSeeingEye* enemy(const glm::vec3& position, bool converted = false)
    {
        auto* eye = new entities::AllSeeingEye({parts.make("Pyramid_eye", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})},
                                               position, 0, 0, 0, 1);
        eye->converted = converted;
        return add(eye, converted ? collision::convertedEnemy : collision::hostileEnemy,
                   converted ? collision::convertedEnemyMask : collision::hostileEnemyMask);
    }

    entities::Laser* laser(const glm::vec3& position, const glm::vec3& direction, bool hostile, float speed = 50.0f)
    {
        return add(entities::Laser::create(position, direction, speed),
                   hostile ? collision::hostileLaser : collision::friendlyLaser,
                   hostile ? collision::hostileLaserMask : collision::friendlyLaserMask);
    }

    entities::PowerUp* powerUp(const glm::vec3& position, int16_t kind)
    {
        auto* pickup = new entities::PowerUp({parts.make("PowerUp", {-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f})},
                                             position, 0, 0, 0, 1);
        pickup->kind = kind;
        return add(pickup, collision::powerUp, collision::powerUpMask);
    }

    // A static slab of the level group whose top is at y = top.
    entities::Entity* floor(float top, float halfSize = 50.0f)
    {
        auto* slab = new entities::Entity();
        slab->shape = track(PhysicsEngine::createBoxShape(box({-halfSize, top - 1, -halfSize}, {halfSize, top, halfSize})));
        slab->body = new btRigidBody(0.0f, slab->motionState, slab->shape, btVector3(0, 0, 0));
        physics.addRigidBody(slab, collision::level, collision::levelMask);
        entities.push_back(slab);
        return slab;
    }

    // The player as the game makes it, with its capsule, at the spawn position.
    FirstPersonPlayer& makePlayer(const glm::vec3& spawn)
    {
        player = std::make_unique<FirstPersonPlayer>(0.0f, 180.0f, 0.0f, &physics);
        player->shape = track(PhysicsEngine::createCapsuleShape(1.0f, 0.5f));
        player->createRigidBody();
        physics.world->addRigidBody(player->body, collision::player, collision::playerMask);
        player->spawnPosition = spawn;
        player->reset();
        return *player;
    }

    void step(float dt)
    {
        physics.stepSimulation(dt);
        physics.applyContactRules();
    }

    FakeInput input;
    TestParts parts;
    PhysicsEngine physics;
    std::unique_ptr<FirstPersonPlayer> player;
    std::vector<entities::Entity*> entities;
    std::vector<btCollisionShape*> shapes;
};
