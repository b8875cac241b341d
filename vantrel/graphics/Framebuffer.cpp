#include "graphics/Framebuffer.h"

#include <vector>

#include "graphics/Log.h"

namespace {

bool isColourAttachment(GLenum attachment)
{
    return attachment != GL_DEPTH_ATTACHMENT && attachment != GL_STENCIL_ATTACHMENT;
}

} // namespace

Framebuffer::Framebuffer()
    : id(0), depthRenderbuffer(0), width(0), height(0)
{
}

Framebuffer::Framebuffer(int width, int height)
    : id(0), depthRenderbuffer(0), width(width), height(height)
{
    glGenFramebuffers(1, &id);
    textures.clear();
    clearColors.clear();
    // The new framebuffer is not bound yet: this looks at whatever is bound right now.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logInfo("Failed to build Framebuffer");
    }
}

void Framebuffer::addTextureAttachment(GLenum attachment, GLint internalFormat, GLenum format, GLenum type,
    glm::vec4 clearColor, bool drawBuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, id);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);

    if (!drawBuffer) {
        glDrawBuffer(GL_NONE);
    }

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logInfo("Failed to add Texture to  Framebuffer");
    } else {
        textures[attachment] = texture;
        clearColors[attachment] = clearColor;
    }

    applyDrawBuffers();
    unbind();
}

void Framebuffer::addDepthRenderbuffer()
{
    bind();
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logInfo("Failed to add Renderbuffer to Framebuffer");
    }
    unbind();
}

void Framebuffer::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glViewport(0, 0, width, height);
}

void Framebuffer::bindForReading()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, id);
}

void Framebuffer::bindForDrawing()
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, id);
}

void Framebuffer::unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::bindTexture(GLenum attachment, int unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, getTexture(attachment));
}

GLuint Framebuffer::getId() const
{
    return id;
}

GLuint Framebuffer::getTexture(GLenum attachment) const
{
    // A lookup must not add an entry: every entry counts as an attachment in the draw buffers.
    auto found = textures.find(attachment);
    return found == textures.end() ? 0 : found->second;
}

void Framebuffer::clear()
{
    for (const auto& entry : clearColors) {
        if (!isColourAttachment(entry.first)) {
            continue;
        }
        const glm::vec4& colour = entry.second;
        glDrawBuffer(entry.first);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    applyDrawBuffers();
}

void Framebuffer::release()
{
    glDeleteFramebuffers(1, &id);
    if (depthRenderbuffer != 0) {
        glDeleteRenderbuffers(1, &depthRenderbuffer);
    }
    for (const auto& entry : textures) {
        glDeleteTextures(1, &entry.second);
    }
    textures.clear();
    clearColors.clear();
}

void Framebuffer::applyDrawBuffers()
{
    std::vector<GLenum> drawBuffers;
    for (const auto& entry : textures) {
        if (isColourAttachment(entry.first)) {
            drawBuffers.push_back(entry.first);
        }
    }
    if (!drawBuffers.empty()) {
        glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    }
}
