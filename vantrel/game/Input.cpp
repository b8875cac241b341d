#include "game/Input.h"

#include <GLFW/glfw3.h>

namespace {
GlfwInput glfwInput;
Input* installedInput = nullptr;
}

Input& Input::current()
{
    return installedInput ? *installedInput : glfwInput;
}

void Input::setCurrent(Input* input)
{
    installedInput = input;
}

int GlfwInput::getKey(GLFWwindow* window, int key)
{
    return glfwGetKey(window, key);
}

int GlfwInput::getMouseButton(GLFWwindow* window, int button)
{
    return glfwGetMouseButton(window, button);
}

void GlfwInput::getCursorPos(GLFWwindow* window, double* x, double* y)
{
    glfwGetCursorPos(window, x, y);
}

void GlfwInput::setCursorPos(GLFWwindow* window, double x, double y)
{
    // On X11 this warps the pointer and flushes the request; the next position query is a
    // round trip to the server, which has handled the warp by then, so the following read
    // already reports the new position as it would on the system the game was made for.
    glfwSetCursorPos(window, x, y);
}

void FakeInput::setKey(int key, bool pressed)
{
    keys_[key] = pressed;
}

void FakeInput::setMouseButton(int button, bool pressed)
{
    buttons_[button] = pressed;
}

void FakeInput::setCursor(double x, double y)
{
    cursorX = x;
    cursorY = y;
}

void FakeInput::releaseAll()
{
    keys_.clear();
    buttons_.clear();
}

int FakeInput::getKey(GLFWwindow*, int key)
{
    auto it = keys_.find(key);
    return it != keys_.end() && it->second ? GLFW_PRESS : GLFW_RELEASE;
}

int FakeInput::getMouseButton(GLFWwindow*, int button)
{
    auto it = buttons_.find(button);
    return it != buttons_.end() && it->second ? GLFW_PRESS : GLFW_RELEASE;
}

void FakeInput::getCursorPos(GLFWwindow*, double* x, double* y)
{
    if (x) {
        *x = cursorX;
    }
    if (y) {
        *y = cursorY;
    }
}

void FakeInput::setCursorPos(GLFWwindow*, double x, double y)
{
    cursorX = x;
    cursorY = y;
    cursorMoves.emplace_back(x, y);
}

ScopedFakeInput::ScopedFakeInput() : previous_(&Input::current())
{
    Input::setCurrent(&fake_);
}

ScopedFakeInput::~ScopedFakeInput()
{
    // The GLFW-backed input is the default; do not keep a pointer to it installed.
    Input::setCurrent(dynamic_cast<GlfwInput*>(previous_) ? nullptr : previous_);
}
