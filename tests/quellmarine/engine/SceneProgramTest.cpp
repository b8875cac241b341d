// The scene renderer in the running game: frames under a virtual display draw without GL errors,
// F2 shows the frame rate and the count of roots in view, and the picture shows the level.
#include <gtest/gtest.h>

#include <FreeImage.h>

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
#include "quellmarine/support/RunningQuellmarine.h"

namespace {

namespace layout = assetgen::quellmarine;

// Where the player is and looks, and where the enemies are, as the game's test hook reports a frame.
struct Pose {
    glm::vec3 player{0.0f};
    glm::vec3 look{0.0f};
    std::vector<glm::vec3> enemies;
};

bool parsePose(const std::string& line, Pose& pose)
{
    if (line.rfind("test hook: ", 0) != 0) {
        return false;
    }
    std::istringstream in(line.substr(11));
    Pose result;
    std::string key;
    bool player = false;
    bool look = false;
    while (in >> key) {
        if (key == "player") {
            in >> result.player.x >> result.player.y >> result.player.z;
            player = true;
        } else if (key == "look") {
            in >> result.look.x >> result.look.y >> result.look.z;
            look = true;
        } else if (key == "enemy") {
            glm::vec3 p;
            std::string side;
            in >> p.x >> p.y >> p.z >> side;
            result.enemies.push_back(p);
        }
    }
    pose = result;
    return player && look;
}

// Degrees of turn to the right (the way the mouse's x turns the player) from one direction to another.
float turnRight(const glm::vec3& from, const glm::vec3& to)
{
    const float a = std::atan2(-from.x, from.z);
    const float b = std::atan2(-to.x, to.z);
    return std::remainder(b - a, 6.2831853f) * 57.29578f;
}

// An 8-bit RGB screenshot, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path)
    {
        FIBITMAP* image = FreeImage_Load(FIF_PNG, path.c_str(), 0);
        if (image == nullptr) {
            return false;
        }
        FIBITMAP* rgb24 = FreeImage_ConvertTo24Bits(image);
        FreeImage_Unload(image);
        width = static_cast<int>(FreeImage_GetWidth(rgb24));
        height = static_cast<int>(FreeImage_GetHeight(rgb24));
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const BYTE* row = FreeImage_GetScanLine(rgb24, height - 1 - y);
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                p[0] = row[x * 3 + FI_RGBA_RED];
                p[1] = row[x * 3 + FI_RGBA_GREEN];
                p[2] = row[x * 3 + FI_RGBA_BLUE];
            }
        }
        FreeImage_Unload(rgb24);
        return true;
    }

    // The mean colour of the square of (2r+1)^2 pixels around a pixel.
    glm::vec3 mean(int cx, int cy, int r) const
    {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = std::max(cy - r, 0); y <= std::min(cy + r, height - 1); ++y) {
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, width - 1); ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                sum += glm::vec3(p[0], p[1], p[2]);
                ++n;
            }
        }
        return n > 0 ? sum / static_cast<float>(n) : sum;
    }
};

class SceneProgram : public RunningQuellmarine {
protected:
    void quit()
    {
        game_.x().keyDown("Escape");
        EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
        game_.x().keyUp("Escape");
    }

