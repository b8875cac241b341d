// The water's reflection and refraction images as the game's own frame draws them, with the
// game's shaders: what the images show must agree with what the views show of the same scene.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "render/Billboard.h"
#include "render/Lights.h"
#include "render/Renderer.h"
#include "render/Water.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

const int kWidth = 512;
const int kHeight = 512;
const glm::vec3 kSun(0, 20, 10);

// One quad given by its corners, counter-clockwise seen from its front, with that front's normal.
std::string quadObj(const std::array<glm::vec3, 4>& corners, glm::vec3 normal, const std::string& mtl)
{
    std::string obj = "mtllib " + mtl + "\n";
    for (const glm::vec3& c : corners) {
        obj += "v " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + "\n";
    }
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    obj += "vn " + std::to_string(normal.x) + " " + std::to_string(normal.y) + " " + std::to_string(normal.z) + "\n";
    obj += "usemtl surface\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
    return obj;
}

// An upright quad in the plane z, facing +z.
std::string wallObj(float left, float right, float bottom, float top, float z, const std::string& mtl)
{
    return quadObj({glm::vec3(left, bottom, z), glm::vec3(right, bottom, z), glm::vec3(right, top, z),
                       glm::vec3(left, top, z)},
        glm::vec3(0, 0, 1), mtl);
}

std::string material(float r, float g, float b)
{
    return "newmtl surface\nKa 0 0 0\nKs 0 0 0\nNs 1\nKd " + std::to_string(r) + " " + std::to_string(g) + " " +
           std::to_string(b) + "\nd 1\n";
}

bool isBackground(const Colour& c)
{
    return c.r < 4 && c.g < 4 && c.b < 4;
}

bool isRed(const Colour& c)
{
    return c.r > 20 && c.r > 2 * c.g && c.r > 2 * c.b;
}

bool isGreen(const Colour& c)
{
    return c.g > 20 && c.g > 2 * c.r && c.g > 2 * c.b;
}

// Mean red of the pixels something was drawn on, and how many there are.
struct Coverage {
    int pixels = 0;
    float meanRed = 0.0f;
};

Coverage coverage(const std::vector<Colour>& pixels)
{
    Coverage result;
    double sum = 0.0;
    for (const Colour& c : pixels) {
        if (!isBackground(c)) {
            ++result.pixels;
            sum += c.r;
        }
    }
    result.meanRed = result.pixels > 0 ? static_cast<float>(sum / result.pixels) : 0.0f;
    return result;
}

template <typename Predicate>
int count(const std::vector<Colour>& pixels, Predicate predicate)
{
    int n = 0;
    for (const Colour& c : pixels) {
        n += predicate(c) ? 1 : 0;
    }
    return n;
}

