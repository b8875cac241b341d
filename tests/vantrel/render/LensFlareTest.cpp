#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/LensFlare.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class LensFlareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        program = std::make_unique<RegisteredProgram>("LenseFlairPostProzess",
            std::filesystem::absolute("Shader/LenseFlairPostProzess.vert").string(),
            std::filesystem::absolute("Shader/LenseFlairPostProzess.frag").string());
        ASSERT_TRUE(program->ok()) << "LenseFlairPostProzess does not build";
        glGetError();
    }
    void TearDown() override
    {
        if (flare) {
            flare->release();
        }
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<RegisteredProgram> program;
    std::unique_ptr<LensFlare> flare;
};

TEST_F(LensFlareTest, StartUpBuildsTheTargetLoadsTheFlareAndLeavesFramebufferZero)
{
    // Whatever was bound before, construction ends on the window's framebuffer.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    {
        LogCapture log;
        flare = std::make_unique<LensFlare>(40, 30);
    }
    glDeleteFramebuffers(1, &other);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

    ASSERT_NE(flare->flareTexture, nullptr);
    EXPECT_EQ(flare->flareTexture->path, "Assets/Flare.png");
    EXPECT_EQ(flare->screenQuad, ScreenQuad::instance());
    EXPECT_EQ(flare->shader, Shader::get("LenseFlairPostProzess"));
    for (GLint location : {flare->lightSourceTexLocation, flare->renderTexLocation, flare->depthTexLocation,
             flare->lightPosScreenSpaceLocation, flare->chromaticDistortionLocation, flare->halowidthLocation,
             flare->ghostBrightnessLocation, flare->haloBrightnessLocation}) {
        EXPECT_NE(location, -1);
    }

    struct Attachment {
        GLenum point;
        GLuint texture;
        GLenum sizeQuery;
    };
    for (const Attachment& a : {Attachment{GL_COLOR_ATTACHMENT0, flare->colorTexture, GL_TEXTURE_RED_SIZE},
             Attachment{GL_DEPTH_ATTACHMENT, flare->depthTexture, GL_TEXTURE_DEPTH_SIZE}}) {
        glBindTexture(GL_TEXTURE_2D, a.texture);
        GLint width = 0, height = 0, bits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, a.sizeQuery, &bits);
        EXPECT_EQ(width, 40);
        EXPECT_EQ(height, 30);
        EXPECT_GT(bits, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, flare->framebuffer);
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, a.point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
            &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), a.texture);
    }
    GLint internalFormat = 0;
    glBindTexture(GL_TEXTURE_2D, flare->colorTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA16F);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(LensFlareTest, BindSetsItsViewportAndClearWorksOnIt)
{
    {
        LogCapture log;
        flare = std::make_unique<LensFlare>(40, 30);
    }
    flare->bind();
    EXPECT_EQ(static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING)), flare->framebuffer);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 40, 30}));
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearDepth(0.5);
    flare->clear();
    glClearDepth(1.0);
    std::array<GLfloat, 4> colour{};
    GLfloat depth = -1.0f;
    glReadPixels(20, 15, 1, 1, GL_RGBA, GL_FLOAT, colour.data());
    glReadPixels(20, 15, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(colour, (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_NEAR(depth, 0.5f, 1e-4f);
    flare->unbind();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(LensFlareTest, ApplyFeedsTheLightInDeviceCoordinatesAndCoversTheViewport)
{
    {
        LogCapture log;
        flare = std::make_unique<LensFlare>(32, 32);
    }
    const glm::mat4 viewProjection = glm::perspective(glm::radians(70.0f), 1.0f, 0.01f, 100.0f) *
        glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::vec3 light(1, 2, -3);
    glm::vec4 expected = viewProjection * glm::vec4(light, 1.0f);
    expected /= expected.w;

    OffscreenTarget target(32, 32);
    target.clear({0, 0, 255, 255});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    flare->apply(light, viewProjection);

    const GLuint shaderProgram = flare->shader->program;
    std::array<GLfloat, 3> position{}, distortion{};
    glGetUniformfv(shaderProgram, flare->lightPosScreenSpaceLocation, position.data());
    glGetUniformfv(shaderProgram, flare->chromaticDistortionLocation, distortion.data());
    EXPECT_NEAR(position[0], expected.x, 1e-5f);
    EXPECT_NEAR(position[1], expected.y, 1e-5f);
    EXPECT_NEAR(position[2], expected.z, 1e-5f);
    EXPECT_EQ(distortion, (std::array<GLfloat, 3>{0.5f, 0.5f, 0.5f}));
    struct Scalar {
        GLint location;
        float value;
    };
    for (const Scalar& s : {Scalar{flare->halowidthLocation, 0.35f}, Scalar{flare->ghostBrightnessLocation, 0.91f},
             Scalar{flare->haloBrightnessLocation, 0.9f}}) {
        GLfloat value = -1.0f;
        glGetUniformfv(shaderProgram, s.location, &value);
        EXPECT_EQ(value, s.value);
    }
    const std::array<GLint, 3> samplers = {flare->lightSourceTexLocation, flare->renderTexLocation,
        flare->depthTexLocation};
    const std::array<GLuint, 3> textures = {flare->flareTexture->id, flare->colorTexture, flare->depthTexture};
    for (int unit = 0; unit < 3; ++unit) {
        GLint value = -1;
        glGetUniformiv(shaderProgram, samplers[unit], &value);
        EXPECT_EQ(value, unit);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), textures[unit]) << "unit " << unit;
    }
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    for (const Colour& pixel : target.pixels()) {
        ASSERT_FALSE(pixel == (Colour{0, 0, 255, 255})) << "the pass covers every pixel";
    }
}

} // namespace
