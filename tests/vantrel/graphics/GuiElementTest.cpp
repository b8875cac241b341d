#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/Camera.h"
#include "graphics/GuiElement.h"
#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/render/RenderFixtures.h"

namespace {

using Corners = std::array<GLfloat, 12>;

Corners cornersOf(GLuint vao)
{
    Corners corners{};
    glBindVertexArray(vao);
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 48);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(corners), corners.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    return corners;
}

// Attribute 0 of the vertex array: enabled, components, type, normalised, stride.
std::array<GLint, 5> attributeOf(GLuint vao)
{
    std::array<GLint, 5> result{};
    glBindVertexArray(vao);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &result[0]);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &result[1]);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &result[2]);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &result[3]);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &result[4]);
    glBindVertexArray(0);
    return result;
}

const std::array<GLint, 5> kCornerAttribute = {1, 3, GL_FLOAT, 0, 0};

class GuiElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder.ok());
        program = std::make_unique<RegisteredProgram>("guiElementShader",
            std::filesystem::absolute("Shader/UIQuadShader.vert").string(),
            std::filesystem::absolute("Shader/UIQuadShader.frag").string());
        ASSERT_TRUE(program->ok()) << "guiElementShader does not build";
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glGetError();
    }
    void TearDown() override
    {
        for (GuiElement* element : elements) {
            element->release();
            delete element;
        }
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    GuiElement* make(float x, float y, float width, float height)
    {
        elements.push_back(new GuiElement(x, y, width, height));
        return elements.back();
    }

    Texture* solid(const char* name, Colour colour)
    {
        LogCapture quiet;
        return Texture::load(folder.writeSolid(name, colour));
    }

    ScratchFolder folder;
    std::unique_ptr<RegisteredProgram> program;
    std::vector<GuiElement*> elements;
};

TEST_F(GuiElementTest, RectangleBecomesQuadAndStripCorners)
{
    GuiElement* gauge = make(0.8f, -1.0f, 0.2f, 0.45f);
    const glm::vec4 quad = gauge->getQuad();
    EXPECT_FLOAT_EQ(quad.x, 0.8f);
    EXPECT_FLOAT_EQ(quad.y, -1.0f);
    EXPECT_FLOAT_EQ(quad.z, 1.0f);
    EXPECT_FLOAT_EQ(quad.w, -0.55f);

    const Corners corners = cornersOf(gauge->vao);
    const Corners expected = {0.8f, -0.55f, 0, 0.8f, -1, 0, 1.0f, -0.55f, 0, 1.0f, -1, 0};
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_FLOAT_EQ(corners[i], expected[i]) << "float " << i;
    }
    EXPECT_EQ(attributeOf(gauge->vao), kCornerAttribute);

    EXPECT_EQ(gauge->shader, Shader::get("guiElementShader"));
    EXPECT_EQ(gauge->quadLocation, glGetUniformLocation(gauge->shader->program, "quad"));
    EXPECT_EQ(gauge->colorTextureLocation, glGetUniformLocation(gauge->shader->program, "color_texture"));
    EXPECT_NE(gauge->quadLocation, -1);
    EXPECT_NE(gauge->colorTextureLocation, -1);
}

TEST_F(GuiElementTest, FullSizeElementInPlayerTwosViewportColoursOnlyTheRightHalf)
{
    Texture* red = solid("red.png", {255, 0, 0, 255});
    ASSERT_NE(red, nullptr);
    GuiElement* overlay = make(-1, -1, 2, 2);
    Camera camera(2);
    camera.setViewport(32.0f, 0.0f, 32.0f, 32.0f);

    OffscreenTarget target(64, 32);
    ASSERT_TRUE(target.complete());
    target.clear({0, 0, 0, 255});
    overlay->draw(&camera, red, 3);

    const std::vector<Colour> pixels = target.pixels();
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Colour expected = x < 32 ? Colour{0, 0, 0, 255} : Colour{255, 0, 0, 255};
            wrong += pixels[static_cast<size_t>(y * 64 + x)] == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{32, 0, 32, 32}));
    GLint current = -1, active = 0, bound = 0, sampler = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetUniformiv(overlay->shader->program, overlay->colorTextureLocation, &sampler);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(active, GL_TEXTURE3);
    EXPECT_EQ(static_cast<GLuint>(bound), red->id);
    EXPECT_EQ(sampler, 3);
}

