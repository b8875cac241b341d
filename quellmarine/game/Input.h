#pragma once

// Where the game reads key, mouse-button and cursor state: the window's state of the last event
// poll, or a test's stand-in. Codes are GLFW's.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool keyDown(int key) = 0;
    virtual bool mouseButtonDown(int button) = 0;
    virtual void cursorPosition(double& x, double& y) = 0;
    // Cursor mode of the window: hidden and unbounded while playing, normal otherwise.
    virtual void setCursorDisabled(bool disabled) = 0;
};

// Null restores the window as the source.
void setInputSource(InputSource* source);

bool isKeyDown(int key);
bool isMouseButtonDown(int button);
void getCursorPosition(double& x, double& y);
void setCursorDisabled(bool disabled);
