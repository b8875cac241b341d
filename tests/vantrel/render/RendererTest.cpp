// The renderer on a small scene of its own, drawn into an off-screen target: the state the
// forward pass leaves, what the transparency and wireframe keys change in the picture, and the
// head-up display of one half.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/Lights.h"
#include "render/Renderer.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

const int kWidth = 512;
const int kHeight = 768;
// Player 1's half of the target.
const int kHalf = kWidth / 2;

const Colour kClear{0, 0, 255, 255};
const Colour kGrey{128, 128, 128, 255};

// A square of side 2 * half in the plane z, centred on (x, y). Its front faces +z unless
// `facingAway`, in which case only its back is seen from +z.
std::string squareObj(float x, float y, float z, float half, bool facingAway, const std::string& mtl)
{
    auto v = [&](float dx, float dy) {
        return "v " + std::to_string(x + dx) + " " + std::to_string(y + dy) + " " + std::to_string(z) + "\n";
    };
    std::string obj = "mtllib " + mtl + "\n";
    obj += v(-half, -half) + v(half, -half) + v(half, half) + v(-half, half);
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    obj += facingAway ? "vn 0 0 -1\n" : "vn 0 0 1\n";
    obj += "usemtl surface\n";
    obj += facingAway ? "f 1/1/1 4/4/1 3/3/1\nf 1/1/1 3/3/1 2/2/1\n" : "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
    return obj;
}

std::string material(float r, float g, float b, float opacity)
{
    return "newmtl surface\nKa 0 0 0\nKs 0 0 0\nNs 1\nKd " + std::to_string(r) + " " + std::to_string(g) + " " +
           std::to_string(b) + "\nd " + std::to_string(opacity) + "\n";
}

bool isClear(const Colour& c)
{
    return c.r < 8 && c.g < 8 && c.b > 247;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder_.ok());
        savedCamera1_ = *player1Camera;
        savedCamera2_ = *player2Camera;
        saved_ = {wireframeEnabled, transparencyEnabled, frustumCullingEnabled, gameOver};

        LogCapture quiet;
        Shader::loadAll();

        // A red wall behind, and two half-transparent green squares in front of it: the left
        // one faces the viewer, the right one turns its back on it.
        level_ = std::make_unique<Level>(&world_, 2);
        level_->lightCameras->push_back(new LightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0)));
        wall_ = addObject(level_->opaqueObjects, "wall", squareObj(0, 0, -3, 6, false, "wall.mtl"), "wall.mtl",
            material(1, 0, 0, 1));
        addObject(level_->transparentObjects, "front", squareObj(-0.9f, 0, 0, 0.6f, false, "glass.mtl"), "glass.mtl",
            material(0, 1, 0, 0.5f));
        addObject(level_->transparentObjects, "back", squareObj(0.9f, 0, 0, 0.6f, true, "glass.mtl"), "glass.mtl",
            material(0, 1, 0, 0.5f));

        light1_ = std::make_unique<PointLight>(glm::vec3(0, 0, 4), glm::vec3(0), 0.0f, 0.1f);
        light2_ = std::make_unique<PointLight>(glm::vec3(0, 0, 4), glm::vec3(0), 0.0f, 0.1f);
        player1Camera->light = light1_.get();
        player2Camera->light = light2_.get();
        player1_ = std::make_unique<Player>(nullptr, level_.get());
        player2_ = std::make_unique<Player>(nullptr, level_.get());
        player1_->setCamera(player1Camera);
        player2_->setCamera(player2Camera);

        {
            LogCapture quietLoads;
            renderer_ = std::make_unique<Renderer>(kWidth, kHeight, player1_.get(), player2_.get());
        }

        player1Camera->setPosition(0, 0, 5);
        player1Camera->setAngles(0, 0, 0);
        player2Camera->setPosition(0, 0, -10);
        player2Camera->setAngles(0, 180, 0);
        // Nothing lies in the light box's shadow: the map of this scene is only a well-defined input.
        renderer_->shadowPass(level_.get());

        target_ = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target_->complete());
        gameOver = false;
        transparencyEnabled = true;
        frustumCullingEnabled = true;
        Renderer::disableWireframe();
    }

    void TearDown() override
    {
        target_.reset();
        renderer_.reset();
        level_.reset();
        for (Mesh* mesh : meshes_) {
            Mesh::removeFromCache(mesh);
            delete mesh;
        }
        Shader::deleteAll();
        if (saved_.wireframe) {
            Renderer::enableWireframe();
        } else {
            Renderer::disableWireframe();
        }
        transparencyEnabled = saved_.transparency;
        frustumCullingEnabled = saved_.culling;
        gameOver = saved_.gameOver;
        *player1Camera = savedCamera1_;
        *player2Camera = savedCamera2_;
    }

    SceneObject* addObject(std::vector<SceneObject*>* list, const std::string& name, const std::string& obj,
        const std::string& mtlName, const std::string& mtl)
    {
        return addSceneObject(folder_, meshes_, list, name, obj, mtlName, mtl);
    }

    std::vector<Colour> drawPlayer1View(bool wholeView, Colour background = kClear)
    {
        target_->clear(background);
        if (wholeView) {
            renderer_->renderViewPlayer1(level_.get());
        } else {
            renderer_->forwardPass(level_.get(), player1Camera);
        }
        return target_->pixels();
    }

    static Colour at(const std::vector<Colour>& pixels, int x, int y) { return pixels[y * kWidth + x]; }

    // Pixels of player 1's half that something was drawn on.
    static int coveredPixels(const std::vector<Colour>& pixels)
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kHalf; ++x) {
                count += isClear(at(pixels, x, y)) ? 0 : 1;
            }
        }
        return count;
    }

    ScratchFolder folder_;
    PhysicsWorld world_;
    std::unique_ptr<Level> level_;
    std::unique_ptr<PointLight> light1_, light2_;
    std::unique_ptr<Player> player1_, player2_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
    std::vector<Mesh*> meshes_;
    SceneObject* wall_ = nullptr;
    Camera savedCamera1_{1};
    Camera savedCamera2_{2};
    struct Saved {
        bool wireframe, transparency, culling, gameOver;
    } saved_{};
};

