#pragma once
#include <vector>

#include <GL/glew.h>

// An off-screen framebuffer: colour textures, one per pixel type, and optionally a depth texture
// (the shadow map) or a depth renderbuffer. Completeness is not checked.
class RenderTarget {
public:
    RenderTarget(bool depthTexture, bool depthRenderbuffer, int width, int height,
                 const std::vector<GLint>& internalFormats, const std::vector<GLenum>& pixelTypes);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    GLuint createColourAttachment(int i, GLint internalFormat, GLenum pixelType);
    // Draws into the target from now on: its viewport and draw buffers; colour and a depth
    // renderbuffer are cleared (a depth texture is left to the pass).
    void bind();
    // Back to the window.
    void unbind();
    std::vector<GLuint> getColourTextures() const { return colourTextures; }
    void release();

    GLuint framebuffer = 0;
    std::vector<GLuint> colourTextures;
    GLuint depthTexture = 0;
    GLuint depthRenderbuffer = 0;
    std::vector<GLenum> drawBuffers;
    int width = 0;
    int height = 0;
};
