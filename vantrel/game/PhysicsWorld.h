#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

// The Bullet simulation of the level: a dynamics world, a second collision world over the same
// broadphase for the players' pick-up rays, and every body of the level. Bodies are known by
// their object names and by the small number kept in each body's user pointer.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void init();
    btRigidBody* addRigidBody(glm::vec3* position, float mass, btCollisionShape* shape, std::string name);
    // Gathers frame time; at most one fixed step of 1/60 s per call, then a contact scan.
    void step(float dt);
    void updateContacts(float dt);
    void cacheBodyIndices();
    // The first body whose user pointer holds the number; null when none does.
    btRigidBody* getBodyByIndex(int number);
    void deleteShapes();
    // Takes a body out of both worlds before its owner deletes it; its number stays taken.
    void removeRigidBody(btRigidBody* body);

    btDiscreteDynamicsWorld* dynamicsWorld;
    btCollisionWorld* rayWorld; // ray tests only; holds every body a second time
    std::vector<btRigidBody*>* bodies; // in order of creation (= body number)
    float floorFlagTimer;
    float floorFlagInterval;
    int32_t player1Index;
    int32_t player2Index;
    int32_t apeIndex;
    int32_t ape2Index;
    int32_t ape3Index;
    int32_t capsuleIndex;
    int32_t capsule2Index;
    int32_t capsule3Index;
    int32_t capsule4Index;
    int32_t capsule5Index;
    int32_t floorIndex;
    bool indicesCached;
    int32_t nextIndex;
    std::map<std::string, int>* nameToIndex;
    std::map<int, std::string>* indexToName;
    float stepAccumulator;
    btDbvtBroadphase* broadphase;
    btDefaultCollisionConfiguration* collisionConfiguration;
    btCollisionDispatcher* dispatcher;
    btSequentialImpulseConstraintSolver* solver;

private:
    // A body added to both worlds gets one broadphase proxy per world, but it can only remember
    // the last one; the dynamics world's proxy is kept here so that teardown can free both.
    std::vector<btBroadphaseProxy*> dynamicsProxies;
};

// The body number kept in a body's user pointer.
int bodyNumber(const btCollisionObject* body);

// One flag per named pair of bodies, set by the contact scan after each physics step.
extern bool contactPlayer1Floor;
extern bool contactPlayer2Floor;
extern bool contactCapsulePlayer1;
extern bool contactCapsulePlayer2;
extern bool contactCapsule2Player1;
extern bool contactCapsule2Player2;
extern bool contactCapsule3Player1;
extern bool contactCapsule3Player2;
extern bool contactCapsule4Player1;
extern bool contactCapsule4Player2;
extern bool contactCapsule5Player1;
extern bool contactCapsule5Player2;
extern bool contactApePlayer1;
extern bool contactApePlayer2;
extern bool contactApe2Player1;
extern bool contactApe2Player2;
extern bool contactApe3Player1;
extern bool contactApe3Player2;
extern bool contactApeFloor;
extern bool contactCapsuleFloor;
