#include "entities/Entity.h"

#include <algorithm>
#include <cstddef>

#include <glm/common.hpp>

#include "engine/Maths.h"
#include "engine/ModelPart.h"

namespace entities {

btQuaternion orientationOf(float rotX, float rotY, float rotZ)
{
    btQuaternion q;
    q.setEuler(rotY * degreesToRadians, rotX * degreesToRadians, rotZ * degreesToRadians);
    return q;
}

void createUprightBody(Entity& entity)
{
    const float mass = 1000.0f;
    btVector3 inertia(0, 0, 0);
    entity.shape->calculateLocalInertia(mass, inertia);
    entity.body = new btRigidBody(mass, entity.motionState, entity.shape, inertia);
    entity.body->setAngularFactor(btVector3(0, 0, 0));
    entity.body->setFriction(1.5f);
    entity.body->setActivationState(DISABLE_DEACTIVATION);
    entity.body->setUserPointer(&entity);
}

namespace {

btDefaultMotionState* makeMotionState(const glm::vec3& position, float rotX, float rotY, float rotZ)
{
    return new btDefaultMotionState(
        btTransform(orientationOf(rotX, rotY, rotZ), btVector3(position.x, position.y, position.z)));
}

void widen(BoundingBox& box, const BoundingBox& by)
{
    box.min = glm::min(box.min, by.min);
    box.max = glm::max(box.max, by.max);
}

}  // namespace

Entity::Entity(const std::vector<ModelPart*>& modelParts, const glm::vec3& position, float rotX, float rotY,
               float rotZ, float scale, bool isStatic)
{
    for (ModelPart* modelPart : modelParts) {
        addChild(new Entity(modelPart, glm::vec3(0.0f), 0.0f, 0.0f, 0.0f, 1.0f, isStatic));
    }
    this->rotX = rotX;
    this->rotY = rotY;
    this->rotZ = rotZ;
    motionState = makeMotionState(position, rotX, rotY, rotZ);
    this->scale = scale;
    this->isStatic = isStatic;
    recomputeBoundingBox();
}

Entity::Entity(ModelPart* modelPart, const glm::vec3& position, float rotX, float rotY, float rotZ, float scale,
               bool isStatic)
{
    name = modelPart->name;
    part = modelPart;
    this->rotX = rotX;
    this->rotY = rotY;
    this->rotZ = rotZ;
    motionState = makeMotionState(position, rotX, rotY, rotZ);
    this->scale = scale;
    this->isStatic = isStatic;
    recomputeBoundingBox();
}

Entity::Entity()
{
    motionState = makeMotionState(glm::vec3(0.0f), 0.0f, 0.0f, 0.0f);
}

Entity::~Entity()
{
    for (Entity* child : children) {
        delete child;
    }
    delete body;
    delete motionState;
}

void Entity::createRigidBody()
{
}

void Entity::update(float)
{
}

BoundingBox Entity::getBoundingBox() const
{
    return box;
}

BoundingBox Entity::getWorldBoundingBox() const
{
    if (isStatic) {
        return box;
    }
    return BoundingBox::transformed(box, modelMatrix);
}

glm::vec3 Entity::getPosition() const
{
    if (body) {
        const btVector3& origin = body->getWorldTransform().getOrigin();
        return glm::vec3(origin.x(), origin.y(), origin.z());
    }
    if (parent) {
        return parent->getPosition();
    }
    return glm::vec3(0.0f);
}

void Entity::translate(float dx, float dy, float dz, float dt, bool resetVerticalVelocity)
{
    btVector3 step(dx * dt, dy * dt, dz * dt);
    if (!body) {
        btTransform transform;
        motionState->getWorldTransform(transform);
        transform.setOrigin(transform.getOrigin() + step);
        motionState->setWorldTransform(transform);
        return;
    }
    if (kinematic) {
        btTransform transform = body->getWorldTransform();
        transform.setOrigin(transform.getOrigin() + step);
        body->setWorldTransform(transform);
        // Each step Bullet reads a kinematic body's transform from its motion state: moved only here, the body
        // would be pulled back to where the motion state still has it.
        if (btMotionState* state = body->getMotionState()) {
            state->setWorldTransform(transform);
        }
        return;
    }
    float vertical = resetVerticalVelocity ? 0.0f : body->getLinearVelocity().y();
    body->setLinearVelocity(btVector3(dx, dy + vertical, dz));
}

void Entity::rotate(float dx, float dy, float dz)
{
    rotX += dx;
    rotY += dy;
    rotZ += dz;
    btQuaternion delta = orientationOf(dx, dy, dz);
    if (body && !kinematic) {
        btTransform transform = body->getWorldTransform();
        transform.setRotation((transform.getRotation() * delta).normalized());
        body->setCenterOfMassTransform(transform);
        return;
    }
    btMotionState* state = body ? body->getMotionState() : motionState;
    btTransform transform;
    state->getWorldTransform(transform);
    transform.setRotation((transform.getRotation() * delta).normalized());
    state->setWorldTransform(transform);
}

void Entity::updateTransform(const glm::mat4& parentMatrix)
{
    if (!transformBaked) {
        btTransform transform;
        if (!body) {
            motionState->getWorldTransform(transform);
        } else if (kinematic) {
            transform = body->getWorldTransform();
        } else {
            body->getMotionState()->getWorldTransform(transform);
        }
        const btVector3& o = transform.getOrigin();
        glm::vec3 origin(o.x(), o.y(), o.z());
        glm::vec3 pivot = (box.min + box.max) / 2.0f;
        glm::mat4 local(1.0f);
        buildModelMatrix(local, origin, rotX, rotY, rotZ, scale, pivot);
        modelMatrix = parentMatrix * local;
        if (isStatic) {
            transformBaked = true;
            box = BoundingBox::transformed(box, modelMatrix);
        }
    }
    for (Entity* child : children) {
        child->updateTransform(modelMatrix);
    }
}

Entity* Entity::findChild(const std::string& prefix) const
{
    for (Entity* child : children) {
        if (child->name.compare(0, prefix.size(), prefix) == 0) {
            return child;
        }
    }
    return nullptr;
}

void Entity::addChild(Entity* child)
{
    children.push_back(child);
    child->parent = this;
    if (child->part) {
        widen(box, child->part->mesh->box);
    }
}

void Entity::removeChild(Entity* child)
{
    auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) {
        return;
    }
    children.erase(found);
    child->parent = nullptr;
    recomputeBoundingBox();
}

void Entity::recomputeBoundingBox()
{
    box = BoundingBox();
    std::vector<Entity*> nodes{this};
    collectDescendants(nodes);
    for (Entity* node : nodes) {
        if (node->part) {
            widen(box, node->part->mesh->box);
        }
    }
    box.size = box.max - box.min;
}

void Entity::collectDescendants(std::vector<Entity*>& out) const
{
    std::vector<const Entity*> queue{this};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        for (Entity* child : queue[next]->children) {
            out.push_back(child);
            queue.push_back(child);
        }
    }
}

}  // namespace entities
