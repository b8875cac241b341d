// The scene renderer in the running game: frames under a virtual display draw without GL errors,
// F2 shows the frame rate and the count of roots in view, and the picture shows the level.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "quellmarine/support/RunningQuellmarine.h"

namespace {

class SceneProgram : public RunningQuellmarine {
protected:
    void quit()
    {
        game_.x().keyDown("Escape");
        EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
        game_.x().keyUp("Escape");
    }
};

TEST_F(SceneProgram, FramesRunWithoutGlErrorsAndF2ShowsTheRateAndTheRootsInView)
{
    // A small window keeps software GL quick.
    game_.writeFile("res/config.txt", smallWindowConfig);
    startGame();
    ASSERT_TRUE(holdUntilOutput("F2", " FPS\n")) << game_.report();
    // The second pair comes a second of frames later.
    ASSERT_TRUE(game_.waitForOutput("objects in viewfrustum", timeout_)) << game_.report();
    const std::string first = game_.output();
    const size_t at = first.find(" FPS\n");
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
    EXPECT_GT(std::stod(first.substr(lineStart, at - lineStart)), 0.0) << first;
    const size_t countAt = first.find('\n', at) + 1;
    const std::string countLine = first.substr(countAt, first.find('\n', countAt) - countAt);
    // The player stands in the hall: the level is in view (the enemies wander, so whether one is
    // still in view a second or two later is left open).
    EXPECT_GE(std::stoi(countLine), 1) << countLine;
    EXPECT_EQ(game_.output().find("GL Error detected!"), std::string::npos) << game_.report();
    quit();
    EXPECT_EQ(game_.output().find("GL Error detected!"), std::string::npos) << game_.report();
}

// The view of the hall from the spawn point, turned a little towards the door: walls, floor, the
// door and the enemy pyramid in different colours and shades.
TEST_F(SceneProgram, ThePictureShowsTheLevel)
{
    startGame();
    ASSERT_TRUE(holdUntilOutput("F2", " FPS\n")) << game_.report();
    const std::string shot = game_.path("scene.png");
    ASSERT_TRUE(game_.x().saveScreenshot(window_, shot));
    if (const char* keep = std::getenv("QUELLMARINE_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    FIBITMAP* image = FreeImage_Load(FIF_PNG, shot.c_str(), 0);
    ASSERT_NE(image, nullptr);
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image);
    FreeImage_Unload(image);
    const unsigned width = FreeImage_GetWidth(rgb);
    const unsigned height = FreeImage_GetHeight(rgb);
    std::set<unsigned> shades;
    unsigned bright = 0;
    for (unsigned y = 0; y < height; y += 4) {
        for (unsigned x = 0; x < width; x += 4) {
            RGBQUAD c;
            FreeImage_GetPixelColor(rgb, x, y, &c);
            shades.insert((c.rgbRed >> 4) << 8 | (c.rgbGreen >> 4) << 4 | (c.rgbBlue >> 4));
            if (c.rgbRed + c.rgbGreen + c.rgbBlue > 120) {
                ++bright;
            }
        }
    }
    FreeImage_Unload(rgb);
    EXPECT_GT(shades.size(), 30u) << "a flat picture";
    EXPECT_GT(bright, 50u) << "hardly anything lit";
    EXPECT_EQ(game_.output().find("GL Error detected!"), std::string::npos) << game_.report();
    quit();
}

}  // namespace
