#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "game/Camera.h"
#include "render/Skybox.h"
#include "support/GlContext.h"
#include "support/ImageBytes.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

const char* const kFaceNames[6] = {
    "skybox_right.png", "skybox_left.png", "skybox_top.png",
    "skybox_bottom.png", "skybox_near.png", "skybox_far.png",
};

// One distinct colour per face, in cube-map face order (+X, -X, +Y, -Y, +Z, -Z).
const Colour kFaceColours[6] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
    {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255},
};

std::string absolute(const std::string& relative)
{
    return std::filesystem::absolute(relative).string();
}

class SkyboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder.ok());
        program = std::make_unique<RegisteredProgram>("skyBoxShader", absolute("Shader/skyBoxShader.vert"),
            absolute("Shader/skyBoxShader.frag"));
        ASSERT_TRUE(program->ok()) << "skyBoxShader does not build";
    }

    // Faces of the game's layout under <folder>/Assets/skybox, optionally leaving one out.
    void writeFaces(int missing = -1)
    {
        for (int i = 0; i < 6; ++i) {
            if (i != missing) {
                folder.writeSolid(std::string("Assets/skybox/") + kFaceNames[i], kFaceColours[i], 8);
            }
        }
    }

    ScratchFolder folder;
    std::unique_ptr<RegisteredProgram> program;
};

TEST_F(SkyboxTest, BuildsFromTheSixFacesAndSaysSoOnce)
{
    writeFaces();
    LogCapture log;
    std::unique_ptr<Skybox> sky;
    {
        WorkingDirectory inFolder(folder.path());
        sky = std::make_unique<Skybox>();
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Skybox in memory!"});

    EXPECT_NE(sky->cubemapTexture, 0u);
    EXPECT_NE(sky->vao, 0u);
    EXPECT_NE(sky->vbo, 0u);
    EXPECT_EQ(sky->shader, Shader::get("skyBoxShader"));
    EXPECT_NE(sky->skyboxLocation, -1);
    EXPECT_NE(sky->viewProjectionLocation, -1);

    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->cubemapTexture);
    for (int i = 0; i < 6; ++i) {
        GLint width = 0;
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, 8) << "face " << i;
        EXPECT_EQ(format, GL_RGB) << "face " << i;
    }
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, sky->vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 432);

    // A second build of the cube keeps the first one.
    const GLuint vao = sky->vao;
    const GLuint vbo = sky->vbo;
    sky->createCube();
    EXPECT_EQ(sky->vao, vao);
    EXPECT_EQ(sky->vbo, vbo);

    glDeleteTextures(1, &sky->cubemapTexture);
}

TEST_F(SkyboxTest, MissingFaceIsReportedAndSkipped)
{
    writeFaces(2);
    LogCapture log;
    std::unique_ptr<Skybox> sky;
    {
        WorkingDirectory inFolder(folder.path());
        sky = std::make_unique<Skybox>();
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Assets/skybox/skybox_top.png not found or unable to read!",
                               "Skybox in memory!",
                           }));

    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->cubemapTexture);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteTextures(1, &sky->cubemapTexture);
}

TEST_F(SkyboxTest, UndecodableFaceLeavesAnEmptyFace)
{
    writeFaces();
    // A PNG signature followed by rubbish: recognised, but it does not decode.
    folder.write("Assets/skybox/skybox_left.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really an image");
    LogCapture log;
    std::unique_ptr<Skybox> sky;
    {
        WorkingDirectory inFolder(folder.path());
        sky = std::make_unique<Skybox>();
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Skybox in memory!"});
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->cubemapTexture);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteTextures(1, &sky->cubemapTexture);
}

TEST_F(SkyboxTest, FacesDecodedAheadGiveTheSameLinesAndFaces)
{
    writeFaces(2);
    folder.write("Assets/skybox/skybox_left.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not really an image");
    LogCapture log;
    std::unique_ptr<Skybox> sky;
    {
        WorkingDirectory inFolder(folder.path());
        Skybox::decodeAhead();
        sky = std::make_unique<Skybox>();
        Skybox::dropDecodedAhead();
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Assets/skybox/skybox_top.png not found or unable to read!",
                               "Skybox in memory!",
                           }));
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->cubemapTexture);
    const GLint widths[6] = {8, 0, 0, 8, 8, 8};
    for (int i = 0; i < 6; ++i) {
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, widths[i]) << "face " << i;
    }
    std::vector<unsigned char> texels(8 * 8 * 4);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[0], kFaceColours[5].r);
    EXPECT_EQ(texels[1], kFaceColours[5].g);
    EXPECT_EQ(texels[2], kFaceColours[5].b);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDeleteTextures(1, &sky->cubemapTexture);
}

