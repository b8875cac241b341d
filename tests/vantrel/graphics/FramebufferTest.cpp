#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/Framebuffer.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace {

constexpr int kSize = 8;

std::vector<GLenum> drawBuffersOf(GLuint framebuffer, int count)
{
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<GLenum> result;
    for (int i = 0; i < count; ++i) {
        GLint value = 0;
        glGetIntegerv(GL_DRAW_BUFFER0 + i, &value);
        result.push_back(static_cast<GLenum>(value));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return result;
}

GLuint boundFramebuffer()
{
    GLint value = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    return static_cast<GLuint>(value);
}

std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> value{};
    glGetIntegerv(GL_VIEWPORT, value.data());
    return value;
}

void addColour(Framebuffer& framebuffer, GLenum attachment, glm::vec4 clearColor = glm::vec4(0.0f))
{
    framebuffer.addTextureAttachment(attachment, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, clearColor, true);
}

void addDepthTexture(Framebuffer& framebuffer)
{
    framebuffer.addTextureAttachment(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT,
        glm::vec4(0.0f), false);
}

class FramebufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetError();
    }
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

struct DrawBufferCase {
    const char* name;
    std::vector<GLenum> added; // in order of adding
    std::vector<GLenum> expected;
};

TEST_F(FramebufferTest, DrawBuffersAreTheRecordedColourAttachmentsInAscendingOrder)
{
    const DrawBufferCase cases[] = {
        {"1 then 0", {GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT0}, {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}},
        {"2 then 0", {GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0}, {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2}},
        {"0 then depth", {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT}, {GL_COLOR_ATTACHMENT0, GL_NONE}},
        {"depth only", {GL_DEPTH_ATTACHMENT}, {GL_NONE, GL_NONE}},
    };
    for (const DrawBufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer framebuffer(kSize, kSize);
        for (GLenum attachment : c.added) {
            if (attachment == GL_DEPTH_ATTACHMENT) {
                addDepthTexture(framebuffer);
            } else {
                addColour(framebuffer, attachment);
            }
        }
        EXPECT_EQ(framebuffer.textures.size(), c.added.size());
        EXPECT_EQ(drawBuffersOf(framebuffer.id, 2), c.expected);
        framebuffer.release();
    }
}

TEST_F(FramebufferTest, AddingATextureAttachesALinearTextureAndLeavesFramebufferZeroAndTheViewport)
{
    glViewport(1, 2, 3, 4);
    Framebuffer framebuffer(kSize, kSize);
    addColour(framebuffer, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(boundFramebuffer(), 0u);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 3, 4}));

    const GLuint texture = framebuffer.getTexture(GL_COLOR_ATTACHMENT0);
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture) << "the new texture stays bound";
    GLint minFilter = 0, magFilter = 0, width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(width, kSize);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id);
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), texture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffer.release();
}

TEST_F(FramebufferTest, ReaddingAnAttachmentReplacesTextureAndClearColour)
{
    Framebuffer framebuffer(kSize, kSize);
    addColour(framebuffer, GL_COLOR_ATTACHMENT0, glm::vec4(1, 0, 0, 1));
    const GLuint first = framebuffer.getTexture(GL_COLOR_ATTACHMENT0);
    addColour(framebuffer, GL_COLOR_ATTACHMENT0, glm::vec4(0, 1, 0, 1));
    const GLuint second = framebuffer.getTexture(GL_COLOR_ATTACHMENT0);

    EXPECT_NE(first, second);
    EXPECT_EQ(framebuffer.textures.size(), 1u);
    EXPECT_EQ(framebuffer.clearColors.at(GL_COLOR_ATTACHMENT0), glm::vec4(0, 1, 0, 1));

    framebuffer.release();
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_TRUE(glIsTexture(first)) << "the replaced texture is no longer the framebuffer's";
    glDeleteTextures(1, &first);
}

TEST_F(FramebufferTest, LookupsOfUnknownAttachmentsGiveZeroAndAddNothing)
{
    Framebuffer framebuffer(kSize, kSize);
    addColour(framebuffer, GL_COLOR_ATTACHMENT0);

    EXPECT_EQ(framebuffer.getTexture(GL_COLOR_ATTACHMENT3), 0u);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, framebuffer.getTexture(GL_COLOR_ATTACHMENT0));
    framebuffer.bindTexture(GL_COLOR_ATTACHMENT5, 2);
    GLint active = 0, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE2);
    EXPECT_EQ(bound, 0);

    EXPECT_EQ(framebuffer.textures.size(), 1u);
    EXPECT_EQ(framebuffer.clearColors.size(), 1u);
    // A later texture must not bring a phantom attachment into the draw-buffer list.
    addColour(framebuffer, GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(drawBuffersOf(framebuffer.id, 3),
        (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_NONE}));

    framebuffer.bindTexture(GL_COLOR_ATTACHMENT1, 3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer.getTexture(GL_COLOR_ATTACHMENT1));
    glActiveTexture(GL_TEXTURE0);
    framebuffer.release();
}

