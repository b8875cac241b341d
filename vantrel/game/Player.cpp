#include "game/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/Camera.h"
#include "game/Input.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "graphics/Log.h"

namespace {

const double cursorMargin = 60.0;
const double largestLookDelta = 100.0;
const float lookDegreesPerPixel = 0.2f;
const float chargeRate = 50.0f;
const float chargeCap = 300.0f;
const float throwLift = 30.0f;
const float pickUpReach = 1.5f;
const float carryHeight = 2.0f;
const float walkForce = 60.0f;

struct MoveKey {
    int key;
    int player;
    int entry;
    // The camera axis the key walks along, and its sign.
    bool alongForward;
    float sign;
};

struct HitRule {
    bool* contact;
    const char* objectName;
    int player;
    float threshold;
    int divisor;
};

// Evaluated in this order; the first counted hit of an update starts the cooldown, which
// keeps every later row of the same update from counting.
const HitRule hitRules[] = {
    {&contactApePlayer1, "ape", 1, 30.0f, 5},
    {&contactApePlayer2, "ape", 2, 30.0f, 10},
    {&contactCapsulePlayer1, "capsule", 1, 10.0f, 10},
    {&contactCapsulePlayer2, "capsule", 2, 10.0f, 10},
    {&contactApe2Player1, "ape2", 1, 30.0f, 5},
    {&contactApe2Player2, "ape2", 2, 30.0f, 10},
    {&contactApe3Player1, "ape3", 1, 30.0f, 5},
    {&contactApe3Player2, "ape3", 2, 30.0f, 10},
    {&contactCapsule2Player1, "capsule2", 1, 10.0f, 10},
    {&contactCapsule2Player2, "capsule2", 2, 10.0f, 10},
    {&contactCapsule3Player1, "capsule3", 1, 10.0f, 10},
    {&contactCapsule3Player2, "capsule3", 2, 10.0f, 10},
    {&contactCapsule4Player1, "capsule4", 1, 10.0f, 10},
    {&contactCapsule4Player2, "capsule4", 2, 10.0f, 10},
    {&contactCapsule5Player1, "capsule5", 1, 10.0f, 10},
    {&contactCapsule5Player2, "capsule5", 2, 10.0f, 10},
};

btRigidBody* bodyOf(Camera* camera)
{
    if (!camera || !camera->playerObject) {
        return nullptr;
    }
    return camera->playerObject->body;
}

// A momentum beyond what an int holds would make the conversion undefined; no hit can need
// more than this anyway.
int32_t truncatedMomentum(float momentum)
{
    const float largest = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int32_t>(std::min(momentum, largest));
}

int32_t lowered(int32_t hitPoints, int32_t damage)
{
    int64_t result = static_cast<int64_t>(hitPoints) - damage;
    return static_cast<int32_t>(std::max<int64_t>(result, std::numeric_limits<int32_t>::min()));
}

}  // namespace

Player::Player(GLFWwindow* window, Level* level) : window(window), level(level) {}

Player::~Player() {}

void Player::setCamera(Camera* camera)
{
    this->camera = camera;
}

void Player::update(float dt)
{
    moveKeyCount1 = static_cast<int32_t>(std::count(moveKeys1, moveKeys1 + 4, true));
    moveKeyCount2 = static_cast<int32_t>(std::count(moveKeys2, moveKeys2 + 4, true));

    SceneObject* object = camera ? camera->playerObject : nullptr;
    btRigidBody* body = bodyOf(camera);
    if (!object || !body) {
        return;
    }
    body->activate();

    // Every update brakes and counts down both players: a record only counts its own keys,
    // so the other player is always braked as if idle.
    Camera* cameras[2] = {player1Camera, player2Camera};
    const int32_t counts[2] = {moveKeyCount1, moveKeyCount2};
    for (int i = 0; i < 2; ++i) {
        Camera* other = cameras[i];
        if (!other) {
            continue;
        }
        btRigidBody* otherBody = bodyOf(other);
        if (other->onFloor && counts[i] == 0 && other->jumpCounter == 0 && otherBody) {
            otherBody->applyDamping(1.0f);
        }
        if (other->jumpCounter > 0) {
            other->jumpCounter -= 1;
        }
    }

    btTransform bodyTransform;
    body->getMotionState()->getWorldTransform(bodyTransform);
    const btVector3& origin = bodyTransform.getOrigin();
    object->model[3][0] = origin.x();
    object->model[3][1] = origin.y();
    object->model[3][2] = origin.z();

    double x = 0.0;
    double y = 0.0;
    Input::current().getCursorPos(window, &x, &y);
    if (active) {
        handleKeys(dt);
        handleMouse(x, y, dt);
    }
    lastCursorX = x;
    lastCursorY = y;
    lastCursorKnown = true;

    // The look turned the scene object; the body keeps its own transform, only its motion
    // state learns the new one.
    btTransform objectTransform;
    objectTransform.setFromOpenGLMatrix(glm::value_ptr(object->model));
    body->getMotionState()->setWorldTransform(objectTransform);

    camera->setPosition(object->getPosition());
    carryHeldObject();
    checkHits(dt);
}

