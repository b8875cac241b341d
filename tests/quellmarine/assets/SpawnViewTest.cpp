// The generated level as the game's renderer draws it from the player's spawn: a closed, lit
// interior. Drawn through the real scene renderer (small window, small shadow map) with the
// game's two lights and the shadow pass aimed from the red spot light.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../engine/RenderFixtures.h"
#include "assetgen/quellmarine/LevelLayout.h"
#include "engine/Light.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "entities/Level.h"
#include "shadows/ShadowMapPass.h"

namespace {

namespace layout = assetgen::quellmarine;

class SpawnViewTest : public rendertest::SceneRendererTest {
protected:
    void SetUp() override
    {
        rendertest::SceneRendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        savedNormalMap = defaultNormalMap;
        savedAlphaMap = defaultAlphaMap;
        defaultNormalMap = loader.loadTexture("DefaultNormalMap.png", false);
        defaultAlphaMap = loader.loadTexture("DefaultAlphaMap.png", true);
    }
    void TearDown() override
    {
        for (entities::Entity* entity : roots) {
            delete entity;
        }
        for (ModelPart* part : loaded) {
            delete part;
        }
        for (Model* model : models) {
            delete model;
        }
        defaultNormalMap = savedNormalMap;
        defaultAlphaMap = savedAlphaMap;
        rendertest::SceneRendererTest::TearDown();
    }
    std::vector<ModelPart*> load(const std::string& name)
    {
        ModelImporter::ImportResult result = ModelImporter::readObj("res/" + name + ".obj");
        EXPECT_NE(result.model, nullptr) << result.message;
        if (!result.model) {
            return {};
        }
        models.push_back(result.model);
        for (Material* material : result.model->materials) {
            material->castsShadow = 1;
        }
        std::vector<ModelPart*> parts = loader.loadModel(result.model);
        loaded.insert(loaded.end(), parts.begin(), parts.end());
        return parts;
    }

    uint32_t savedNormalMap = 0, savedAlphaMap = 0;
    std::vector<Model*> models;
    std::vector<ModelPart*> loaded;
    std::vector<entities::Entity*> roots;
};

TEST_F(SpawnViewTest, SpawnSeesAClosedRedLitHallWithEnemyOneAhead)
{
    std::vector<ModelPart*> levelParts = load("level");
    std::vector<ModelPart*> pyramidParts = load("pyramid");
    ASSERT_FALSE(levelParts.empty());
    ASSERT_FALSE(pyramidParts.empty());
    roots.push_back(new entities::Level(levelParts, glm::vec3(0.0f), 0, 0, 0, 1));
    // Enemy 1 resting on the floor (its box is 2 high, centred on its origin).
    const layout::Point& e = layout::enemySpawns[0];
    roots.push_back(new entities::Entity(pyramidParts, glm::vec3(e.x, 1.0f, e.z), 0, 0, 0, 1, false));

    std::vector<Light> lights = {
        Light(glm::vec3(27.89843f, 17.9f, -34.0728f), glm::vec3(1, 0, 0), glm::vec3(1.0f, 0.005f, 0.001f), 45,
              glm::normalize(glm::vec3(-1, -1, 1))),
        Light(glm::vec3(0, 50, 0), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.01f, 0.005f), 180, glm::vec3(0, 0, 1)),
    };
    renderer->shadowPass->update(lights[0]);
    // The start view: rotation (0, 180, 0) at the spawn, looking along +z.
    const glm::vec3 eye(layout::playerSpawn.x, layout::playerSpawn.y, layout::playerSpawn.z);
    glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
    view = glm::translate(view, -eye);
    renderer->renderShadowMap(roots);
    renderer->renderFrom(view, eye, lights, roots);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const int w = screenWidth, h = screenHeight;
    std::vector<float> lit(static_cast<size_t>(w) * h * 4), props(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer->lightingOutput->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, lit.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer->gBuffer->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + 6);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, props.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

    int background = 0, redLit = 0;
    for (int i = 0; i < w * h; ++i) {
        background += props[4 * i + 2] < 0.75f;  // nothing drawn there: the level is open
        const float* p = &lit[4 * static_cast<size_t>(i)];
        redLit += p[0] > 0.12f && p[0] > 1.5f * p[1] && p[0] > 1.5f * p[2];
    }
    EXPECT_EQ(background, 0) << "every pixel shows a surface of the level";
    EXPECT_GT(redLit, w * h / 4) << "the spot light reaches a good part of the view";
    // Enemy 1 stands in the middle of the view, a little below the horizon: its pixels are drawn
    // with the pyramid's texture (the stone's red lies well above its blue, also in red light).
    const float* centre = &lit[4 * (static_cast<size_t>(h / 2 - 3) * w + w / 2)];
    EXPECT_GT(centre[0], 0.1f);
}

}  // namespace
