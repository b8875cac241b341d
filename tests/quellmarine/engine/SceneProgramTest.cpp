// The scene renderer in the running game: frames under a virtual display draw without GL errors,
// F2 shows the frame rate and the count of roots in view, and the picture shows the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "assetgen/quellmarine/LevelLayout.h"
#include "quellmarine/support/ReportedFrames.h"

namespace {

namespace layout = assetgen::quellmarine;

class SceneProgram : public ReportedFrames {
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
    // Two pairs: the second comes after another second of frames. (How the frames' time is summed
    // up to a second is shown with a clock the test drives, in the game's own tests.)
    const double deadline = xdriver::monotonicSeconds() + timeout_;
    std::vector<std::string> lines;
    for (;;) {
        game_.pump();
        lines = game_.outputLines();
        const auto pairs = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(" objects in viewfrustum") != std::string::npos;
        });
        if (pairs >= 2 || !game_.running() || xdriver::monotonicSeconds() > deadline) {
            break;
        }
        xdriver::sleepSeconds(0.05);
    }
    // Nothing but the pairs: a positive rate, then the count of roots in view on the next line.
    ASSERT_GE(lines.size(), 4u) << game_.report();
    // A number and nothing else before the suffix.
    const auto numberBefore = [](const std::string& line, const std::string& suffix, double& value) {
        if (line.size() <= suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return false;
        }
        const std::string number = line.substr(0, line.size() - suffix.size());
        char* end = nullptr;
        value = std::strtod(number.c_str(), &end);
        return std::isdigit(static_cast<unsigned char>(number[0])) && end == number.c_str() + number.size();
    };
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        double rate = 0.0;
        double count = 0.0;
        ASSERT_TRUE(numberBefore(lines[i], " FPS", rate)) << lines[i];
        EXPECT_GT(rate, 0.0) << lines[i];
        ASSERT_TRUE(numberBefore(lines[i + 1], " objects in viewfrustum", count)) << lines[i + 1];
        EXPECT_EQ(count, std::floor(count)) << lines[i + 1];
    }
    // The player stands in the hall: the level is in view (the enemies wander, so whether one is
    // still in view a second or two later is left open).
    EXPECT_GE(std::stoi(lines[1]), 1) << lines[1];
    quit();
    EXPECT_EQ(game_.output().find("GL Error detected!"), std::string::npos) << game_.report();
}

