// A whole frame of level 1 drawn by Renderer::render, which runs each step of the two views for
// both halves before the next step, against the same frame drawn half after half from the
// renderer's own operations: the pictures must be the same to the last bit, and so must the
// OpenGL state that the frame leaves behind.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/Settings.h"
#include "graphics/Shader.h"
#include "render/Renderer.h"
#include "render/Water.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

namespace {

double fixedTime()
{
    return 12.5;
}

struct Pose {
    glm::vec3 position;
    glm::vec3 angles;
};

struct FrameCase {
    const char* name;
    Pose player1;
    Pose player2;
    bool transparency;
    bool culling;
};

// The water, the fire and the loose objects in view of both players, from above and from the
// side; then the same with the switches that change the state the views leave behind.
const FrameCase kCases[] = {
    {"AcrossTheWater", {{4, 6, 18}, {25, 10, 0}}, {{-4, 3, -16}, {10, 190, 0}}, true, true},
    {"FromAboveWithoutCullingOrBlending", {{0, 12, 6}, {60, 0, 0}}, {{8, 2, 0}, {5, 270, 0}}, false, false},
};

struct GlState {
    std::vector<GLint> values;
    bool operator==(const GlState& other) const { return values == other.values; }
};

GlState captureState()
{
    GlState state;
    auto add = [&](GLenum name, int count = 1) {
        GLint v[4] = {0, 0, 0, 0};
        glGetIntegerv(name, v);
        state.values.insert(state.values.end(), v, v + count);
    };
    add(GL_VIEWPORT, 4);
    add(GL_CURRENT_PROGRAM);
    add(GL_FRAMEBUFFER_BINDING);
    add(GL_VERTEX_ARRAY_BINDING);
    add(GL_CULL_FACE_MODE);
    add(GL_DEPTH_FUNC);
    add(GL_DEPTH_WRITEMASK);
    add(GL_POLYGON_MODE, 2);
    for (GLenum flag : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_CLIP_DISTANCE0}) {
        state.values.push_back(glIsEnabled(flag));
    }
    add(GL_ACTIVE_TEXTURE);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (int unit = 0; unit < 9; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        add(GL_TEXTURE_BINDING_2D);
        add(GL_TEXTURE_BINDING_CUBE_MAP);
    }
    glActiveTexture(static_cast<GLenum>(active));
    return state;
}

class FrameOrder : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(std::filesystem::exists("Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj"))
            << "the generated assets are missing from the run folder";
        GLint viewport[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_VIEWPORT, viewport);
        saved_ = {transparencyEnabled, frustumCullingEnabled, gameOver};
        resetCameras();
        LogCapture quiet;
        Shader::loadAll();
        world_ = new PhysicsWorld();
        level_ = new Level(world_, 1);
        player1_ = std::make_unique<Player>(nullptr, level_);
        player1_->setCamera(level_->camera1);
        player2_ = std::make_unique<Player>(nullptr, level_);
        player2_->setCamera(level_->camera2);
        renderer_ = std::make_unique<Renderer>(kSize, kSize, player1_.get(), player2_.get());
        Water::clock = fixedTime;
    }

    void TearDown() override
    {
        Water::clock = glfwGetTime;
        renderer_.reset();
        delete level_;
        delete world_;
        Shader::deleteAll();
        resetCameras();
        transparencyEnabled = saved_.transparency;
        frustumCullingEnabled = saved_.culling;
        gameOver = saved_.gameOver;
    }

    // What the game loop does before rendering: the window cleared to its colour.
    void clearWindow()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.49f, 0.71f, 1.0f, 0.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The frame half after half, from the renderer's own operations.
    void drawHalvesInTurn()
    {
        clearWindow();
        renderer_->shadowPass(level_);
        renderer_->waterPlayer1->renderPasses(level_, player1Camera, renderer_->forwardShader, rendererScreenWidth,
            rendererScreenHeight, renderer_->frameTime, textureMagFilter, textureMinFilter);
        renderer_->waterPlayer2->renderPasses(level_, player2Camera, renderer_->forwardShader, rendererScreenWidth,
            rendererScreenHeight, renderer_->frameTime, textureMagFilter, textureMinFilter);
        renderer_->renderViewPlayer1(level_);
        renderer_->renderViewPlayer2(level_);
    }

    std::vector<unsigned char> windowPixels()
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(kSize * kSize * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static constexpr int kSize = 256;
    PhysicsWorld* world_ = nullptr;
    Level* level_ = nullptr;
    std::unique_ptr<Player> player1_, player2_;
    std::unique_ptr<Renderer> renderer_;
    struct Saved {
        bool transparency, culling, gameOver;
    } saved_{};
};

TEST_P(FrameOrder, StepsForBothHalvesTogetherDrawTheSamePixelsAndLeaveTheSameState)
{
    const FrameCase& c = GetParam();
    transparencyEnabled = c.transparency;
    frustumCullingEnabled = c.culling;
    gameOver = false;
    // A second of play at a fixed step: the loose objects fall and the fire runs.
    for (int i = 0; i < 60; ++i) {
        level_->update(1.0f / 60.0f);
        world_->step(1.0f / 60.0f);
    }
    player1Camera->setPosition(c.player1.position.x, c.player1.position.y, c.player1.position.z);
    player1Camera->setAngles(c.player1.angles.x, c.player1.angles.y, c.player1.angles.z);
    player2Camera->setPosition(c.player2.position.x, c.player2.position.y, c.player2.position.z);
    player2Camera->setAngles(c.player2.angles.x, c.player2.angles.y, c.player2.angles.z);
    renderer_->update(1.0f / 60.0f);

    // Nobody has lost, so no overlay follows the views.
    ASSERT_GT(player1_->hitPoints, 0);
    ASSERT_GT(player2_->hitPoints, 0);
    // The water passes draw with what the previous frame's views left in the scene program, so
    // both frames compared follow one frame that set it.
    drawHalvesInTurn();

    drawHalvesInTurn();
    const GlState inTurnState = captureState();
    const std::vector<unsigned char> inTurn = windowPixels();

    clearWindow();
    renderer_->render(level_);
    const GlState togetherState = captureState();
    const std::vector<unsigned char> together = windowPixels();

    EXPECT_TRUE(inTurnState == togetherState);
    ASSERT_EQ(inTurn.size(), together.size());
    int differing = 0;
    int sky = 0;
    for (size_t i = 0; i < inTurn.size(); i += 4) {
        differing += (inTurn[i] != together[i] || inTurn[i + 1] != together[i + 1] || inTurn[i + 2] != together[i + 2])
                         ? 1
                         : 0;
        sky += (inTurn[i] == 125 && inTurn[i + 1] == 181 && inTurn[i + 2] == 255) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // The frame is a real one: something covers nearly all of the window's clear colour.
    EXPECT_LT(sky, kSize * kSize / 20);
}

INSTANTIATE_TEST_SUITE_P(LevelOne, FrameOrder, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
