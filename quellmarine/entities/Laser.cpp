#include "entities/Laser.h"

#include <glm/vec2.hpp>

#include "engine/Maths.h"
#include "game/Settings.h"

namespace entities {

Laser::Laser(const glm::vec3& position, float rotX, float rotY, float rotZ, float scale, const glm::vec3& direction,
             float speed)
    : Entity(laserParts, position, rotX, rotY, rotZ, scale, false), direction(direction), speed(speed)
{
    shape = laserShape;
}

Laser* Laser::create(const glm::vec3& position, const glm::vec3& direction, float speed)
{
    glm::vec2 angles = anglesBetween(forwardAxis, direction);
    return new Laser(position, angles.x * 57.29578f, angles.y * 57.29578f, 0.0f, 1.0f, direction, speed);
}

void Laser::createRigidBody()
{
    const float mass = 1000.0f;
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    body = new btRigidBody(mass, motionState, shape, inertia);
    body->setAngularFactor(btVector3(0, 0, 0));
    body->setUserPointer(this);
}

void Laser::update(float dt)
{
    glm::vec3 velocity = direction * speed;
    // The velocity is set outright every frame, so gravity never bends the flight.
    translate(velocity.x, velocity.y, velocity.z, dt, true);
}

}  // namespace entities
