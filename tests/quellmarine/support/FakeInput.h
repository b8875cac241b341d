#pragma once
#include <map>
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
    int keyPresses(int key) override
    {
        const auto found = presses.find(key);
        const int count = found == presses.end() ? 0 : found->second;
        presses.erase(key);
        return count;
    }
    void cursorPosition(double& x, double& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    void setCursorDisabled(bool disabled) override { cursorDisabled = disabled; }

    // A key that goes down is one press, however long it stays down.
    void press(int key)
    {
        if (keys.insert(key).second) {
            ++presses[key];
        }
    }
    void release(int key) { keys.erase(key); }
    // Down and up again before the game looks: a press, and the key is as it was.
    void tap(int key) { ++presses[key]; }

    std::set<int> keys;
    std::set<int> buttons;
    std::map<int, int> presses;  // not yet told to the game
    double cursorX = 0.0;
    double cursorY = 0.0;
    bool cursorDisabled = false;
};
