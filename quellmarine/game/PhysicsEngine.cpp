#include "game/PhysicsEngine.h"

#include <algorithm>
#include <vector>

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include "engine/Log.h"
#include "entities/AllSeeingEye.h"
#include "entities/Entity.h"
#include "entities/PowerUp.h"
#include "game/FirstPersonPlayer.h"

namespace {

void applyContactRulesAfterSubStep(btDynamicsWorld* world, btScalar)
{
    static_cast<PhysicsEngine*>(world->getWorldUserInfo())->applyContactRules();
}

}  // namespace

PhysicsEngine::PhysicsEngine()
{
    broadphase = new btDbvtBroadphase();
    collisionConfiguration = new btDefaultCollisionConfiguration();
    dispatcher = new btCollisionDispatcher(collisionConfiguration);
    btGImpactCollisionAlgorithm::registerAlgorithm(dispatcher);
    solver = new btSequentialImpulseConstraintSolver();
    world = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, collisionConfiguration);
    world->setGravity(btVector3(0, -20, 0));
    // Within one sub-step the solver parts a laser (mass 1000) and what it hit, so with several sub-steps a
    // frame the contact may be gone by the end of the frame: the rules read the contacts of every sub-step.
    world->setInternalTickCallback(applyContactRulesAfterSubStep, this);
}

PhysicsEngine::~PhysicsEngine()
{
    delete world;
    delete solver;
    delete dispatcher;
    delete collisionConfiguration;
    delete broadphase;
}

btCollisionShape* PhysicsEngine::createBoxShape(const BoundingBox& box)
{
    btCompoundShape* compound = new btCompoundShape(true, 0);
    glm::vec3 half = box.size * 0.5f;
    glm::vec3 centre = (box.min + box.max) / 2.0f;
    btTransform placement(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z));
    compound->addChildShape(placement, new btBoxShape(btVector3(half.x, half.y, half.z)));
    return compound;
}

btCollisionShape* PhysicsEngine::createCapsuleShape(float height, float radius)
{
    btCompoundShape* compound = new btCompoundShape(true, 0);
    compound->addChildShape(btTransform::getIdentity(), new btCapsuleShape(radius, height));
    return compound;
}

void PhysicsEngine::deleteShape(btCollisionShape* shape)
{
    if (!shape) {
        return;
    }
    if (shape->isCompound()) {
        btCompoundShape* compound = static_cast<btCompoundShape*>(shape);
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) {
            btCollisionShape* child = compound->getChildShape(i);
            compound->removeChildShapeByIndex(i);
            deleteShape(child);
        }
    } else if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        delete static_cast<btBvhTriangleMeshShape*>(shape)->getMeshInterface();
    }
    delete shape;
}

void PhysicsEngine::addRigidBody(entities::Entity* entity, int16_t group, int16_t mask)
{
    world->addRigidBody(entity->body, group, mask);
}

void PhysicsEngine::removeRigidBody(entities::Entity* entity)
{
    world->removeRigidBody(entity->body);
}

void PhysicsEngine::removePlayer(FirstPersonPlayer* player)
{
    world->removeRigidBody(player->body);
}

void PhysicsEngine::stepSimulation(float dt)
{
    world->stepSimulation(dt, 5, 1.0f / 60.0f);
}

int PhysicsEngine::bodyInGroup(int16_t group, const btCollisionObject* a, const btCollisionObject* b)
{
    if (a->getBroadphaseHandle()->m_collisionFilterGroup == group) {
        return 1;
    }
    if (b->getBroadphaseHandle()->m_collisionFilterGroup == group) {
        return 2;
    }
    return 0;
}

