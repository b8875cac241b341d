#pragma once
#include <cstdint>

#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class PhysicsEngine;
namespace entities {
class Laser;
}

// The player: a capsule body that walks or flies, the view the scene is drawn with, mouse look, jumping,
// shooting, lives, ammunition and the power-ups.
class FirstPersonPlayer {
public:
    // Angles in degrees; hides the cursor for unbounded mouse look.
    FirstPersonPlayer(float startX, float startY, float startZ, PhysicsEngine* physics);
    // Shows the cursor again; the body has left the physics world before.
    virtual ~FirstPersonPlayer();
    FirstPersonPlayer(const FirstPersonPlayer&) = delete;
    FirstPersonPlayer& operator=(const FirstPersonPlayer&) = delete;

    // The body from `shape`; also sets the view and the turning axes from the start rotation.
    void createRigidBody();
    void updateView();
    // Movement, flying, jumping, mouse look and the power-up timers; Escape ends the program.
    void update(float dt);
    // A laser when the left button fires one this frame, else null.
    entities::Laser* shoot(float dt);
    // Alive with full lives and ammunition, looking straight, at rest at the spawn position; mouse
    // look goes on from where the pointer is now. Mode, power-ups and timers stay as they are.
    void reset();
    int16_t getLives() const { return lives; }
    int16_t getAmmo() const { return ammo; }

    glm::vec3 startRotation;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    btCollisionShape* shape = nullptr;  // not owned
    btRigidBody* body = nullptr;
    PhysicsEngine* physics;
    bool walkMode = true;
    bool dead = false;
    glm::mat4 view{1.0f};
    glm::vec3 yawAxis{0.0f, 1.0f, 0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 back{0.0f, 0.0f, 1.0f};
    glm::vec3 forward{0.0f};
    glm::vec3 pitchAxis{1.0f, 0.0f, 0.0f};
    glm::vec3 rollAxis{0.0f, 0.0f, 1.0f};
    glm::vec3 spawnPosition{0.0f};
    double cursorX = 0.0;
    double cursorY = 0.0;
    btDefaultMotionState* motionState = nullptr;
    bool gKeyHeld = false;
    int16_t lives = 3;
    int16_t ammo = 10;
    float jumpTimer = 0.0f;
    float shootTimer = 0.0f;
    float powerUpTimer = 0.0f;
    bool triggerReleased = true;
    bool hyperJump = false;
    bool godMode = false;
    bool rapidFire = false;
};
