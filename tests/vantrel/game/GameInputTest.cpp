#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Settings.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace {

// One Game for the whole test process, never destroyed: its destructor would terminate GLFW
// and take the shared GL test context with it.
Game& testGame()
{
    static Game* game = new Game;
    return *game;
}

struct KeyEvent {
    int key;
    int action;
};

KeyEvent press(int key)
{
    return {key, GLFW_PRESS};
}

class GameInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {wireframeEnabled, printFrameRate, textureMagFilter, textureMinFilter, frustumCullingEnabled,
                  transparencyEnabled, player1MouseActive, player2MouseActive};
        resetSwitches();
    }

    // The start values of the switches.
    void resetSwitches()
    {
        if (glfwGetCurrentContext()) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        wireframeEnabled = false;
        printFrameRate = false;
        textureMagFilter = GL_LINEAR;
        textureMinFilter = GL_LINEAR_MIPMAP_LINEAR;
        frustumCullingEnabled = true;
        transparencyEnabled = true;
        player1MouseActive = false;
        player2MouseActive = false;
        keyEventPending = false;
    }

    void TearDown() override
    {
        if (glfwGetCurrentContext()) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        wireframeEnabled = saved_.wireframe;
        printFrameRate = saved_.printFrameRate;
        textureMagFilter = saved_.mag;
        textureMinFilter = saved_.min;
        frustumCullingEnabled = saved_.culling;
        transparencyEnabled = saved_.transparency;
        player1MouseActive = saved_.player1;
        player2MouseActive = saved_.player2;
        keyEventPending = false;
    }

    // Feeds the events as one event poll would, with the shared test window as the window.
    std::vector<std::string> send(const std::vector<KeyEvent>& events)
    {
        LogCapture capture;
        for (const KeyEvent& e : events) {
            Game::keyCallback(glfwGetCurrentContext(), e.key, 0, e.action, 0);
        }
        return capture.lines();
    }

private:
    struct Saved {
        bool wireframe, printFrameRate;
        int32_t mag, min;
        bool culling, transparency, player1, player2;
    } saved_{};
};

TEST_F(GameInput, FunctionKeysLogTheirSwitchesOnPressOnly)
{
    REQUIRE_GL_CONTEXT();
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<KeyEvent> events;
        Lines lines;
    };
    const Case cases[] = {
        {"F3 twice", {press(GLFW_KEY_F3), press(GLFW_KEY_F3)}, {"1", "0"}},
        {"F3 held", {press(GLFW_KEY_F3), {GLFW_KEY_F3, GLFW_REPEAT}, {GLFW_KEY_F3, GLFW_REPEAT}, {GLFW_KEY_F3, GLFW_RELEASE}},
         {"1"}},
        {"F4 twice", {press(GLFW_KEY_F4), press(GLFW_KEY_F4)},
         {"Changed sampling to Nearest Neighbour", "Changed sampling to Bilinear"}},
        {"F5 cycle", {press(GLFW_KEY_F5), press(GLFW_KEY_F5), press(GLFW_KEY_F5), press(GLFW_KEY_F5)},
         {"Changed MipMap to None", "Changed MipMap to Nearest Neighbour", "Changed MipMap to Bilinear",
          "Changed MipMap to None"}},
        {"F4 while None", {press(GLFW_KEY_F5), press(GLFW_KEY_F4), press(GLFW_KEY_F5)},
         {"Changed MipMap to None", "Changed sampling to Nearest Neighbour", "Changed MipMap to None"}},
        {"F8 twice", {press(GLFW_KEY_F8), press(GLFW_KEY_F8)},
         {"ViewFrustumCulling disabled", "ViewFrustumCulling enabled"}},
        {"F9 twice", {press(GLFW_KEY_F9), press(GLFW_KEY_F9)}, {"Transparence disabled", "transparent enabled"}},
        {"F2 is silent", {press(GLFW_KEY_F2)}, {}},
        {"releases and repeats", {{GLFW_KEY_F4, GLFW_RELEASE}, {GLFW_KEY_F5, GLFW_REPEAT}, {GLFW_KEY_F8, GLFW_RELEASE},
                                  {GLFW_KEY_F9, GLFW_REPEAT}, {GLFW_KEY_F3, GLFW_RELEASE}}, {}},
        {"other keys", {press(GLFW_KEY_SPACE), press(GLFW_KEY_E), press(GLFW_KEY_KP_0), press(GLFW_KEY_F1),
                        press(GLFW_KEY_F6), press(GLFW_KEY_F7), press(GLFW_KEY_F10)}, {}},
    };
    for (const Case& c : cases) {
        resetSwitches();
        EXPECT_EQ(send(c.events), c.lines) << c.name;
    }
}

