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
    // The angles are made for the drawing, which turns about x and then y; a body turns by yaw, pitch and roll,
    // which would set the box up to a right angle off the flight. The body takes the shortest turn from the
    // model's axis to the flight instead, so the box lies along it; drawing still follows the angles.
    btTransform transform;
    motionState->getWorldTransform(transform);
    btVector3 from(forwardAxis.x, forwardAxis.y, forwardAxis.z);
    btVector3 to(direction.x, direction.y, direction.z);
    transform.setRotation(shortestArcQuat(from.normalized(), to.normalized()).normalized());
    motionState->setWorldTransform(transform);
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
