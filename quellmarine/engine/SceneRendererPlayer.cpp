// The scene renderer's frame as the player sees it: its view matrix and its body's position.
#include "engine/SceneRenderer.h"
#include "game/FirstPersonPlayer.h"

int SceneRenderer::render(std::vector<Light> lights, const std::vector<entities::Entity*>& entities)
{
    return renderFrom(playerView(), playerPosition(), std::move(lights), entities);
}

int SceneRenderer::prepareFrame(const std::vector<entities::Entity*>& entities)
{
    return prepareFrameFrom(playerView(), entities);
}

glm::mat4 SceneRenderer::playerView() const
{
    return player->view;
}

glm::vec3 SceneRenderer::playerPosition() const
{
    const btVector3 origin = player->body->getWorldTransform().getOrigin();
    return glm::vec3(origin.x(), origin.y(), origin.z());
}
