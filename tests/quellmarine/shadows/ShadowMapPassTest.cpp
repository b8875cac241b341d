#include "shadows/ShadowMapPass.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "../engine/RenderFixtures.h"
#include "engine/Light.h"

using rendertest::SceneRendererTest;

namespace {

glm::vec3 project(const glm::mat4& matrix, const glm::vec3& point)
{
    const glm::vec4 p = matrix * glm::vec4(point, 1.0f);
    return glm::vec3(p) / p.w;
}

// The game's first light: its cone axis lands on the middle of the map, deeper the farther out.
TEST_F(SceneRendererTest, ShadowMatrixMapsTheLightsAxisToTheMiddleWithRisingDepth)
{
    const Light light(glm::vec3(27.89843f, 17.9f, -34.0728f), glm::vec3(1, 0, 0), glm::vec3(1.0f, 0.005f, 0.001f),
                      45.0f, glm::normalize(glm::vec3(-1, -1, 1)));
    shadows::ShadowMapPass* pass = renderer->shadowPass;
    EXPECT_EQ(pass->getToShadowMapSpaceMatrix(), pass->offset);
    pass->update(light);
    const glm::mat4 toShadow = pass->getToShadowMapSpaceMatrix();
    float previous = -1.0f;
    for (float d : {0.2f, 1.0f, 10.0f, 50.0f, 99.0f}) {
        const glm::vec3 t = project(toShadow, light.position + light.coneDirection * d);
        EXPECT_NEAR(t.x, 0.5f, 1e-4f) << d;
        EXPECT_NEAR(t.y, 0.5f, 1e-4f) << d;
        EXPECT_GT(t.z, 0.0f) << d;
        EXPECT_LT(t.z, 1.0f) << d;
        EXPECT_GT(t.z, previous) << d;
        previous = t.z;
    }
    // A 45-degree cone gives a 90-degree view: a point 45 degrees off the axis, up, lies on the top edge.
    const glm::vec3 side = glm::normalize(glm::cross(light.coneDirection, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::normalize(glm::cross(side, light.coneDirection));
    const glm::vec3 edge = project(toShadow, light.position + (light.coneDirection + up) * 10.0f);
    EXPECT_NEAR(edge.y, 1.0f, 1e-4f);
    EXPECT_NEAR(edge.x, 0.5f, 1e-4f);
    EXPECT_EQ(pass->casterRenderer->projectionView, pass->projectionView);
}

TEST_F(SceneRendererTest, OffsetMatrixTakesClipSpaceToTextureSpace)
{
    const glm::mat4 offset = shadows::ShadowMapPass::createOffsetMatrix();
    EXPECT_EQ(project(offset, glm::vec3(-1.0f)), glm::vec3(0.0f));
    EXPECT_EQ(project(offset, glm::vec3(1.0f)), glm::vec3(1.0f));
}

// The light sits near the viewer and shines down -z; a small square hangs between it and a wide
// wall, and the shadow map has been drawn from both.
class BlockedLight : public SceneRendererTest {
protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ModelPart* wallPart = keep(rendertest::makeSquarePart(loader, 20.0f, glm::vec3(1.0f), false, true));
        ModelPart* blockerPart = keep(rendertest::makeSquarePart(loader, 0.5f, glm::vec3(1.0f), false, true));
        renderer->shadowPass->update(light);
        wall = place(wallPart, {0, 0, -10});
        blocker = place(blockerPart, {1.0f, 0, -4});
        renderer->renderShadowMap({wall, blocker});
    }

    const Light light{glm::vec3(0, 0, -1), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.0f, 0.0f), 40.0f, glm::vec3(0, 0, -1)};
    entities::Entity* wall = nullptr;
    entities::Entity* blocker = nullptr;
};

// A caster between the spot light and a wall writes its depth into the map, and the wall behind it
// is darker there than beside the shadow.
TEST_F(BlockedLight, CasterShadowsTheWallBehindIt)
{

    // The map holds the blocker's depth in its middle region, the wall's elsewhere.
    const auto mapDepth = [&](int x, int y) {
        float depth = 0.0f;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer->shadowPass->target->framebuffer);
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return depth;
    };
    const glm::mat4 toShadow = renderer->shadowPass->getToShadowMapSpaceMatrix();
    const glm::vec3 onBlocker = project(toShadow, glm::vec3(1.0f, 0.0f, -4.0f));
    const glm::vec3 onWall = project(toShadow, glm::vec3(-1.0f, 0.0f, -10.0f));
    EXPECT_NEAR(mapDepth(static_cast<int>(onBlocker.x * 256), static_cast<int>(onBlocker.y * 256)), onBlocker.z, 1e-4f);
    EXPECT_NEAR(mapDepth(static_cast<int>(onWall.x * 256), static_cast<int>(onWall.y * 256)), onWall.z, 1e-4f);

