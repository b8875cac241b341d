#include "entities/PowerUp.h"

namespace entities {

PowerUp::PowerUp(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY, float rotZ,
                 float scale)
    : Entity(parts, position, rotX, rotY, rotZ, scale, false)
{
}

void PowerUp::createRigidBody()
{
    createUprightBody(*this);
}

void PowerUp::update(float dt)
{
    rotate(0.0f, 100.0f * dt, 0.0f);
}

}  // namespace entities