// The image library would allocate what the header claims before it finds the pixels missing;
// a face of 60000 x 60000 took minutes and gigabytes. Refused from the header, the face is
// reported and left out like a missing one, whether decoded ahead or not.
TEST_F(SkyboxTest, FaceClaimingMoreThanACubeMapHoldsIsReportedAndSkipped)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const uint32_t over = static_cast<uint32_t>(maxSize) + 1;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"one texel too wide", pngClaiming(over, 8)},
        {"one texel too high", pngClaiming(8, over)},
        {"a gif frame larger than its screen", gifWithFrame(8, 8, 4000, 4000)},
    };
    for (const Case& c : cases) {
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ahead ? ", decoded ahead" : ""));
            writeFaces();
            folder.write("Assets/skybox/skybox_near.png", c.bytes);
            LogCapture log;
            std::unique_ptr<Skybox> sky;
            {
                WorkingDirectory inFolder(folder.path());
                if (ahead) {
                    Skybox::decodeAhead();
                }
                sky = std::make_unique<Skybox>();
                Skybox::dropDecodedAhead();
            }
            EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                       "Assets/skybox/skybox_near.png not found or unable to read!",
                                       "Skybox in memory!",
                                   }));
            glBindTexture(GL_TEXTURE_CUBE_MAP, sky->cubemapTexture);
            const GLint widths[6] = {8, 8, 8, 8, 0, 8};
            for (int i = 0; i < 6; ++i) {
                GLint width = -1;
                glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_TEXTURE_WIDTH, &width);
                EXPECT_EQ(width, widths[i]) << "face " << i;
            }
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glDeleteTextures(1, &sky->cubemapTexture);
        }
    }
}

TEST_F(SkyboxTest, FaceListConstructorBuildsNothing)
{
    LogCapture log;
    Skybox sky(std::vector<std::string>{"a.png", "b.png"});
    EXPECT_EQ(sky.vao, 0u);
    EXPECT_EQ(sky.skyboxLocation, -1);
    EXPECT_EQ(sky.viewProjectionLocation, -1);
    EXPECT_EQ(sky.shader, nullptr);
    EXPECT_TRUE(log.lines().empty());
}

struct ViewCase {
    const char* axis;
    float pitch;
    float yaw;
    int face;
};

TEST_F(SkyboxTest, EachAxisShowsItsFaceWhereverTheCameraIs)
{
    writeFaces();
    std::unique_ptr<Skybox> sky;
    {
        LogCapture quiet;
        WorkingDirectory inFolder(folder.path());
        sky = std::make_unique<Skybox>();
    }

    OffscreenTarget target(32, 32);
    ASSERT_TRUE(target.complete());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    const ViewCase cases[] = {
        {"+X", 0.0f, 90.0f, 0}, {"-X", 0.0f, 270.0f, 1}, {"+Y", -90.0f, 0.0f, 2},
        {"-Y", 90.0f, 0.0f, 3}, {"+Z", 0.0f, 180.0f, 4}, {"-Z", 0.0f, 0.0f, 5},
    };
    const Colour background{10, 20, 30, 255};
    for (const ViewCase& c : cases) {
        Camera camera(1);
        camera.setProjection(70.0f, 1.0f, 0.01f, 100.0f);
        camera.setAngles(c.pitch, c.yaw, 0.0f);

        // Depth state the draw must not leave behind.
        target.clear(background);
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        sky->draw(camera.getView(), camera.getProjection(), 7);
        EXPECT_EQ(target.centre(), kFaceColours[c.face]) << "looking along " << c.axis;
        const std::vector<Colour> atOrigin = target.pixels();

        GLint depthFunc = 0;
        GLboolean depthMask = GL_FALSE;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthFunc, GL_LESS);
        EXPECT_EQ(depthMask, GL_TRUE);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);

        camera.setPosition(40.0f, -25.0f, 60.0f);
        target.clear(background);
        sky->draw(camera.getView(), camera.getProjection(), 7);
        EXPECT_TRUE(target.pixels() == atOrigin) << "a moved camera changed the sky along " << c.axis;
    }

    // The cube map stays bound on the unit it was drawn with.
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE7);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sky->cubemapTexture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_CULL_FACE);
    glDeleteTextures(1, &sky->cubemapTexture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyboxTest, SkyStaysBehindTheScene)
{
    writeFaces();
    std::unique_ptr<Skybox> sky;
    {
        LogCapture quiet;
        WorkingDirectory inFolder(folder.path());
        sky = std::make_unique<Skybox>();
    }
    OffscreenTarget target(16, 16);
    ASSERT_TRUE(target.complete());
    glEnable(GL_DEPTH_TEST);

    // Something was drawn close to the camera: its depth must hide the sky.
    const Colour scene{200, 100, 50, 255};
    target.clear(scene);
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    Camera camera(1);
    camera.setProjection(70.0f, 1.0f, 0.01f, 100.0f);
    sky->draw(camera.getView(), camera.getProjection(), 7);
    EXPECT_EQ(target.centre(), scene);
    glDeleteTextures(1, &sky->cubemapTexture);
}

} // namespace
