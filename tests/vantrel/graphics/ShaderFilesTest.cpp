// The GLSL programs under Shader/ draw what their users expect: lit and shadowed surfaces,
// clipping at the water plane, the sky on the far plane, cut-out billboards and HUD images,
// the water's mix of its two views, the flare and the depth-only shadow pass.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "graphics/Shader.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

using namespace shadertest;

namespace {

const float identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class ShaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        drainGlErrors();
        LogCapture quiet;
        Shader::loadAll();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }
    void TearDown() override
    {
        glUseProgram(0);
        glDisable(GL_CLIP_DISTANCE0);
        for (GLuint texture : textures) {
            glDeleteTextures(1, &texture);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        Shader::deleteAll();
    }

    GLuint use(const char* key)
    {
        Shader* shader = Shader::get(key);
        shader->use();
        current = shader->program;
        return current;
    }
    GLint at(const char* name) const { return glGetUniformLocation(current, name); }

    GLuint keep(GLuint texture)
    {
        textures.push_back(texture);
        return texture;
    }
    void bindOn(int unit, GLenum target, GLuint texture)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(target, texture);
        glActiveTexture(GL_TEXTURE0);
    }
    GLuint depthTexture(float depth)
    {
        GLint previous = 0;  // what the active unit holds stays there
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        float texels[4] = {depth, depth, depth, depth};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 2, 2, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return keep(texture);
    }

    // A square depth map as the shadow map is set up: outside it reads the farthest depth.
    GLuint depthMap(int size, const std::vector<float>& depths)
    {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depths.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float farthest[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return keep(texture);
    }

    GLuint current = 0;
    std::vector<GLuint> textures;
};

// A square over the whole target, facing +z, as a mesh lays it out; a tilt t leans it into the
// plane z = t * x.
class MeshSquare {
public:
    explicit MeshSquare(float tilt = 0.0f)
    {
        float n = 1.0f / std::sqrt(1.0f + tilt * tilt);
        vertices.attribute(0, 3, {-1, -1, -tilt, 1, -1, tilt, -1, 1, -tilt, 1, 1, tilt});
        vertices.attribute(1, 3, {-tilt * n, 0, n, -tilt * n, 0, n, -tilt * n, 0, n, -tilt * n, 0, n});
        vertices.attribute(2, 2, {0, 0, 1, 0, 0, 1, 1, 1});
        vertices.attribute(3, 3, {n, 0, tilt * n, n, 0, tilt * n, n, 0, tilt * n, n, 0, tilt * n});
        vertices.attribute(4, 3, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    }
    void draw() const { vertices.draw(GL_TRIANGLE_STRIP, 4); }

private:
    VertexArray vertices;
};

class ForwardRender : public ShaderFiles {
protected:
    void SetUp() override
    {
        ShaderFiles::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        target = std::make_unique<OffscreenTarget>(64, 64);
        square = std::make_unique<MeshSquare>();
        use("forwardRender");
        glUniformMatrix4fv(at("model"), 1, GL_FALSE, identity4);
        glUniformMatrix3fv(at("normalMatrix"), 1, GL_FALSE, identity3);
        glUniformMatrix4fv(at("modelViewProjectionMatrix"), 1, GL_FALSE, identity4);
        // The light's clip space is the world here: the square lies at depth 0.5 of the map.
        glUniformMatrix4fv(at("lightMPV"), 1, GL_FALSE, identity4);
        glUniform3f(at("lightPos"), 0, 0, 5);
        glUniform3f(at("eyePos"), 0, 0, 5);
        setPointLight("pointLight1", 0, 0, 0, 0);
        setPointLight("pointLight2", 0, 0, 0, 0);
        glUniform4f(at("color"), 1, 1, 1, 1);
        glUniform4f(at("ambientColor"), 0, 0, 0, 1);
        glUniform4f(at("specularColor"), 0, 0, 0, 1);
        glUniform1f(at("shininess"), 1);
        glUniform1i(at("hasColorTexture"), 0);
        glUniform1i(at("hasBumpMapTexture"), 0);
        glUniform4f(at("u_plane0"), 0, 1, 0, 0);
        glUniform1i(at("shadow_texture"), 4);
        bindOn(4, GL_TEXTURE_2D, depthTexture(1.0f));
    }

