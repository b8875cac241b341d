#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/ScreenQuad.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/ShadowMap.h"
#include "support/GlContext.h"
#include "RenderFixtures.h"
#include "SceneFixtures.h"
#include "support/LogCapture.h"

namespace {

constexpr int kMapSize = 64;

// The floor under the level's light camera, seen from (0, 20, 10) toward the origin: the
// centre of the map lies sqrt(500) in front of the light, in a box reaching from 0.01 to 50.
const float kCentreDepth = (std::sqrt(500.0f) - 0.01f) / (50.0f - 0.01f);

const glm::vec3 kFloor[4] = {{-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {-50, 0, -50}};

std::vector<float> depthsOf(GLuint texture)
{
    std::vector<float> depths(static_cast<size_t>(kMapSize * kMapSize), -1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    return depths;
}

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class ShadowMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        const auto path = [](const char* file) { return std::filesystem::absolute(file).string(); };
        shadowProgram = std::make_unique<RegisteredProgram>("shadowMap", path("Shader/shadowMap.vert"),
            path("Shader/shadowMap.frag"));
        drawProgram = std::make_unique<RegisteredProgram>("drawShadowMap", path("Shader/drawShadowMap.vert"),
            path("Shader/drawShadowMap.frag"));
        ASSERT_TRUE(shadowProgram->ok());
        ASSERT_TRUE(drawProgram->ok());
        // The game's fixed state while the pass runs.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearDepth(1.0);
        glGetError();
        shadowMap = std::make_unique<ShadowMap>(kMapSize, kMapSize);
    }
    void TearDown() override
    {
        shadowMap.reset();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<RegisteredProgram> shadowProgram;
    std::unique_ptr<RegisteredProgram> drawProgram;
    std::unique_ptr<ShadowMap> shadowMap;
};

TEST_F(ShadowMapTest, BuildsANearestDepthMapWithAFarBorder)
{
    EXPECT_EQ(shadowMap->getLightSpaceMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(shadowMap->shadowShader, Shader::get("shadowMap"));
    EXPECT_EQ(shadowMap->drawShadowMapShader, Shader::get("drawShadowMap"));
    EXPECT_EQ(shadowMap->screenQuad, ScreenQuad::instance());
    EXPECT_EQ(shadowMap->mvpLocation,
        glGetUniformLocation(shadowMap->shadowShader->program, "modelViewProjectionMatrix"));
    EXPECT_NE(shadowMap->mvpLocation, -1);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

    glBindTexture(GL_TEXTURE_2D, shadowMap->depthTexture);
    GLint width = 0, format = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, compare = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compare);
    std::array<GLfloat, 4> border{};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border.data());
    EXPECT_EQ(width, kMapSize);
    EXPECT_GT(format, 0) << "a depth texture";
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(compare, GL_NONE) << "the forward pass reads raw depth";
    EXPECT_EQ(border, (std::array<GLfloat, 4>{1, 1, 1, 1}));

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->fbo);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(ShadowMapTest, FloorUnderTheLightGivesItsDistanceAsCentreDepthFromEveryList)
{
    struct Case {
        const char* list;
        std::vector<SceneObject*>* Level::*member;
    };
    for (const Case& c : {Case{"opaque", &Level::opaqueObjects}, Case{"extra", &Level::extraObjects},
             Case{"transparent", &Level::transparentObjects}}) {
        SCOPED_TRACE(c.list);
        HandMadeLevel scene;
        scene.addLightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
        scene.addQuad(scene.level->*c.member, "floor", kFloor, glm::vec4(1.0f));

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(3, 4, 5, 6);
        shadowMap->render(scene.level);

        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, kMapSize, kMapSize}));
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);

        const glm::mat4 expected = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.01f, 50.0f) *
            glm::lookAt(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        const glm::mat4 actual = shadowMap->getLightSpaceMatrix();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_NEAR(actual[column][row], expected[column][row], 1e-6f) << column << "," << row;
            }
        }

        const std::vector<float> depths = depthsOf(shadowMap->depthTexture);
        // The four texels around the centre straddle it; their mean is the centre's depth.
        const int c0 = kMapSize / 2 - 1, c1 = kMapSize / 2;
        const float centre = (depths[c0 * kMapSize + c0] + depths[c0 * kMapSize + c1] +
                                 depths[c1 * kMapSize + c0] + depths[c1 * kMapSize + c1]) / 4.0f;
        EXPECT_NEAR(centre, kCentreDepth, 1e-3f);
        // Farther up the map the floor recedes from the light.
        EXPECT_GT(depths[(kMapSize - 1) * kMapSize + kMapSize / 2], depths[kMapSize / 2]);
    }
}

