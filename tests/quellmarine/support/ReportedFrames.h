#pragma once
// Whole-program tests that follow the game frame by frame through what its test hook reports
// (QUELLMARINE_TEST_HOOK_REPORT=1), and read its screenshots. Every wait is for reported frames or
// console lines, never for a frame rate.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "quellmarine/support/RunningQuellmarine.h"

constexpr float kDegreesPerRadian = 57.2957795f;

struct EnemyReport {
    glm::vec3 position{0.0f};
    bool converted = false;
};

// What the game's test hook says about one frame.
struct FrameReport {
    glm::vec3 player{0.0f};
    int ammo = -1;
    float door1 = 0.0f, door2 = 0.0f;
    glm::vec3 look{0.0f};
    int lives = -1;
    bool flying = false;
    bool wireframe = false;
    std::vector<EnemyReport> enemies;

    int hostileEnemies() const
    {
        return int(std::count_if(enemies.begin(), enemies.end(), [](const EnemyReport& e) { return !e.converted; }));
    }
};

inline bool parseReport(const std::string& line, FrameReport& report)
{
    if (line.rfind("test hook: ", 0) != 0) {
        return false;
    }
    std::istringstream in(line.substr(11));
    FrameReport r;
    bool player = false, look = false;
    std::string key;
    while (in >> key) {
        if (key == "player") {
            in >> r.player.x >> r.player.y >> r.player.z;
            player = true;
        } else if (key == "ammo") {
            in >> r.ammo;
        } else if (key == "door1") {
            in >> r.door1;
        } else if (key == "door2") {
            in >> r.door2;
        } else if (key == "look") {
            in >> r.look.x >> r.look.y >> r.look.z;
            look = true;
        } else if (key == "lives") {
            in >> r.lives;
        } else if (key == "flying") {
            int flying = 0;
            in >> flying;
            r.flying = flying != 0;
        } else if (key == "wireframe") {
            int wireframe = 0;
            in >> wireframe;
            r.wireframe = wireframe != 0;
        } else if (key == "enemy") {
            EnemyReport enemy;
            std::string side;
            in >> enemy.position.x >> enemy.position.y >> enemy.position.z >> side;
            enemy.converted = side == "converted";
            r.enemies.push_back(enemy);
        } else {
            return false;
        }
        if (in.fail()) {
            return false;
        }
    }
    report = r;
    return player && look;
}

// A screenshot as 8-bit RGB, top row first.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path)
    {
        FIBITMAP* image = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
        if (!image) {
            return false;
        }
        FIBITMAP* rgb24 = FreeImage_ConvertTo24Bits(image);
        FreeImage_Unload(image);
        width = int(FreeImage_GetWidth(rgb24));
        height = int(FreeImage_GetHeight(rgb24));
        rgb.resize(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            // FreeImage keeps the bottom row first.
            const BYTE* row = FreeImage_GetScanLine(rgb24, height - 1 - y);
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] = row[x * 3 + FI_RGBA_RED];
                p[1] = row[x * 3 + FI_RGBA_GREEN];
                p[2] = row[x * 3 + FI_RGBA_BLUE];
            }
        }
        FreeImage_Unload(rgb24);
        return width > 0 && height > 0;
    }

    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }

    glm::vec3 colour(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return glm::vec3(p[0], p[1], p[2]);
    }
};

// The player looks along (-sin yaw, 0, cos yaw): yaw 0 is +z, and it grows to the right (towards -x).
inline float yawOf(const glm::vec3& direction)
{
    return std::atan2(-direction.x, direction.z) * kDegreesPerRadian;
}

inline float wrapDegrees(float angle)
{
    while (angle > 180.0f) {
        angle -= 360.0f;
    }
    while (angle < -180.0f) {
        angle += 360.0f;
    }
    return angle;
}

// The game started with its test hook on; the last reported frame is in last_.
class ReportedFrames : public RunningQuellmarine {
protected:
    // Waits until `count` more frames have been reported; the last one is in `last_`. False when the game has
    // ended, when reportsStopped() says after a quiet spell that none will come, or on timeout.
    bool nextFrames(int count)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        double lastReport = xdriver::monotonicSeconds();
        while (xdriver::monotonicSeconds() < deadline) {
            game_.pump();
            std::vector<std::string> lines = game_.outputLines();
            // A line still being written waits for its end: cut short, it could still parse.
            if (!game_.output().empty() && game_.output().back() != '\n') {
                lines.pop_back();
            }
            for (; seen_ < lines.size(); ++seen_) {
                FrameReport report;
                if (parseReport(lines[seen_], report)) {
                    last_ = report;
                    lastReport = xdriver::monotonicSeconds();
                    --count;
                }
            }
            if (count <= 0) {
                return true;
            }
            if (!game_.running()) {
                return false;
            }
            if (xdriver::monotonicSeconds() - lastReport > 5.0) {
                if (reportsStopped()) {
                    return false;
                }
                lastReport = xdriver::monotonicSeconds();
            }
            xdriver::sleepSeconds(0.02);
        }
        return false;
    }

    // Asked after five seconds without a report: true when the game has stopped reporting for good.
    virtual bool reportsStopped() { return false; }

    // Waits for a reported frame that satisfies the condition; false when none came within the timeout.
    template <typename Condition> bool waitFor(Condition condition)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (xdriver::monotonicSeconds() < deadline && nextFrames(1)) {
            if (condition(last_)) {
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

    // Turns with the mouse until the player looks at the point (within the tolerances, in degrees). The mouse
    // turns right as it moves right and looks down as it moves down, by 70 degrees over the window's width.
    bool lookAt(const glm::vec3& target, float yawTolerance = 1.5f, float pitchTolerance = 1.5f)
    {
        const float degreesPerPixel = 70.0f / float(game_.x().windowInfo(window_).width);
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        for (;;) {
            if (xdriver::monotonicSeconds() > deadline) {
                ADD_FAILURE() << "could not look at (" << target.x << ", " << target.y << ", " << target.z << ")";
                return false;
            }
            const glm::vec3 to = target - last_.player;
            const float yawError = wrapDegrees(yawOf(to) - yawOf(last_.look));
            const float wantedPitch = std::asin(std::clamp(to.y / glm::length(to), -1.0f, 1.0f)) * kDegreesPerRadian;
            // Looking up makes the look's y positive; the mouse moves down to look down.
            const float pitchError = std::asin(std::clamp(last_.look.y, -1.0f, 1.0f)) * kDegreesPerRadian - wantedPitch;
            if (std::abs(yawError) <= yawTolerance && std::abs(pitchError) <= pitchTolerance) {
                return true;
            }
            auto pixels = [&](float degrees) {
                const int n = int(std::lround(degrees / degreesPerPixel));
                return std::clamp(n, -150, 150);
            };
            const int dx = std::abs(yawError) > yawTolerance ? pixels(yawError) : 0;
            const int dy = std::abs(pitchError) > pitchTolerance ? pixels(pitchError) : 0;
            const glm::vec3 before = last_.look;
            game_.x().movePointerBy(dx, dy);
            // The move shows in one of the next frames; a move the game missed is simply made again.
            int frames = 0;
            if (!waitFor([&](const FrameReport& r) { return glm::length(r.look - before) > 1e-4f || ++frames >= 4; })) {
                return false;
            }
        }
    }

    size_t seen_ = 0;
    FrameReport last_;
};
