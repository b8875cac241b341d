#pragma once
#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>

// One framebuffer object of a fixed size with the 2D textures attached to it, a clear colour
// per attachment and an optional depth renderbuffer. Copies share the GL objects of their
// source: only release() deletes them, never the destructor.
class Framebuffer {
public:
    // A placeholder without GL objects that receives a sized framebuffer by assignment.
    Framebuffer();
    Framebuffer(int width, int height);
    Framebuffer(const Framebuffer& other) = default;
    Framebuffer& operator=(const Framebuffer& other) = default;
    ~Framebuffer() = default;

    void addTextureAttachment(GLenum attachment, GLint internalFormat, GLenum format, GLenum type,
        glm::vec4 clearColor, bool drawBuffer);
    void addDepthRenderbuffer();

    void bind();
    void bindForReading();
    void bindForDrawing();
    void unbind();
    void bindTexture(GLenum attachment, int unit);

    GLuint getId() const;
    // 0 for an attachment that was never recorded.
    GLuint getTexture(GLenum attachment) const;

    // Works on whatever framebuffer the caller has bound.
    void clear();
    void release();

    GLuint id;
    std::map<GLenum, GLuint> textures;
    std::map<GLenum, glm::vec4> clearColors;
    GLuint depthRenderbuffer;
    GLint width;
    GLint height;

private:
    // Points the draw-buffer list at every recorded colour attachment, in ascending order.
    void applyDrawBuffers();
};
