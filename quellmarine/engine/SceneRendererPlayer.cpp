// What the scene renderer reads of the player each frame.
#include "engine/SceneRenderer.h"
#include "game/FirstPersonPlayer.h"

glm::mat4 SceneRenderer::playerView() const
{
    return player->view;
}

glm::vec3 SceneRenderer::playerPosition() const
{
    const btVector3 origin = player->body->getWorldTransform().getOrigin();
    return glm::vec3(origin.x(), origin.y(), origin.z());
}
