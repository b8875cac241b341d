#pragma once
#include <set>

#include "game/Input.h"

// Keys held down by the test instead of a person; installed as the input source while alive.
class FakeInput : public InputSource {
public:
    FakeInput() { setInputSource(this); }
    ~FakeInput() override { setInputSource(nullptr); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    void press(int key) { keys_.insert(key); }
    void release(int key) { keys_.erase(key); }
    void releaseAll() { keys_.clear(); }

    bool keyDown(int key) override { return keys_.count(key) != 0; }
    bool mouseButtonDown(int) override { return false; }
    void cursorPosition(double& x, double& y) override
    {
        x = 0.0;
        y = 0.0;
    }
    void setCursorDisabled(bool) override {}

private:
    std::set<int> keys_;
};
