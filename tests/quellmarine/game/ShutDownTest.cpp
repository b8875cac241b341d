// The shutdown closes the window, and with it the one context the game's GL objects could be
// released in: whatever is still alive then is lost to the driver.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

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

TEST(ShutDown, EveryGlObjectOfTheRunIsReleasedBeforeTheWindowCloses)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    SettingsSnapshot snapshot;
    const GLuint normalMap = defaultNormalMap;
    const GLuint alphaMap = defaultAlphaMap;
    FakeInput input;
    fixedClock = 0;
    runtime::setClockSource([] { return fixedClock += 16; });
    LogCapture log;

    // The game's own start-up in the run folder: its window, context, models and renderers.
    GameState state;
    startUp(state);
    GLFWwindow* gameWindow = window;
    ASSERT_NE(gameWindow, nullptr);
    ASSERT_EQ(glfwGetCurrentContext(), gameWindow);
    setUpRound(state);
    // Drawing makes what start-up alone does not (the texts' meshes among them).
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(runFrame(state), FrameOutcome::Playing);
    }
    const std::vector<std::string> before = liveGlObjects();
    ASSERT_GT(before.size(), 20u) << "the run made hardly any GL objects: is this the game's context?";

    releaseWhileContextExists(state);
    EXPECT_EQ(liveGlObjects(), std::vector<std::string>{}) << "left for a context that is about to go";
    EXPECT_EQ(log.text(), "");

    // The rest of the shutdown, without ending the test process's GLFW.
    glfwDestroyWindow(gameWindow);
    window = nullptr;
    delete state.world;
    delete state.physics;
    delete state.loader;
    runtime::setClockSource(nullptr);
    defaultNormalMap = normalMap;
    defaultAlphaMap = alphaMap;
    EXPECT_TRUE(ensureCompatibilityGlContext());
}

}  // namespace