    void setPointLight(const std::string& name, float z, float blue, float quadratic, float radius)
    {
        glUniform3f(at((name + ".position").c_str()), 0, 0, z);
        glUniform3f(at((name + ".color").c_str()), 0, 0, blue);
        glUniform1f(at((name + ".linear").c_str()), 0);
        glUniform1f(at((name + ".quadratic").c_str()), quadratic);
        glUniform1f(at((name + ".radius").c_str()), radius);
    }

    std::array<int, 4> drawAndRead(int x, int y)
    {
        target->clear(0, 0, 0, 0);
        square->draw();
        return target->pixel(x, y);
    }

    // Made once the context exists.
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<MeshSquare> square;
};

TEST_F(ForwardRender, SunLitSurfaceIsBrighterThanOneInShadow)
{
    std::array<int, 4> lit = drawAndRead(32, 32);
    bindOn(4, GL_TEXTURE_2D, depthTexture(0.0f));  // everything lies behind an occluder
    std::array<int, 4> shadowed = drawAndRead(32, 32);
    EXPECT_GT(lit[0], 200);
    EXPECT_LT(shadowed[0], 110);
    EXPECT_GT(shadowed[0], 10) << "shadowed surfaces keep an ambient light";
    EXPECT_EQ(lit[3], 255);
}

TEST_F(ForwardRender, SurfacesDoNotShadowThemselvesButTrueOccludersShadowThem)
{
    // The light's clip space is the world, so a texel of a coarse map holds the depth that the
    // square has at the texel's centre, shifted by the case's offset: a little nearer, as the
    // map's limited precision leaves it, or far nearer, as an occluder in front would.
    struct Case {
        float tilt;
        float mapOffset;
        bool lit;
    };
    const Case cases[] = {
        {0.0f, -0.0004f, true}, {0.6f, 0.0f, true},     {-0.6f, -0.0004f, true},
        {0.0f, -0.05f, false},  {0.6f, -0.05f, false}, {-0.6f, -0.05f, false},
    };
    const int mapSize = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE("tilt " + std::to_string(c.tilt) + ", map offset " + std::to_string(c.mapOffset));
        std::vector<float> depths;
        for (int row = 0; row < mapSize; ++row) {
            for (int column = 0; column < mapSize; ++column) {
                float x = (column + 0.5f) / mapSize * 2.0f - 1.0f;
                depths.push_back(0.5f + 0.5f * c.tilt * x + c.mapOffset);
            }
        }
        bindOn(4, GL_TEXTURE_2D, depthMap(mapSize, depths));
        MeshSquare tilted(c.tilt);
        for (int x = 8; x < 64; x += 12) {
            target->clear(0, 0, 0, 0);
            tilted.draw();
            int red = target->pixel(x, 32)[0];
            if (c.lit) {
                EXPECT_GT(red, 200) << "at x " << x;
            } else {
                EXPECT_LT(red, 110) << "at x " << x;
            }
        }
    }
}

TEST_F(ForwardRender, PlayerLightsAddTheirColourWithinTheirRadius)
{
    bindOn(4, GL_TEXTURE_2D, depthTexture(0.0f));
    int darkBlue = drawAndRead(32, 32)[2];
    setPointLight("pointLight1", 1, 5, 0.1f, 50.0f);
    int nearBlue = drawAndRead(32, 32)[2];
    setPointLight("pointLight1", 0, 0, 0, 0);
    setPointLight("pointLight2", 60, 5, 0.1f, 50.0f);  // further away than its radius
    int farBlue = drawAndRead(32, 32)[2];
    EXPECT_GT(nearBlue, darkBlue + 100);
    EXPECT_EQ(farBlue, darkBlue);
}

TEST_F(ForwardRender, PlayerLightsTintTheGroundWithoutChangingItsColour)
{
    // Grass under a player's light, as close as the light circles the player's camera.
    struct Case {
        const char* light;
        float red, blue;
    };
    const Case cases[] = {{"pointLight1", 0, 5}, {"pointLight2", 3, 0}};
    glUniform4f(at("color"), 0.3f, 0.6f, 0.2f, 1.0f);
    int plainRed = 0, plainBlue = 0;
    {
        std::array<int, 4> plain = drawAndRead(32, 32);
        plainRed = plain[0];
        plainBlue = plain[2];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        setPointLight(c.light, 2, 0, 0.1f, 50.0f);
        glUniform3f(at((std::string(c.light) + ".color").c_str()), c.red, 0, c.blue);
        std::array<int, 4> tinted = drawAndRead(32, 32);
        setPointLight(c.light, 0, 0, 0, 0);
        EXPECT_GT(tinted[0] + tinted[2], plainRed + plainBlue) << "the light shows";
        EXPECT_GT(tinted[1], tinted[0]) << "still green, not orange";
        EXPECT_GT(tinted[1], tinted[2]) << "still green, not violet";
    }
}

