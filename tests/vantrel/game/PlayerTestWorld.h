#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "game/Camera.h"
#include "game/Input.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "support/LogCapture.h"

// A small stand-in for level 1 without models: the same names, kinds of shape, masses and
// creation order (so the same body numbers: player1 0, player2 1, floor 2, ape 3 ... capsule5
// 10), placed far apart so that nothing touches anything until a test moves it.
class PlayerTestWorld : public ::testing::Test {
protected:
    struct BodySpec {
        const char* name;
        glm::vec3 start;
        float mass;
        float radius; // 0: the floor's box
        bool transparent;
        bool pickable;
    };

    void SetUp() override
    {
        savedWidth = windowWidth;
        savedHeight = windowHeight;
        windowWidth = 1024;
        windowHeight = 768;
        resetGlobals();

        {
            LogCapture quiet; // the world reports every body it numbers
            world = new PhysicsWorld();
            level = new Level();
            const BodySpec entries[] = {
                {"player1", glm::vec3(0, 1, 20), 2, 0.5f, false, false},
                {"player2", glm::vec3(0, 1, -20), 2, 0.5f, false, false},
                {"floor", glm::vec3(0, -100, 0), 0, 0.0f, false, false},
                {"ape", glm::vec3(-20, 1, 0), 15, 1.0f, true, true},
                {"ape2", glm::vec3(-30, 1, 0), 15, 1.0f, true, true},
                {"ape3", glm::vec3(-40, 1, 0), 15, 1.0f, true, true},
                {"capsule", glm::vec3(20, 1, 0), 5, 0.4f, false, true},
                {"capsule2", glm::vec3(30, 1, 0), 5, 0.4f, false, true},
                {"capsule3", glm::vec3(40, 1, 0), 5, 0.4f, false, true},
                {"capsule4", glm::vec3(50, 1, 0), 5, 0.4f, false, true},
                {"capsule5", glm::vec3(60, 1, 0), 5, 0.4f, false, true},
            };
            for (const BodySpec& entry : entries) {
                btCollisionShape* shape = entry.radius > 0.0f
                    ? static_cast<btCollisionShape*>(new btSphereShape(entry.radius))
                    : static_cast<btCollisionShape*>(new btBoxShape(btVector3(50, 0.5f, 50)));
                shapes.emplace_back(shape);
                glm::vec3 start = entry.start;
                btRigidBody* body = world->addRigidBody(&start, entry.mass, shape, entry.name);
                SceneObject* object = new SceneObject(body, entry.name);
                object->pickable = entry.pickable;
                object->setPosition(start.x, start.y, start.z);
                (entry.transparent ? level->transparentObjects : level->opaqueObjects)->push_back(object);
            }
        }

        bindCamera(player1Camera, "player1", glm::vec3(0, 1, 20), glm::vec3(0, 0, 0));
        bindCamera(player2Camera, "player2", glm::vec3(0, 1, -20), glm::vec3(0, 180, 0));
        level->camera1 = player1Camera;
        level->camera2 = player2Camera;

        input->setCursor(512, 384);
        player1 = new Player(nullptr, level);
        player1->setCamera(player1Camera);
        player2 = new Player(nullptr, level);
        player2->setCamera(player2Camera);
    }

    void TearDown() override
    {
        delete player1;
        delete player2;
        std::vector<btRigidBody*> bodies = *world->bodies;
        delete world;
        for (btRigidBody* body : bodies) {
            delete body->getMotionState();
        }
        // A bare level leaves its objects to us; they own their bodies.
        for (SceneObject* object : *level->opaqueObjects) {
            delete object;
        }
        for (SceneObject* object : *level->transparentObjects) {
            delete object;
        }
        delete level;
        for (Camera* camera : {player1Camera, player2Camera}) {
            camera->playerObject = nullptr;
            camera->physicsWorld = nullptr;
            camera->onFloor = false;
            camera->jumpCounter = 0;
            camera->setPosition(0, 0, 0);
            camera->setAngles(0, 0, 0);
        }
        resetGlobals();
        windowWidth = savedWidth;
        windowHeight = savedHeight;
    }

    static void resetGlobals()
    {
        player1MouseActive = false;
        player2MouseActive = false;
        keyEventPending = false;
        pendingKey = 0;
        pendingAction = 0;
        bool* const flags[] = {
            &contactPlayer1Floor,    &contactPlayer2Floor,    &contactCapsulePlayer1,
            &contactCapsulePlayer2,  &contactCapsule2Player1, &contactCapsule2Player2,
            &contactCapsule3Player1, &contactCapsule3Player2, &contactCapsule4Player1,
            &contactCapsule4Player2, &contactCapsule5Player1, &contactCapsule5Player2,
            &contactApePlayer1,      &contactApePlayer2,      &contactApe2Player1,
            &contactApe2Player2,     &contactApe3Player1,     &contactApe3Player2,
            &contactApeFloor,        &contactCapsuleFloor,
        };
        for (bool* flag : flags) {
            *flag = false;
        }
    }

    void bindCamera(Camera* camera, const char* name, glm::vec3 position, glm::vec3 angles)
    {
        camera->physicsWorld = world;
        camera->playerObject = level->findObject(name);
        camera->onFloor = false;
        camera->jumpCounter = 0;
        camera->setPosition(position);
        camera->setAngles(angles);
    }

    SceneObject* object(const std::string& name) { return level->findObject(name); }
    btRigidBody* body(const std::string& name) { return object(name)->body; }

    // Moves a body (and what mirrors it) somewhere else, at rest.
    void place(const std::string& name, glm::vec3 position)
    {
        btRigidBody* moved = body(name);
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(position.x, position.y, position.z));
        moved->setWorldTransform(transform);
        moved->getMotionState()->setWorldTransform(transform);
        moved->setLinearVelocity(btVector3(0, 0, 0));
        moved->setAngularVelocity(btVector3(0, 0, 0));
        object(name)->setPosition(position.x, position.y, position.z);
        world->rayWorld->updateSingleAabb(moved);
    }

    // One frame's player updates, in the game's order.
    void frame(float dt = 1.0f / 60.0f)
    {
        player1->update(dt);
        player2->update(dt);
    }

    static glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

    ScopedFakeInput input;
    PhysicsWorld* world = nullptr;
    Level* level = nullptr;
    Player* player1 = nullptr;
    Player* player2 = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};

#define EXPECT_VEC3_NEAR(expected, actual, tolerance) \
    do { \
        const glm::vec3 e_ = (expected); \
        const glm::vec3 a_ = (actual); \
        EXPECT_NEAR(e_.x, a_.x, tolerance) << "x"; \
        EXPECT_NEAR(e_.y, a_.y, tolerance) << "y"; \
        EXPECT_NEAR(e_.z, a_.z, tolerance) << "z"; \
    } while (0)
