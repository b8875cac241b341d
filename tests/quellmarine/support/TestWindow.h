#pragma once
#include <GLFW/glfw3.h>

#include "game/Settings.h"
#include "support/GlContext.h"

// Lends the shared hidden GL test window to the game as its `window`, so endFrame and the frame
// functions run as in the game; the window stays the test context's and is not destroyed.
class TestWindow {
public:
    TestWindow()
    {
        if (ensureCompatibilityGlContext()) {
            window = glfwGetCurrentContext();
        }
    }
    ~TestWindow() { window = nullptr; }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool ready() const { return window != nullptr; }
};