namespace {

const btCollisionObject* pick(int which, const btCollisionObject* a, const btCollisionObject* b)
{
    return which == 1 ? a : b;
}

// Null for a body without a user pointer: the level, the doors, and bodies made by hand.
entities::Entity* entityOf(const btCollisionObject* object)
{
    return static_cast<entities::Entity*>(object->getUserPointer());
}

FirstPersonPlayer* playerOf(const btCollisionObject* object)
{
    return static_cast<FirstPersonPlayer*>(object->getUserPointer());
}

// The lasers of the player's side that were removed before this pass. They stay in the world until the end
// of the frame, so a later sub-step may find them inside a second enemy; a laser converts one enemy only.
std::vector<const entities::Entity*> spentFriendlyLasers(btCollisionDispatcher* dispatcher)
{
    std::vector<const entities::Entity*> spent;
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        for (const btCollisionObject* body : {manifold->getBody0(), manifold->getBody1()}) {
            if (body->getBroadphaseHandle()->m_collisionFilterGroup != collision::friendlyLaser) {
                continue;
            }
            const entities::Entity* laser = entityOf(body);
            if (laser && laser->removed) {
                spent.push_back(laser);
            }
        }
    }
    return spent;
}

}  // namespace

void PhysicsEngine::applyContactRules()
{
    const std::vector<const entities::Entity*> spent = spentFriendlyLasers(dispatcher);
    int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            if (manifold->getContactPoint(p).getDistance() >= 0.0f) {
                continue;
            }
            // A hostile laser hurts once: a converted enemy loses a hit point, a walking player a life.
            if (int which = bodyInGroup(collision::hostileLaser, a, b)) {
                entities::Entity* laser = entityOf(pick(which, a, b));
                if (laser && !laser->removed) {
                    laser->removed = true;
                    if (int enemyAt = bodyInGroup(collision::convertedEnemy, a, b)) {
                        if (auto* enemy = static_cast<entities::AllSeeingEye*>(entityOf(pick(enemyAt, a, b)))) {
                            enemy->hitPoints -= 1;
                            if (enemy->hitPoints <= 0) {
                                enemy->removed = true;
                            }
                        }
                    } else if (int playerAt = bodyInGroup(collision::player, a, b)) {
                        auto* player = playerOf(pick(playerAt, a, b));
                        if (player && player->walkMode) {
                            player->lives -= 1;
                            if (player->lives == 0) {
                                logLine("Game over!");
                                player->dead = true;
                            }
                        }
                    }
                }
            }
            // A laser of the player's side vanishes and marks the hostile enemy it hit.
            if (int which = bodyInGroup(collision::friendlyLaser, a, b)) {
                entities::Entity* laser = entityOf(pick(which, a, b));
                if (laser && std::find(spent.begin(), spent.end(), laser) == spent.end()) {
                    laser->removed = true;
                    if (int enemyAt = bodyInGroup(collision::hostileEnemy, a, b)) {
                        if (auto* enemy = static_cast<entities::AllSeeingEye*>(entityOf(pick(enemyAt, a, b)))) {
                            enemy->hitByPlayerLaser = true;
                        }
                    }
                }
            }
            // The player picks up a power-up.
            int powerUpAt = bodyInGroup(collision::powerUp, a, b);
            int playerAt = bodyInGroup(collision::player, a, b);
            auto* powerUp = powerUpAt ? static_cast<entities::PowerUp*>(entityOf(pick(powerUpAt, a, b))) : nullptr;
            auto* player = playerAt ? playerOf(pick(playerAt, a, b)) : nullptr;
            if (powerUp && player) {
                switch (powerUp->kind) {
                case 0:
                    player->hyperJump = true;
                    player->godMode = false;
                    player->rapidFire = false;
                    player->powerUpTimer = 0.0f;
                    break;
                case 1:
                    player->hyperJump = false;
                    player->godMode = true;
                    player->rapidFire = false;
                    player->powerUpTimer = 0.0f;
                    break;
                case 2:
                    player->hyperJump = false;
                    player->godMode = false;
                    player->rapidFire = true;
                    if (player->ammo == 0) {
                        player->ammo = 1;
                    }
                    player->powerUpTimer = 0.0f;
                    break;
                case 3:
                    player->hyperJump = true;
                    player->godMode = true;
                    player->rapidFire = true;
                    player->powerUpTimer = 0.0f;
                    break;
                default:
                    break;
                }
                powerUp->removed = true;
            }
        }
    }
}