    // Only the blocker's square is hidden from the light: the viewer sees a dark patch behind it.
    renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), {light}, {wall});
    const glm::mat4 clip = renderer->projection;
    const glm::vec3 shadowed = project(clip, glm::vec3(2.5f, 0.0f, -10.0f));  // behind the blocker from the light
    const glm::vec3 open = project(clip, glm::vec3(-2.5f, 0.0f, -10.0f));
    const auto pixelOf = [](const glm::vec3& ndc) {
        return glm::ivec2(static_cast<int>((ndc.x * 0.5f + 0.5f) * 128), static_cast<int>((ndc.y * 0.5f + 0.5f) * 96));
    };
    const glm::ivec2 a = pixelOf(shadowed);
    const glm::ivec2 b = pixelOf(open);
    const float dark = rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, a.x, a.y)[0];
    const float bright = rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, b.x, b.y)[0];
    EXPECT_LT(dark, 0.2f);
    EXPECT_GT(bright, 0.8f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The shadow's edge is soft: each point compares its depth with a 2 x 2 neighbourhood of the map and
// is lit by the share of those that see the light. Seen from close by, where a map texel covers more
// than a pixel of the wall, the pixels across the edge step from lit through partly lit to shadowed.
TEST_F(BlockedLight, ShadowEdgeIsFilteredOverNeighbouringTexels)
{
    // The blocker's shadow on the wall begins at x = 1.5; the viewer stands 3 in front of the wall.
    const glm::vec3 eye(0.0f, 0.0f, -7.0f);
    renderer->renderFrom(glm::lookAt(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)), eye, {light}, {wall});
    const glm::vec3 edge =
        project(renderer->projection * glm::lookAt(eye, eye + glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)),
                glm::vec3(1.5f, 0.0f, -10.0f));
    const int edgeX = static_cast<int>((edge.x * 0.5f + 0.5f) * 128);
    std::vector<float> row;
    for (int x = edgeX - 6; x <= edgeX + 6; ++x) {
        row.push_back(rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, x, 48)[0]);
    }
    EXPECT_GT(row.front(), 0.9f);
    EXPECT_LT(row.back(), 0.2f);
    int partly = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(row[i], row[i - 1] + 1e-3f) << "pixel " << i << " of the row";
        }
        if (row[i] > 0.2f && row[i] < 0.85f) {
            ++partly;
        }
    }
    EXPECT_GE(partly, 1) << "a hard edge";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Which side of a caster writes its depth, and where its alpha map lets the light through: a part
// with an alpha map of its own casts from both sides and not through its transparent texels, unless
// transparency is switched off; a part with the default map casts solid and from its front only.
struct CasterCase {
    const char* name;
    bool transparencyOff;
    bool ownMap;       // the part's alpha map is its own rather than the default one
    uint8_t ownAlpha;  // the alpha of every texel of its own map
    float rotY;        // 0: the caster faces the light; 180: it shows the light its back
    bool castsShadow;  // the map holds the caster's depth rather than the wall's
};