    // Waits for `count` more frames reported by the test hook; the last one is in pose_.
    bool nextFrames(int count)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (xdriver::monotonicSeconds() < deadline && game_.running()) {
            game_.pump();
            std::vector<std::string> lines = game_.outputLines();
            // A line still being written waits for its end.
            if (!game_.output().empty() && game_.output().back() != '\n') {
                lines.pop_back();
            }
            for (; seen_ < lines.size(); ++seen_) {
                if (parsePose(lines[seen_], pose_)) {
                    --count;
                }
            }
            if (count <= 0) {
                return true;
            }
            xdriver::sleepSeconds(0.02);
        }
        return false;
    }

    // Waits for a reported frame that satisfies the condition.
    template <typename Condition> bool waitFor(Condition condition)
    {
        while (nextFrames(1)) {
            if (condition(pose_)) {
                return true;
            }
        }
        return false;
    }

    // Holds a key until a reported frame satisfies the condition.
    template <typename Condition> bool holdKeyUntil(const char* key, Condition condition)
    {
        game_.x().keyDown(key);
        const bool seen = waitFor(condition);
        game_.x().keyUp(key);
        return seen;
    }

    // Turns with the mouse until the player looks level along the direction (on the floor plan),
    // within a degree each way. The mouse turns right as it moves right and looks down as it moves down.
    bool turnTowards(const glm::vec3& direction, int windowWidth)
    {
        const float degreesPerPixel = 70.0f / static_cast<float>(windowWidth);
        for (int attempt = 0; attempt < 40; ++attempt) {
            const float yawError = turnRight(pose_.look, direction);
            const float pitchError = std::asin(std::clamp(pose_.look.y, -1.0f, 1.0f)) * 57.29578f;
            if (std::abs(yawError) <= 1.0f && std::abs(pitchError) <= 1.0f) {
                return true;
            }
            const glm::vec3 before = pose_.look;
            game_.x().movePointerBy(static_cast<int>(std::lround(yawError / degreesPerPixel)),
                                    static_cast<int>(std::lround(pitchError / degreesPerPixel)));
            // The move shows in one of the next frames; one the game missed is made again.
            int frames = 0;
            while (glm::length(pose_.look - before) < 1e-4f && frames++ < 4) {
                if (!nextFrames(1)) {
                    return false;
                }
            }
        }
        return false;
    }

    Pose pose_;
    size_t seen_ = 0;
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
    ASSERT_FALSE(pose_.enemies.empty()) << game_.report();

    // 1 stops the enemies where they stand, so the one in the picture is where the report says.
    game_.x().keyDown("1");
    ASSERT_TRUE(nextFrames(2));
    game_.x().keyUp("1");
    Pose previous = pose_;
    ASSERT_TRUE(waitFor([&](const Pose& p) {
        const bool still = glm::length(p.enemies[0] - previous.enemies[0]) < 0.002f;
        previous = p;
        return still;
    })) << game_.report();

    // A few steps east and back, into the red spot light's reach, then turned halfway between the
    // enemy and the door.
    ASSERT_TRUE(holdKeyUntil("a", [](const Pose& p) { return p.player.x >= 16.0f; })) << game_.report();
    ASSERT_TRUE(holdKeyUntil("s", [](const Pose& p) { return p.player.z <= -31.0f; })) << game_.report();
    // The middle of the door's hall face, where its gear turns.
    const glm::vec3 doorCentre(layout::door1.wallX + layout::doorThickness / 2 + 0.06f, 1.6f, layout::door1.zCentre);
    const glm::vec3 enemy = pose_.enemies[0];
    const auto flat = [&](const glm::vec3& at) {
        return glm::normalize(glm::vec3(at.x - pose_.player.x, 0.0f, at.z - pose_.player.z));
    };
    ASSERT_TRUE(turnTowards(glm::normalize(flat(doorCentre) + flat(enemy)), width)) << game_.report();
    ASSERT_TRUE(nextFrames(2));
    const Pose seen = pose_;

    const std::string shot = game_.path("scene.png");
    ASSERT_TRUE(game_.x().saveScreenshot(window_, shot));
    if (const char* keep = std::getenv("QUELLMARINE_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(game_.running()) << game_.report();
    Picture picture;
    ASSERT_TRUE(picture.load(shot));
    ASSERT_EQ(picture.width, width);

    // Where a point of the world lands in the picture: the camera sits at the body's origin and
    // sees 70 degrees high.
    const glm::vec3 forward = glm::normalize(seen.look);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    const float tanHalf = std::tan(35.0f / 57.29578f);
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
                const glm::vec3 c = picture.mean(x, y, 0);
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
            const glm::vec3 c = picture.mean(x, y, 0);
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
