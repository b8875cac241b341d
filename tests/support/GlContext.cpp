#include "support/GlContext.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {

GLFWwindow* window = nullptr;

// Keeps every library loaded so far mapped for the rest of the process, the GL driver included.
int pinLibrary(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// Runs at exit, before the leak check. Software GL renders on worker threads that live as long
// as the driver's screen; LeakSanitizer, stopping the world with such threads still about, has
// crashed in its own tracer. Ending GLFW closes the display and with it the screen, whose
// threads are joined. The driver's libraries were pinned when the context was made, so its own
// leaks still show their library names, which tests/lsan.supp matches.
void endGl()
{
    if (window) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
    glfwTerminate();
}

void reportGlfwError(int code, const char* description)
{
    std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
}

bool ensureContext(bool core)
{
    static bool tried = false;
    if (tried) {
        if (window) {
            glfwMakeContextCurrent(window);
        }
        return window != nullptr;
    }
    tried = true;
    // One attempt: the display that scripts/test starts accepts clients before any test runs,
    // so a refused connection is a fault to see, not to wait out.
    glfwSetErrorCallback(reportGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        return false;
    }
    std::atexit(endGl);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    if (core) {
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    }
    window = glfwCreateWindow(256, 256, "gl-test", nullptr, nullptr);
    if (!window) {
        return false;
    }
    dl_iterate_phdr(pinLibrary, nullptr);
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
