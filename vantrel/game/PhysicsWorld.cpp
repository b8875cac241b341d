#include "game/PhysicsWorld.h"

#include <cstddef>
#include <cstdint>

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include "game/Camera.h"
#include "graphics/Log.h"

// The game's arithmetic (step threshold, contact distance) is meant in single precision.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built in single precision");

bool contactPlayer1Floor = false;
bool contactPlayer2Floor = false;
bool contactCapsulePlayer1 = false;
bool contactCapsulePlayer2 = false;
bool contactCapsule2Player1 = false;
bool contactCapsule2Player2 = false;
bool contactCapsule3Player1 = false;
bool contactCapsule3Player2 = false;
bool contactCapsule4Player1 = false;
bool contactCapsule4Player2 = false;
bool contactCapsule5Player1 = false;
bool contactCapsule5Player2 = false;
bool contactApePlayer1 = false;
bool contactApePlayer2 = false;
bool contactApe2Player1 = false;
bool contactApe2Player2 = false;
bool contactApe3Player1 = false;
bool contactApe3Player2 = false;
bool contactApeFloor = false;
bool contactCapsuleFloor = false;

namespace {

const float fixedStep = 1.0f / 60.0f;
// Points this close count as contact even before the bodies penetrate.
const float contactDistance = 0.05f;

struct ContactPair {
    bool* flag;
    int32_t PhysicsWorld::*first;
    int32_t PhysicsWorld::*second;
};

// The two floor flags come first: they are handed over and cleared on their own schedule.
const ContactPair contactPairs[] = {
    {&contactPlayer1Floor, &PhysicsWorld::player1Index, &PhysicsWorld::floorIndex},
    {&contactPlayer2Floor, &PhysicsWorld::player2Index, &PhysicsWorld::floorIndex},
    {&contactCapsulePlayer1, &PhysicsWorld::capsuleIndex, &PhysicsWorld::player1Index},
    {&contactCapsulePlayer2, &PhysicsWorld::capsuleIndex, &PhysicsWorld::player2Index},
    {&contactCapsule2Player1, &PhysicsWorld::capsule2Index, &PhysicsWorld::player1Index},
    {&contactCapsule2Player2, &PhysicsWorld::capsule2Index, &PhysicsWorld::player2Index},
    {&contactCapsule3Player1, &PhysicsWorld::capsule3Index, &PhysicsWorld::player1Index},
    {&contactCapsule3Player2, &PhysicsWorld::capsule3Index, &PhysicsWorld::player2Index},
    {&contactCapsule4Player1, &PhysicsWorld::capsule4Index, &PhysicsWorld::player1Index},
    {&contactCapsule4Player2, &PhysicsWorld::capsule4Index, &PhysicsWorld::player2Index},
    {&contactCapsule5Player1, &PhysicsWorld::capsule5Index, &PhysicsWorld::player1Index},
    {&contactCapsule5Player2, &PhysicsWorld::capsule5Index, &PhysicsWorld::player2Index},
    {&contactApePlayer1, &PhysicsWorld::apeIndex, &PhysicsWorld::player1Index},
    {&contactApePlayer2, &PhysicsWorld::apeIndex, &PhysicsWorld::player2Index},
    {&contactApe2Player1, &PhysicsWorld::ape2Index, &PhysicsWorld::player1Index},
    {&contactApe2Player2, &PhysicsWorld::ape2Index, &PhysicsWorld::player2Index},
    {&contactApe3Player1, &PhysicsWorld::ape3Index, &PhysicsWorld::player1Index},
    {&contactApe3Player2, &PhysicsWorld::ape3Index, &PhysicsWorld::player2Index},
    {&contactApeFloor, &PhysicsWorld::apeIndex, &PhysicsWorld::floorIndex},
    {&contactCapsuleFloor, &PhysicsWorld::capsuleIndex, &PhysicsWorld::floorIndex},
};
const int floorPairCount = 2;

bool isPlayer(const std::string& name)
{
    return name == "player1" || name == "player2";
}

bool isApe(const std::string& name)
{
    return name == "ape" || name == "ape2" || name == "ape3";
}

bool isCapsule(const std::string& name)
{
    return name == "capsule" || name == "capsule2" || name == "capsule3" || name == "capsule4"
        || name == "capsule5";
}

} // namespace