TEST_F(ShadowMapTest, LevelWithoutLightCamerasLeavesTheMapAtFarthestDepth)
{
    HandMadeLevel scene;
    scene.addQuad(scene.level->opaqueObjects, "floor", kFloor, glm::vec4(1.0f));

    // Something in the map from an earlier frame, to see the pass clear it.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->fbo);
    glClearDepth(0.3);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    shadowMap->render(scene.level);
    EXPECT_EQ(shadowMap->getLightSpaceMatrix(), glm::mat4(1.0f));
    for (float depth : depthsOf(shadowMap->depthTexture)) {
        ASSERT_EQ(depth, 1.0f);
    }
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(ShadowMapTest, SeveralLightCamerasShareOneMapAndTheLastOneKeepsItsMatrix)
{
    HandMadeLevel scene;
    scene.addLightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
    scene.addLightCamera(glm::vec3(0, 40, 0.001f), glm::vec3(0, 0, 0));
    scene.addQuad(scene.level->opaqueObjects, "floor", kFloor, glm::vec4(1.0f));
    shadowMap->render(scene.level);

    const glm::mat4 last = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.01f, 50.0f) *
        glm::lookAt(glm::vec3(0, 40, 0.001f), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 actual = shadowMap->getLightSpaceMatrix();
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(actual[column][row], last[column][row], 1e-5f);
        }
    }
    // The nearer first light's floor stays in the map: the depth buffer is cleared only once.
    const std::vector<float> depths = depthsOf(shadowMap->depthTexture);
    EXPECT_NEAR(depths[(kMapSize / 2) * kMapSize + kMapSize / 2], kCentreDepth, 0.05f);
}

TEST_F(ShadowMapTest, BindDepthTextureLeavesItsUnitActive)
{
    shadowMap->bindDepthTexture(4);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), shadowMap->depthTexture);
}

} // namespace

// A textured quad above the floor casts its shadow unless the shadow program cuts its texels out
// (alpha below one half); meshes that cannot cut out draw without any fragment stage, and both
// kinds leave their colour texture with the nearest filters the pass asks for.
TEST_F(ShadowMapTest, OnlyTexelsLessThanHalfOpaqueLetTheLightThrough)
{
    ASSERT_NE(shadowMap->depthOnlyShader, nullptr);
    struct Case {
        const char* what;
        uint8_t alpha;
        bool castsShadow;
    };
    ScratchFolder images;
    ASSERT_TRUE(images.ok());
    const glm::vec3 roof[4] = {{-5, 5, 5}, {5, 5, 5}, {5, 5, -5}, {-5, 5, -5}};
    for (const Case& c : {Case{"opaque", 255, true}, Case{"half opaque", 128, true}, Case{"see-through", 127, false},
             Case{"clear", 0, false}}) {
        SCOPED_TRACE(c.what);
        HandMadeLevel scene;
        scene.addLightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
        scene.addQuad(scene.level->opaqueObjects, "floor", kFloor, glm::vec4(1.0f));
        SceneObject* top = scene.addQuad(scene.level->opaqueObjects, "roof", roof, glm::vec4(1.0f));
        Texture* texture = nullptr;
        {
            LogCapture quiet;
            texture = Texture::load(images.writeSolid(std::string("alpha") + std::to_string(c.alpha) + ".png",
                Colour{200, 100, 50, c.alpha}));
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->seeThrough, !c.castsShadow);
        top->meshes.front()->colorTexture = texture;
        EXPECT_EQ(top->meshes.front()->mayCutOut(), !c.castsShadow);

        shadowMap->render(scene.level);

        const std::vector<float> depths = depthsOf(shadowMap->depthTexture);
        // The four texels around the centre straddle it; their mean is the centre's depth.
        const int c0 = kMapSize / 2 - 1, c1 = kMapSize / 2;
        const float centre = (depths[c0 * kMapSize + c0] + depths[c0 * kMapSize + c1] +
                                 depths[c1 * kMapSize + c0] + depths[c1 * kMapSize + c1]) / 4.0f;
        if (c.castsShadow) {
            EXPECT_LT(centre, kCentreDepth - 0.05f);
        } else {
            EXPECT_NEAR(centre, kCentreDepth, 1e-3f);
        }
        GLint minFilter = 0, magFilter = 0;
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_NEAREST);
        EXPECT_EQ(magFilter, GL_NEAREST);
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    }
}
