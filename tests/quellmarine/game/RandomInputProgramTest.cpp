// Random play: every key the game reads (but Escape), mouse moves and clicks, in random order and held for random
// numbers of frames, from a fixed seed. Lives are lost and rounds restarted, the settings keys switch the renderer
// about; the game must neither crash nor, in the sanitizer build, make a sanitizer report, R must still restart
// the round, and Escape must still end it with status 0.
//
// The game runs in lockstep with the test: every frame advances it by the same time, its own random sequence has
// a seed of the test's choosing, and after each frame it waits until the test has sent that frame's input. So a
// seed always gives the same input at the same frames and thus the same game, however fast the machine draws: a
// failure is played again with QUELLMARINE_RANDOM_INPUT_SEED=<the seed it names>, and with
// QUELLMARINE_RANDOM_INPUT_OUTPUT=<file> the game's standard output is kept there, to hold two runs side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "quellmarine/support/LockstepFrames.h"

namespace {

// About as many actions as a minute of play used to bring, at ten frames a second of game time.
constexpr int kFrames = 700;
const char* const kFrameTime = "0.1";

unsigned int seedOfTheRun()
{
    const char* value = std::getenv("QUELLMARINE_RANDOM_INPUT_SEED");
    return value && *value ? static_cast<unsigned int>(std::strtoul(value, nullptr, 10)) : 20261215u;
}

class RandomInput : public LockstepFrames {
protected:
    ~RandomInput() override
    {
        if (const char* keep = std::getenv("QUELLMARINE_RANDOM_INPUT_OUTPUT")) {
            std::ofstream(keep, std::ios::binary) << game_.output();
        }
    }
};

TEST_F(RandomInput, RandomKeysMovesAndClicksFromASeedThenRRestartsAndEscapeEndsWithStatus0)
{
    const unsigned int seed = seedOfTheRun();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUELLMARINE_RANDOM_INPUT_SEED=" + std::to_string(seed) +
                 " plays this game again)");
    game_.writeFile("res/config.txt", smallWindowConfig);
    // The reports show that frames are played, and what a failed run did last.
    prepareLockstep(kFrameTime, seed);
    ASSERT_FALSE(HasFatalFailure());
    startLockstep();
    ASSERT_FALSE(HasFatalFailure());

    // Movement, jump, doors, flying, restart and the settings keys; Escape is left out.
    const std::vector<std::string> keys = {"w", "a", "s",  "d",  "e",  "space", "r",  "g", "Control_L",
                                           "1", "2", "F2", "F3", "F4", "F5",    "F8", "F9"};
    xdriver::XDriver& x = game_.x();
    std::mt19937 random(seed);
    std::set<std::string> held;
    std::set<int> buttonsHeld;
    long frame = 1;
    for (; frame <= kFrames; ++frame) {
        ASSERT_TRUE(waitForStep(frame)) << "the game did not finish frame " << frame << "\n" << game_.report();
        // None, one or two actions a frame: keys and buttons stay down for random spells of frames.
        const int actions = std::uniform_int_distribution<int>(0, 2)(random);
        for (int action = 0; action < actions; ++action) {
            const int choice = std::uniform_int_distribution<int>(0, 99)(random);
            if (choice < 45) {
                const std::string& key = keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)];
                if (held.count(key)) {
                    x.keyUp(key);
                    held.erase(key);
                } else {
                    x.keyDown(key);
                    held.insert(key);
                }
            } else if (choice < 80) {
                std::uniform_int_distribution<int> step(-80, 80);
                x.movePointerBy(step(random), step(random));
            } else {
                const int button = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 1 : 3;  // left or right
                const bool down = !buttonsHeld.count(button);
                x.pointerButton(button, down);
                if (down) {
                    buttonsHeld.insert(button);
                } else {
                    buttonsHeld.erase(button);
                }
            }
        }
        ASSERT_TRUE(release()) << "frame " << frame;
    }

    // Everything let go.
    ASSERT_TRUE(waitForStep(frame)) << "the game did not finish frame " << frame << "\n" << game_.report();
    for (const std::string& key : held) {
        x.keyUp(key);
    }
    for (int button : buttonsHeld) {
        x.pointerButton(button, false);
    }
    ASSERT_TRUE(release());

    // R, down over two frames' reads: the first starts a new round, from play or from an end screen (the game
    // looks at R after a frame's read); held, R starts no other, so the frame after the second read is still one
    // of that new round's.
    const long pressed = ++frame;
    ASSERT_TRUE(waitForStep(pressed)) << game_.report();
    x.keyDown("r");
    ASSERT_TRUE(release());
    ASSERT_TRUE(waitForStep(pressed + 1)) << game_.report();
    ASSERT_TRUE(release());
    ASSERT_TRUE(waitForStep(pressed + 2)) << game_.report();
    x.keyUp("r");
    const std::vector<FrameReport> restarted = reportsAfterStep(pressed + 1);
    ASSERT_EQ(restarted.size(), 1u) << "frame " << pressed + 2 << " was not played\n" << game_.report();
    EXPECT_EQ(restarted[0].lives, 3) << "frame " << pressed + 2 << " is not one of a new round";
    EXPECT_EQ(restarted[0].ammo, 10) << "frame " << pressed + 2 << " is not one of a new round";
    ASSERT_TRUE(release());

    // Frames go on being played; Escape during play ends the game at once with status 0.
    frame = pressed + 3;
    ASSERT_TRUE(waitForStep(frame)) << game_.report();
    EXPECT_EQ(reportsAfterStep(pressed + 2).size(), 1u) << "frame " << frame << " was not played";
    x.keyDown("Escape");
    ASSERT_TRUE(release());
    const int status = game_.waitForExit(timeout_);
    x.keyUp("Escape");
    EXPECT_EQ(status, 0) << "Escape after frame " << frame << "\n" << game_.report();
}

}  // namespace