void PrintTo(const CasterCase& c, std::ostream* os)
{
    *os << c.name;
}

class CasterAlpha : public SceneRendererTest, public ::testing::WithParamInterface<CasterCase> {
protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        savedAlphaMap = defaultAlphaMap;
        defaultAlphaMap = alphaTexture(255);
    }

    void TearDown() override
    {
        defaultAlphaMap = savedAlphaMap;
        glDeleteTextures(static_cast<GLsizei>(texturesMade.size()), texturesMade.data());
        SceneRendererTest::TearDown();
    }

    GLuint alphaTexture(uint8_t alpha)
    {
        const uint8_t texel[4] = {255, 255, 255, alpha};
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glBindTexture(GL_TEXTURE_2D, 0);
        texturesMade.push_back(name);
        return name;
    }

    GLuint savedAlphaMap = 0;
    std::vector<GLuint> texturesMade;
};

TEST_P(CasterAlpha, MapHoldsTheCasterOnlyWhereItsSideAndAlphaCast)
{
    const CasterCase& c = GetParam();
    transparencyOff = c.transparencyOff;
    const Light light{glm::vec3(0, 0, -1), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.0f, 0.0f), 40.0f, glm::vec3(0, 0, -1)};
    ModelPart* wallPart = keep(rendertest::makeSquarePart(loader, 20.0f, glm::vec3(1.0f), false, true));
    ModelPart* blockerPart = keep(rendertest::makeSquarePart(loader, 0.5f, glm::vec3(1.0f), false, true));
    // The part owns its texture set.
    blockerPart->textures = new TextureSet();
    blockerPart->textures->diffuse = defaultAlphaMap;
    blockerPart->textures->normalMap = defaultAlphaMap;
    blockerPart->textures->alphaMap = c.ownMap ? alphaTexture(c.ownAlpha) : defaultAlphaMap;
    blockerPart->textures->hasAlphaMap = c.ownMap ? 1 : 0;
    renderer->shadowPass->update(light);
    entities::Entity* wall = place(wallPart, {0, 0, -10});
    entities::Entity* blocker = place(blockerPart, {1.0f, 0, -4}, c.rotY);
    renderer->renderShadowMap({wall, blocker});

    const glm::mat4 toShadow = renderer->shadowPass->getToShadowMapSpaceMatrix();
    const glm::vec3 onBlocker = project(toShadow, glm::vec3(1.0f, 0.0f, -4.0f));
    const glm::vec3 behind = project(toShadow, glm::vec3(2.5f, 0.0f, -10.0f));
    float depth = 0.0f;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer->shadowPass->target->framebuffer);
    glReadPixels(static_cast<int>(onBlocker.x * 256), static_cast<int>(onBlocker.y * 256), 1, 1, GL_DEPTH_COMPONENT,
                 GL_FLOAT, &depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_NEAR(depth, c.castsShadow ? onBlocker.z : behind.z, 1e-4f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(ShadowCasters, CasterAlpha,
                         ::testing::Values(CasterCase{"DefaultMapFront", false, false, 255, 0.0f, true},
                                           CasterCase{"DefaultMapBack", false, false, 255, 180.0f, false},
                                           CasterCase{"OwnOpaqueMapBack", false, true, 255, 180.0f, true},
                                           CasterCase{"OwnClearMapFront", false, true, 0, 0.0f, false},
                                           CasterCase{"OwnClearMapBack", false, true, 0, 180.0f, false},
                                           CasterCase{"TransparencyOffOwnClearMapFront", true, true, 0, 0.0f, true},
                                           CasterCase{"TransparencyOffOwnOpaqueMapBack", true, true, 255, 180.0f,
                                                      false}),
                         [](const ::testing::TestParamInfo<CasterCase>& info) { return std::string(info.param.name); });

}  // namespace
