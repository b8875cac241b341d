#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "game/Camera.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/Lights.h"
#include "render/Water.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"
#include "SceneFixtures.h"

namespace {

// A scene program that keeps what the water passes rely on: clip distance 0 from "u_plane0"
// and the world position, the two matrices per object, and the material colour as output.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 model;
uniform mat4 modelViewProjectionMatrix;
uniform vec4 u_plane0;
void main()
{
    gl_ClipDistance[0] = dot(model * vec4(position, 1.0), u_plane0);
    gl_Position = modelViewProjectionMatrix * vec4(position, 1.0);
}
)";
const char* kSceneFragment = R"(#version 330 core
uniform vec4 color;
uniform vec3 lightPos;
out vec4 fragColor;
void main() { fragColor = lightPos.x > 1e30 ? vec4(1.0) : color; }
)";

GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

GLuint boundOnUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    return static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D));
}

struct Image {
    std::vector<std::array<GLubyte, 3>> pixels;

    // Pixels of exactly this colour, in the lower and the upper half.
    std::array<int, 2> count(std::array<GLubyte, 3> colour) const
    {
        std::array<int, 2> result{};
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (pixels[i] == colour) {
                ++result[i < pixels.size() / 2 ? 0 : 1];
            }
        }
        return result;
    }
};

Image imageOf(GLuint texture)
{
    Image image;
    image.pixels.resize(static_cast<size_t>(Water::targetSize * Water::targetSize));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

const std::array<GLubyte, 3> kRed = {255, 0, 0};
const std::array<GLubyte, 3> kGreen = {0, 255, 0};
const std::array<GLubyte, 3> kBlue = {0, 0, 255};

class WaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        waterProgram = std::make_unique<RegisteredProgram>("waterShader",
            std::filesystem::absolute("Shader/WaterVertexShader.vert").string(),
            std::filesystem::absolute("Shader/WaterFragmentShader.frag").string());
        ASSERT_TRUE(waterProgram->ok()) << "waterShader does not build";
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glGetError();
        {
            LogCapture quiet; // the two maps report their loading
            water = std::make_unique<Water>(20, 20);
        }
        camera.setProjection(70.0f, 64.0f / 48.0f, 0.01f, 100.0f);
        camera.setViewport(0.0f, 0.0f, 64.0f, 48.0f);
    }
    void TearDown() override
    {
        water.reset();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    std::unique_ptr<RegisteredProgram> waterProgram;
    std::unique_ptr<Water> water;
    Camera camera{1};
};

TEST_F(WaterTest, BuildsTheSquareItsTargetsAndItsUniforms)
{
    EXPECT_EQ(water->corners, (std::vector<glm::vec3>{{-20, 0, 20}, {20, 0, 20}, {-20, 0, -20}, {20, 0, -20}}));
    EXPECT_EQ(water->indexCount, 6);
    glm::mat4 mirror(1.0f);
    mirror[1][1] = -1.0f;
    EXPECT_EQ(water->mirror, mirror);
    EXPECT_EQ(water->shader, Shader::get("waterShader"));

    glBindVertexArray(water->vao);
    GLint elements = 0, positions = 0, uvs = 0, positionSize = 0, uvSize = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &positions);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &uvs);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &positionSize);
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &uvSize);
    EXPECT_EQ(static_cast<GLuint>(elements), water->indexBuffer);
    EXPECT_EQ(static_cast<GLuint>(positions), water->positionBuffer);
    EXPECT_EQ(static_cast<GLuint>(uvs), water->uvBuffer);
    EXPECT_EQ(positionSize, 3);
    EXPECT_EQ(uvSize, 2);
    std::array<GLuint, 6> indices{};
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(indices), indices.data());
    EXPECT_EQ(indices, (std::array<GLuint, 6>{0, 1, 2, 1, 3, 2}));
    glBindVertexArray(0);
    std::array<GLfloat, 8> uv{};
    glBindBuffer(GL_ARRAY_BUFFER, water->uvBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(uv), uv.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(uv, (std::array<GLfloat, 8>{1, 1, 0, 1, 1, 0, 0, 0}));

    ASSERT_NE(water->normalMapTexture, nullptr);
    ASSERT_NE(water->dudvTexture, nullptr);
    EXPECT_EQ(water->normalMapTexture->path, "Assets/waterNormals.png");
    EXPECT_EQ(water->dudvTexture->path, "Assets/waterDuDv.png");

    for (auto target : {std::make_pair(water->reflectionFramebuffer, water->reflectionTexture),
             std::make_pair(water->refractionFramebuffer, water->refractionTexture)}) {
        glBindTexture(GL_TEXTURE_2D, target.second);
        GLint width = 0, height = 0, minFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 512);
        EXPECT_EQ(minFilter, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target.first);
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), target.second);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    for (GLint location : {water->mvpMatrixLocation, water->modelMatrixLocation, water->modelviewMatrixLocation,
             water->uniTimeLocation, water->baseColorLocation, water->viewPosLocation, water->lightPosLocation,
             water->reflectionLocation, water->refractionLocation, water->normalMapLocation,
             water->dudvLocation}) {
        EXPECT_NE(location, -1);
    }
}