std::vector<Colour> imageOf(GLuint texture)
{
    std::vector<Colour> pixels(static_cast<size_t>(Water::targetSize * Water::targetSize));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

class WaterPassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder_.ok());
        savedCamera1_ = *player1Camera;
        savedCamera2_ = *player2Camera;
        saved_ = {transparencyEnabled, frustumCullingEnabled, gameOver};

        LogCapture quiet;
        Shader::loadAll();
        level_ = std::make_unique<Level>(&world_, 2);
        level_->lightCameras->push_back(new LightCamera(kSun, glm::vec3(0, 0, 0)));

        // The players' own lights stay dark: only the sun lights these scenes.
        light1_ = std::make_unique<PointLight>(glm::vec3(0, 0, 4), glm::vec3(0), 0.0f, 0.1f);
        light2_ = std::make_unique<PointLight>(glm::vec3(0, 0, 4), glm::vec3(0), 0.0f, 0.1f);
        player1Camera->light = light1_.get();
        player2Camera->light = light2_.get();
        player1_ = std::make_unique<Player>(nullptr, level_.get());
        player2_ = std::make_unique<Player>(nullptr, level_.get());
        player1_->setCamera(player1Camera);
        player2_->setCamera(player2Camera);
        renderer_ = std::make_unique<Renderer>(kWidth, kHeight, player1_.get(), player2_.get());

        // Player 2 looks away from everything, from far off.
        player2Camera->setPosition(0, 5, 60);
        player2Camera->setAngles(0, 180, 0);
        gameOver = false;
        transparencyEnabled = true;
        frustumCullingEnabled = true;
    }

    void TearDown() override
    {
        renderer_.reset();
        level_.reset();
        for (Mesh* mesh : meshes_) {
            Mesh::removeFromCache(mesh);
            delete mesh;
        }
        Shader::deleteAll();
        transparencyEnabled = saved_.transparency;
        frustumCullingEnabled = saved_.culling;
        gameOver = saved_.gameOver;
        *player1Camera = savedCamera1_;
        *player2Camera = savedCamera2_;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    SceneObject* addObject(std::vector<SceneObject*>* list, const std::string& name, const std::string& obj,
        const std::string& mtl)
    {
        return addSceneObject(folder_, meshes_, list, name, obj, name + ".mtl", mtl);
    }

    void look(glm::vec3 position, float pitch)
    {
        player1Camera->setPosition(position);
        player1Camera->setAngles(pitch, 0, 0);
    }

    // Two whole frames, as the game draws them: the water passes of a frame work with what the
    // views of the frame before left in the scene program. The targets are cleared to black.
    void frames()
    {
        for (int i = 0; i < 2; ++i) {
            glClearColor(0, 0, 0, 1);
            renderer_->render(level_.get());
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << i;
        }
    }

    std::vector<Colour> reflection() { return imageOf(renderer_->waterPlayer1->reflectionTexture); }
    std::vector<Colour> refraction() { return imageOf(renderer_->waterPlayer1->refractionTexture); }

    // Player 1's half drawn by the forward pass alone, on black.
    std::vector<Colour> directView()
    {
        OffscreenTarget target(kWidth, kHeight);
        EXPECT_TRUE(target.complete());
        target.clear({0, 0, 0, 255});
        renderer_->forwardPass(level_.get(), player1Camera);
        const std::vector<Colour> all = target.pixels();
        std::vector<Colour> half;
        for (int y = 0; y < kHeight; ++y) {
            half.insert(half.end(), all.begin() + y * kWidth, all.begin() + y * kWidth + kWidth / 2);
        }
        return half;
    }

    ScratchFolder folder_;
    PhysicsWorld world_;
    std::unique_ptr<Level> level_;
    std::unique_ptr<PointLight> light1_, light2_;
    std::unique_ptr<Player> player1_, player2_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<Mesh*> meshes_;
    Camera savedCamera1_{1};
    Camera savedCamera2_{2};
    struct Saved {
        bool transparency, culling, gameOver;
    } saved_{};
};

TEST_F(WaterPassesTest, SunlitWallIsBrightInTheViewAndInItsReflection)
{
    // A grey wall above the water, facing the viewer and the sun, and a billboard (drawn after
    // the objects in every pass, with a program of its own) out of sight behind the viewer.
    addObject(level_->opaqueObjects, "wall", wallObj(-6, 6, 0.2f, 6, -3, "wall.mtl"), material(0.8f, 0.8f, 0.8f));
    Billboard* billboard = new Billboard();
    billboard->translate(glm::vec3(0, 1, 30));
    level_->billboards->push_back(billboard);
    look(glm::vec3(0, 2, 6), 0);
    frames();

    const Coverage direct = coverage(directView());
    const Coverage mirrored = coverage(reflection());
    ASSERT_GT(direct.pixels, 1000);
    ASSERT_GT(mirrored.pixels, 1000);
    // Unlit, the wall would show the sky's share alone: 0.22 of 0.8, about 45.
    EXPECT_GT(direct.meanRed, 100.0f);
    EXPECT_GT(mirrored.meanRed, 100.0f);
    EXPECT_GT(mirrored.meanRed, 0.7f * direct.meanRed) << "direct " << direct.meanRed;
}

