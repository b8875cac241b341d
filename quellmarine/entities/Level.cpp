#include "entities/Level.h"

namespace entities {

Level::Level(const std::vector<ModelPart*>& parts, const glm::vec3& position, float rotX, float rotY, float rotZ,
             float scale)
    : Entity(parts, position, rotX, rotY, rotZ, scale, true)
{
}

void Level::createRigidBody()
{
    body = new btRigidBody(0.0f, motionState, shape, btVector3(0, 0, 0));
}

}  // namespace entities
