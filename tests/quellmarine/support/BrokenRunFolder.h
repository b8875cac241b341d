#pragma once
// Whole-program table tests of broken run folders: each row changes a private copy of the run
// folder (a configuration value, a res/ file, a missing folder), starts the game on an X server
// of its own and checks how it ends: the console lines that name what was wrong, the exit
// status, no signal, and that the lines came within the row's time limit (a stall fails).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "quellmarine/support/ReportedFrames.h"
#include "support/ProgramRunner.h"

// How a row that plays ends the game once its lines are seen.
enum class BrokenRunEnding {
    Escape,    // the Escape key: ends at once
    CloseBox,  // the window manager's close request: shuts down through the console pause
};

struct BrokenRunCase {
    const char* name;
    // Changes the private copy of the run folder before the game starts.
    std::function<void(ProgramRunner&)> arrange;
    // Whole console lines that must come, in this order (other lines may come between them).
    std::vector<std::string> lines;
    // 0: the game plays on, a frame is drawn and the row's ending closes it with status 0.
    // Anything else: the game ends by itself with this status.
    int status = 0;
    // Seconds from the start until the lines are seen (and, for a refused start, the exit).
    double timeLimit = 90;
    BrokenRunEnding ending = BrokenRunEnding::Escape;
    // Text that must not come at all (say "GL Error detected!"), looked for once the game has ended.
    std::vector<std::string> absent = {};
    // Frames of 1/60 s each that a row that plays goes on for, with the player and every enemy
    // standing on the level's floor in the last (see standingOnTheFloor); 0: one frame is enough.
    int framesOnTheFloor = 0;
};

inline std::ostream& operator<<(std::ostream& out, const BrokenRunCase& c)
{
    return out << c.name;
}

// Stands in a row's line for the absolute path of the private run folder, the game's working
// directory, which is made only when the row runs.
inline const char* const brokenRunFolderMark = "{run folder}";

// The line with the mark replaced by the run folder as the console shows it.
inline std::string withBrokenRunFolder(const std::string& line, const ProgramRunner& game)
{
    const size_t at = line.find(brokenRunFolderMark);
    if (at == std::string::npos) {
        return line;
    }
    return line.substr(0, at) + shownRunFolder(game) + line.substr(at + std::string(brokenRunFolderMark).size());
}

// The row's name as gtest shows it.
inline std::string brokenRunCaseName(const ::testing::TestParamInfo<BrokenRunCase>& info)
{
    return info.param.name;
}

// Why a reported frame does not find the player and every enemy on the level's floor, which lies
// at height 0 between -40 and 40: they stand at 1 (half the player's capsule, half the pyramid's
// box), or a little higher on something; empty when it does.
inline std::string standingOnTheFloor(const FrameReport& frame)
{
    auto off = [](const glm::vec3& p) {
        return !(std::fabs(p.x) < 40.0f && std::fabs(p.z) < 40.0f && p.y > 0.9f && p.y < 3.0f);
    };
    std::ostringstream why;
    if (off(frame.player)) {
        why << "player at " << frame.player.x << " " << frame.player.y << " " << frame.player.z << "; ";
    }
    for (const EnemyReport& enemy : frame.enemies) {
        if (off(enemy.position)) {
            why << "enemy at " << enemy.position.x << " " << enemy.position.y << " " << enemy.position.z << "; ";
        }
    }
    if (frame.enemies.empty()) {
        why << "no enemy";
    }
    return why.str();
}

// The `count`-th frame the game reports; false when it ends or the time is up first.
inline bool waitForReportedFrame(ProgramRunner& game, int count, double timeoutSeconds, FrameReport& frame)
{
    const double deadline = xdriver::monotonicSeconds() + timeoutSeconds;
    while (xdriver::monotonicSeconds() < deadline) {
        game.pump();
        std::vector<std::string> lines = game.outputLines();
        // A line still being written waits for its end: cut short, it could still parse.
        if (!game.output().empty() && game.output().back() != '\n') {
            lines.pop_back();
        }
        int seen = 0;
        for (const std::string& line : lines) {
            if (parseReport(line, frame) && ++seen == count) {
                return true;
            }
        }
        if (!game.running()) {
            return false;
        }
        xdriver::sleepSeconds(0.05);
    }
    return false;
}

// The frames the test hook reports show that play goes on after the named lines.
inline void runBrokenRunCase(const BrokenRunCase& c)
{
    using Clock = std::chrono::steady_clock;
    ProgramRunner game;
    c.arrange(game);
    game.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
    if (c.framesOnTheFloor > 0) {
        // A known stretch of game time, and enemies that wander the same way in every run.
        game.setEnv("QUELLMARINE_TEST_HOOK_FRAME_TIME", "0.0166667");
        game.setEnv("QUELLMARINE_TEST_HOOK_SEED", "7");
    }
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(game.start()) << game.report();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };

    size_t from = 0;
    for (const std::string& expected : c.lines) {
        const std::string line = withBrokenRunFolder(expected, game);
        const double left = c.timeLimit - elapsed();
        ASSERT_TRUE(left > 0 && game.waitForLine(line, left, from))
            << "no line \"" << line << "\" after the lines above it within " << c.timeLimit << " s\n"
            << game.report();
        const std::string& output = game.output();
        const size_t at = output.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "\"" << line << "\" came before the line above it\n" << game.report();
        from = at + line.size() + 1;
    }

    if (c.status != 0) {
        const double left = c.timeLimit - elapsed();
        const int status = game.waitForExit(left > 1 ? left : 1);
        EXPECT_EQ(game.terminationSignal(), 0) << game.report();
        EXPECT_EQ(status, c.status) << game.report();
        return;
    }

    // A reported frame: the game got past start-up and draws.
    ASSERT_TRUE(game.waitForOutput("test hook: player ", 180)) << game.report();
    if (c.framesOnTheFloor > 0) {
        FrameReport frame;
        ASSERT_TRUE(waitForReportedFrame(game, c.framesOnTheFloor, 600, frame)) << game.report();
        EXPECT_EQ(standingOnTheFloor(frame), "") << "after " << c.framesOnTheFloor << " frames";
    }
    const xdriver::WindowId window = game.waitForWindow(60);
    ASSERT_NE(window, 0u) << game.report();
    if (c.ending == BrokenRunEnding::CloseBox) {
        game.x().requestClose(window);
    } else {
        game.x().focus(window);
        game.x().keyDown("Escape");
    }
    const int status = game.waitForExit(180);
    if (c.ending == BrokenRunEnding::Escape) {
        game.x().keyUp("Escape");
    }
    EXPECT_EQ(game.terminationSignal(), 0) << game.report();
    EXPECT_EQ(status, 0) << game.report();
    for (const std::string& text : c.absent) {
        EXPECT_EQ(game.output().find(text), std::string::npos) << "\"" << text << "\" came\n" << game.report();
    }
}