TEST_F(WaterPassesTest, NearObjectCoversFarOneInBothImagesWhateverTheListOrder)
{
    // Above and below the water plane alike: a small red square in front of a larger green one
    // that it hides in part.
    const std::string red = material(1, 0, 0), green = material(0, 1, 0);
    const std::string nearAbove = wallObj(-1, 1, 0.5f, 2.5f, 0, "nearAbove.mtl");
    const std::string farAbove = wallObj(-3, 3, 0.2f, 4, -4, "farAbove.mtl");
    const std::string nearBelow = wallObj(-1, 1, -2.5f, -0.5f, 0, "nearBelow.mtl");
    const std::string farBelow = wallObj(-3, 3, -4, -0.2f, -4, "farBelow.mtl");
    look(glm::vec3(0, 1, 8), 0);

    SceneObject* nearObjects[] = {addObject(level_->opaqueObjects, "nearAbove", nearAbove, red),
        addObject(level_->opaqueObjects, "nearBelow", nearBelow, red)};
    SceneObject* farObjects[] = {addObject(level_->opaqueObjects, "farAbove", farAbove, green),
        addObject(level_->opaqueObjects, "farBelow", farBelow, green)};

    struct Counts {
        int redReflected, greenReflected, redRefracted, greenRefracted;
    };
    std::vector<Counts> results;
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near objects first in the list" : "far objects first in the list");
        std::vector<SceneObject*>& list = *level_->opaqueObjects;
        list.clear();
        for (SceneObject** group : {nearFirst ? nearObjects : farObjects, nearFirst ? farObjects : nearObjects}) {
            list.push_back(group[0]);
            list.push_back(group[1]);
        }
        frames();
        const std::vector<Colour> reflected = reflection(), refracted = refraction();
        const Counts counts{count(reflected, isRed), count(reflected, isGreen), count(refracted, isRed),
            count(refracted, isGreen)};
        EXPECT_GT(counts.redReflected, 1000);
        EXPECT_GT(counts.greenReflected, 1000);
        EXPECT_GT(counts.redRefracted, 1000);
        EXPECT_GT(counts.greenRefracted, 1000);
        results.push_back(counts);
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].redReflected, results[1].redReflected);
    EXPECT_EQ(results[0].greenReflected, results[1].greenReflected);
    EXPECT_EQ(results[0].redRefracted, results[1].redRefracted);
    EXPECT_EQ(results[0].greenRefracted, results[1].greenRefracted);
}

TEST_F(WaterPassesTest, ReflectionOfAStillObjectDoesNotChangeWhenAnotherTurns)
{
    addObject(level_->opaqueObjects, "wall", wallObj(-6, 6, 0.2f, 6, -3, "wall.mtl"), material(0.8f, 0.8f, 0.8f));
    // Drawn last in every view, far behind player 1 and out of the water's sight.
    SceneObject* turning = addObject(level_->opaqueObjects, "turning", wallObj(-1, 1, 0.5f, 2.5f, 0, "turning.mtl"),
        material(0.5f, 0.5f, 0.5f));
    turning->setPosition(0, 0, 40);
    look(glm::vec3(0, 2, 6), 0);

    turning->setRotation(0, 0, 0);
    frames();
    const std::vector<Colour> still = reflection();
    ASSERT_GT(coverage(still).pixels, 1000);
    for (float angle : {90.0f, 180.0f, 270.0f}) {
        turning->setRotation(0, angle, 0);
        frames();
        const std::vector<Colour> now = reflection();
        int changed = 0;
        for (size_t i = 0; i < still.size(); ++i) {
            changed += now[i] == still[i] ? 0 : 1;
        }
        EXPECT_EQ(changed, 0) << "pixels changed when the other object turned by " << angle;
    }
}

TEST_F(WaterPassesTest, FloorSeenThroughTheWaterIsLitFromAbove)
{
    // The bottom of a basin one unit under the water, facing up.
    addObject(level_->opaqueObjects, "floor",
        quadObj({glm::vec3(-8, -1, 4), glm::vec3(8, -1, 4), glm::vec3(8, -1, -12), glm::vec3(-8, -1, -12)},
            glm::vec3(0, 1, 0), "floor.mtl"),
        material(0.8f, 0.8f, 0.8f));
    look(glm::vec3(0, 3, 8), 25);
    frames();

    const Coverage direct = coverage(directView());
    const Coverage seen = coverage(refraction());
    ASSERT_GT(direct.pixels, 1000);
    ASSERT_GT(seen.pixels, 1000);
    EXPECT_GT(direct.meanRed, 120.0f);
    EXPECT_GT(seen.meanRed, 0.8f * direct.meanRed) << "direct " << direct.meanRed;

    // The refraction pass runs last and leaves the sun where it is.
    const GLuint program = renderer_->forwardShader->program;
    std::array<GLfloat, 3> lightPos{};
    glGetUniformfv(program, glGetUniformLocation(program, "lightPos"), lightPos.data());
    EXPECT_EQ(glm::make_vec3(lightPos.data()), kSun);
}

TEST_F(WaterPassesTest, ObjectSeenOnlyInTheWaterIsInTheReflection)
{
    // High above the view of a player looking down at the water: out of the view, but its
    // mirror image lies in it.
    addObject(level_->opaqueObjects, "high", wallObj(-1, 1, 3, 5, 0, "high.mtl"), material(1, 0, 0));
    look(glm::vec3(0, 1, 10), 40);
    frames();

    EXPECT_EQ(coverage(directView()).pixels, 0) << "the object is out of the direct view";
    EXPECT_GT(count(reflection(), isRed), 500);
}

}  // namespace
