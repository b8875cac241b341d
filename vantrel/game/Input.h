#pragma once
#include <map>
#include <utility>
#include <vector>

struct GLFWwindow;

// The one road by which the players reach the keyboard, the mouse buttons and the cursor.
// The game polls the real window through GLFW; tests install a FakeInput and drive it
// frame by frame without a window.
class Input {
public:
    virtual ~Input() = default;

    // GLFW_PRESS or GLFW_RELEASE for a GLFW key code.
    virtual int getKey(GLFWwindow* window, int key) = 0;
    // GLFW_PRESS or GLFW_RELEASE for a GLFW mouse button.
    virtual int getMouseButton(GLFWwindow* window, int button) = 0;
    // Cursor position in window pixels, origin at the top-left corner of the client area.
    virtual void getCursorPos(GLFWwindow* window, double* x, double* y) = 0;
    // Moves the cursor; a later getCursorPos reports the new position.
    virtual void setCursorPos(GLFWwindow* window, double x, double y) = 0;

    // The input that is used now; the GLFW-backed one unless another was installed.
    static Input& current();
    // Installs an input (not owned); null goes back to GLFW.
    static void setCurrent(Input* input);
};

// Polls the real window.
class GlfwInput : public Input {
public:
    int getKey(GLFWwindow* window, int key) override;
    int getMouseButton(GLFWwindow* window, int button) override;
    void getCursorPos(GLFWwindow* window, double* x, double* y) override;
    void setCursorPos(GLFWwindow* window, double x, double y) override;
};

// Keys, buttons and cursor held as plain state that a test sets between frames.
class FakeInput : public Input {
public:
    void setKey(int key, bool pressed);
    void setMouseButton(int button, bool pressed);
    void setCursor(double x, double y);
    void releaseAll();

    int getKey(GLFWwindow* window, int key) override;
    int getMouseButton(GLFWwindow* window, int button) override;
    void getCursorPos(GLFWwindow* window, double* x, double* y) override;
    void setCursorPos(GLFWwindow* window, double x, double y) override;

    double cursorX = 0.0;
    double cursorY = 0.0;
    // Every position the program moved the cursor to, in order.
    std::vector<std::pair<double, double>> cursorMoves;

private:
    std::map<int, bool> keys_;
    std::map<int, bool> buttons_;
};

// Installs a FakeInput for the lifetime of a scope and puts the previous input back after.
class ScopedFakeInput {
public:
    ScopedFakeInput();
    ~ScopedFakeInput();
    ScopedFakeInput(const ScopedFakeInput&) = delete;
    ScopedFakeInput& operator=(const ScopedFakeInput&) = delete;

    FakeInput* operator->() { return &fake_; }
    FakeInput& operator*() { return fake_; }

private:
    FakeInput fake_;
    Input* previous_;
};
