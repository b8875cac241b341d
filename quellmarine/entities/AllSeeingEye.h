#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "entities/Entity.h"

namespace entities {

class Laser;

// An enemy: wanders on random horizontal courses, turns toward the way it walks and fires where the game world
// tells it to. Starts hostile; converted once a laser of the player's side hits it.
class AllSeeingEye : public Entity {
public:
    AllSeeingEye(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY, float rotZ,
                 float scale);

    void createRigidBody() override;
    void update(float dt) override;
    void pickWalkDirection();
    // A new laser from the enemy's centre toward the target, tilted by the spread the accuracy allows.
    Laser* shootAt(const glm::vec3& target);

    bool converted = false;
    bool hitByPlayerLaser = false;
    int32_t hitPoints = 3;
    glm::vec3 walkDirection{0.0f};
    float wanderTimer = 0.0f;
    float shootTimer = 0.0f;
};

}  // namespace entities
