#include "game/Window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "engine/Log.h"
#include "game/Input.h"
#include "game/Settings.h"
#include "game/TestHook.h"
#include "platform/Runtime.h"

namespace {

unsigned int driverError()
{
    return glGetError();
}

}  // namespace

void initWindow()
{
    if (!glfwInit()) {
        fatalError("GLFW init failed!", -1);
    }
    glfwWindowHint(GLFW_REFRESH_RATE, 120);
    window = glfwCreateWindow(screenWidth, screenHeight, "", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
    if (!window) {
        fatalError("GLFW create window failed!!", -2);
    }
    // The game reads its keys and buttons once a frame: a press that is let go again before the
    // next read would otherwise never be seen (game/Input.h).
    glfwSetInputMode(window, GLFW_STICKY_KEYS, GLFW_TRUE);
    glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS, GLFW_TRUE);
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        fatalError("GLEW init failed!", -3);
    }
    glViewport(0, 0, screenWidth, screenHeight);
}

void fatalError(const std::string& message, int status)
{
    shutdownWindow();
    logLine(message);
    runtime::pause();
    endProcess(status);
}

void endFrame()
{
    glfwSwapBuffers(window);
    if (stepForTests()) {
        pollInputInSync();
    } else {
        pollInput();
    }
    reportGlErrors(driverError);
}

void reportGlErrors(unsigned int (*getError)())
{
    for (unsigned int code = getError(); code != 0; code = getError()) {
        logLine("GL Error detected!");
        logLine("Error: " + std::to_string(code) + " -> " + glErrorName(code));
    }
}

std::string glErrorName(unsigned int code)
{
    switch (code) {
    case GL_INVALID_ENUM:
        return "INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "";
    }
}

bool windowShouldClose()
{
    return glfwWindowShouldClose(window) != 0;
}

void shutdownWindow()
{
    if (window) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    glfwTerminate();
}