void Player::handleKeys(float /*dt*/)
{
    Input& input = Input::current();
    const int number = camera->playerNumber;

    if (input.getKey(window, GLFW_KEY_Q) == GLFW_PRESS && number == 1 && !pickKeyDown1) {
        tryPickUp();
        pickKeyDown1 = true;
    }
    if (input.getKey(window, GLFW_KEY_Q) == GLFW_RELEASE && number == 1) {
        pickKeyDown1 = false;
    }
    if (input.getKey(window, GLFW_KEY_RIGHT_CONTROL) == GLFW_PRESS && number == 2 && !pickKeyDown2) {
        tryPickUp();
        pickKeyDown2 = true;
    }
    if (input.getKey(window, GLFW_KEY_RIGHT_CONTROL) == GLFW_RELEASE && number == 2) {
        pickKeyDown2 = false;
    }

    // J sits between the arrow keys in the polling order; -1 marks it.
    static const MoveKey keys[] = {
        {GLFW_KEY_W, 1, 0, true, 1.0f},      {GLFW_KEY_A, 1, 1, false, -1.0f},
        {GLFW_KEY_S, 1, 2, true, -1.0f},     {GLFW_KEY_D, 1, 3, false, 1.0f},
        {GLFW_KEY_UP, 2, 0, true, 1.0f},     {GLFW_KEY_J, 2, -1, false, 0.0f},
        {GLFW_KEY_LEFT, 2, 1, false, -1.0f}, {GLFW_KEY_DOWN, 2, 2, true, -1.0f},
        {GLFW_KEY_RIGHT, 2, 3, false, 1.0f},
    };

    btRigidBody* body = bodyOf(camera);
    for (const MoveKey& key : keys) {
        const int state = input.getKey(window, key.key);
        if (key.entry < 0) {
            if (state == GLFW_PRESS && number == 2) {
                hitPoints = 1;
            }
            continue;
        }
        bool* entries = key.player == 1 ? moveKeys1 : moveKeys2;
        const int32_t count = key.player == 1 ? moveKeyCount1 : moveKeyCount2;
        if (state == GLFW_PRESS && number == key.player && camera->onFloor && camera->jumpCounter == 0) {
            entries[key.entry] = true;
            body->activate();
            glm::vec3 axis = key.alongForward ? camera->getForward() : camera->getRight();
            glm::vec3 direction = glm::normalize(axis * key.sign * glm::vec3(1.0f, 0.0f, 1.0f));
            if (count == 1) {
                body->applyCentralForce(btVector3(walkForce * direction.x, 0.0f, walkForce * direction.z));
                body->applyDamping(0.4f);
            } else if (count == 2) {
                const float force = static_cast<float>(walkForce * 0.71);
                body->applyCentralForce(btVector3(force * direction.x, 0.0f, force * direction.z));
                body->applyDamping(0.2f);
            }
        }
        if (state == GLFW_RELEASE) {
            entries[key.entry] = false;
        }
    }
}

void Player::handleMouse(double cursorX, double cursorY, float dt)
{
    Input& input = Input::current();

    // Keep the shared cursor away from the window edges so it never runs out of room.
    if (cursorX < cursorMargin || cursorX > windowWidth - cursorMargin) {
        input.setCursorPos(window, static_cast<double>(windowWidth / 2), cursorY);
    }
    if (cursorY < cursorMargin || cursorY > windowHeight - cursorMargin) {
        input.setCursorPos(window, cursorX, static_cast<double>(windowHeight / 2));
    }

    double dx = 0.0;
    double dy = 0.0;
    if (lastCursorKnown) {
        dx = cursorX - lastCursorX;
        dy = cursorY - lastCursorY;
    }
    // A jump this large comes from re-centring, not from the hand on the mouse.
    if (std::abs(dx) > largestLookDelta) {
        dx = 0.0;
    }
    if (std::abs(dy) > largestLookDelta) {
        dy = 0.0;
    }

    const int number = camera->playerNumber;
    const bool mine = (number == 1 && player1MouseActive) || (number == 2 && player2MouseActive);
    if (!mine) {
        return;
    }

    PhysicsWorld* world = camera->physicsWorld;
    const bool buttonDown = input.getMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
    if (buttonDown) {
        if (heldBodyIndex != -1) {
            if (btRigidBody* held = world->getBodyByIndex(heldBodyIndex)) {
                held->applyTorqueImpulse(btVector3(0.0f, 0.2f, 0.0f));
            }
            throwPower += chargeRate * dt;
        }
        if (throwPower >= chargeCap) {
            throwPower = chargeCap;
        }
        leftButtonDown = true;
    }
    if (!buttonDown && leftButtonDown) {
        leftButtonDown = false;
        if (heldBodyIndex != -1) {
            glm::vec3 forward = camera->getForward();
            btVector3 throwVector(forward.x * throwPower, forward.y * throwPower + throwLift, forward.z * throwPower);
            if (heldBodyIndex >= 0 && static_cast<size_t>(heldBodyIndex) < world->bodies->size()) {
                btRigidBody* held = (*world->bodies)[heldBodyIndex];
                held->activate();
                // The physics step since the last carry step let gravity pull again, and the
                // charge spun the object: the throw starts from rest.
                held->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
                held->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
                held->applyImpulse(throwVector, btVector3(0.0f, 0.0f, 0.0f));
            }
            auto name = world->indexToName->find(heldBodyIndex);
            if (name != world->indexToName->end()) {
                if (SceneObject* object = level->findObject(name->second)) {
                    object->held = false;
                }
            }
            heldBodyIndex = -1;
        }
        throwPower = 0.0f;
    }

    SceneObject* object = camera->playerObject;
    camera->offsetAngles(glm::vec3(0.0f, 1.0f, 0.0f), static_cast<float>(dx * lookDegreesPerPixel));
    glm::vec3 angles = camera->getAngles();
    object->setRotation(angles.x, -angles.y, 0.0f);
    camera->offsetAngles(glm::vec3(1.0f, 0.0f, 0.0f), static_cast<float>(dy * lookDegreesPerPixel));
    angles = camera->getAngles();
    object->setRotation(angles.x, -angles.y, 0.0f);
}

