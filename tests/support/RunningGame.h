#pragma once

#include <gtest/gtest.h>

#include "support/ProgramRunner.h"

// Base of the tests that play the whole game on an X server of their own.
class RunningGame : public ::testing::Test {
protected:
    // Starts the game and waits for its first frame; with `focus` its window also gets the
    // keyboard, which key and raw mouse input need.
    void startGame(bool focus = true)
    {
        ASSERT_TRUE(game_.start()) << game_.report();
        window_ = game_.waitForWindow(timeout_);
        ASSERT_NE(window_, 0u) << game_.report();
        ASSERT_TRUE(game_.waitForFirstFrame(timeout_)) << game_.report();
        if (focus) {
            game_.x().focus(window_);
        }
    }

    bool waitForFrames(int frames) { return game_.waitForFrames(window_, frames, timeout_); }

    // Software GL on a shared machine: a frame may take seconds.
    const double timeout_ = 120;
    ProgramRunner game_;
    xdriver::WindowId window_ = 0;
};