TEST_F(RendererTest, HudImagesComeFromTheirFiles)
{
    const char* gauge[] = {"Assets/one.png", "Assets/two.png", "Assets/three.png", "Assets/four.png"};
    for (int i = 0; i < Renderer::gaugeLayerCount; ++i) {
        ASSERT_NE(renderer_->gaugeTextures[i], nullptr) << gauge[i];
        EXPECT_EQ(renderer_->gaugeTextures[i]->path, gauge[i]);
    }
    ASSERT_NE(renderer_->youWonTexture, nullptr);
    EXPECT_EQ(renderer_->youWonTexture->path, "Assets/youwon.png");
    ASSERT_NE(renderer_->youLostTexture, nullptr);
    EXPECT_EQ(renderer_->youLostTexture->path, "Assets/youlost.png");
    ASSERT_NE(renderer_->crosshairTexture, nullptr);
    EXPECT_EQ(renderer_->crosshairTexture->path, "Assets/fadenkreuz.png");
    for (int k = 0; k < Renderer::hitPointImageCount; ++k) {
        ASSERT_NE(renderer_->hitPointTextures[k], nullptr) << k;
        EXPECT_EQ(renderer_->hitPointTextures[k]->path, "Assets/" + std::to_string(k) + ".png");
    }
    // Both cameras share one projection; each owns its half of the window.
    EXPECT_FLOAT_EQ(player1Camera->aspect, 512.0f / 1536.0f);
    EXPECT_FLOAT_EQ(player2Camera->aspect, 512.0f / 1536.0f);
    EXPECT_EQ(player1Camera->viewport, glm::vec4(0, 0, 256, 768));
    EXPECT_EQ(player2Camera->viewport, glm::vec4(256, 0, 256, 768));
    EXPECT_EQ(rendererScreenWidth, kWidth);
    EXPECT_EQ(rendererScreenHeight, kHeight);
}

TEST_F(RendererTest, ForwardPassLeavesBlendingAsTheTransparencySwitchAndCullingOn)
{
    for (bool transparency : {true, false}) {
        transparencyEnabled = transparency;
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        renderer_->forwardPass(level_.get(), player1Camera);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, transparency) << "transparency " << transparency;
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE) << "transparency " << transparency;
        GLint culled = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &culled);
        EXPECT_EQ(culled, GL_BACK);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0) << "the forward program stays in use";
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, kHalf, kHeight}));
    }
}

