#pragma once
#include <string>

#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

// A res/config.txt for a small window and shadow map: software GL draws such frames quickly.
inline const char* const smallWindowConfig = "fullscreen no\nwidth 320\nheight 240\nminLight 0.1\nlightFactor 1\n"
                                             "shadowMapSize 1024\nshadowDistance 100\nenemyAccuracy 0.8\n";

// Base of the tests that start the whole game in a private copy of its run folder on an X server
// of its own. The game reads its keys between frames, so each key is held until the game has
// shown that it saw it.
class RunningQuellmarine : public ::testing::Test {
protected:
    // Starts the game and waits for its window and title; the window gets the keyboard.
    void startGame()
    {
        ASSERT_TRUE(game_.start()) << game_.report();
        window_ = game_.waitForWindow(timeout_);
        ASSERT_NE(window_, 0u) << game_.report();
        const std::string title = game_.x().waitForTitle(
            window_, [](const std::string& t) { return t == "Quellmarine"; }, timeout_);
        ASSERT_EQ(title, "Quellmarine") << game_.report();
        game_.x().focus(window_);
    }

    // Holds the key down until a whole line / a part of the output shows up.
    bool holdUntilLine(const std::string& key, const std::string& line)
    {
        game_.x().keyDown(key);
        const bool seen = game_.waitForLine(line, timeout_);
        game_.x().keyUp(key);
        return seen;
    }

    bool holdUntilOutput(const std::string& key, const std::string& part)
    {
        game_.x().keyDown(key);
        const bool seen = game_.waitForOutput(part, timeout_);
        game_.x().keyUp(key);
        return seen;
    }

    // Software GL under the sanitizers on a shared machine starts slowly.
    const double timeout_ = 180;
    ProgramRunner game_;
    xdriver::WindowId window_ = 0;
};
