#pragma once
#include <glm/vec3.hpp>

#include "entities/Entity.h"

namespace entities {

// A bolt that flies at constant velocity until it touches something; drawn with the laser model along its way.
class Laser : public Entity {
public:
    Laser(const glm::vec3& position, float rotX, float rotY, float rotZ, float scale, const glm::vec3& direction,
          float speed);

    // A laser at position flying along the unit direction, its model turned to point that way.
    static Laser* create(const glm::vec3& position, const glm::vec3& direction, float speed);

    void createRigidBody() override;
    void update(float dt) override;

    glm::vec3 direction;
    float speed;
};

}  // namespace entities