TEST_F(RendererTest, F9SwitchesBlendingAndTwoSidedDrawingOfTransparentObjects)
{
    const int y = kHeight / 2;
    // The squares' centres at x = -0.9 and 0.9, five units in front of the camera.
    const float unitsPerHalf = 5.0f * 0.7002075f * (static_cast<float>(kHalf) / kHeight);
    const int frontX = static_cast<int>((0.5f - 0.5f * 0.9f / unitsPerHalf) * kHalf);
    const int backX = static_cast<int>((0.5f + 0.5f * 0.9f / unitsPerHalf) * kHalf);
    const int wallX = kHalf / 2;

    std::vector<Colour> on = drawPlayer1View(false);
    const Colour wall = at(on, wallX, y);
    ASSERT_GT(wall.r, 20) << wall;
    EXPECT_EQ(wall.g, 0) << wall;
    // Blended: the red wall shows through the green square, and the back face is drawn too.
    for (int x : {frontX, backX}) {
        const Colour c = at(on, x, y);
        EXPECT_GT(c.r, 10) << "x " << x << " " << c;
        EXPECT_GT(c.g, 10) << "x " << x << " " << c;
        EXPECT_LT(c.r, wall.r) << "x " << x << " " << c;
    }

    LogCapture log;
    Game::keyCallback(nullptr, GLFW_KEY_F9, 0, GLFW_PRESS, 0);
    ASSERT_FALSE(transparencyEnabled);
    std::vector<Colour> off = drawPlayer1View(false);
    // Opaque now: nothing of the wall behind the facing square, and the averted one is culled.
    const Colour front = at(off, frontX, y);
    EXPECT_EQ(front.r, 0) << front;
    EXPECT_GT(front.g, 10) << front;
    EXPECT_EQ(at(off, backX, y), wall) << at(off, backX, y);

    Game::keyCallback(nullptr, GLFW_KEY_F9, 0, GLFW_PRESS, 0);
    ASSERT_TRUE(transparencyEnabled);
    EXPECT_EQ(drawPlayer1View(false), on);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Transparence disabled", "transparent enabled"}));
}

TEST_F(RendererTest, F3DrawsOnlyTheEdgesOfTheTriangles)
{
    const int filled = coveredPixels(drawPlayer1View(false));
    EXPECT_GT(filled, kHalf * kHeight * 9 / 10);

    LogCapture log;
    Game::keyCallback(nullptr, GLFW_KEY_F3, 0, GLFW_PRESS, 0);
    const int edges = coveredPixels(drawPlayer1View(false));
    EXPECT_GT(edges, 0);
    EXPECT_LT(edges, filled / 10);

    Game::keyCallback(nullptr, GLFW_KEY_F3, 0, GLFW_PRESS, 0);
    EXPECT_EQ(coveredPixels(drawPlayer1View(false)), filled);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"1", "0"}));
}

TEST_F(RendererTest, ViewsAreNotCutAtTheWaterPlaneThatTheWaterPassesUsed)
{
    const std::vector<Colour> before = drawPlayer1View(false);
    // A whole frame runs both water passes, which clip the scene at y = 0 for their images.
    renderer_->render(level_.get());
    // The frame ends on the window's framebuffer; draw into the target again.
    target_.reset();
    target_ = std::make_unique<OffscreenTarget>(kWidth, kHeight);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE0), GL_FALSE);
    const std::vector<Colour> after = drawPlayer1View(false);
    EXPECT_EQ(coveredPixels(after), coveredPixels(before));
    EXPECT_EQ(after, before);
}

// ---- head-up display --------------------------------------------------------------------

// One band of the gauge: rows of the gauge's centre column in which the HUD changed the picture.
struct Band {
    int bottom, top;
    Colour middle;
};

// Filtered edges between the layers let a little of each image through; that is no band.
bool differs(const Colour& a, const Colour& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24;
}

// The bands from the bottom up. Runs shorter than three rows are edges of the frame, not layers.
std::vector<Band> gaugeBands(const std::vector<Colour>& pixels, const std::vector<Colour>& withoutHud)
{
    // The gauge rectangle of the half: x 0.8 .. 1, y -1 .. -0.55.
    const int x = static_cast<int>(0.95f * kHalf);
    const int rows = static_cast<int>(0.225f * kHeight);
    std::vector<Band> bands;
    int start = -1;
    for (int y = 0; y <= rows; ++y) {
        const bool changed = y < rows && differs(pixels[y * kWidth + x], withoutHud[y * kWidth + x]);
        if (changed && start < 0) {
            start = y;
        } else if (!changed && start >= 0) {
            if (y - start >= 3) {
                bands.push_back({start, y - 1, pixels[((start + y) / 2) * kWidth + x]});
            }
            start = -1;
        }
    }
    return bands;
}

