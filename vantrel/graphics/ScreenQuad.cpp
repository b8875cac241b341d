#include "graphics/ScreenQuad.h"

#include <GLFW/glfw3.h>

namespace {

// Triangle-strip order: top-left, bottom-left, top-right, bottom-right.
const GLfloat screenCorners[12] = {
    -1.0f, 1.0f, 0.0f,
    -1.0f, -1.0f, 0.0f,
    1.0f, 1.0f, 0.0f,
    1.0f, -1.0f, 0.0f,
};

} // namespace

void createQuadArray(const GLfloat (&corners)[12], GLuint& vao, GLuint& vbo)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
}

ScreenQuad* ScreenQuad::instance()
{
    // Deliberately never destroyed: static destructors run after the window system has ended,
    // when there is no context left to delete GL objects in.
    static ScreenQuad* shared = new ScreenQuad();
    return shared;
}

ScreenQuad::ScreenQuad()
    : vao(0), vbo(0)
{
    createQuadArray(screenCorners, vao, vbo);
}

ScreenQuad::~ScreenQuad()
{
    // GL objects belong to a context; once it is gone they are gone with it.
    if (vao == 0 || glfwGetCurrentContext() == nullptr) {
        return;
    }
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void ScreenQuad::draw()
{
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}
