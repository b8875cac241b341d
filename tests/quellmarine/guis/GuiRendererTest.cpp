#include <cstdint>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/GpuLoader.h"
#include "game/Settings.h"
#include "guis/GuiRenderer.h"
#include "support/GlContext.h"

namespace {

// An offscreen target with colour and depth, bound for the test and read back pixel by pixel.
class GuiTarget {
public:
    static constexpr int size = 64;

    GuiTarget()
    {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        glViewport(0, 0, size, size);
    }
    ~GuiTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteTextures(1, &colour_);
    }
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    void clear(float depth)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<uint8_t> pixel(int x, int y) const
    {
        std::vector<uint8_t> rgba(4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    GLuint colour_ = 0, depth_ = 0, framebuffer_ = 0;
};

// A 2 x 2 texture of one colour, in the byte order given.
GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t texel[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

class GuiRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_COMPATIBILITY_GL_CONTEXT();
        transparencyOff = false;
        renderer_ = new guis::GuiRenderer(loader_);
        target_ = new GuiTarget;
        ASSERT_TRUE(target_->complete());
    }
    void TearDown() override
    {
        transparencyOff = false;
        delete target_;
        if (renderer_ != nullptr) {
            renderer_->cleanUp();
            delete renderer_;
        }
        loader_.cleanUp();
        for (GLuint texture : textures_) {
            glDeleteTextures(1, &texture);
        }
    }
    guis::HudImage image(uint8_t r, uint8_t g, uint8_t b, uint8_t a, glm::vec2 position, glm::vec2 scale)
    {
        textures_.push_back(solidTexture(r, g, b, a));
        guis::HudImage result;
        result.texture = textures_.back();
        result.position = position;
        result.scale = scale;
        return result;
    }

    GpuLoader loader_;
    guis::GuiRenderer* renderer_ = nullptr;
    GuiTarget* target_ = nullptr;
    std::vector<GLuint> textures_;
};

TEST_F(GuiRendererTest, TheQuadIsOneStripOfFourVerticesMadeByTheLoader)
{
    ASSERT_NE(renderer_->quad, nullptr);
    EXPECT_EQ(renderer_->quad->count, 4);
    EXPECT_EQ(loader_.vaos, std::vector<uint32_t>{renderer_->quad->vao});
    EXPECT_EQ(loader_.vbos.size(), 1u);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_NE(renderer_->shader.transformationMatrixLocation, -1);
    EXPECT_NE(renderer_->shader.bgrLocation, -1);
    EXPECT_NE(renderer_->shader.normalizeColorLocation, -1);
}

TEST_F(GuiRendererTest, AFullScreenImageReadsBackItsColourAndBgrSwapsRedAndBlue)
{
    guis::HudImage full = image(200, 100, 30, 255, {0.0f, 0.0f}, {1.0f, 1.0f});
    std::vector<guis::HudImage*> list{&full};
    target_->clear(1.0f);
    renderer_->render(list);
    for (auto corner : {std::pair<int, int>{0, 0}, {63, 63}, {0, 63}, {63, 0}, {32, 32}}) {
        EXPECT_EQ(target_->pixel(corner.first, corner.second), (std::vector<uint8_t>{200, 100, 30, 255}));
    }
    full.bgr = 1;
    target_->clear(1.0f);
    renderer_->render(list);
    EXPECT_EQ(target_->pixel(10, 50), (std::vector<uint8_t>{30, 100, 200, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GuiRendererTest, PositionAndScaleAreTheCentreAndHalfSizeInDeviceUnits)
{
    // The right half of the upper half: x 0..1, y 0..1.
    guis::HudImage quarter = image(0, 255, 0, 255, {0.5f, 0.5f}, {0.5f, 0.5f});
    std::vector<guis::HudImage*> list{&quarter};
    target_->clear(1.0f);
    renderer_->render(list);
    EXPECT_EQ(target_->pixel(48, 48)[1], 255);
    EXPECT_EQ(target_->pixel(16, 48)[1], 0);
    EXPECT_EQ(target_->pixel(48, 16)[1], 0);
}

TEST_F(GuiRendererTest, BlendsWithoutDepthTestAndLeavesDepthOnAndBlendingOff)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Depth cleared to 0: a depth-tested quad would not show at all.
    target_->clear(0.0f);
    guis::HudImage half = image(255, 255, 255, 128, {0.0f, 0.0f}, {1.0f, 1.0f});
    std::vector<guis::HudImage*> list{&half};
    renderer_->render(list);
    EXPECT_NEAR(target_->pixel(32, 32)[0], 128, 2) << "half-transparent white over black";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint program = -1, vao = -1, enabled = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    glBindVertexArray(renderer_->quad->vao);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glBindVertexArray(0);
    EXPECT_EQ(enabled, 0);
}

TEST_F(GuiRendererTest, WithTransparencyOffNothingIsSwitchedOrRestored)
{
    transparencyOff = true;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    target_->clear(0.0f);
    guis::HudImage white = image(255, 255, 255, 255, {0.0f, 0.0f}, {1.0f, 1.0f});
    std::vector<guis::HudImage*> list{&white};
    renderer_->render(list);
    EXPECT_EQ(target_->pixel(32, 32)[0], 0) << "the frame's depth test stays on and hides the image";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    guis::HudImage half = image(255, 255, 255, 128, {0.0f, 0.0f}, {1.0f, 1.0f});
    list = {&half};
    target_->clear(1.0f);
    renderer_->render(list);
    EXPECT_EQ(target_->pixel(32, 32)[0], 255) << "the frame's blend function is kept";
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is not switched off afterwards";
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the depth test is not switched on afterwards";
    glDisable(GL_BLEND);
}

TEST_F(GuiRendererTest, ImagesAreDrawnInListOrderAndAnEmptyListDrawsNothing)
{
    guis::HudImage red = image(255, 0, 0, 255, {0.0f, 0.0f}, {1.0f, 1.0f});
    guis::HudImage blue = image(0, 0, 255, 255, {0.0f, 0.0f}, {0.5f, 0.5f});
    std::vector<guis::HudImage*> list{&red, &blue};
    target_->clear(1.0f);
    renderer_->render(list);
    EXPECT_EQ(target_->pixel(32, 32), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(target_->pixel(2, 2), (std::vector<uint8_t>{255, 0, 0, 255}));
    target_->clear(1.0f);
    renderer_->render({});
    EXPECT_EQ(target_->pixel(32, 32), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GuiRendererCleanUp, ReleasesTheProgramAndTheQuadRecord)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    GpuLoader loader;
    guis::GuiRenderer renderer(loader);
    GLuint program = renderer.shader.program;
    ASSERT_TRUE(glIsProgram(program));
    renderer.cleanUp();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(renderer.quad, nullptr);
    loader.cleanUp();
}

}  // namespace
