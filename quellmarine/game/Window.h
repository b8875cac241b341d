#pragma once
#include <string>

#include "game/Config.h"

// The window with its OpenGL context and the services the frame loop calls around everything
// else. The window itself is the process-wide `window` (game/Settings.h).

// Opens the window of screenWidth x screenHeight (full screen on the primary monitor when
// `fullscreen` is set) with the driver's default context and sticky keys and mouse buttons, makes
// it current and starts GLEW. A width or height the driver cannot draw gives way to the initial
// one before the window is made (checkWindowSize, with the limits of a hidden window's context).
// A failure ends the process through fatalError with -1 (GLFW), -2 (window) or -3 (GLEW).
void initWindow();

// Releases the window and GLFW, prints the message, waits for a key in the console and ends
// the process with `status`.
[[noreturn]] void fatalError(const std::string& message, int status);

// Swaps the buffers, polls events (the input the next frame reads) and reports every pending
// OpenGL error.
void endFrame();

// Prints two lines per pending error, as long as `getError` returns one. endFrame passes
// glGetError; tests pass a scripted sequence, since drivers may hold only one error at a time.
void reportGlErrors(unsigned int (*getError)());
// "INVALID_ENUM" and its kin; empty for codes without a name.
std::string glErrorName(unsigned int code);

// What the driver behind the current context can draw.
DriverLimits currentDriverLimits();

bool windowShouldClose();

// Destroys the window when there is one and terminates GLFW.
void shutdownWindow();