TEST_F(RendererTest, GaugeShowsOneMoreBandForEachChargeStep)
{
    // Against a plain background: the camera looks away from the scene.
    player1Camera->setAngles(0, 180, 0);
    gameOver = true;
    const std::vector<Colour> withoutHud = drawPlayer1View(true, kGrey);
    gameOver = false;

    struct Case {
        float charge;
        size_t bands;
    };
    const Case cases[] = {{0, 0}, {100, 1}, {200, 2}, {250, 3}, {300, 4}};
    std::vector<Band> full;
    for (const Case& c : cases) {
        player1_->throwPower = c.charge;
        const std::vector<Band> bands = gaugeBands(drawPlayer1View(true, kGrey), withoutHud);
        EXPECT_EQ(bands.size(), c.bands) << "charge " << c.charge;
        if (c.charge == 300) {
            full = bands;
        }
    }
    // Every layer shows its own band in its own colour, although all four share one rectangle.
    ASSERT_EQ(full.size(), 4u);
    for (size_t i = 0; i < full.size(); ++i) {
        for (size_t j = i + 1; j < full.size(); ++j) {
            EXPECT_FALSE(full[i].middle == full[j].middle) << i << " and " << j << ": " << full[i].middle;
        }
    }
    // The gauge fills from the bottom: the lowest charge owns the lowest band.
    player1_->throwPower = 100;
    const std::vector<Band> lowest = gaugeBands(drawPlayer1View(true, kGrey), withoutHud);
    ASSERT_EQ(lowest.size(), 1u);
    EXPECT_EQ(lowest[0].bottom, full[0].bottom);
    EXPECT_EQ(lowest[0].middle, full[0].middle);
}

TEST_F(RendererTest, HitPointImageFollowsTheHitPoints)
{
    // The number's rectangle: x -1 .. -0.8, y -1 .. -0.85 of the half.
    auto numberArea = [&](const std::vector<Colour>& pixels) {
        std::vector<Colour> area;
        for (int y = 0; y < static_cast<int>(0.075f * kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(0.1f * kHalf); ++x) {
                area.push_back(pixels[y * kWidth + x]);
            }
        }
        return area;
    };
    gameOver = true;
    const std::vector<Colour> withoutHud = numberArea(drawPlayer1View(true));
    gameOver = false;

    player1_->hitPoints = 100;
    const std::vector<Colour> hundred = numberArea(drawPlayer1View(true));
    player1_->hitPoints = 1;
    const std::vector<Colour> one = numberArea(drawPlayer1View(true));
    player1_->hitPoints = 0;
    const std::vector<Colour> zero = numberArea(drawPlayer1View(true));
    player1_->hitPoints = -5;
    const std::vector<Colour> negative = numberArea(drawPlayer1View(true));

    EXPECT_NE(hundred, withoutHud);
    EXPECT_NE(hundred, one);
    EXPECT_NE(one, zero);
    EXPECT_EQ(negative, zero);
}

TEST_F(RendererTest, MissingHudImagesAreLeftOut)
{
    gameOver = true;
    const std::vector<Colour> withoutHud = drawPlayer1View(true);
    gameOver = false;
    ASSERT_NE(drawPlayer1View(true), withoutHud);

    player1_->throwPower = 300;
    for (Texture*& texture : renderer_->gaugeTextures) {
        texture = nullptr;
    }
    renderer_->crosshairTexture = nullptr;
    renderer_->hitPointTextures[100] = nullptr;
    EXPECT_EQ(drawPlayer1View(true), withoutHud);
}

// ---- losing -------------------------------------------------------------------------------

TEST_F(RendererTest, LosingSetsGameOverForTheRestOfTheRun)
{
    struct Case {
        const char* what;
        int hitPoints1, hitPoints2;
        float y1, y2;
        bool over;
    };
    const Case cases[] = {
        {"both standing", 100, 1, 0.0f, 0.0f, false},
        {"player 2 at the fall limit", 100, 100, 0.0f, -20.0f, false},
        {"player 1 without hit points", 0, 100, 0.0f, 0.0f, true},
        {"player 2 below the level", 100, 100, 0.0f, -20.001f, true},
        {"player 2 below zero", 100, -5, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        gameOver = false;
        player1_->hitPoints = c.hitPoints1;
        player2_->hitPoints = c.hitPoints2;
        player1Camera->setPosition(0, c.y1, 5);
        player2Camera->setPosition(0, c.y2, -10);
        renderer_->render(level_.get());
        EXPECT_EQ(gameOver, c.over) << c.what;
    }
    // Nobody has lost any more, but the game stays over.
    player2_->hitPoints = 100;
    player2Camera->setPosition(0, 0, -10);
    renderer_->render(level_.get());
    EXPECT_TRUE(gameOver);
}

TEST_F(RendererTest, UpdateMovesBothLightsAndLogsTheFrameRateOnlyWhenAsked)
{
    const glm::vec3 before1 = light1_->position, before2 = light2_->position;
    const bool savedPrint = printFrameRate;
    LogCapture log;
    printFrameRate = false;
    renderer_->update(0.015625f);
    EXPECT_EQ(renderer_->frameTime, 0.015625f);
    EXPECT_NE(light1_->position, before1);
    EXPECT_NE(light2_->position, before2);
    printFrameRate = true;
    renderer_->update(0.015625f);
    printFrameRate = savedPrint;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"64.000000"}));
}

}  // namespace
