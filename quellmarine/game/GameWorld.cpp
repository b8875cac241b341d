#include "game/GameWorld.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/ModelPart.h"
#include "entities/AllSeeingEye.h"
#include "entities/Entity.h"
#include "entities/Laser.h"
#include "game/FirstPersonPlayer.h"
#include "game/PhysicsEngine.h"

GameWorld::~GameWorld()
{
    delete convertedEnemyPart;
}

void GameWorld::addEntity(entities::Entity* entity)
{
    entities.push_back(entity);
}

void GameWorld::removeDeadEntities(PhysicsEngine& physics)
{
    for (size_t i = enemies.size(); i-- > 0;) {
        if (enemies[i]->removed) {
            enemies.erase(enemies.begin() + i);
        }
    }
    for (size_t i = entities.size(); i-- > 0;) {
        entities::Entity* entity = entities[i];
        if (entity->removed) {
            entities.erase(entities.begin() + i);
            physics.removeRigidBody(entity);
            delete entity;
        }
    }
}

void GameWorld::clear(PhysicsEngine& physics)
{
    for (entities::Entity* entity : entities) {
        entity->removed = true;
    }
    removeDeadEntities(physics);
}

namespace {

void fire(PhysicsEngine& physics, std::vector<entities::Entity*>& list, entities::Laser* laser, int16_t group,
          int16_t mask)
{
    laser->createRigidBody();
    list.push_back(laser);
    physics.addRigidBody(laser, group, mask);
}

}  // namespace

bool GameWorld::update(FirstPersonPlayer& player, PhysicsEngine& physics, float dt, bool& ammoChanged)
{
    for (entities::Entity* entity : entities) {
        entity->update(dt);
    }

    std::vector<glm::vec3> hostile;
    std::vector<glm::vec3> playerSide;
    for (entities::AllSeeingEye* enemy : enemies) {
        if (enemy->hitByPlayerLaser) {
            enemy->hitByPlayerLaser = false;
            physics.removeRigidBody(enemy);
            physics.addRigidBody(enemy, collision::convertedEnemy, collision::convertedEnemyMask);
            enemy->converted = true;
            // An enemy model without a "Pyramid" part keeps its look.
            if (entities::Entity* pyramid = enemy->findChild("Pyramid")) {
                pyramid->part = convertedEnemyPart;
            }
        }
        (enemy->converted ? playerSide : hostile).push_back(enemy->getPosition());
    }
    if (enemies.empty() || hostile.empty()) {
        return true;
    }
    const btVector3& origin = player.body->getWorldTransform().getOrigin();
    playerSide.push_back(glm::vec3(origin.x(), origin.y(), origin.z()));

    if (entities::Laser* laser = player.shoot(dt)) {
        fire(physics, entities, laser, collision::friendlyLaser, collision::friendlyLaserMask);
        ammoChanged = true;
    } else {
        ammoChanged = false;
    }

    for (entities::AllSeeingEye* enemy : enemies) {
        enemy->shootTimer += dt;
        if (enemy->shootTimer <= 5.0f) {
            continue;
        }
        std::vector<glm::vec3>& targets = enemy->converted ? hostile : playerSide;
        if (targets.empty()) {
            continue;
        }
        glm::vec3 position = enemy->getPosition();
        std::sort(targets.begin(), targets.end(), [&](const glm::vec3& p, const glm::vec3& q) {
            return glm::distance(p, position) < glm::distance(q, position);
        });
        entities::Laser* laser = enemy->shootAt(targets.front());
        if (enemy->converted) {
            fire(physics, entities, laser, collision::friendlyLaser, collision::friendlyLaserMask);
        } else {
            fire(physics, entities, laser, collision::hostileLaser, collision::hostileLaserMask);
        }
    }
    return false;
}
