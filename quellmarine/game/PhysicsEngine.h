#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/BoundingBox.h"

class FirstPersonPlayer;
class Model;
namespace entities {
class Entity;
}

// Collision groups. Two bodies touch only when each one's group shares a bit with the other's mask; the contact
// rules tell the parties apart by the exact group.
namespace collision {
constexpr int16_t groundRay = 1, groundRayMask = 0x02;
constexpr int16_t level = 2, levelMask = 0xfd;  // the level and the doors
constexpr int16_t hostileEnemy = 4, hostileEnemyMask = 0x5e;
constexpr int16_t player = 8, playerMask = 0xb6;
constexpr int16_t convertedEnemy = 16, convertedEnemyMask = 0x3e;
constexpr int16_t hostileLaser = 32, hostileLaserMask = 0x1a;
constexpr int16_t friendlyLaser = 64, friendlyLaserMask = 0x06;  // of the player or of a converted enemy
constexpr int16_t powerUp = 128, powerUpMask = 0x0a;
}  // namespace collision

// The Bullet world of the game, its shapes and the rules that turn contacts into hits and pickups.
class PhysicsEngine {
public:
    PhysicsEngine();
    ~PhysicsEngine();
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // A box where the model's geometry is, relative to the entity's origin.
    static btCollisionShape* createBoxShape(const BoundingBox& box);
    // The triangles of every mesh whose name contains one of the names (every mesh for no names). A model
    // without such a mesh ends the program: a level nobody can stand on is no level.
    static btCollisionShape* createTriangleMeshShape(const Model& model, const std::vector<std::string>& names);
    // A capsule along y, height + 2 × radius tall.
    static btCollisionShape* createCapsuleShape(float height, float radius);
    // Frees a shape made above with what it holds but does not own (child shapes, triangles). Only once every
    // body using it is gone.
    static void deleteShape(btCollisionShape* shape);

    void addRigidBody(entities::Entity* entity, int16_t group, int16_t mask);
    void removeRigidBody(entities::Entity* entity);
    void removePlayer(FirstPersonPlayer* player);
    // At most 5 fixed sub-steps of 1/60 s; the contact rules run after each of them.
    void stepSimulation(float dt);
    // Lasers vanish on contact and hurt or convert what they hit; the player picks up power-ups. A laser acts
    // in the pass that removes it, never in a later one, though it stays in the world until the end of the frame.
    void applyContactRules();
    // 1 when a's group is exactly group, else 2 when b's is, else 0.
    static int bodyInGroup(int16_t group, const btCollisionObject* a, const btCollisionObject* b);

    btDiscreteDynamicsWorld* world;
    btDbvtBroadphase* broadphase;
    btDefaultCollisionConfiguration* collisionConfiguration;
    btCollisionDispatcher* dispatcher;
    btSequentialImpulseConstraintSolver* solver;
};
