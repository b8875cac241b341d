#include "entities/AllSeeingEye.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/Maths.h"
#include "entities/Laser.h"
#include "game/Settings.h"
#include "platform/Runtime.h"

namespace entities {

namespace {

float randomFraction()
{
    return float(runtime::rand()) / 32767.0f;
}

}  // namespace

AllSeeingEye::AllSeeingEye(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY,
                           float rotZ, float scale)
    : Entity(parts, position, rotX, rotY, rotZ, scale, false)
{
    // Random start timers spread the enemies' shots and turns.
    shootTimer = randomFraction() * 2.0f;
    wanderTimer = randomFraction() * 5.0f;
    pickWalkDirection();
}

void AllSeeingEye::createRigidBody()
{
    createUprightBody(*this);
}

void AllSeeingEye::pickWalkDirection()
{
    float x = randomFraction() * 2.0f - 1.0f;
    float z = randomFraction() * 2.0f - 1.0f;
    walkDirection = glm::normalize(glm::vec3(x, 0.0f, z));
}

void AllSeeingEye::update(float dt)
{
    if (!freezeEnemies) {
        glm::vec3 velocity = 3.0f * walkDirection;
        translate(velocity.x, velocity.y, velocity.z, dt, false);
    }
    float target = std::atan2(walkDirection.x, walkDirection.z) * 57.29578f + 180.0f;
    float diff = target - rotY;
    while (diff > 180.0f) {
        diff -= 360.0f;
    }
    while (diff < -180.0f) {
        diff += 360.0f;
    }
    rotate(0.0f, diff * dt * 5.0f, 0.0f);
    wanderTimer += dt;
    if (wanderTimer > 5.0f) {
        wanderTimer = 0.0f;
        pickWalkDirection();
    }
}

Laser* AllSeeingEye::shootAt(const glm::vec3& target)
{
    shootTimer = 0.0f;
    const btVector3& o = body->getWorldTransform().getOrigin();
    glm::vec3 origin(o.x(), o.y(), o.z());
    glm::vec3 d = glm::normalize(target - origin);
    float spread = (float(runtime::rand()) / 65534.0f - 0.25f) * (1.0f - enemyAccuracy);
    float angle = float(runtime::rand()) / 5215.03f;
    glm::mat3 m = rotationBetween(d, forwardAxis);
    glm::vec3 direction = glm::normalize(m * glm::vec3(std::cos(angle) * spread, std::sin(angle) * spread, -1.0f));
    return Laser::create(origin, direction, 50.0f);
}

}  // namespace entities
