#include "game/Window.h"

#include <dlfcn.h>
#include <link.h>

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

int keepLoaded(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// The GL driver keeps some of its heap blocks only in its own static data. The window library
// unloads the driver when it ends (the close box's shutdown), after which a leak checker finds
// those blocks unreferenced and cannot even name the library they came from. The process ends
// right after that shutdown, so the libraries loaded with the context stay until then.
void keepDriverLoaded()
{
    dl_iterate_phdr(keepLoaded, nullptr);
}

// The driver's limits come with a context, and the window must not be made at a size the driver
// cannot draw (at two billion pixels wide it overruns its own stack), nor be made once and then
// resized: so a hidden window of one pixel asks first, and goes. Without it the limits stay
// unknown and the window's own creation says what is wrong.
bool probeDriverLimits(DriverLimits& limits)
{
    GLFWwindow* current = glfwGetCurrentContext();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(1, 1, "", nullptr, nullptr);
    // The game's own window shows, as windows do by default.
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    if (!probe) {
        return false;
    }
    glfwMakeContextCurrent(probe);
    limits = currentDriverLimits();
    glfwMakeContextCurrent(current);
    glfwDestroyWindow(probe);
    return true;
}

}  // namespace

void initWindow()
{
    if (!glfwInit()) {
        fatalError("GLFW init failed!", -1);
    }
    DriverLimits limits;
    if (probeDriverLimits(limits)) {
        checkWindowSize(largestWindowWidth(limits), largestWindowHeight(limits));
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
    keepDriverLoaded();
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

DriverLimits currentDriverLimits()
{
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    DriverLimits limits;
    limits.maxTextureSize = texture;
    limits.maxRenderbufferSize = renderbuffer;
    limits.maxViewportWidth = viewport[0];
    limits.maxViewportHeight = viewport[1];
    return limits;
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
