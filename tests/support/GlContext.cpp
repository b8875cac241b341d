#include "support/GlContext.h"

#include <chrono>
#include <thread>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {

bool ensureContext(bool core)
{
    static GLFWwindow* window = nullptr;
    static bool tried = false;
    if (tried) {
        if (window) {
            glfwMakeContextCurrent(window);
        }
        return window != nullptr;
    }
    tried = true;
    // Under a busy shared X server the first connection attempt can be refused; a few
    // retries keep one slow moment from failing a test that has nothing to do with it.
    bool initialised = false;
    for (int attempt = 0; attempt < 10 && !initialised; ++attempt) {
        initialised = glfwInit() == GLFW_TRUE;
        if (!initialised) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    if (!initialised) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    if (core) {
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    }
    for (int attempt = 0; attempt < 10 && !window; ++attempt) {
        window = glfwCreateWindow(256, 256, "gl-test", nullptr, nullptr);
        if (!window) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    if (!window) {
        return false;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        return false;
    }
    glGetError();  // GLEW's own probing may leave an error behind
    return true;
}

}  // namespace

bool ensureGlContext()
{
    return ensureContext(true);
}

bool ensureCompatibilityGlContext()
{
    return ensureContext(false);
}