TEST_F(FramebufferTest, ClearFillsEachAttachmentWithItsColourAndTheDepthBuffer)
{
    Framebuffer framebuffer(kSize, kSize);
    addColour(framebuffer, GL_COLOR_ATTACHMENT1, glm::vec4(0, 0, 1, 1));
    addColour(framebuffer, GL_COLOR_ATTACHMENT0, glm::vec4(1, 0, 0, 1));
    framebuffer.addDepthRenderbuffer();

    framebuffer.bind();
    glDepthMask(GL_TRUE);
    glClearDepth(0.25);
    framebuffer.clear();
    glClearDepth(1.0);

    struct Expected {
        GLenum attachment;
        std::array<GLubyte, 4> colour;
    };
    for (const Expected& e : {Expected{GL_COLOR_ATTACHMENT0, {255, 0, 0, 255}},
             Expected{GL_COLOR_ATTACHMENT1, {0, 0, 255, 255}}}) {
        glReadBuffer(e.attachment);
        std::array<GLubyte, 4> pixel{};
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        EXPECT_EQ(pixel, e.colour) << "attachment " << (e.attachment - GL_COLOR_ATTACHMENT0);
    }
    GLfloat depth = -1.0f;
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25f, 1e-4f);
    glReadBuffer(GL_COLOR_ATTACHMENT0);

    EXPECT_EQ(drawBuffersOf(framebuffer.id, 2),
        (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}))
        << "clear puts the draw-buffer list back";
    framebuffer.unbind();
    framebuffer.release();
}

TEST_F(FramebufferTest, DepthRenderbufferIsAttachedAndLeavesTheFullViewport)
{
    glViewport(1, 2, 3, 4);
    Framebuffer framebuffer(kSize, 2 * kSize);
    addColour(framebuffer, GL_COLOR_ATTACHMENT0);
    framebuffer.addDepthRenderbuffer();

    EXPECT_EQ(boundFramebuffer(), 0u);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kSize, 2 * kSize}));
    ASSERT_NE(framebuffer.depthRenderbuffer, 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), framebuffer.depthRenderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const GLuint renderbuffer = framebuffer.depthRenderbuffer;
    const GLuint texture = framebuffer.getTexture(GL_COLOR_ATTACHMENT0);
    framebuffer.release();
    EXPECT_FALSE(glIsRenderbuffer(renderbuffer));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(framebuffer.textures.empty());
    EXPECT_TRUE(framebuffer.clearColors.empty());
    EXPECT_EQ(framebuffer.depthRenderbuffer, renderbuffer) << "release keeps the names";
}

TEST_F(FramebufferTest, CopiesShareTheGlObjectsAndDestroyingOneDeletesNothing)
{
    Framebuffer framebuffer;
    EXPECT_EQ(framebuffer.id, 0u);
    EXPECT_EQ(framebuffer.width, 0);
    {
        Framebuffer sized(kSize, kSize);
        addColour(sized, GL_COLOR_ATTACHMENT0);
        sized.addDepthRenderbuffer();
        framebuffer = sized;
    }
    EXPECT_EQ(framebuffer.width, kSize);
    EXPECT_TRUE(glIsFramebuffer(framebuffer.id));
    EXPECT_TRUE(glIsTexture(framebuffer.getTexture(GL_COLOR_ATTACHMENT0)));
    EXPECT_TRUE(glIsRenderbuffer(framebuffer.depthRenderbuffer));
    framebuffer.release();
    EXPECT_FALSE(glIsFramebuffer(framebuffer.id));
}

TEST_F(FramebufferTest, FailedStatusTestsWriteTheirConsoleLines)
{
    {
        LogCapture log;
        Framebuffer framebuffer(kSize, kSize);
        EXPECT_EQ(log.text(), "") << "the window's framebuffer is complete";
        glDeleteFramebuffers(1, &framebuffer.id);
    }

    // The constructor tests whatever is bound, here a framebuffer without attachments.
    GLuint empty = 0;
    glGenFramebuffers(1, &empty);
    glBindFramebuffer(GL_FRAMEBUFFER, empty);
    {
        LogCapture log;
        Framebuffer framebuffer(kSize, kSize);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Failed to build Framebuffer"}));
        glDeleteFramebuffers(1, &framebuffer.id);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &empty);

    // A colour texture cannot serve as stencil: the texture is not recorded, and the depth
    // renderbuffer that follows cannot make the framebuffer complete either.
    Framebuffer framebuffer(kSize, kSize);
    LogCapture log;
    framebuffer.addTextureAttachment(GL_STENCIL_ATTACHMENT, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, glm::vec4(1.0f),
        false);
    framebuffer.addDepthRenderbuffer();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Failed to add Texture to  Framebuffer",
                               "Failed to add Renderbuffer to Framebuffer"}));
    EXPECT_TRUE(framebuffer.textures.empty());
    EXPECT_TRUE(framebuffer.clearColors.empty());
    EXPECT_NE(framebuffer.depthRenderbuffer, 0u);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id);
    GLint stencilTexture = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencilTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_NE(stencilTexture, 0) << "the failed texture stays attached";
    const GLuint orphan = static_cast<GLuint>(stencilTexture);
    framebuffer.release();
    glDeleteTextures(1, &orphan);
}

TEST_F(FramebufferTest, ClearWithoutColourAttachmentsClearsOnlyDepth)
{
    Framebuffer framebuffer(kSize, kSize);
    addDepthTexture(framebuffer);
    framebuffer.bind();
    glDepthMask(GL_TRUE);
    glClearDepth(0.5);
    framebuffer.clear();
    glClearDepth(1.0);
    GLfloat depth = -1.0f;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5f, 1e-4f);
    EXPECT_EQ(drawBuffersOf(framebuffer.id, 1), (std::vector<GLenum>{GL_NONE}));
    framebuffer.unbind();
    framebuffer.release();
}

} // namespace
