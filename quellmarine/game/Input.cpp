#include "game/Input.h"

#include <GLFW/glfw3.h>

#include <array>

#include "game/Settings.h"

namespace {

// The window's keys and buttons for the frames between two polls, taken in at the first read after
// a poll, all at once: every reader of a key in those frames sees the same (the two doors both see
// E), and a press nobody reads then (the settings keys on the end screen, the left button without
// ammunition) does not act in some later frame. With the window's sticky modes on (initWindow), the
// first query of a key after a press tells of the press even when the key is up again, and the
// second query tells how the key is now. A key that is up now counts as down once when it went down
// since it was last taken in: not when it was already down then, since sticky mode also holds back
// the release of a key held over several frames, and a held key must be up as soon as it is let go.
// Presses are counted apart from that, by the window's key callback, one for each time a key went
// down. Without a window (tests of game logic that set no source) every key and button is up.
class WindowInput : public InputSource {
public:
    bool keyDown(int key) override
    {
        takeStateOfThisPoll();
        return key >= 0 && key < int(keys_.size()) && keys_[key].down;
    }
    bool mouseButtonDown(int button) override
    {
        takeStateOfThisPoll();
        return button >= 0 && button < int(buttons_.size()) && buttons_[button].down;
    }
    int keyPresses(int key) override
    {
        if (key < 0 || key >= int(presses_.size())) {
            return 0;
        }
        const int count = presses_[key];
        presses_[key] = 0;
        return count;
    }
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

    void polled() { ++poll_; }

    void pressed(int key)
    {
        if (key >= 0 && key < int(presses_.size())) {
            ++presses_[key];
        }
    }

private:
    struct State {
        bool down = false;     // what the game reads until the next poll
        bool downNow = false;  // as the key truly was when taken in
    };

    static void takeIn(State& state, bool pressedSince, bool downNow)
    {
        state.down = downNow || (pressedSince && !state.downNow);
        state.downNow = downNow;
    }

    void takeStateOfThisPoll()
    {
        if (takenAt_ == poll_ && takenFrom_ == window) {
            return;
        }
        if (takenFrom_ != window) {
            keys_.fill(State{});
            buttons_.fill(State{});
        }
        takenAt_ = poll_;
        takenFrom_ = window;
        if (!window) {
            return;
        }
        for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
            const bool pressedSince = glfwGetKey(window, key) == GLFW_PRESS;
            takeIn(keys_[key], pressedSince, glfwGetKey(window, key) == GLFW_PRESS);
        }
        for (int button = 0; button <= GLFW_MOUSE_BUTTON_LAST; ++button) {
            const bool pressedSince = glfwGetMouseButton(window, button) == GLFW_PRESS;
            takeIn(buttons_[button], pressedSince, glfwGetMouseButton(window, button) == GLFW_PRESS);
        }
    }

    std::array<State, GLFW_KEY_LAST + 1> keys_{};
    std::array<State, GLFW_MOUSE_BUTTON_LAST + 1> buttons_{};
    std::array<int, GLFW_KEY_LAST + 1> presses_{};
    unsigned long poll_ = 1;
    unsigned long takenAt_ = 0;
    GLFWwindow* takenFrom_ = nullptr;
};

WindowInput windowInput;
InputSource* currentSource = &windowInput;

// Each press reaches the key callback during a poll, however many came since the poll before; the
// key state that the sticky mode keeps tells of one at most.
void countPress(GLFWwindow* from, int key, int /*scancode*/, int action, int /*mods*/)
{
    if (from == window && action == GLFW_PRESS) {
        windowInput.pressed(key);
    }
}

// The presses the source has told of and that have not acted yet, and which keys someone tried to
// take a press of since the last end of a frame.
struct PressesWaiting {
    std::array<int, GLFW_KEY_LAST + 1> count{};
    std::array<bool, GLFW_KEY_LAST + 1> asked{};
};
PressesWaiting waiting;

}  // namespace

void setInputSource(InputSource* source)
{
    currentSource = source ? source : &windowInput;
    waiting = PressesWaiting{};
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

bool takeKeyPress(int key)
{
    if (key < 0 || key > GLFW_KEY_LAST) {
        return false;
    }
    waiting.asked[key] = true;
    waiting.count[key] += currentSource->keyPresses(key);
    if (waiting.count[key] == 0) {
        return false;
    }
    --waiting.count[key];
    return true;
}

void forgetUnreadKeyPresses()
{
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
        if (!waiting.asked[key]) {
            waiting.count[key] = 0;
            currentSource->keyPresses(key);
        }
        waiting.asked[key] = false;
    }
}

void disregardKeyReadsOfThisFrame()
{
    waiting.asked.fill(false);
}

void pollInput()
{
    if (window) {
        // Set on every poll, so that whichever window the game has now counts its presses.
        glfwSetKeyCallback(window, countPress);
        glfwPollEvents();
    }
    windowInput.polled();
}

void pollInputInSync()
{
    if (window) {
        // Asking the X server for the window's size waits for its answer, and the server sends
        // every event it has made for us before that answer.
        int width = 0, height = 0;
        glfwGetWindowSize(window, &width, &height);
    }
    pollInput();
}
