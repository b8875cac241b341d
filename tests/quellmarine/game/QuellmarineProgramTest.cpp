// The game as a whole program: started in a private copy of its run folder on an X server of
// its own, watched through its console and driven through X. The game reads its keys between
// frames, so each key is held until the game has shown that it saw it.
#include <gtest/gtest.h>

#include "quellmarine/support/RunningQuellmarine.h"

namespace {

const std::string kPause = "Press any key to continue . . . ";

using QuellmarineProgram = RunningQuellmarine;

TEST_F(QuellmarineProgram, WithoutADisplayGlfwInitFailsWith255WithoutWaitingForAKey)
{
    ASSERT_TRUE(game_.start(ProgramDisplay::Unset));
    EXPECT_EQ(game_.waitForExit(timeout_), 255) << game_.report();
    EXPECT_EQ(game_.output(), "GLFW init failed!\n" + kPause + "\n");
}

TEST_F(QuellmarineProgram, TheWindowIsTitledQuellmarineAtTheConfiguredSizeAndACloseRequestShutsDownWith0)
{
    game_.writeFile("res/config.txt", "fullscreen no\nwidth 640\nheight 480\n");
    startGame();
    const xdriver::WindowInfo info = game_.x().windowInfo(window_);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);

    game_.x().requestClose(window_);
    EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
    // The shutdown's console pause, answered by the closed standard input.
    EXPECT_EQ(game_.output(), kPause + "\n");
}

TEST_F(QuellmarineProgram, SettingsKeysWorkDuringPlayAndEscapeEndsWith0AtOnce)
{
    // A small window keeps software GL quick.
    game_.writeFile("res/config.txt", smallWindowConfig);
    startGame();
    // F2 shows the frame rate once a second: frames are running.
    ASSERT_TRUE(holdUntilOutput("F2", " objects in viewfrustum\n")) << game_.report();
    ASSERT_TRUE(holdUntilLine("F5", "mipMapQuality OFF")) << game_.report();
    ASSERT_TRUE(holdUntilLine("F4", "textureSamplingQuality NEAREST")) << game_.report();

    game_.x().keyDown("Escape");
    const int status = game_.waitForExit(timeout_);
    game_.x().keyUp("Escape");
    EXPECT_EQ(status, 0) << game_.report();
    EXPECT_EQ(game_.output().find(kPause), std::string::npos) << "no shutdown, no pause:\n" << game_.report();
}

TEST_F(QuellmarineProgram, AFramesGlErrorIsReportedAfterItAsItsTwoLinesAndPlayGoesOn)
{
    // The GUI program's colour-order switch declared as a vector: the game's one-float upload to it
    // is then an invalid operation at every HUD draw.
    std::string shader = game_.readFile("shaders/guiFragmentShader.txt");
    const std::string declaration = "uniform float bgr;";
    const std::string use = "if (bgr > 0.5)";
    ASSERT_NE(shader.find(declaration), std::string::npos);
    ASSERT_NE(shader.find(use), std::string::npos);
    shader.replace(shader.find(declaration), declaration.size(), "uniform vec3 bgr;");
    shader.replace(shader.find(use), use.size(), "if (bgr.x > 0.5)");
    game_.writeFile("shaders/guiFragmentShader.txt", shader);
    game_.writeFile("res/config.txt", smallWindowConfig);
    startGame();

    // Two frames' reports: each error's two lines, in that order, and nothing between them.
    const std::string report = "GL Error detected!\nError: 1282 -> INVALID_OPERATION\n";
    ASSERT_TRUE(game_.waitForOutput(report + report, timeout_)) << game_.report();
    game_.x().keyDown("Escape");
    const int status = game_.waitForExit(timeout_);
    game_.x().keyUp("Escape");
    EXPECT_EQ(status, 0) << game_.report();
    for (const std::string& line : game_.outputLines()) {
        EXPECT_TRUE(line == "GL Error detected!" || line == "Error: 1282 -> INVALID_OPERATION") << line;
    }
}

TEST_F(QuellmarineProgram, UnusableConfigurationValuesAreReportedAndTheInitialValuesKept)
{
    game_.writeFile("res/config.txt",
                    "fullscreen no\nwidth abc\nheight 0\nminLight 0.1\nlightFactor 1\nshadowMapSize 999999999\n");
    startGame();
    const xdriver::WindowInfo info = game_.x().windowInfo(window_);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_TRUE(game_.waitForLine("res/config.txt line 2: screenWidth value \"abc\" is not usable, keeping 1024", 10));
    EXPECT_TRUE(game_.waitForLine("res/config.txt line 3: screenHeight value \"0\" is not usable, keeping 768", 10));
    EXPECT_TRUE(game_.waitForOutput("res/config.txt line 6: shadowMapSize 999999999 is outside 1..", 10))
        << game_.report();
    game_.kill();
}

}  // namespace
