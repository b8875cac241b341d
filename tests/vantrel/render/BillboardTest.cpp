#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/Camera.h"
#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Texture.h"
#include "render/Billboard.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, const char* what)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
        }
    }
}

class BillboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder.ok());
        program = std::make_unique<RegisteredProgram>("billBoardShader",
            std::filesystem::absolute("Shader/billBoard.vert").string(),
            std::filesystem::absolute("Shader/billBoard.frag").string());
        ASSERT_TRUE(program->ok()) << "billBoardShader does not build";
    }

    ScratchFolder folder;
    std::unique_ptr<RegisteredProgram> program;
};

TEST_F(BillboardTest, ConstructionBuildsTheQuad)
{
    Billboard billboard;
    EXPECT_EQ(billboard.model, glm::mat4(1.0f));
    EXPECT_TRUE(billboard.name.empty());
    EXPECT_EQ(billboard.body, nullptr);
    EXPECT_EQ(billboard.shader, Shader::get("billBoardShader"));
    EXPECT_EQ(billboard.texture, nullptr);
    EXPECT_EQ(billboard.secondaryTexture, nullptr);
    EXPECT_EQ(billboard.animation, nullptr);
    EXPECT_NE(billboard.mvpLocation, -1);
    EXPECT_NE(billboard.colorTextureLocation, -1);
    EXPECT_NE(billboard.vao, 0u);

    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, billboard.vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 48);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

TEST_F(BillboardTest, FaceCameraKeepsPositionAndOnlyTheYaw)
{
    Billboard billboard;
    billboard.setRotation(20.0f, 30.0f, 40.0f);
    billboard.scale(glm::vec3(3.0f));
    billboard.setPosition(1.0f, 2.5f, -4.0f);

    billboard.faceCamera(glm::vec3(30.0f, 90.0f, 0.0f));
    glm::mat4 expected = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    expected[3] = glm::vec4(1.0f, 2.5f, -4.0f, 1.0f);
    expectMatNear(billboard.model, expected, "yaw 90, pitch ignored, scale dropped");
    glBindVertexArray(0);
}

// Seen from wherever a player stands, the square shows its front, so culling keeps it.
TEST_F(BillboardTest, FacesTheViewerWithBackFacesCulled)
{
    const Colour green{0, 255, 0, 255};
    const Colour background{40, 40, 40, 255};
    const std::string image = folder.writeSolid("green.png", green);

    Billboard billboard;
    {
        LogCapture log;
        billboard.setTexture(image);
    }
    ASSERT_NE(billboard.texture, nullptr);
    billboard.translate(glm::vec3(3.0f, 1.0f, -2.0f));

    OffscreenTarget target(32, 32);
    ASSERT_TRUE(target.complete());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        Camera camera(1);
        camera.setProjection(70.0f, 1.0f, 0.01f, 100.0f);
        camera.setAngles(0.0f, yaw, 0.0f);
        camera.setPosition(billboard.getPosition() - 2.0f * camera.getForward());
        const glm::mat4 viewProjection = camera.getProjection() * camera.getView();

        target.clear(background);
        billboard.faceCamera(camera.getAngles());
        billboard.draw(viewProjection, 0.016f);
        EXPECT_EQ(target.centre(), green) << "yaw " << yaw;

        // Turned away from the camera the square is culled: the test above really needed the turn.
        if (yaw != 0.0f) {
            billboard.faceCamera(glm::vec3(0.0f, yaw + 180.0f, 0.0f));
            target.clear(background);
            billboard.draw(viewProjection, 0.016f);
            EXPECT_EQ(target.centre(), background) << "turned away at yaw " << yaw;
        }
    }

    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BillboardTest, AnimationPageWinsOverStillTexture)
{
    const Colour green{0, 255, 0, 255};
    const Colour red{255, 0, 0, 255};
    Billboard billboard;
    LogCapture log;
    billboard.setTexture(folder.writeSolid("still.png", green));
    billboard.setAnimationGif(folder.writeSolid("page.gif", red, 4, FIF_GIF));
    ASSERT_NE(billboard.texture, nullptr);
    ASSERT_NE(billboard.animation, nullptr);
    ASSERT_EQ(billboard.animation->frameCount, 1);

    OffscreenTarget target(16, 16);
    ASSERT_TRUE(target.complete());
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    target.clear(Colour{0, 0, 0, 255});

    // The square fills the view when drawn straight into clip space at double size.
    billboard.draw(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), 0.0f);
    EXPECT_EQ(target.centre(), red);

    GLint bound = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), billboard.animation->textures[0]);
}

TEST_F(BillboardTest, SettersStoreWhatTheCachesGive)
{
    Billboard billboard;
    LogCapture log;
    const std::string still = folder.writeSolid("a.png", Colour{1, 2, 3, 255});
    const std::string second = folder.writeSolid("b.png", Colour{4, 5, 6, 255});
    billboard.setTexture(still);
    billboard.setSecondaryTexture(second);
    EXPECT_EQ(billboard.texture, Texture::load(still));
    EXPECT_EQ(billboard.secondaryTexture, Texture::load(second));

    // A failed load stores the null result.
    billboard.setTexture(folder.file("missing.png"));
    EXPECT_EQ(billboard.texture, nullptr);

    billboard.setAnimationGif(folder.file("fire.gif"));
    EXPECT_EQ(billboard.animation, AnimatedTextureTechnique::loadGif(folder.file("fire.gif")));
    billboard.setAnimationIco(folder.file("fire.ico"));
    EXPECT_EQ(billboard.animation, AnimatedTextureTechnique::loadIco(folder.file("fire.ico")));
    billboard.setAnimationTiff(folder.file("fire.tif"));
    EXPECT_EQ(billboard.animation, AnimatedTextureTechnique::loadTiff(folder.file("fire.tif")));
    glBindVertexArray(0);
}

// A billboard may be deleted through a SceneObject pointer: only a virtual destructor lets that
// reach the billboard's own, which gives back its vertex array and buffer.
static_assert(std::has_virtual_destructor_v<SceneObject>);
static_assert(std::is_base_of_v<SceneObject, Billboard>);

TEST_F(BillboardTest, CanBeDeletedThroughASceneObjectPointer)
{
    Billboard* billboard = new Billboard();
    const GLuint vao = billboard->vao;
    const GLuint vbo = billboard->vbo;
    ASSERT_EQ(glIsVertexArray(vao), GL_TRUE);
    ASSERT_EQ(glIsBuffer(vbo), GL_TRUE);

    SceneObject* object = billboard;
    delete object;
    glBindVertexArray(0);
    EXPECT_EQ(glIsVertexArray(vao), GL_FALSE);
    EXPECT_EQ(glIsBuffer(vbo), GL_FALSE);
}

} // namespace
