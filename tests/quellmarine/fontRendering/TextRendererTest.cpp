#include <algorithm>
#include <sstream>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/GpuLoader.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/FontShader.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextRenderer.h"
#include "game/Settings.h"
#include "support/GlContext.h"

using namespace fontRendering;

namespace {

// A square window; 'a' fills a 0.1 x 0.1 square at font size 1 with the whole atlas, which is
// opaque white, so a drawn 'a' shows as the text's colour.
FontFile* squareFont()
{
    int32_t width = screenWidth, height = screenHeight;
    screenWidth = screenHeight = 800;
    // Padding 0: quads grow by 3 pixels on each side; 1/600 screen units a pixel.
    std::istringstream in("info padding=0,0,0,0\n"
                          "common lineHeight=18 scaleW=66\n"
                          "page\nchars\n"
                          "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=30\n"
                          "char id=97 x=3 y=3 width=54 height=54 xoffset=3 yoffset=3 xadvance=60\n");
    auto* font = new FontFile(in, "Square");
    screenWidth = width;
    screenHeight = height;
    return font;
}

GLuint whiteAtlas()
{
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_COMPATIBILITY_GL_CONTEXT();
        TextRenderer::init(loader_);
        atlas_ = whiteAtlas();
        font_ = new BitmapFont(atlas_, squareFont());
        other_ = new BitmapFont(atlas_, squareFont());
    }
    void TearDown() override
    {
        if (TextRenderer::shader != nullptr) {
            TextRenderer::cleanUp();
        }
        TextRenderer::shownTexts.clear();
        loader_.cleanUp();
        glDeleteTextures(1, &atlas_);
        delete font_;
        delete other_;
    }
    size_t listed(BitmapFont* font, OnScreenText* text)
    {
        auto found = TextRenderer::shownTexts.find(font);
        if (found == TextRenderer::shownTexts.end()) {
            return 0;
        }
        return size_t(std::count(found->second.begin(), found->second.end(), text));
    }

    GpuLoader loader_;
    GLuint atlas_ = 0;
    BitmapFont* font_ = nullptr;
    BitmapFont* other_ = nullptr;
};

TEST_F(TextRendererTest, ShowingUploadsSixVerticesPerCharacterAndListsTheTextUnderItsFont)
{
    OnScreenText text("aa a", 1.0f, font_, {0.0f, 0.0f}, 1.0f, 0);
    EXPECT_EQ(text.vao, ~0u);
    text.show();
    EXPECT_EQ(text.vertexCount, 18);
    EXPECT_EQ(text.lineCount, 1);
    EXPECT_EQ(loader_.vaos, std::vector<uint32_t>{text.vao});
    EXPECT_EQ(loader_.vbos.size(), 2u);
    EXPECT_EQ(listed(font_, &text), 1u);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    text.remove();
}

TEST_F(TextRendererTest, RemovingReleasesTheVertexArrayAndBothBuffers)
{
    OnScreenText text("a", 1.0f, font_, {0.0f, 0.0f}, 1.0f, 0);
    text.show();
    GLuint vao = text.vao;
    std::vector<uint32_t> buffers = loader_.vbos;
    text.remove();
    EXPECT_EQ(text.vao, ~0u);
    EXPECT_EQ(text.vertexCount, 0);
    EXPECT_TRUE(loader_.vaos.empty());
    EXPECT_TRUE(loader_.vbos.empty());
    EXPECT_FALSE(glIsVertexArray(vao));
    for (GLuint buffer : buffers) {
        EXPECT_FALSE(glIsBuffer(buffer));
    }
    EXPECT_TRUE(TextRenderer::shownTexts.empty()) << "a font without texts leaves the map";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextRendererTest, RebuildsDoNotPileUpBuffers)
{
    OnScreenText ammunition("10", 2.0f, font_, {0.0f, 0.9f}, 1.0f, 2);
    ammunition.show();
    for (int left = 9; left >= 0; --left) {
        ammunition.text = std::string(size_t(left % 3 + 1), 'a');
        ammunition.rebuild();
        EXPECT_EQ(ammunition.vertexCount, 6 * (left % 3 + 1));
    }
    EXPECT_EQ(loader_.vaos.size(), 1u);
    EXPECT_EQ(loader_.vbos.size(), 2u);
    EXPECT_EQ(listed(font_, &ammunition), 1u);
    ammunition.remove();
}

TEST_F(TextRendererTest, ATextNeverShownRemovesNothing)
{
    OnScreenText shown("a", 1.0f, font_, {0.0f, 0.0f}, 1.0f, 0);
    OnScreenText sameFont("a", 1.0f, font_, {0.0f, 0.0f}, 1.0f, 0);
    shown.show();
    std::vector<uint32_t> vaos = loader_.vaos, vbos = loader_.vbos;
    sameFont.remove();
    sameFont.remove();
    EXPECT_EQ(loader_.vaos, vaos);
    EXPECT_EQ(loader_.vbos, vbos);
    EXPECT_TRUE(glIsVertexArray(shown.vao));
    EXPECT_EQ(listed(font_, &shown), 1u);
    shown.remove();
    shown.remove();  // a second removal finds nothing either
    EXPECT_TRUE(loader_.vaos.empty());
}

// Reads the colour of the default framebuffer of the hidden test window.
std::vector<uint8_t> pixelAt(int x, int y)
{
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TEST_F(TextRendererTest, DrawsEachTextInItsColourAtItsPositionAndRestoresTheState)
{
    GLuint colour = 0, framebuffer = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 100, 100, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 100, 100);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // 'a' covers 0.1 x 0.1 screen units: ten pixels. The red one at the top-left corner, the
    // green one moved by (0.5, 0.5) into the lower right quarter, drawn with another font.
    OnScreenText red("a", 1.0f, font_, {0.0f, 0.0f}, 1.0f, 0);
    red.colour = {1.0f, 0.0f, 0.0f};
    OnScreenText green("a", 1.0f, other_, {0.5f, 0.5f}, 1.0f, 0);
    green.colour = {0.0f, 1.0f, 0.0f};
    red.show();
    green.show();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    TextRenderer::render();
    // Rows count from the bottom in the read-back.
    EXPECT_EQ(pixelAt(5, 94), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(55, 44), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(30, 70), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint program = -1, vao = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    red.remove();
    green.remove();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
}

TEST_F(TextRendererTest, CleanUpReleasesTheProgram)
{
    GLuint program = TextRenderer::shader->program;
    ASSERT_TRUE(glIsProgram(program));
    EXPECT_NE(TextRenderer::shader->colorLocation, -1);
    EXPECT_NE(TextRenderer::shader->translationLocation, -1);
    TextRenderer::cleanUp();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(TextRenderer::shader, nullptr);
}

}  // namespace
