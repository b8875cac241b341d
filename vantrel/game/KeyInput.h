#pragma once

struct GLFWwindow;
class Level;

// The window handed to the key input; kept, but nothing reads it.
extern GLFWwindow* keyInputWindow;

// Turns the last key event of a frame into the players' jumps and the push of the monkey.
class KeyInput {
public:
    explicit KeyInput(GLFWwindow* window);
    ~KeyInput();

    // Consumes the pending key event, if any.
    void update(Level* level);
};