int bodyNumber(const btCollisionObject* body)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(body->getUserPointer()));
}

PhysicsWorld::PhysicsWorld()
    : dynamicsWorld(nullptr), rayWorld(nullptr), bodies(nullptr), floorFlagTimer(0.0f),
      floorFlagInterval(0.03f), player1Index(0), player2Index(0), apeIndex(0), ape2Index(0),
      ape3Index(0), capsuleIndex(0), capsule2Index(0), capsule3Index(0), capsule4Index(0),
      capsule5Index(0), floorIndex(0), indicesCached(false), nextIndex(0), nameToIndex(nullptr),
      indexToName(nullptr), stepAccumulator(0.0f), broadphase(nullptr),
      collisionConfiguration(nullptr), dispatcher(nullptr), solver(nullptr)
{
    init();
}

void PhysicsWorld::init()
{
    broadphase = new btDbvtBroadphase();
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher);
    solver = new btSequentialImpulseConstraintSolver();
    dynamicsWorld = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    dynamicsWorld->setGravity(btVector3(0, -10, 0));
    // Sharing the broadphase keeps the ray world's picture of moving bodies current: the
    // dynamics world moves the proxy that each body remembers, which is the ray world's.
    rayWorld = new btCollisionWorld(dispatcher, broadphase, collisionConfiguration);
    nameToIndex = new std::map<std::string, int>();
    indexToName = new std::map<int, std::string>();
    bodies = new std::vector<btRigidBody*>();
}

PhysicsWorld::~PhysicsWorld()
{
    // The bodies still here belong to their scene objects; only their proxies are ours.
    while (!bodies->empty()) {
        removeRigidBody(bodies->back());
    }
    delete rayWorld;
    delete dynamicsWorld;
    delete solver;
    delete dispatcher;
    delete collisionConfiguration;
    delete broadphase;
    deleteShapes();
    delete bodies;
    delete nameToIndex;
    delete indexToName;
}

void PhysicsWorld::deleteShapes()
{
    // The shapes belong to the level that made them; the world keeps no list of its own.
}

btRigidBody* PhysicsWorld::addRigidBody(glm::vec3* position, float mass, btCollisionShape* shape,
                                        std::string name)
{
    bool dynamic = mass != 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic && name != "floor") {
        shape->calculateLocalInertia(mass, inertia);
    }

    btTransform start;
    start.setIdentity();
    start.setOrigin(btVector3(position->x, position->y, position->z));
    btDefaultMotionState* motionState = new btDefaultMotionState(start);

    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState, shape, inertia);
    if (isPlayer(name)) {
        info.m_linearDamping = 0.1f;
    } else if (isApe(name) || isCapsule(name)) {
        info.m_linearDamping = 0.5f;
        info.m_angularDamping = 0.5f;
    }

    btRigidBody* body = new btRigidBody(info);
    body->forceActivationState(DISABLE_DEACTIVATION);

    nameToIndex->insert(std::make_pair(name, nextIndex));
    (*indexToName)[nextIndex] = name;
    body->setUserPointer(reinterpret_cast<void*>(static_cast<intptr_t>(nextIndex)));
    nextIndex += 1;

    if (isApe(name)) {
        body->setRestitution(0.1f);
    } else if (isCapsule(name)) {
        body->setRestitution(0.2f);
    } else if (name == "floor") {
        body->setRestitution(1.0f);
    }

    logInfo(std::string(42, '>') + ": " + std::to_string(bodyNumber(body)));

    dynamicsWorld->addRigidBody(body);
    dynamicsProxies.push_back(body->getBroadphaseHandle());
    rayWorld->addCollisionObject(body, 1, -1);
    bodies->push_back(body);
    return body;
}

