// The game as a whole program: started in a private copy of its run folder on an X server of
// its own, watched through its console and driven through X. The game reads its keys between
// frames, so each key is held until the game has shown that it saw it.
#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

namespace {

const double kTimeout = 120;  // software GL under the sanitizers starts slowly
const std::string kPause = "Press any key to continue . . . ";

class QuellmarineProgram : public ::testing::Test {
protected:
    // Starts the game and waits for its window and title; the window gets the keyboard.
    void startGame()
    {
        ASSERT_TRUE(game_.start()) << game_.report();
        window_ = game_.waitForWindow(kTimeout);
        ASSERT_NE(window_, 0u) << game_.report();
        const std::string title = game_.x().waitForTitle(
            window_, [](const std::string& t) { return t == "Quellmarine"; }, kTimeout);
        ASSERT_EQ(title, "Quellmarine") << game_.report();
        game_.x().focus(window_);
    }

    // Holds the key down until the line shows up.
    bool holdUntilLine(const std::string& key, const std::string& line)
    {
        game_.x().keyDown(key);
        const bool seen = game_.waitForLine(line, kTimeout);
        game_.x().keyUp(key);
        return seen;
    }

    bool holdUntilOutput(const std::string& key, const std::string& part)
    {
        game_.x().keyDown(key);
        const bool seen = game_.waitForOutput(part, kTimeout);
        game_.x().keyUp(key);
        return seen;
    }

    ProgramRunner game_;
    xdriver::WindowId window_ = 0;
};

TEST_F(QuellmarineProgram, WithoutADisplayGlfwInitFailsWith255WithoutWaitingForAKey)
{
    ASSERT_TRUE(game_.start(ProgramDisplay::Unset));
    EXPECT_EQ(game_.waitForExit(kTimeout), 255) << game_.report();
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
    EXPECT_EQ(game_.waitForExit(kTimeout), 0) << game_.report();
    // The shutdown's console pause, answered by the closed standard input.
    EXPECT_EQ(game_.output(), kPause + "\n");
}

TEST_F(QuellmarineProgram, SettingsKeysWorkDuringPlayAndEscapeEndsWith0AtOnce)
{
    // A small window keeps software GL quick.
    game_.writeFile("res/config.txt", "fullscreen no\nwidth 320\nheight 240\nminLight 0.1\nlightFactor 1\n"
                                      "shadowMapSize 1024\nshadowDistance 100\nenemyAccuracy 0.8\n");
    startGame();
    // F2 shows the frame rate once a second: frames are running.
    ASSERT_TRUE(holdUntilOutput("F2", " objects in viewfrustum\n")) << game_.report();
    ASSERT_TRUE(holdUntilLine("F5", "mipMapQuality OFF")) << game_.report();
    ASSERT_TRUE(holdUntilLine("F4", "textureSamplingQuality NEAREST")) << game_.report();

    game_.x().keyDown("Escape");
    const int status = game_.waitForExit(kTimeout);
    game_.x().keyUp("Escape");
    EXPECT_EQ(status, 0) << game_.report();
    EXPECT_EQ(game_.output().find(kPause), std::string::npos) << "no shutdown, no pause:\n" << game_.report();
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
