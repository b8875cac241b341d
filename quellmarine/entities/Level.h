#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "entities/Entity.h"

namespace entities {

// The level's geometry: static, drawn from its parts, colliding through the triangle mesh of its walls,
// ceilings and floors.
class Level : public Entity {
public:
    Level(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY, float rotZ,
          float scale);

    void createRigidBody() override;
};

}  // namespace entities
