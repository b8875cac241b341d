#pragma once
#include <set>

#include "game/Input.h"

// Keys, buttons and cursor as a test sets them instead of a person; installed as the game's input source while
// it lives.
class FakeInput : public InputSource {
public:
    FakeInput() { setInputSource(this); }
    ~FakeInput() override { setInputSource(nullptr); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool keyDown(int key) override { return keys.count(key) > 0; }
    bool mouseButtonDown(int button) override { return buttons.count(button) > 0; }
    void cursorPosition(double& x, double& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    void setCursorDisabled(bool disabled) override { cursorDisabled = disabled; }

    void press(int key) { keys.insert(key); }
    void release(int key) { keys.erase(key); }

    std::set<int> keys;
    std::set<int> buttons;
    double cursorX = 0.0;
    double cursorY = 0.0;
    bool cursorDisabled = false;
};
