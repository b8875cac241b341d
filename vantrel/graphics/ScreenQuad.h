#pragma once
#include <GL/glew.h>

// Every quad of the game is four corners of three floats at attribute 0, drawn as a triangle
// strip. Makes the vertex array and its buffer for them and leaves the array bound.
void createQuadArray(const GLfloat (&corners)[12], GLuint& vao, GLuint& vbo);

// The one process-wide quad over the whole viewport, for full-screen passes.
class ScreenQuad {
public:
    // Built on the first call, which needs a current GL context.
    static ScreenQuad* instance();

    ScreenQuad();
    // Harmless without a GL context: the shared quad outlives the window system.
    ~ScreenQuad();
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    // Needs a program in use and the viewport set by the caller.
    void draw();

    GLuint vao;
    GLuint vbo;
};
