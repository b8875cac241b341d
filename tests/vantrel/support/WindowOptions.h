#pragma once
#include <string>

// The options.ini that sets the game's window size. Whole-program tests that are not about the
// picture's size run in a small window: software GL spends its time per pixel, on the processor.
inline std::string windowOptions(int width, int height)
{
    return "[Window]\nwidth=" + std::to_string(width) + "\nheight=" + std::to_string(height) + "\n";
}

// A small window of the default's shape, for tests that only need the game to run.
constexpr int kSmallWindowWidth = 320;
constexpr int kSmallWindowHeight = 240;
