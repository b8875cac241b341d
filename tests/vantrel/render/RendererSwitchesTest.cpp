#include <gtest/gtest.h>

#include <GL/glew.h>

#include "game/Settings.h"
#include "render/Renderer.h"
#include "support/GlContext.h"

namespace {

class RendererSwitches : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {wireframeEnabled, transparencyEnabled, frustumCullingEnabled, textureMagFilter, textureMinFilter};
    }
    void TearDown() override
    {
        wireframeEnabled = saved_.wireframe;
        transparencyEnabled = saved_.transparency;
        frustumCullingEnabled = saved_.culling;
        textureMagFilter = saved_.mag;
        textureMinFilter = saved_.min;
    }

private:
    struct Saved {
        bool wireframe, transparency, culling;
        int32_t mag, min;
    } saved_{};
};

TEST_F(RendererSwitches, FlagSettersWriteTheirSwitch)
{
    struct Case {
        const char* name;
        void (*setter)();
        bool* flag;
        bool expected;
    };
    const Case cases[] = {
        {"disableTransparency", Renderer::disableTransparency, &transparencyEnabled, false},
        {"enableTransparency", Renderer::enableTransparency, &transparencyEnabled, true},
        {"disableFrustumCulling", Renderer::disableFrustumCulling, &frustumCullingEnabled, false},
        {"enableFrustumCulling", Renderer::enableFrustumCulling, &frustumCullingEnabled, true},
    };
    for (const Case& c : cases) {
        *c.flag = !c.expected;
        c.setter();
        EXPECT_EQ(*c.flag, c.expected) << c.name;
        c.setter();
        EXPECT_EQ(*c.flag, c.expected) << c.name << " twice";
    }
}

TEST_F(RendererSwitches, FilterSettersWriteGlEnums)
{
    Renderer::setMagFilterNearest();
    EXPECT_EQ(textureMagFilter, GL_NEAREST);
    Renderer::setMagFilterLinear();
    EXPECT_EQ(textureMagFilter, GL_LINEAR);
    Renderer::setMipmapFilterNearest();
    EXPECT_EQ(textureMinFilter, GL_NEAREST_MIPMAP_NEAREST);
    Renderer::setMipmapFilterLinear();
    EXPECT_EQ(textureMinFilter, GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(RendererSwitches, NoMipmappingCopiesTheCurrentMagnificationFilter)
{
    Renderer::setMagFilterNearest();
    Renderer::setMipmapFilterNone();
    EXPECT_EQ(textureMinFilter, GL_NEAREST);
    // Later changes of the magnification filter are not followed.
    Renderer::setMagFilterLinear();
    EXPECT_EQ(textureMinFilter, GL_NEAREST);
    Renderer::setMipmapFilterNone();
    EXPECT_EQ(textureMinFilter, GL_LINEAR);
}

TEST_F(RendererSwitches, WireframeSwitchesThePolygonModeOfAllDrawing)
{
    REQUIRE_GL_CONTEXT();
    GLint mode[2] = {0, 0};

    Renderer::enableWireframe();
    EXPECT_TRUE(wireframeEnabled);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);

    Renderer::disableWireframe();
    EXPECT_FALSE(wireframeEnabled);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
