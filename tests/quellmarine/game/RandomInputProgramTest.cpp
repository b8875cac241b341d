// A minute of random play: every key the game reads (but Escape), mouse moves and clicks, in random order and
// for random lengths, from a fixed seed. Rounds are won, lost and restarted, the settings keys switch the
// renderer about; the game must neither crash nor, in the sanitizer build, make a sanitizer report, and Escape
// must still end it with status 0.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "quellmarine/support/RunningQuellmarine.h"

namespace {

using RandomInput = RunningQuellmarine;

TEST_F(RandomInput, AMinuteOfRandomKeysMovesAndClicksEndsWithEscapeAndStatus0)
{
    game_.writeFile("res/config.txt", smallWindowConfig);
    // Frames report themselves, so the test can tell that the game is still playing at the end.
    game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
    startGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game_.waitForOutput("test hook: ", timeout_)) << game_.report();

    // Movement, jump, doors, flying, restart and the settings keys; Escape is left out.
    const std::vector<std::string> keys = {"w", "a", "s", "d", "e", "space", "r", "g", "Control_L",
                                           "1", "2", "F2", "F3", "F4", "F5", "F8", "F9"};
    xdriver::XDriver& x = game_.x();
    std::mt19937 random(20261215u);
    std::set<std::string> held;
    std::set<int> buttonsHeld;
    const double end = xdriver::monotonicSeconds() + 60.0;
    while (xdriver::monotonicSeconds() < end) {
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
        xdriver::sleepSeconds(std::uniform_real_distribution<double>(0.01, 0.15)(random));
        ASSERT_TRUE(game_.running()) << "the game ended during the random input\n" << game_.report();
        game_.pump();
    }
    for (const std::string& key : held) {
        x.keyUp(key);
    }
    for (int button : buttonsHeld) {
        x.pointerButton(button, false);
    }

    // R leaves an end screen or restarts the round; then frames must go on being played.
    auto reportAfter = [&](size_t from) {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (xdriver::monotonicSeconds() < deadline && game_.running()) {
            game_.pump();
            const size_t at = game_.output().find("test hook: ", from);
            if (at != std::string::npos) {
                return at;
            }
            xdriver::sleepSeconds(0.02);
        }
        return std::string::npos;
    };
    game_.pump();
    x.keyDown("r");
    const size_t restarted = reportAfter(game_.output().size());
    x.keyUp("r");
    ASSERT_NE(restarted, std::string::npos) << game_.report();
    ASSERT_NE(reportAfter(restarted + 1), std::string::npos) << game_.report();

    // Escape during play: the game ends at once with status 0.
    x.keyDown("Escape");
    const int status = game_.waitForExit(timeout_);
    x.keyUp("Escape");
    EXPECT_EQ(status, 0) << game_.report();
}

}  // namespace
