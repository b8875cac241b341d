#pragma once
#include <vector>

class FirstPersonPlayer;
class ModelPart;
class PhysicsEngine;
namespace entities {
class AllSeeingEye;
class Entity;
}  // namespace entities

// The entities of the current round and their per-frame rules: updates, conversions of hit enemies, the win,
// the player's shots and the enemies' fire.
class GameWorld {
public:
    GameWorld() = default;
    // Deletes the converted-enemy part; the entities are the game programme's to remove and delete.
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void addEntity(entities::Entity* entity);
    // Takes every removed entity out of the lists and the physics world and deletes it.
    void removeDeadEntities(PhysicsEngine& physics);
    void clear(PhysicsEngine& physics);
    // True when no hostile enemy is left (the round is won); nothing else happens in that call.
    bool update(FirstPersonPlayer& player, PhysicsEngine& physics, float dt, bool& ammoChanged);

    ModelPart* convertedEnemyPart = nullptr;  // owned; how converted enemies look
    std::vector<entities::AllSeeingEye*> enemies;  // also in entities
    std::vector<entities::Entity*> entities;       // owned
};
