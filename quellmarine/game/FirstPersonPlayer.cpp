#include "game/FirstPersonPlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/Maths.h"
#include "entities/Entity.h"
#include "entities/Laser.h"
#include "game/Input.h"
#include "game/PhysicsEngine.h"
#include "game/Settings.h"

namespace {

constexpr int keyG = 71, keyW = 87, keyS = 83, keyA = 65, keyD = 68, keySpace = 32, keyEscape = 256,
              keyLeftControl = 341;
constexpr int leftButton = 0, rightButton = 1;

glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

glm::vec3 row(const glm::mat4& m, int r)
{
    return glm::vec3(m[0][r], m[1][r], m[2][r]);
}

}  // namespace

FirstPersonPlayer::FirstPersonPlayer(float startX, float startY, float startZ, PhysicsEngine* physics)
    : startRotation(startX, startY, startZ), physics(physics)
{
    setCursorDisabled(true);
    getCursorPosition(cursorX, cursorY);
    motionState = new btDefaultMotionState(
        btTransform(entities::orientationOf(startX, startY, startZ), btVector3(0, 0, 0)));
}

FirstPersonPlayer::~FirstPersonPlayer()
{
    setCursorDisabled(false);
    delete body;
    delete motionState;
}

void FirstPersonPlayer::createRigidBody()
{
    const float mass = 1000.0f;
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    body = new btRigidBody(mass, motionState, shape, inertia);
    body->setAngularFactor(btVector3(0, 0, 0));
    body->setFriction(1.5f);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setUserPointer(this);
    updateView();
    pitchAxis = row(view, 0);
    yawAxis = row(view, 1);
    rollAxis = row(view, 2);
}

void FirstPersonPlayer::updateView()
{
    view = glm::mat4(1.0f);
    buildViewMatrix(view, *this, pitchAxis, yawAxis, rollAxis);
    right = row(view, 0);
    back = row(view, 2);
    forward = -back;
    if (walkMode) {
        back.y = 0.0f;
        back = glm::normalize(back);
    }
}

void FirstPersonPlayer::update(float dt)
{
    jumpTimer += dt;
    if (hyperJump || godMode || rapidFire) {
        powerUpTimer += dt;
        if (powerUpTimer >= 10.0f) {
            hyperJump = godMode = rapidFire = false;
            powerUpTimer = 0.0f;
        }
    }
    if (godMode) {
        lives = 3;
    }

    // Each press of G switches once, however many come between two frames (one a frame).
    if (takeKeyPress(keyG)) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        gKeyHeld = true;
        walkMode = !walkMode;
    } else if (gKeyHeld && !isKeyDown(keyG)) {
        gKeyHeld = false;
    }
    body->setLinearFactor(walkMode ? btVector3(1, 1, 1) : btVector3(0, 0, 0));

    // Standing is having the level or a door at most 1.5 below the body's centre.
    btVector3 from = body->getWorldTransform().getOrigin();
    btVector3 to = from - btVector3(0, 1.5f, 0);
    btCollisionWorld::ClosestRayResultCallback ground(from, to);
    ground.m_collisionFilterGroup = collision::groundRay;
    ground.m_collisionFilterMask = collision::groundRayMask;
    physics->world->rayTest(from, to, ground);
    playerAirborne = walkMode && !ground.hasHit();

    glm::vec3 m(0.0f);
    if (isKeyDown(keyW)) {
        m -= back;
    }
    if (isKeyDown(keyS)) {
        m += back;
    }
    if (isKeyDown(keyA)) {
        m -= right;
    }
    if (isKeyDown(keyD)) {
        m += right;
    }
    if (isKeyDown(keyEscape)) {
        endProcess(0);
    }
    if (isMouseButtonDown(rightButton) && walkMode) {
        body->setLinearVelocity(toBullet(25.0f * forward));
        m += forward;
    }
    if (isKeyDown(keySpace)) {
        if (walkMode) {
            if (!playerAirborne && jumpTimer >= 0.2f) {
                jumpTimer = 0.0f;
                float k = hyperJump ? 30000.0f : 10000.0f;
                body->applyCentralImpulse(btVector3(m.x / 3.0f * k, k, m.z / 3.0f * k));
            }
        } else {
            m += yawAxis;
        }
    }
    if (isKeyDown(keyLeftControl) && !walkMode) {
        m -= yawAxis;
    }

    glm::vec3 v(0.0f);
    float length = glm::length(m);
    if (length >= 0.9f) {
        v = m / length * 15.0f * (walkMode ? 1.0f : dt);
    }
    if (walkMode) {
        float vertical = body->getLinearVelocity().y() + (playerAirborne ? 0.0f : 0.05f);
        body->setLinearVelocity(btVector3(v.x, vertical, v.z));
    } else {
        btTransform transform = body->getCenterOfMassTransform();
        transform.setOrigin(transform.getOrigin() + toBullet(v));
        body->setCenterOfMassTransform(transform);
    }

    double x = 0.0;
    double y = 0.0;
    getCursorPosition(x, y);
    double dx = x - cursorX;
    double dy = y - cursorY;
    cursorX = x;
    cursorY = y;
    yaw = std::fmod(yaw + float(dx) * mouseSensitivity, 360.0f);
    pitch = std::clamp(pitch + float(dy) * mouseSensitivity, -89.9f, 89.9f);

    updateView();
}

entities::Laser* FirstPersonPlayer::shoot(float dt)
{
    shootInterval = rapidFire ? 0.1f : 0.3f;
    if (ammo <= 0 && !rapidFire) {
        return nullptr;
    }
    shootTimer += dt;
    bool buttonDown = isMouseButtonDown(leftButton);
    if ((rapidFire || triggerReleased) && buttonDown) {
        if (shootTimer < shootInterval) {
            return nullptr;
        }
        triggerReleased = false;
        shootTimer = 0.0f;
        entities::Laser* laser = entities::Laser::create(toGlm(body->getWorldTransform().getOrigin()), forward, 100.0f);
        if (!rapidFire) {
            ammo -= 1;
        }
        return laser;
    }
    if (!buttonDown) {
        triggerReleased = true;
    }
    return nullptr;
}

void FirstPersonPlayer::reset()
{
    dead = false;
    lives = 3;
    ammo = 10;
    pitch = yaw = roll = 0.0f;
    // The round starts looking along the start rotation wherever the pointer went before it: the
    // first frame's turn counts from here.
    getCursorPosition(cursorX, cursorY);
    body->setCenterOfMassTransform(btTransform(
        entities::orientationOf(startRotation.x, startRotation.y, startRotation.z), toBullet(spawnPosition)));
    // A round can end in free fall (out through a wall and down); walking keeps the vertical speed, so a body
    // still that fast would go on through the floor at the spawn point.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
}
