#include "support/GlContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

bool ensureGlContext()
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
    if (!glfwInit()) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    window = glfwCreateWindow(256, 256, "gl-test", nullptr, nullptr);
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
