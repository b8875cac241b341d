// Level 1 as the whole program builds it, watched through the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRunner.h"
#include "vantrel/support/WindowOptions.h"

namespace {

const double kStartTimeout = 120; // software GL under the sanitizers starts slowly

const std::string kFloor = "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj";

std::string numberLine(int number)
{
    return std::string(42, '>') + ": " + std::to_string(number);
}

std::string imported(const std::string& path)
{
    return "Importing file from: " + path;
}

std::string cached(const std::string& path)
{
    return "Mesh " + path + " already loaded! Returning cached instance";
}

bool isLevelLoadingLine(const std::string& line)
{
    return line.rfind(std::string(42, '>'), 0) == 0 || line.rfind("Importing file from: ", 0) == 0
        || line.rfind("Mesh ", 0) == 0 || line == "Skybox in memory!"
        || line == "Start loading Animated Textures";
}

} // namespace

TEST(LevelProgram, BuildsTheBodiesAndLoadsTheModelsInLevelOrder)
{
    ProgramRunner game;
    game.writeFile("options.ini", windowOptions(kSmallWindowWidth, kSmallWindowHeight));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    // Let a good number of frames (and physics steps) run before looking at the console.
    xdriver::WindowId window = game.waitForWindow(kStartTimeout);
    ASSERT_NE(window, 0u) << game.report();
    for (int i = 0; i < 5; ++i) {
        std::string previous = game.x().windowTitle(window);
        game.x().waitForTitle(window, [&](const std::string& t) { return t != previous; }, 30);
    }
    game.pump();

    const std::vector<std::string> expected = {
        "Skybox in memory!",
        numberLine(0),
        imported("Assets/bulletA.obj"),
        numberLine(1),
        cached("Assets/bulletA.obj"),
        imported("Assets/zardinjera.obj"),
        "Start loading Animated Textures",
        imported(kFloor), // the collision shape
        numberLine(2),
        imported(kFloor), // the drawing
        numberLine(3),
        imported("Assets/monkey.obj"),
        numberLine(4),
        cached("Assets/monkey.obj"),
        numberLine(5),
        cached("Assets/monkey.obj"),
        numberLine(6),
        imported("Assets/capsule_lowpoly.obj"),
        numberLine(7),
        cached("Assets/capsule_lowpoly.obj"),
        numberLine(8),
        cached("Assets/capsule_lowpoly.obj"),
        numberLine(9),
        cached("Assets/capsule_lowpoly.obj"),
        numberLine(10),
        imported("Assets/capsule.obj"),
    };
    std::vector<std::string> seen;
    for (const std::string& line : game.outputLines()) {
        if (isLevelLoadingLine(line)) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, expected) << game.report();
    EXPECT_EQ(game.output().find("Type = Error"), std::string::npos) << game.report();

    game.x().focus(window);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}

TEST(LevelProgram, MissingFloorModelEndsStartUpWithAMessage)
{
    ProgramRunner game;
    game.removeFile(kFloor);
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    EXPECT_EQ(game.terminationSignal(), 0);
    std::vector<std::string> lines = game.outputLines();
    ASSERT_GE(lines.size(), 2u) << game.report();
    EXPECT_EQ(lines[lines.size() - 2], "Could not import file from " + kFloor + "! Does it exist?");
    EXPECT_EQ(lines.back(), "Cannot build level 1 without its floor " + kFloor + "!");
}
