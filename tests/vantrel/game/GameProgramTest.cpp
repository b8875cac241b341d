// The game as a whole program: started in a private copy of its run folder on an X server of
// its own, watched through its console and driven through X.
#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

namespace {

const double kStartTimeout = 120;  // software GL under the sanitizers starts slowly

// The shader file loader, built before main runs, greets with this and no end of line.
const std::string kGreeting = "Skyboxshader..";

}  // namespace

TEST(GameProgram, WithoutOptionsTheWindowIs1024x768AndTitledWithTheFrameRate)
{
    ProgramRunner game;
    game.removeFile("options.ini");
    ASSERT_TRUE(game.start());
    xdriver::WindowId window = game.waitForWindow(kStartTimeout);
    ASSERT_NE(window, 0u) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(window);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);

    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    // The title keeps following the frame rate, frame after frame.
    std::string first = game.x().windowTitle(window);
    std::string later = game.x().waitForTitle(
        window, [&](const std::string& t) { return t != first && isFrameRateTitle(t); }, 30);
    EXPECT_TRUE(isFrameRateTitle(later)) << later;

    game.x().focus(window);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}

TEST(GameProgram, OptionsFileSetsTheWindowSize)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth = 640\nheight=480\n");
    ASSERT_TRUE(game.start());
    xdriver::WindowId window = game.waitForWindow(kStartTimeout);
    ASSERT_NE(window, 0u) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(window);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    game.kill();
}

TEST(GameProgram, ZeroWidthEndsStartUpWithCreatingWindowFailed)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=0\n");
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    EXPECT_EQ(game.output(), kGreeting + "Creating Window failed!\n");
}

TEST(GameProgram, NoDisplayEndsStartUpWithGlfwInitFailed)
{
    ProgramRunner game;
    ASSERT_TRUE(game.start(ProgramDisplay::Unset));
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    EXPECT_EQ(game.output(), kGreeting + "GLFW Init failed!\n");
}

TEST(GameProgram, OddWidthCentresTheCursorWithIntegerHalves)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=1025\nheight=767\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    xdriver::WindowId window = game.waitForWindow(10);
    xdriver::PointerPosition pointer = game.x().queryPointer(window);
    EXPECT_EQ(pointer.windowX, 512);
    EXPECT_EQ(pointer.windowY, 383);
    game.kill();
}

TEST(GameProgram, FullscreenOpensTheWindowAtTheMonitorOrigin)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=800\nheight=600\nfullscreen=7\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(game.waitForWindow(10));
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    game.x().focus(info.id);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}