TEST_F(GuiElementTest, SmallElementLandsInItsCornerOfTheHalf)
{
    Texture* green = solid("green.png", {0, 255, 0, 255});
    ASSERT_NE(green, nullptr);
    // The gauge rectangle: the right fifth and lower 45 % of player 1's half.
    GuiElement* gauge = make(0.8f, -1.0f, 0.2f, 0.45f);
    Camera camera(1);
    camera.setViewport(0.0f, 0.0f, 40.0f, 40.0f);

    OffscreenTarget target(80, 40);
    target.clear({0, 0, 0, 255});
    gauge->draw(&camera, green, 0);
    const std::vector<Colour> pixels = target.pixels();
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 80 + x)]; };
    EXPECT_EQ(at(38, 2), (Colour{0, 255, 0, 255}));
    EXPECT_EQ(at(38, 20), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(at(30, 2), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(at(42, 2), (Colour{0, 0, 0, 255})) << "nothing spills into the other half";
}

TEST_F(GuiElementTest, NullTextureDrawsNothing)
{
    GuiElement* overlay = make(-1, -1, 2, 2);
    Camera camera(2);
    camera.setViewport(32.0f, 0.0f, 32.0f, 32.0f);
    OffscreenTarget target(64, 32);
    target.clear({0, 0, 255, 255});
    glViewport(1, 2, 3, 4);

    overlay->draw(&camera, nullptr, 0);

    for (const Colour& pixel : target.pixels()) {
        ASSERT_EQ(pixel, (Colour{0, 0, 255, 255}));
    }
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{1, 2, 3, 4}));
}

TEST_F(GuiElementTest, TransparentTexelsLeaveColourAndDepthBelow)
{
    Texture* clear = solid("clear.png", {255, 255, 255, 0});
    Texture* red = solid("red.png", {255, 0, 0, 255});
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(red, nullptr);
    GuiElement* overlay = make(-1, -1, 2, 2);
    Camera camera(1);
    camera.setViewport(0.0f, 0.0f, 16.0f, 16.0f);
    OffscreenTarget target(16, 16);
    target.clear({0, 0, 255, 255});

    // Blending is off, so only a discarded fragment keeps the blue; had it written depth,
    // the red layer after it would fail the depth test.
    overlay->draw(&camera, clear, 0);
    EXPECT_EQ(target.centre(), (Colour{0, 0, 255, 255}));
    overlay->draw(&camera, red, 0);
    EXPECT_EQ(target.centre(), (Colour{255, 0, 0, 255}));
}

TEST(ScreenQuadTest, SharedInstanceIsMadeOnceWithTheFullScreenCorners)
{
    REQUIRE_GL_CONTEXT();
    ScreenQuad* first = ScreenQuad::instance();
    GLuint nextName = 0;
    glGenVertexArrays(1, &nextName);
    ScreenQuad* second = ScreenQuad::instance();
    GLuint afterName = 0;
    glGenVertexArrays(1, &afterName);

    EXPECT_EQ(first, second);
    EXPECT_NE(first->vao, 0u);
    EXPECT_TRUE(glIsVertexArray(first->vao));
    EXPECT_TRUE(glIsBuffer(first->vbo));
    EXPECT_EQ(afterName, nextName + 1) << "the second call creates no GL object";
    glDeleteVertexArrays(1, &nextName);
    glDeleteVertexArrays(1, &afterName);

    const Corners expected = {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};
    EXPECT_EQ(cornersOf(first->vao), expected);
    EXPECT_EQ(attributeOf(first->vao), kCornerAttribute);
}

TEST_F(GuiElementTest, FullScreenElementHasTheScreenQuadsCorners)
{
    GuiElement* overlay = make(-1, -1, 2, 2);
    EXPECT_EQ(cornersOf(overlay->vao), cornersOf(ScreenQuad::instance()->vao));
}

TEST(ScreenQuadTest, DrawCoversTheWholeViewport)
{
    REQUIRE_GL_CONTEXT();
    const char* vertex = "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                         "void main() { gl_Position = vec4(position, 1.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1, 1, 0, 1); }\n";
    GLuint program = glCreateProgram();
    for (auto stage : {std::make_pair(GL_VERTEX_SHADER, vertex), std::make_pair(GL_FRAGMENT_SHADER, fragment)}) {
        GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);

    OffscreenTarget target(24, 16);
    target.clear({0, 0, 0, 255});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    ScreenQuad::instance()->draw();
    glUseProgram(0);
    GLint vao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(vao, 0);
    for (const Colour& pixel : target.pixels()) {
        ASSERT_EQ(pixel, (Colour{255, 255, 0, 255}));
    }
    glDeleteProgram(program);
}

TEST(ScreenQuadTest, DestructorWithoutACurrentContextMakesNoGlCall)
{
    REQUIRE_GL_CONTEXT();
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);

    ScreenQuad* orphan = new ScreenQuad();
    const GLuint vao = orphan->vao;
    const GLuint vbo = orphan->vbo;
    glfwMakeContextCurrent(nullptr);
    delete orphan; // as the process ends after the window system is gone
    glfwMakeContextCurrent(window);
    EXPECT_TRUE(glIsVertexArray(vao));
    EXPECT_TRUE(glIsBuffer(vbo));
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);

    ScreenQuad* owned = new ScreenQuad();
    const GLuint ownedVao = owned->vao;
    const GLuint ownedVbo = owned->vbo;
    delete owned;
    EXPECT_FALSE(glIsVertexArray(ownedVao));
    EXPECT_FALSE(glIsBuffer(ownedVbo));
}

} // namespace
