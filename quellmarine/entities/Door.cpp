#include "entities/Door.h"

#include <algorithm>

#include "game/Input.h"

namespace entities {

namespace {

constexpr int keyE = 69;

}  // namespace

Door::Door(Entity* doorPart, Entity* gearPart, bool reversed)
    : direction(reversed ? -1.0f : 1.0f), slideDistance(0.9f * doorPart->getBoundingBox().size.z),
      doorPart(doorPart), gearPart(gearPart)
{
    kinematic = true;
    addChild(doorPart);
    doorPart->addChild(gearPart);
}

void Door::createRigidBody()
{
    body = new btRigidBody(0.0f, motionState, shape, btVector3(0, 0, 0));
    body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
}

void Door::slide(float distance)
{
    // Moved by a distance rather than a velocity: the last bit of a slide may have to be done in a frame of
    // length 0.
    translate(0.0f, 0.0f, distance, 1.0f, true);
}

void Door::update(float dt)
{
    if (isKeyDown(keyE)) {
        opening = true;
    }
    if (!opening) {
        return;
    }
    cycleTime += dt;
    float speed = slideDistance * 0.5f;
    if (cycleTime < 2.0f) {
        gearPart->rotate(direction * -180.0f * dt, 0.0f, 0.0f);
        float step = std::min(speed * dt, slideDistance - openedSoFar);
        openedSoFar += step;
        slide(direction * step);
    } else if (cycleTime < 7.0f) {
        // The opening ran by the clock; what the frame times left of it is made up here, so the door stands
        // fully open.
        if (openedSoFar < slideDistance) {
            slide(direction * (slideDistance - openedSoFar));
            openedSoFar = slideDistance;
        }
    } else if (cycleTime < 9.0f) {
        gearPart->rotate(direction * 180.0f * dt, 0.0f, 0.0f);
        float step = std::min(speed * dt, openedSoFar - closedSoFar);
        closedSoFar += step;
        slide(-direction * step);
    } else {
        // Whatever the last frames left of the way back: the door ends each cycle exactly where it began.
        if (closedSoFar < openedSoFar) {
            slide(-direction * (openedSoFar - closedSoFar));
        }
        opening = false;
        cycleTime = 0.0f;
        openedSoFar = 0.0f;
        closedSoFar = 0.0f;
    }
}

}  // namespace entities