TEST_F(ForwardRender, ColourTextureReplacesTheMaterialColour)
{
    glUniform1i(at("hasColorTexture"), 1);
    glUniform1i(at("color_texture"), 0);
    bindOn(0, GL_TEXTURE_2D, keep(makeSolidTexture(255, 0, 0, 255)));
    std::array<int, 4> texel = drawAndRead(32, 32);
    EXPECT_GT(texel[0], 200);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 0);
}

TEST_F(ForwardRender, BumpMapTiltsTheSurfaceAwayFromTheSun)
{
    int flat = drawAndRead(8, 32)[0];
    // Heights rising along u: the surface leans over, the sun straight ahead lights it less.
    glUniform1i(at("hasBumpMapTexture"), 1);
    glUniform1i(at("bumpmap_texture"), 1);
    bindOn(1, GL_TEXTURE_2D,
           keep(makeTexture(4, 1, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255})));
    int bumped = drawAndRead(8, 32)[0];
    EXPECT_GT(flat, 240);
    EXPECT_LT(bumped, flat - 40);
}

TEST_F(ForwardRender, ClipDistanceZeroFollowsTheWaterPlane)
{
    // A plane of zeros keeps everything, whether or not the driver honours the disabled state.
    glUniform4f(at("u_plane0"), 0, 0, 0, 0);
    glEnable(GL_CLIP_DISTANCE0);
    target->clear(0, 0, 0, 0);
    square->draw();
    EXPECT_GT(target->pixel(32, 56)[0], 0);
    EXPECT_GT(target->pixel(32, 8)[0], 0);

    glUniform4f(at("u_plane0"), 0, 1, 0, 0);

    target->clear(0, 0, 0, 0);
    square->draw();
    EXPECT_GT(target->pixel(32, 56)[0], 0) << "above the plane stays";
    EXPECT_EQ(target->pixel(32, 8)[3], 0) << "below the plane is cut away";

    glUniform4f(at("u_plane0"), 0, -1, 0, 0);
    target->clear(0, 0, 0, 0);
    square->draw();
    EXPECT_EQ(target->pixel(32, 56)[3], 0);
    EXPECT_GT(target->pixel(32, 8)[0], 0);
}