TEST_F(GameInput, FunctionKeysFlipTheSwitches)
{
    REQUIRE_GL_CONTEXT();
    GLint mode[2] = {0, 0};

    send({press(GLFW_KEY_F3)});
    EXPECT_TRUE(wireframeEnabled);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);

    send({press(GLFW_KEY_F2)});
    EXPECT_TRUE(printFrameRate);
    send({press(GLFW_KEY_F2), {GLFW_KEY_F2, GLFW_REPEAT}, {GLFW_KEY_F2, GLFW_RELEASE}});
    EXPECT_FALSE(printFrameRate);

    send({press(GLFW_KEY_F8), press(GLFW_KEY_F9)});
    EXPECT_FALSE(frustumCullingEnabled);
    EXPECT_FALSE(transparencyEnabled);

    // F5 from the start: None takes the magnification filter; F4 then leaves the minification
    // filter alone until the next F5 selects None again with the new filter.
    const int32_t expectedMin[] = {GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR};
    for (int32_t expected : expectedMin) {
        send({press(GLFW_KEY_F5)});
        EXPECT_EQ(textureMinFilter, expected);
    }
    send({press(GLFW_KEY_F4)});
    EXPECT_EQ(textureMagFilter, GL_NEAREST);
    EXPECT_EQ(textureMinFilter, GL_LINEAR);
    send({press(GLFW_KEY_F5)});
    EXPECT_EQ(textureMinFilter, GL_NEAREST);
}

TEST_F(GameInput, LastKeyEventOfAPollSurvives)
{
    REQUIRE_GL_CONTEXT();
    GLFWwindow* window = glfwGetCurrentContext();
    Game::keyCallback(window, GLFW_KEY_F4, 61, GLFW_PRESS, GLFW_MOD_SHIFT);
    Game::keyCallback(window, GLFW_KEY_F4, 61, GLFW_RELEASE, 0);

    EXPECT_EQ(textureMagFilter, GL_NEAREST) << "the press acted";
    EXPECT_TRUE(keyEventPending);
    EXPECT_EQ(pendingKey, GLFW_KEY_F4);
    EXPECT_EQ(pendingScancode, 61);
    EXPECT_EQ(pendingAction, GLFW_RELEASE);
    EXPECT_EQ(pendingMods, 0);

    Game::keyCallback(window, GLFW_KEY_SPACE, 65, GLFW_REPEAT, GLFW_MOD_CONTROL);
    EXPECT_EQ(pendingKey, GLFW_KEY_SPACE);
    EXPECT_EQ(pendingScancode, 65);
    EXPECT_EQ(pendingAction, GLFW_REPEAT);
    EXPECT_EQ(pendingMods, GLFW_MOD_CONTROL);
}

TEST_F(GameInput, EscapePressRaisesTheCloseFlag)
{
    REQUIRE_GL_CONTEXT();
    GLFWwindow* window = glfwGetCurrentContext();
    glfwSetWindowShouldClose(window, GLFW_FALSE);

    send({{GLFW_KEY_ESCAPE, GLFW_RELEASE}, {GLFW_KEY_ESCAPE, GLFW_REPEAT}});
    EXPECT_FALSE(glfwWindowShouldClose(window));
    const std::vector<std::string> lines = send({press(GLFW_KEY_ESCAPE)});
    EXPECT_TRUE(glfwWindowShouldClose(window));
    EXPECT_TRUE(lines.empty());

    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

TEST_F(GameInput, RawRecordsBindTheMiceAndPickTheActivePlayer)
{
    Game& game = testGame();
    game.mouseA = 0;
    game.mouseB = 0;
    const RawDeviceHandle A = 4, B = 10, C = 6;
    struct Step {
        RawDeviceHandle device;
        bool player1, player2;
    };
    const Step steps[] = {{A, true, false}, {A, true, false}, {B, false, true},
                          {A, true, false}, {B, false, true}, {C, false, true}};
    for (const Step& step : steps) {
        game.handleRawInput(step.device);
        EXPECT_EQ(player1MouseActive, step.player1) << "device " << step.device;
        EXPECT_EQ(player2MouseActive, step.player2) << "device " << step.device;
    }
    EXPECT_EQ(game.mouseA, A);
    EXPECT_EQ(game.mouseB, B);
}

TEST_F(GameInput, RegisteringTheMouseFailsSoftlyWithoutXInput)
{
    Game& game = testGame();
    const char* display = std::getenv("DISPLAY");
    const std::string previous = display ? display : "";
    setenv("DISPLAY", ":9996", 1);
    std::vector<std::string> lines;
    bool result = false;
    {
        LogCapture capture;
        result = game.registerRawMouse();
        lines = capture.lines();
    }
    if (display) {
        setenv("DISPLAY", previous.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_TRUE(result);
    EXPECT_EQ(lines, std::vector<std::string>{"Error registering mouse"});
    EXPECT_EQ(game.rawMouseDevice.usagePage, 1);
    EXPECT_EQ(game.rawMouseDevice.usage, 2);
    EXPECT_EQ(game.rawMouseDevice.flags, 0u);
    EXPECT_EQ(game.rawMouseDevice.target, nullptr);

    if (display) {
        LogCapture capture;
        EXPECT_TRUE(game.registerRawMouse());
        EXPECT_TRUE(capture.lines().empty());
    }
}

}  // namespace
