#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "entities/Entity.h"

namespace entities {

// A spinning pickup; its kind says what the player gets: 0 hyper jump, 1 god mode, 2 rapid fire, 3 all three.
class PowerUp : public Entity {
public:
    PowerUp(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY, float rotZ,
            float scale);

    void createRigidBody() override;
    void update(float dt) override;

    int16_t kind = 3;
};

}  // namespace entities