TEST_F(ShaderFiles, SkyBoxLiesOnTheFarPlane)
{
    GLuint cube = 0;
    glGenTextures(1, &cube);
    keep(cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    const uint8_t sky[3] = {0, 128, 255};
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, sky);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    bindOn(7, GL_TEXTURE_CUBE_MAP, cube);

    use("skyBoxShader");
    glUniformMatrix4fv(at("ViewProjectionMatrix"), 1, GL_FALSE, identity4);
    glUniform1i(at("skybox"), 7);
    VertexArray face;
    face.attribute(0, 3, {-1, 1, -1, -1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1});

    OffscreenTarget target(16, 16);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    target.clear(1, 1, 1, 1);
    face.draw(GL_TRIANGLES, 6);
    EXPECT_EQ(target.pixel(8, 8), (std::array<int, 4>{0, 128, 255, 255})) << "an empty depth buffer shows the sky";

    // Anything drawn before, however far, stays in front of the sky.
    glDepthMask(GL_TRUE);
    target.clear(1, 1, 1, 1);
    glClearDepth(0.999);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glDepthMask(GL_FALSE);
    face.draw(GL_TRIANGLES, 6);
    EXPECT_EQ(target.pixel(8, 8), (std::array<int, 4>{255, 255, 255, 255}));

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ShaderFiles, GuiQuadMapsTheImageOntoItsRectangleAndSkipsTransparentTexels)
{
    bindOn(0, GL_TEXTURE_2D, keep(makeTexture(2, 1, {0, 0, 0, 0, 255, 0, 0, 255})));
    use("guiElementShader");
    glUniform1i(at("color_texture"), 0);
    // The right upper quarter of the target: (0, 0) to (1, 1).
    glUniform4f(at("quad"), 0, 0, 1, 1);
    VertexArray corners;
    corners.attribute(0, 3, {0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0});

    OffscreenTarget target(64, 64);
    glEnable(GL_DEPTH_TEST);
    target.clear(0, 0, 1, 1);
    corners.draw(GL_TRIANGLE_STRIP, 4);
    EXPECT_EQ(target.pixel(40, 48), (std::array<int, 4>{0, 0, 255, 255})) << "transparent half leaves the colour";
    EXPECT_FLOAT_EQ(target.depth(40, 48), 1.0f) << "and the depth";
    EXPECT_EQ(target.pixel(56, 48), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_LT(target.depth(56, 48), 0.01f) << "the head-up display lies in front of the scene";
    EXPECT_EQ(target.pixel(16, 16), (std::array<int, 4>{0, 0, 255, 255})) << "outside the rectangle";
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ShaderFiles, BillboardStaysWholeInWaterPassesAndCutsOutTransparentTexels)
{
    bindOn(0, GL_TEXTURE_2D, keep(makeTexture(2, 1, {0, 0, 0, 0, 0, 0, 255, 255})));
    use("billBoardShader");
    glUniform1i(at("color_texture"), 0);
    const float twice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(at("modelViewProjectionMatrix"), 1, GL_FALSE, twice);
    VertexArray corners;
    corners.attribute(0, 3, {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0});

    OffscreenTarget target(64, 64);
    glEnable(GL_CLIP_DISTANCE0);
    glEnable(GL_DEPTH_TEST);
    target.clear(1, 1, 1, 1);
    corners.draw(GL_TRIANGLE_STRIP, 4);
    for (int y : {4, 32, 60}) {
        EXPECT_EQ(target.pixel(48, y), (std::array<int, 4>{0, 0, 255, 255})) << "row " << y;
        EXPECT_EQ(target.pixel(16, y), (std::array<int, 4>{255, 255, 255, 255})) << "row " << y;
        EXPECT_FLOAT_EQ(target.depth(16, y), 1.0f);
    }
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ShaderFiles, WaterShowsTheDepthsFromAboveAndTheMirrorAtAGrazingView)
{
    bindOn(5, GL_TEXTURE_2D, keep(makeSolidTexture(255, 0, 0, 255)));    // reflection
    bindOn(6, GL_TEXTURE_2D, keep(makeSolidTexture(0, 255, 0, 255)));    // refraction
    bindOn(7, GL_TEXTURE_2D, keep(makeSolidTexture(128, 128, 255, 255))); // flat normals
    bindOn(8, GL_TEXTURE_2D, keep(makeSolidTexture(128, 128, 0, 255)));   // no distortion
    use("waterShader");
    // The water plane y = 0 seen from above fills the target: x to x, z to y.
    const float topView[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(at("mvpMatrix"), 1, GL_FALSE, topView);
    glUniformMatrix4fv(at("modelMatrix"), 1, GL_FALSE, identity4);
    glUniformMatrix4fv(at("modelviewMatrix"), 1, GL_FALSE, identity4);
    glUniform1f(at("uniTime"), 3.5f);
    glUniform4f(at("vBaseColorValue"), 0.5f, 0.5f, 0.5f, 1.0f);
    glUniform3f(at("LightPos"), 0, -10, 0);  // below: no highlight
    glUniform1i(at("waterReflection"), 5);
    glUniform1i(at("waterRefraction"), 6);
    glUniform1i(at("normalMap"), 7);
    glUniform1i(at("dudv"), 8);
    VertexArray water;
    water.attribute(0, 3, {-1, 0, 1, 1, 0, 1, -1, 0, -1, 1, 0, -1});
    water.attribute(2, 2, {1, 1, 0, 1, 1, 0, 0, 0});

    OffscreenTarget target(32, 32);
    glUniform3f(at("ViewPos"), 0, 10, 0);
    target.clear(0, 0, 0, 0);
    water.draw(GL_TRIANGLE_STRIP, 4);
    std::array<int, 4> fromAbove = target.pixel(16, 16);
    glUniform3f(at("ViewPos"), 1000, 0.01f, 0);
    target.clear(0, 0, 0, 0);
    water.draw(GL_TRIANGLE_STRIP, 4);
    std::array<int, 4> grazing = target.pixel(16, 16);

    EXPECT_GT(fromAbove[1], fromAbove[0] + 100) << "refraction dominates from above";
    EXPECT_GT(grazing[0], grazing[1] + 100) << "reflection dominates at a grazing view";
    EXPECT_EQ(fromAbove[3], 255);
}

TEST_F(ShaderFiles, LensFlareShowsOnlyForAVisibleLight)
{
    bindOn(0, GL_TEXTURE_2D, keep(makeSolidTexture(255, 255, 255, 255)));
    bindOn(1, GL_TEXTURE_2D, keep(makeSolidTexture(64, 64, 64, 255)));
    use("LenseFlairPostProzess");
    glUniform1i(at("ligthSourceTex"), 0);
    glUniform1i(at("renderTex"), 1);
    glUniform1i(at("depthTex"), 2);
    glUniform3f(at("lightPosScreenSpace"), 0, 0, 0.5f);
    glUniform3f(at("chromaticDistortion"), 0.5f, 0.5f, 0.5f);
    glUniform1f(at("halowidth"), 0.35f);
    glUniform1f(at("ghostBrightness"), 0.91f);
    glUniform1f(at("haloBrightness"), 0.9f);
    VertexArray screen;
    screen.attribute(0, 3, {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0});

    OffscreenTarget target(32, 32);
    bindOn(2, GL_TEXTURE_2D, depthTexture(1.0f));
    target.clear(0, 0, 0, 0);
    screen.draw(GL_TRIANGLE_STRIP, 4);
    std::array<int, 4> open = target.pixel(16, 16);
    bindOn(2, GL_TEXTURE_2D, depthTexture(0.1f));  // the scene hides the light
    target.clear(0, 0, 0, 0);
    screen.draw(GL_TRIANGLE_STRIP, 4);
    std::array<int, 4> hidden = target.pixel(16, 16);

    EXPECT_GT(open[0], 150);
    EXPECT_EQ(hidden, (std::array<int, 4>{64, 64, 64, 255}));
}

TEST_F(ShaderFiles, ShadowPassWritesDepthExceptForCutOutTexels)
{
    bindOn(0, GL_TEXTURE_2D, keep(makeTexture(2, 1, {0, 0, 0, 0, 9, 9, 9, 255})));
    use("shadowMap");
    glUniformMatrix4fv(at("modelViewProjectionMatrix"), 1, GL_FALSE, identity4);
    glUniform1i(at("color_texture"), 0);
    MeshSquare square;

    OffscreenTarget target(32, 32);
    glEnable(GL_DEPTH_TEST);
    glUniform1i(at("hasColorTexture"), 0);
    target.clear(0, 0, 0, 0);
    square.draw();
    EXPECT_NEAR(target.depth(8, 16), 0.5f, 1e-3) << "an untextured surface casts a shadow everywhere";
    glUniform1i(at("hasColorTexture"), 1);
    target.clear(0, 0, 0, 0);
    square.draw();
    EXPECT_FLOAT_EQ(target.depth(8, 16), 1.0f) << "the transparent half lets the light through";
    EXPECT_NEAR(target.depth(24, 16), 0.5f, 1e-3);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ShaderFiles, ShadowMapViewShowsDepthAsGrey)
{
    use("drawShadowMap");
    glUniform1i(at("shadow_texture"), 4);
    VertexArray screen;
    screen.attribute(0, 3, {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0});
    OffscreenTarget target(8, 8);
    bindOn(4, GL_TEXTURE_2D, depthTexture(1.0f));
    target.clear(0, 0, 0, 0);
    screen.draw(GL_TRIANGLE_STRIP, 4);
    EXPECT_EQ(target.pixel(4, 4), (std::array<int, 4>{255, 255, 255, 255}));
    bindOn(4, GL_TEXTURE_2D, depthTexture(0.0f));
    screen.draw(GL_TRIANGLE_STRIP, 4);
    EXPECT_EQ(target.pixel(4, 4), (std::array<int, 4>{0, 0, 0, 255}));
}

}  // namespace
