// The game's start-up and shutdown in its own window. The shutdown closes the window, and with it
// the one context the game's GL objects could be released in: whatever is still alive then is
// lost to the driver.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/GpuLoader.h"
#include "game/GameWorld.h"
#include "game/PhysicsEngine.h"
#include "game/RunGame.h"
#include "game/Settings.h"
#include "platform/Runtime.h"
#include "quellmarine/support/FakeInput.h"
#include "quellmarine/support/SettingsSnapshot.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace {

// Every object name of the current context that is alive, as "kind name".
std::vector<std::string> liveGlObjects()
{
    struct Kind {
        const char* name;
        GLboolean (*alive)(GLuint);
    };
    const Kind kinds[] = {
        {"texture", [](GLuint n) { return glIsTexture(n); }},
        {"buffer", [](GLuint n) { return glIsBuffer(n); }},
        {"vertex array", [](GLuint n) { return glIsVertexArray(n); }},
        {"framebuffer", [](GLuint n) { return glIsFramebuffer(n); }},
        {"renderbuffer", [](GLuint n) { return glIsRenderbuffer(n); }},
        {"program", [](GLuint n) { return glIsProgram(n); }},
        {"shader", [](GLuint n) { return glIsShader(n); }},
    };
    std::vector<std::string> alive;
    for (const Kind& kind : kinds) {
        for (GLuint name = 1; name <= 65536; ++name) {
            if (kind.alive(name)) {
                alive.push_back(std::string(kind.name) + " " + std::to_string(name));
            }
        }
    }
    return alive;
}

long fixedClock = 0;

// The game's own start-up in the run folder (its window, context, models and renderers) and, at
// the end, what its shutdown does up to the window, without ending the test program's GLFW.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_COMPATIBILITY_GL_CONTEXT();
        normalMap_ = defaultNormalMap;
        alphaMap_ = defaultAlphaMap;
        fixedClock = 0;
        runtime::setClockSource([] { return fixedClock += 16; });
        mouseSensitivity = 0.0f;
        enemyAccuracy = 0.0f;
        calendarBefore_ = std::time(nullptr);
        startUp(state_);
        calendarAfter_ = std::time(nullptr);
        gameWindow_ = window;
        ASSERT_NE(gameWindow_, nullptr);
        ASSERT_EQ(glfwGetCurrentContext(), gameWindow_);
    }
    void TearDown() override
    {
        if (gameWindow_ != nullptr) {
            if (!released_) {
                releaseWhileContextExists(state_);
            }
            glfwDestroyWindow(gameWindow_);
            window = nullptr;
        }
        delete state_.world;
        delete state_.physics;
        delete state_.loader;
        runtime::setClockSource(nullptr);
        defaultNormalMap = normalMap_;
        defaultAlphaMap = alphaMap_;
        EXPECT_TRUE(ensureCompatibilityGlContext());
    }

    SettingsSnapshot snapshot_;
    FakeInput input_;
    LogCapture log_;
    GameState state_;
    GLFWwindow* gameWindow_ = nullptr;
    bool released_ = false;
    std::time_t calendarBefore_ = 0, calendarAfter_ = 0;
    GLuint normalMap_ = 0, alphaMap_ = 0;
};

TEST_F(GameRun, EveryGlObjectOfTheRunIsReleasedBeforeTheWindowCloses)
{
    setUpRound(state_);
    // Drawing makes what start-up alone does not (the texts' meshes among them).
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(runFrame(state_), FrameOutcome::Playing);
    }
    const std::vector<std::string> before = liveGlObjects();
    ASSERT_GT(before.size(), 20u) << "the run made hardly any GL objects: is this the game's context?";

    releaseWhileContextExists(state_);
    released_ = true;
    EXPECT_EQ(liveGlObjects(), std::vector<std::string>{}) << "left for a context that is about to go";
    EXPECT_EQ(log_.text(), "");
}

// The run folder's res/config.txt says enemyAccuracy 0.8 and width 1024.
TEST_F(GameRun, StartUpHandsOnTheConfigurationAndSeedsRandWithTheCalendarTime)
{
    EXPECT_FLOAT_EQ(mouseSensitivity, 70.0f / 1024.0f);
    EXPECT_FLOAT_EQ(enemyAccuracy, 0.8f);
    EXPECT_EQ(shadowMapSize, 4096);
    EXPECT_FLOAT_EQ(shadowDistance, 100.0f);

    // The first draws are those of the runtime's sequence seeded with a second of the start-up.
    std::vector<int> drawn;
    for (int i = 0; i < 3; ++i) {
        drawn.push_back(runtime::rand());
    }
    bool matched = false;
    for (std::time_t second = calendarBefore_; second <= calendarAfter_ && !matched; ++second) {
        uint32_t holdrand = static_cast<uint32_t>(second);
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i) {
            holdrand = holdrand * 214013u + 2531011u;
            expected.push_back(static_cast<int>((holdrand >> 16) & 0x7fff));
        }
        matched = drawn == expected;
    }
    EXPECT_TRUE(matched) << "not seeded with the time of the start-up";
}

}  // namespace
