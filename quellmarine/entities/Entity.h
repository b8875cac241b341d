#pragma once
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/BoundingBox.h"

class ModelPart;

namespace entities {

// The orientation of Euler angles in degrees as a body takes it: Bullet's yaw-pitch-roll with yaw about y
// (rotY), pitch about x (rotX) and roll about z (rotZ).
btQuaternion orientationOf(float rotX, float rotY, float rotZ);

// A node of an object's tree: leaves draw one model part each, a root may carry a rigid body. The Euler angles,
// not the body's orientation, decide how the node is drawn.
class Entity {
public:
    // The root of a model: one child per part, in order.
    Entity(const std::vector<ModelPart*>& modelParts, const glm::vec3& position, float rotX, float rotY, float rotZ,
           float scale, bool isStatic);
    // A leaf drawing one part.
    Entity(ModelPart* modelPart, const glm::vec3& position, float rotX, float rotY, float rotZ, float scale,
           bool isStatic);
    // An empty node at the origin.
    Entity();
    // Deletes the subtree and the body; the owner takes the body out of the physics world first.
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Makes `body` from `shape` and `motionState`; each kind of entity its own kind of body.
    virtual void createRigidBody();
    virtual void update(float dt);

    BoundingBox getBoundingBox() const;
    BoundingBox getWorldBoundingBox() const;
    // The origin of the body; without one, the parent's position; without either, (0, 0, 0).
    glm::vec3 getPosition() const;
    // Moves by the velocity (dx, dy, dz): directly for kinematic bodies and bodiless nodes, by setting the
    // velocity of any other body.
    void translate(float dx, float dy, float dz, float dt, bool resetVerticalVelocity);
    // Turns the drawn angles and the physical orientation by the given degrees.
    void rotate(float dx, float dy, float dz);
    void updateTransform(const glm::mat4& parentMatrix);
    // The first direct child whose name begins with prefix; null when none does.
    Entity* findChild(const std::string& prefix) const;
    void addChild(Entity* child);
    // Takes the child out of the tree without deleting it.
    void removeChild(Entity* child);
    void recomputeBoundingBox();
    // All descendants, breadth first.
    void collectDescendants(std::vector<Entity*>& out) const;

    ModelPart* part = nullptr;
    float scale = 1.0f;
    glm::mat4 modelMatrix{1.0f};
    bool isStatic = false;
    bool transformBaked = false;
    std::vector<Entity*> children;
    Entity* parent = nullptr;
    btCollisionShape* shape = nullptr;  // not owned
    btDefaultMotionState* motionState = nullptr;
    btRigidBody* body = nullptr;
    bool kinematic = false;
    float rotX = 0.0f;
    float rotY = 0.0f;
    float rotZ = 0.0f;
    bool removed = false;
    std::string name;
    BoundingBox box;  // in model coordinates; in world coordinates once a static entity is baked
};

// The body of things that stand upright on the level (enemies, power-ups): dynamic with mass 1000, never turned
// by contacts, friction 1.5, never asleep, the entity as user pointer.
void createUprightBody(Entity& entity);

}  // namespace entities