TEST_F(WaterTest, ReflectionHoldsWhatIsAboveAndRefractionWhatIsBelow)
{
    GLuint sceneProgram = glCreateProgram();
    Shader scene;
    glDeleteProgram(scene.program);
    scene.program = sceneProgram;
    for (auto stage : {std::make_pair(GL_VERTEX_SHADER, kSceneVertex),
             std::make_pair(GL_FRAGMENT_SHADER, kSceneFragment)}) {
        GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(sceneProgram, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(sceneProgram);
    GLint linked = 0;
    glGetProgramiv(sceneProgram, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    // Upright quads facing the camera, one above and one below the water plane; a third,
    // transparent one above it, which neither pass draws.
    HandMadeLevel level;
    level.addLightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
    const glm::vec3 above[4] = {{-2, 0.5f, 0}, {2, 0.5f, 0}, {2, 2.5f, 0}, {-2, 2.5f, 0}};
    const glm::vec3 below[4] = {{-2, -2.5f, 0}, {2, -2.5f, 0}, {2, -0.5f, 0}, {-2, -0.5f, 0}};
    const glm::vec3 aside[4] = {{3, 0.5f, 1}, {5, 0.5f, 1}, {5, 2.5f, 1}, {3, 2.5f, 1}};
    level.addQuad(level.level->opaqueObjects, "above", above, glm::vec4(1, 0, 0, 1));
    level.addQuad(level.level->extraObjects, "below", below, glm::vec4(0, 1, 0, 1));
    level.addQuad(level.level->transparentObjects, "aside", aside, glm::vec4(0, 0, 1, 1));

    camera.setPosition(0.0f, 0.0f, 10.0f);
    camera.setAngles(0.0f, 0.0f, 0.0f);
    camera.updateFrustum();
    glClearColor(0, 0, 0, 1);
    glViewport(1, 2, 3, 4);

    water->renderPasses(level.level, &camera, &scene, 1024, 768, 0.016f, GL_LINEAR, GL_LINEAR);

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 64, 48}));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_DISTANCE0));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

    std::array<GLfloat, 3> lightPos{};
    glGetUniformfv(sceneProgram, glGetUniformLocation(sceneProgram, "lightPos"), lightPos.data());
    EXPECT_EQ(lightPos, (std::array<GLfloat, 3>{0, 20, 10})) << "the refraction pass puts the light back";
    std::array<GLfloat, 4> plane{};
    glGetUniformfv(sceneProgram, glGetUniformLocation(sceneProgram, "u_plane0"), plane.data());
    EXPECT_EQ(plane, (std::array<GLfloat, 4>{0, -1, 0, 0})) << "the refraction pass runs last";

    // Mirrored, the object above the water shows below the horizon of the reflection.
    const Image reflection = imageOf(water->reflectionTexture);
    EXPECT_GT(reflection.count(kRed)[0], 1000);
    EXPECT_EQ(reflection.count(kRed)[1], 0);
    EXPECT_EQ(reflection.count(kGreen), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(reflection.count(kBlue), (std::array<int, 2>{0, 0}));

    const Image refraction = imageOf(water->refractionTexture);
    EXPECT_GT(refraction.count(kGreen)[0], 1000);
    EXPECT_EQ(refraction.count(kGreen)[1], 0);
    EXPECT_EQ(refraction.count(kRed), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(refraction.count(kBlue), (std::array<int, 2>{0, 0}));
}

TEST_F(WaterTest, DrawUploadsTheViewOfTheGivenCameraAndBindsUnitsFiveToEight)
{
    LightCamera light(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
    OffscreenTarget target(64, 48);
    target.clear({0, 0, 0, 255});

    struct View {
        const char* name;
        glm::vec3 position;
    };
    for (const View& view : {View{"player 1", {1, 4, 12}}, View{"player 2", {-3, 6, -12}}}) {
        SCOPED_TRACE(view.name);
        camera.setPosition(view.position);
        camera.lookAt(glm::vec3(0, 0, 0));
        water->draw(1024, 768, &camera, &light);

        const GLuint program = water->shader->program;
        std::array<GLfloat, 3> viewPos{}, lightPos{};
        glGetUniformfv(program, water->viewPosLocation, viewPos.data());
        glGetUniformfv(program, water->lightPosLocation, lightPos.data());
        EXPECT_EQ(glm::make_vec3(viewPos.data()), view.position);
        EXPECT_EQ(glm::make_vec3(lightPos.data()), glm::vec3(0, 20, 10));

        glm::mat4 mvp(0.0f), model(0.0f), modelview(0.0f);
        glGetUniformfv(program, water->mvpMatrixLocation, glm::value_ptr(mvp));
        glGetUniformfv(program, water->modelMatrixLocation, glm::value_ptr(model));
        glGetUniformfv(program, water->modelviewMatrixLocation, glm::value_ptr(modelview));
        EXPECT_EQ(mvp, camera.getProjection() * camera.getView());
        EXPECT_EQ(model, glm::mat4(1.0f));
        EXPECT_EQ(modelview, camera.getView());
        std::array<GLfloat, 4> base{};
        glGetUniformfv(program, water->baseColorLocation, base.data());
        EXPECT_EQ(base, (std::array<GLfloat, 4>{0.5f, 0.5f, 0.5f, 1.0f}));

        const std::array<GLint, 4> locations = {water->reflectionLocation, water->refractionLocation,
            water->normalMapLocation, water->dudvLocation};
        const std::array<GLuint, 4> textures = {water->reflectionTexture, water->refractionTexture,
            water->normalMapTexture->id, water->dudvTexture->id};
        for (int i = 0; i < 4; ++i) {
            GLint unit = -1;
            glGetUniformiv(program, locations[i], &unit);
            EXPECT_EQ(unit, 5 + i);
            EXPECT_EQ(boundOnUnit(5 + i), textures[i]) << "unit " << 5 + i;
        }
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    }
    EXPECT_FALSE(target.centre() == (Colour{0, 0, 0, 255})) << "the water covers the middle of the view";
}

TEST_F(WaterTest, MissingMapBindsNothingButKeepsItsSampler)
{
    LightCamera light(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0));
    water->normalMapTexture = nullptr;
    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, 0);
    camera.setPosition(glm::vec3(0, 5, 10));
    water->draw(1024, 768, &camera, &light);
    EXPECT_EQ(boundOnUnit(7), 0u);
    GLint unit = -1;
    glGetUniformiv(water->shader->program, water->normalMapLocation, &unit);
    EXPECT_EQ(unit, 7);
}

TEST_F(WaterTest, IncompleteTargetEndsTheProgramWithStatusOneAndNoMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf()); // console lines would show up in the check
            // A texture without any image: its target cannot be complete.
            GLuint empty = 0;
            glGenTextures(1, &empty);
            glBindTexture(GL_TEXTURE_2D, empty);
            glBindTexture(GL_TEXTURE_2D, 0);
            water->reflectionTexture = empty;
            water->createFramebuffers();
        },
        ::testing::ExitedWithCode(1), "^$");
}

} // namespace