void Player::tryPickUp()
{
    PhysicsWorld* world = camera->physicsWorld;
    glm::vec3 start = camera->getPosition();
    glm::vec3 end = start + pickUpReach * camera->getForward();
    btVector3 from(start.x, start.y, start.z);
    btVector3 to(end.x, end.y, end.z);

    btCollisionWorld::ClosestRayResultCallback rayCallback(from, to);
    world->rayWorld->rayTest(from, to, rayCallback);
    if (!rayCallback.hasHit()) {
        return;
    }

    const int index = bodyNumber(rayCallback.m_collisionObject);
    if (camera->playerNumber == 1) {
        logInfo("Infront: " + std::to_string(index));
    }

    auto name = world->indexToName->find(index);
    if (name == world->indexToName->end()) {
        return;
    }
    SceneObject* object = level->findObject(name->second);
    if (!object) {
        return;
    }
    if (!pickedThisFrame && object->pickable && !object->held) {
        heldBodyIndex = index;
        object->held = true;
        pickedThisFrame = true;
    }
}

void Player::carryHeldObject()
{
    if (heldBodyIndex == -1) {
        return;
    }
    btRigidBody* held = camera->physicsWorld->getBodyByIndex(heldBodyIndex);
    if (held) {
        // The hand holds the object up: left alone, gravity would build up a falling speed that
        // keeps growing while it is carried. Its spin (the charge's) may show; the throw clears it.
        held->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        glm::vec3 p = camera->playerObject->getPosition();
        if (camera->playerNumber == 1) {
            // Only the origin: the object keeps its rotation and is drawn where the next physics
            // step puts it.
            glm::vec3 forward = camera->getForward();
            held->getWorldTransform().setOrigin(btVector3(p.x + forward.x, p.y + carryHeight, p.z + forward.z));
        } else {
            glm::mat4 carried = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y + carryHeight, p.z));
            carried = glm::rotate(carried, glm::radians(-camera->getAngles().y), glm::vec3(0.0f, 1.0f, 0.0f));
            btTransform transform;
            transform.setFromOpenGLMatrix(glm::value_ptr(carried));
            held->getMotionState()->setWorldTransform(transform);
            held->setWorldTransform(transform);
        }
    }
    pickedThisFrame = false;
}

void Player::checkHits(float dt)
{
    if (hitCooldown > -0.1f) {
        hitCooldown -= dt;
    }
    const int number = camera->playerNumber;
    for (const HitRule& rule : hitRules) {
        if (rule.player != number || !*rule.contact) {
            continue;
        }
        const float momentum = getObjectSpeed(rule.objectName) * getObjectMass(rule.objectName);
        if (momentum > rule.threshold && hitCooldown <= 0.1f) {
            hitCooldown = 1.0f;
            hitPoints = lowered(hitPoints, truncatedMomentum(momentum) / rule.divisor);
            logInfo(std::string(number == 1 ? "Hitpoints player1: " : "Hitpoints player2: ") +
                    std::to_string(hitPoints));
            *rule.contact = false;
        }
    }
}

float Player::getObjectSpeed(std::string name)
{
    SceneObject* object = level ? level->findObject(name) : nullptr;
    if (!object || !object->body) {
        return 0.0f;
    }
    return object->body->getLinearVelocity().length();
}

float Player::getObjectMass(std::string name)
{
    PhysicsWorld* world = camera ? camera->physicsWorld : nullptr;
    if (!world) {
        return 0.0f;
    }
    auto index = world->nameToIndex->find(name);
    if (index == world->nameToIndex->end()) {
        return 0.0f;
    }
    btRigidBody* body = world->getBodyByIndex(index->second);
    if (!body || body->getInvMass() == 0.0f) {
        return 0.0f;
    }
    return 1.0f / body->getInvMass();
}
