#pragma once
// Shared by the renderer tests: a scene renderer of a small window with a small shadow map,
// flat meshes made on the spot, and reading pixels back from render targets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GpuLoader.h"
#include "engine/ModelPart.h"
#include "engine/RenderTarget.h"
#include "engine/SceneRenderer.h"
#include "entities/Entity.h"
#include "game/Settings.h"
#include "support/GlContext.h"

namespace rendertest {

// A part whose mesh is the square -h..h in x and y at z = 0, facing +z, with its material.
inline ModelPart* makeSquarePart(GpuLoader& loader, float h, const glm::vec3& colour, bool shadeless = false,
                                 bool castsShadow = false)
{
    const std::vector<float> positions = {-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0};
    const std::vector<float> texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> tangents = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    BoundingBox box;
    box.min = glm::vec3(-h, -h, 0.0f);
    box.max = glm::vec3(h, h, 0.0f);
    box.size = box.max - box.min;
    auto* part = new ModelPart();
    part->mesh = loader.loadMeshToVao(positions, texCoords, tangents, normals, indices, box);
    part->material = new Material();
    part->material->colour = colour;
    part->material->shadeless = shadeless ? 1 : 0;
    part->material->castsShadow = castsShadow ? 1 : 0;
    part->name = "square";
    return part;
}

// A box part: a cube of half-size h (its box) drawn as its front face only; culling looks at the box.
inline ModelPart* makeBoxPart(GpuLoader& loader, float h)
{
    ModelPart* part = makeSquarePart(loader, h, glm::vec3(1.0f));
    part->mesh->box.min = glm::vec3(-h);
    part->mesh->box.max = glm::vec3(h);
    part->mesh->box.size = glm::vec3(2.0f * h);
    return part;
}

// Parts made here own their material (loaded parts' materials belong to their model).
inline void deletePart(ModelPart* part)
{
    delete part->material;
    part->material = nullptr;
    delete part;
}

inline std::array<float, 4> readPixel(GLuint framebuffer, int attachment, int x, int y)
{
    std::array<float, 4> rgba{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(framebuffer == 0 ? GL_BACK : static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + attachment));
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return rgba;
}

// A scene renderer of a 128 x 96 window with a 256-texel shadow map; settings restored after.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_COMPATIBILITY_GL_CONTEXT();
        savedWidth = screenWidth;
        savedHeight = screenHeight;
        savedShadowMapSize = shadowMapSize;
        savedCulling = frustumCullingOff;
        savedTransparency = transparencyOff;
        screenWidth = 128;
        screenHeight = 96;
        shadowMapSize = 256;
        glViewport(0, 0, screenWidth, screenHeight);
        renderer = std::make_unique<SceneRenderer>(nullptr, &loader, 0.1f, 1.0f);
    }

    void TearDown() override
    {
        if (renderer) {
            renderer->cleanUp();
            renderer.reset();
        }
        for (entities::Entity* entity : entitiesMade) {
            delete entity;
        }
        for (ModelPart* part : partsMade) {
            deletePart(part);
        }
        loader.cleanUp();
        screenWidth = savedWidth;
        screenHeight = savedHeight;
        shadowMapSize = savedShadowMapSize;
        frustumCullingOff = savedCulling;
        transparencyOff = savedTransparency;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    ModelPart* keep(ModelPart* part)
    {
        partsMade.push_back(part);
        return part;
    }

    // A root entity drawing one part at a position, turned about y by degrees.
    entities::Entity* place(ModelPart* part, const glm::vec3& position, float rotY = 0.0f)
    {
        auto* entity = new entities::Entity(std::vector<ModelPart*>{part}, position, 0.0f, rotY, 0.0f, 1.0f, false);
        entitiesMade.push_back(entity);
        return entity;
    }

    GpuLoader loader;
    std::unique_ptr<SceneRenderer> renderer;
    std::vector<entities::Entity*> entitiesMade;
    std::vector<ModelPart*> partsMade;
    int savedWidth = 0;
    int savedHeight = 0;
    int savedShadowMapSize = 0;
    bool savedCulling = false;
    bool savedTransparency = false;
};

}  // namespace rendertest