void PhysicsWorld::step(float dt)
{
    stepAccumulator += dt;
    if (stepAccumulator > fixedStep) {
        dynamicsWorld->stepSimulation(fixedStep, 10, fixedStep);
        stepAccumulator = 0.0f;
        updateContacts(dt);
    }
}

void PhysicsWorld::cacheBodyIndices()
{
    const struct {
        const char* name;
        int32_t PhysicsWorld::*index;
    } names[] = {
        {"player1", &PhysicsWorld::player1Index},   {"player2", &PhysicsWorld::player2Index},
        {"ape", &PhysicsWorld::apeIndex},           {"ape2", &PhysicsWorld::ape2Index},
        {"ape3", &PhysicsWorld::ape3Index},         {"capsule", &PhysicsWorld::capsuleIndex},
        {"capsule2", &PhysicsWorld::capsule2Index}, {"capsule3", &PhysicsWorld::capsule3Index},
        {"capsule4", &PhysicsWorld::capsule4Index}, {"capsule5", &PhysicsWorld::capsule5Index},
        {"floor", &PhysicsWorld::floorIndex},
    };
    for (const auto& entry : names) {
        auto found = nameToIndex->find(entry.name);
        if (found != nameToIndex->end()) {
            this->*entry.index = found->second;
        } else {
            // No body carries -1, so the pairs of a missing body are never reported, rather
            // than being mistaken for whichever body has number 0.
            this->*entry.index = -1;
            logInfo(std::string("No physics body named ") + entry.name
                    + "; its contacts are not reported");
        }
    }
    indicesCached = true;
}

void PhysicsWorld::updateContacts(float dt)
{
    if (!indicesCached) {
        cacheBodyIndices();
    }

    floorFlagTimer += dt;
    if (floorFlagTimer > floorFlagInterval) {
        player1Camera->onFloor = contactPlayer1Floor;
        player2Camera->onFloor = contactPlayer2Floor;
        floorFlagTimer = 0.0f;
        contactPlayer1Floor = false;
        contactPlayer2Floor = false;
    }

    const int pairCount = static_cast<int>(sizeof(contactPairs) / sizeof(contactPairs[0]));
    for (int p = floorPairCount; p < pairCount; ++p) {
        *contactPairs[p].flag = false;
    }

    int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        int a = bodyNumber(manifold->getBody0());
        int b = bodyNumber(manifold->getBody1());
        for (int c = 0; c < manifold->getNumContacts(); ++c) {
            if (!(manifold->getContactPoint(c).getDistance() < contactDistance)) {
                continue;
            }
            for (int p = 0; p < pairCount; ++p) {
                int first = this->*contactPairs[p].first;
                int second = this->*contactPairs[p].second;
                if ((a == first && b == second) || (a == second && b == first)) {
                    *contactPairs[p].flag = true;
                }
            }
        }
    }
}

void PhysicsWorld::removeRigidBody(btRigidBody* body)
{
    for (size_t i = 0; i < bodies->size(); ++i) {
        if ((*bodies)[i] != body) {
            continue;
        }
        // The body remembers only its ray-world proxy and one array slot, both written by the
        // later of the two adds; each world is given its own proxy back and made to search its
        // array, so that each proxy is destroyed once and each world drops the right entry.
        body->setWorldArrayIndex(-1);
        rayWorld->removeCollisionObject(body);
        body->setBroadphaseHandle(dynamicsProxies[i]);
        body->setWorldArrayIndex(-1);
        dynamicsWorld->removeRigidBody(body);
        bodies->erase(bodies->begin() + static_cast<std::ptrdiff_t>(i));
        dynamicsProxies.erase(dynamicsProxies.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

btRigidBody* PhysicsWorld::getBodyByIndex(int number)
{
    for (btRigidBody* body : *bodies) {
        if (bodyNumber(body) == number) {
            return body;
        }
    }
    return nullptr;
}
