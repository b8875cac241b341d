#pragma once

// Where the game reads key, mouse-button and cursor state: the window's state of the last event
// poll, or a test's stand-in. Codes are GLFW's.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool keyDown(int key) = 0;
    virtual bool mouseButtonDown(int button) = 0;
    // How often the key went down since this was last asked for it. A key held down is one press
    // however long it stays down: its repeats are none.
    virtual int keyPresses(int key) = 0;
    virtual void cursorPosition(double& x, double& y) = 0;
    // Cursor mode of the window: hidden and unbounded while playing, normal otherwise.
    virtual void setCursorDisabled(bool disabled) = 0;
};

// Null restores the window as the source.
void setInputSource(InputSource* source);

// Between two polls every read of a key or button sees the same, however often and by whom it is
// read: down when it was down at the poll, or when it was up at the poll before and went down in
// between, so that a tap shorter than a frame acts in exactly one frame. One that was down at the
// poll before and is up now reads as up (even if it was let go and tapped again in between).
bool isKeyDown(int key);
bool isMouseButtonDown(int button);
void getCursorPosition(double& x, double& y);
void setCursorDisabled(bool disabled);

// For keys that act once per press, whatever the frame rate: true when the key has a press that
// has not acted yet, which this takes. Presses wait their turn, one taken a frame by a reader that
// reads once a frame: two taps of a toggle between two frames toggle it twice, in two frames.
bool takeKeyPress(int key);
// Once at the end of every frame, after the last read: a key that no one tried to take a press of
// since the last call loses its presses, so that a press made where its key is not read (a
// settings key on the end screen) does not act in some later frame.
void forgetUnreadKeyPresses();
// Instead of that, for a frame cut short before its last reads (the one that wins the round): no
// press is forgotten now, and the keys it read shield none of their later presses from the next
// forget, so a settings key pressed on the end screen that follows does not wait for the next round.
void disregardKeyReadsOfThisFrame();

// Takes in the window's pending events; what the reads above see until the next poll.
void pollInput();
// The same, once the window system has sent every event that the program's requests so far have
// caused (such as the pointer's move into the disabled cursor mode), so that none of them arrives
// with a later poll instead.
void pollInputInSync();
