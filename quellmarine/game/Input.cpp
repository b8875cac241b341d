#include "game/Input.h"

#include <GLFW/glfw3.h>

#include "game/Settings.h"

namespace {

// Without a window (tests of game logic that set no source) every key and button is up.
class WindowInput : public InputSource {
public:
    bool keyDown(int key) override { return window && glfwGetKey(window, key) != 0; }
    bool mouseButtonDown(int button) override { return window && glfwGetMouseButton(window, button) != 0; }
    void cursorPosition(double& x, double& y) override
    {
        x = 0.0;
        y = 0.0;
        if (window) {
            glfwGetCursorPos(window, &x, &y);
        }
    }
    void setCursorDisabled(bool disabled) override
    {
        if (window) {
            glfwSetInputMode(window, GLFW_CURSOR, disabled ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
        }
    }
};

WindowInput windowInput;
InputSource* currentSource = &windowInput;

}  // namespace

void setInputSource(InputSource* source)
{
    currentSource = source ? source : &windowInput;
}

bool isKeyDown(int key)
{
    return currentSource->keyDown(key);
}

bool isMouseButtonDown(int button)
{
    return currentSource->mouseButtonDown(button);
}

void getCursorPosition(double& x, double& y)
{
    currentSource->cursorPosition(x, y);
}

void setCursorDisabled(bool disabled)
{
    currentSource->setCursorDisabled(disabled);
}