// A view of the hall a player can have: a few steps back from the spawn point and turned to the
// right, enemy 1 ahead on the left and Door1 in the west wall on the right. The door, the enemy's
// pyramid, the wall beside the door and the floor in front of it each look different, and the
// picture as a whole is lit and varied.
TEST_F(SceneProgram, ThePictureTellsWallsFloorADoorAndAnEnemyApart)
{
    const int width = 640;
    const int height = 480;
    std::ostringstream config;
    config << "fullscreen no\nwidth " << width << "\nheight " << height
           << "\nminLight 0.1\nlightFactor 1\nshadowMapSize 4096\nshadowDistance 100\nenemyAccuracy 0.8\n";
    game_.writeFile("res/config.txt", config.str());
    game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
    startGame();
    ASSERT_TRUE(nextFrames(2)) << game_.report();
    ASSERT_FALSE(last_.enemies.empty()) << game_.report();

    // 1 stops the enemies where they stand, so the one in the picture is where the report says.
    game_.x().keyDown("1");
    ASSERT_TRUE(nextFrames(2));
    game_.x().keyUp("1");
    FrameReport previous = last_;
    ASSERT_TRUE(waitFor([&](const FrameReport& p) {
        const bool still = glm::length(p.enemies[0].position - previous.enemies[0].position) < 0.002f;
        previous = p;
        return still;
    })) << game_.report();

    // A few steps east and back, into the red spot light's reach, then turned halfway between the
    // enemy and the door.
    ASSERT_TRUE(holdKeyUntil("a", [](const FrameReport& p) { return p.player.x >= 16.0f; })) << game_.report();
    ASSERT_TRUE(holdKeyUntil("s", [](const FrameReport& p) { return p.player.z <= -31.0f; })) << game_.report();
    // The middle of the door's hall face, where its gear turns.
    const glm::vec3 doorCentre(layout::door1.wallX + layout::doorThickness / 2 + 0.06f, 1.6f, layout::door1.zCentre);
    const glm::vec3 enemy = last_.enemies[0].position;
    const auto flat = [&](const glm::vec3& at) {
        return glm::normalize(glm::vec3(at.x - last_.player.x, 0.0f, at.z - last_.player.z));
    };
    // Level, within a degree each way.
    const glm::vec3 between = glm::normalize(flat(doorCentre) + flat(enemy));
    ASSERT_TRUE(lookAt(last_.player + 10.0f * between, 1.0f, 1.0f)) << game_.report();
    ASSERT_TRUE(nextFrames(2));
    const FrameReport seen = last_;

    const std::string shot = game_.path("scene.png");
    ASSERT_TRUE(game_.x().saveScreenshot(window_, shot));
    if (const char* keep = std::getenv("QUELLMARINE_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(game_.running()) << game_.report();
    Screenshot picture;
    ASSERT_TRUE(picture.load(shot));
    ASSERT_EQ(picture.width, width);

    // Where a point of the world lands in the picture: the camera sits at the body's origin and
    // sees 70 degrees high.
    const glm::vec3 forward = glm::normalize(seen.look);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    const float tanHalf = std::tan(35.0f / kDegreesPerRadian);
    const auto project = [&](const glm::vec3& point) {
        const glm::vec3 d = point - seen.player;
        const float depth = glm::dot(d, forward);
        const float x = glm::dot(d, right) / (depth * tanHalf * width / height);
        const float y = glm::dot(d, up) / (depth * tanHalf);
        return glm::ivec2(static_cast<int>((x * 0.5f + 0.5f) * width), static_cast<int>((0.5f - y * 0.5f) * height));
    };
    // Under the red spot light a surface shows itself in how much red it has, how that varies over
    // its texture (stripes, slots, grating) and how much of the other channels the faint white light
    // and the minimum light leave on it.
    struct Look {
        const char* what;
        glm::vec3 signature;  // mean red, its standard deviation, mean green + blue
    };
    const auto look = [&](const char* what, const std::vector<glm::vec3>& corners) {
        glm::ivec2 lo(width, height);
        glm::ivec2 hi(-1, -1);
        for (const glm::vec3& corner : corners) {
            lo = glm::min(lo, project(corner));
            hi = glm::max(hi, project(corner));
        }
        EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x < width && hi.y < height && hi.x - lo.x >= 8 && hi.y - lo.y >= 8)
            << what << " is not in the picture: (" << lo.x << ", " << lo.y << ") to (" << hi.x << ", " << hi.y << ")";
        double n = 0.0;
        double red = 0.0;
        double redSquared = 0.0;
        double others = 0.0;
        for (int y = std::max(lo.y, 0); y <= std::min(hi.y, height - 1); ++y) {
            for (int x = std::max(lo.x, 0); x <= std::min(hi.x, width - 1); ++x) {
                const glm::vec3 c = picture.colour(x, y);
                n += 1.0;
                red += c.r;
                redSquared += c.r * c.r;
                others += c.g + c.b;
            }
        }
        n = std::max(n, 1.0);
        const double meanRed = red / n;
        const glm::vec3 signature(meanRed, std::sqrt(std::max(redSquared / n - meanRed * meanRed, 0.0)), others / n);
        return Look{what, signature};
    };
    // The middle of each surface, clear of its edges.
    const float wallFace = layout::door1.wallX + layout::wallThickness / 2;
    const float z = layout::door1.zCentre;
    const Look looks[] = {
        look("door", {{wallFace - 0.1f, 0.5f, z - 0.6f}, {wallFace - 0.1f, 2.5f, z + 0.6f}}),
        look("wall", {{wallFace, 0.5f, z + 2.4f}, {wallFace, 2.5f, z + 3.6f}}),
        look("floor", {{12.0f, 0.0f, -28.0f}, {14.0f, 0.0f, -26.0f}, {12.0f, 0.0f, -26.0f}, {14.0f, 0.0f, -28.0f}}),
        // The pyramid's middle, below the apex.
        look("enemy",
             {enemy - right * 0.5f - glm::vec3(0.0f, 0.8f, 0.0f), enemy + right * 0.5f + glm::vec3(0.0f, 0.2f, 0.0f)}),
    };
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j) {
            const glm::vec3& a = looks[i].signature;
            const glm::vec3& b = looks[j].signature;
            EXPECT_GT(glm::length(a - b), 6.0f)
                << looks[i].what << " (" << a.x << ", " << a.y << ", " << a.z << ") and " << looks[j].what << " ("
                << b.x << ", " << b.y << ", " << b.z << ") look alike";
        }
    }

    std::set<unsigned> shades;
    unsigned bright = 0;
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            const glm::vec3 c = picture.colour(x, y);
            shades.insert(static_cast<unsigned>(c.r) >> 4 << 8 | static_cast<unsigned>(c.g) >> 4 << 4 |
                          static_cast<unsigned>(c.b) >> 4);
            if (c.r + c.g + c.b > 120.0f) {
                ++bright;
            }
        }
    }
    EXPECT_GT(shades.size(), 30u) << "a flat picture";
    EXPECT_GT(bright, 50u) << "hardly anything lit";
    EXPECT_EQ(game_.output().find("GL Error detected!"), std::string::npos) << game_.report();
    quit();
}

}  // namespace
