#include "engine/SceneRenderer.h"

#include <string>

#include "RenderFixtures.h"

using rendertest::SceneRendererTest;

namespace {

// The viewer at the origin looking down -z.
const glm::mat4 lookingDownZ = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));

struct CullingCase {
    const char* name;
    glm::vec3 position;  // of a box with half-size 1
    bool inView;
};

TEST_F(SceneRendererTest, CullsRootBoxesAgainstTheViewFrustum)
{
    ModelPart* box = keep(rendertest::makeBoxPart(loader, 1.0f));
    // The view is 70 degrees high at 4:3; at z = -11 the left plane passes x = -11 * tan(35) * 4/3 = -10.27.
    const CullingCase cases[] = {
        {"in front", {0, 0, -10}, true},
        {"behind", {0, 0, 10}, false},
        {"beyond the far plane", {0, 0, -102}, false},
        {"straddling the far plane", {0, 0, -100}, true},
        {"straddling the left plane", {-9.8f, 0, -10}, true},
        {"just outside the left plane", {-11.5f, 0, -10}, false},
        {"straddling the near plane", {0, 0, 0.5f}, true},
        {"above the top plane", {0, 9.0f, -10}, false},
    };
    for (const CullingCase& c : cases) {
        entities::Entity* entity = place(box, c.position);
        EXPECT_EQ(renderer->prepareFrameFrom(lookingDownZ, {entity}), c.inView ? 1 : 0) << c.name;
        EXPECT_EQ(renderer->batches.size(), c.inView ? 1u : 0u) << c.name;
        renderer->batches.clear();
    }
}

TEST_F(SceneRendererTest, BoxWhoseFarthestCornerLiesOnAPlaneIsCulled)
{
    ModelPart* box = keep(rendertest::makeBoxPart(loader, 1.0f));
    // Every plane: inside where z < -5. The box from z = -5 to -3 touches it from outside.
    renderer->planes.fill(glm::vec4(0.0f, 0.0f, -1.0f, -5.0f));
    EXPECT_FALSE(renderer->processEntity(place(box, glm::vec3(0, 0, -4)), false));
    EXPECT_TRUE(renderer->processEntity(place(box, glm::vec3(0, 0, -4.01f)), false));
}

TEST_F(SceneRendererTest, WithCullingOffEveryRootCounts)
{
    ModelPart* box = keep(rendertest::makeBoxPart(loader, 1.0f));
    frustumCullingOff = true;
    std::vector<entities::Entity*> roots = {place(box, {0, 0, 10}), place(box, {0, 0, -10}), place(box, {0, 0, -500})};
    EXPECT_EQ(renderer->prepareFrameFrom(lookingDownZ, roots), 3);
    ASSERT_EQ(renderer->batches.size(), 1u);
    EXPECT_EQ(renderer->batches.begin()->second.size(), 3u);
}

TEST_F(SceneRendererTest, PlanesAreNormalisedInTheirOrder)
{
    const auto planes = SceneRenderer::frustumPlanes(renderer->projection * lookingDownZ);
    for (const glm::vec4& plane : planes) {
        EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-5f);
    }
    // Right plane faces -x, left +x, bottom +y, top -y, far +z (towards the viewer), near -z.
    EXPECT_LT(planes[0].x, 0.0f);
    EXPECT_GT(planes[1].x, 0.0f);
    EXPECT_GT(planes[2].y, 0.0f);
    EXPECT_LT(planes[3].y, 0.0f);
    EXPECT_NEAR(planes[4].z, 1.0f, 1e-5f);
    EXPECT_NEAR(planes[4].w, 100.0f, 1e-2f);
    EXPECT_NEAR(planes[5].z, -1.0f, 1e-5f);
    EXPECT_NEAR(planes[5].w, -0.1f, 1e-4f);
}

TEST_F(SceneRendererTest, ShadowBatchesHoldOnlyCastersButTheFrameDrawsAll)
{
    ModelPart* caster = keep(rendertest::makeSquarePart(loader, 1.0f, glm::vec3(1), false, true));
    ModelPart* other = keep(rendertest::makeSquarePart(loader, 1.0f, glm::vec3(1), false, false));
    entities::Entity* root = place(caster, {0, 0, -5});
    entities::Entity* plain = place(other, {0, 0, -5});
    EXPECT_TRUE(renderer->processEntity(root, true));
    EXPECT_TRUE(renderer->processEntity(plain, true));
    ASSERT_EQ(renderer->batches.size(), 1u);
    EXPECT_EQ(renderer->batches.begin()->first, caster);
    renderer->batches.clear();
    EXPECT_EQ(renderer->prepareFrameFrom(lookingDownZ, {root, plain}), 2);
    EXPECT_EQ(renderer->batches.size(), 2u);
}

TEST_F(SceneRendererTest, OwnsItsTargetsInTheirFormats)
{
    struct Expected {
        RenderTarget* target;
        std::vector<GLint> formats;
        bool depthRenderbuffer;
        int width;
        int height;
    };
    // Every target is the window's size, the blur targets too.
    const Expected targets[] = {
        {renderer->gBuffer,
         {GL_RGB16F, GL_RGB16F, GL_RGB8, GL_RGB16F, GL_RGB16F, GL_RGB16F, GL_RGB16F, GL_RGBA32F},
         true,
         128,
         96},
        {renderer->lightingOutput, {GL_RGB8, GL_RGB8}, true, 128, 96},
        {renderer->blurA, {GL_RGB8}, false, 128, 96},
        {renderer->blurB, {GL_RGB8}, false, 128, 96},
    };
    for (const Expected& e : targets) {
        ASSERT_EQ(e.target->colourTextures.size(), e.formats.size());
        EXPECT_EQ(e.target->drawBuffers.size(), e.formats.size());
        EXPECT_EQ(e.target->width, e.width);
        EXPECT_EQ(e.target->height, e.height);
        for (size_t i = 0; i < e.formats.size(); ++i) {
            GLint format = 0;
            glBindTexture(GL_TEXTURE_2D, e.target->colourTextures[i]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
            // Unsized RGB comes back as the driver's sized choice.
            if (e.formats[i] == GL_RGB8) {
                EXPECT_TRUE(format == GL_RGB8 || format == GL_RGB) << "attachment " << i;
            } else {
                EXPECT_EQ(format, e.formats[i]) << "attachment " << i;
            }
        }
        EXPECT_EQ(e.target->depthRenderbuffer != 0, e.depthRenderbuffer);
        EXPECT_EQ(e.target->depthTexture, 0u);
        glBindFramebuffer(GL_FRAMEBUFFER, e.target->framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    RenderTarget* shadow = renderer->shadowPass->target;
    EXPECT_EQ(shadow->width, 256);
    EXPECT_NE(shadow->depthTexture, 0u);
    EXPECT_EQ(shadow->depthRenderbuffer, 0u);
    GLint depthFormat = 0;
    glBindTexture(GL_TEXTURE_2D, shadow->depthTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &depthFormat);
    EXPECT_EQ(depthFormat, GL_DEPTH_COMPONENT32);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow->framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererTest, BlurProgramsGetAQuarterOfTheWindowInTexels)
{
    float value = 0.0f;
    for (auto* blur : {renderer->horizontalBlur1, renderer->horizontalBlur2}) {
        glGetUniformfv(blur->program, blur->targetWidthLocation, &value);
        EXPECT_FLOAT_EQ(value, 32.0f);
    }
    for (auto* blur : {renderer->verticalBlur1, renderer->verticalBlur2}) {
        glGetUniformfv(blur->program, blur->targetHeightLocation, &value);
        EXPECT_FLOAT_EQ(value, 24.0f);
    }
    EXPECT_NE(renderer->horizontalBlur1->program, renderer->horizontalBlur2->program);
    EXPECT_NE(renderer->verticalBlur1->program, renderer->verticalBlur2->program);
}

// A window under four pixels wide or high has a quarter of 0 pixels: the blur programs divide by
// their target size, so it must stay one texel at least.
TEST_F(SceneRendererTest, BlurStepStaysFiniteInWindowsUnderFourPixels)
{
    struct Size {
        int width, height;
        float targetWidth, targetHeight;
    };
    for (const Size& size : {Size{1, 1, 1, 1}, Size{2, 3, 1, 1}, Size{3, 7, 1, 1}, Size{9, 2, 2, 1}}) {
        screenWidth = size.width;
        screenHeight = size.height;
        SceneRenderer tiny(nullptr, &loader, 0.1f, 1.0f);
        float value = 0.0f;
        for (auto* blur : {tiny.horizontalBlur1, tiny.horizontalBlur2}) {
            glGetUniformfv(blur->program, blur->targetWidthLocation, &value);
            EXPECT_FLOAT_EQ(value, size.targetWidth) << size.width << " x " << size.height;
        }
        for (auto* blur : {tiny.verticalBlur1, tiny.verticalBlur2}) {
            glGetUniformfv(blur->program, blur->targetHeightLocation, &value);
            EXPECT_FLOAT_EQ(value, size.targetHeight) << size.width << " x " << size.height;
        }
        tiny.cleanUp();
    }
}

// The samplers of the programs the scene renderer owns sit on the units its passes bind their
// textures to, as the renderer leaves them after building.
TEST_F(SceneRendererTest, OwnedProgramsHaveTheirSamplersOnThePassesUnits)
{
    struct Sampler {
        GLuint program;
        const char* name;
        GLint unit;
    };
    const Sampler samplers[] = {
        {renderer->bloomShader->program, "originalTexture", 0},
        {renderer->bloomShader->program, "blurredTexture", 1},
        {renderer->geometryShader->program, "modelTexture", 0},
        {renderer->geometryShader->program, "normalMap", 1},
        {renderer->geometryShader->program, "alphaMap", 2},
        {renderer->lightingShader->program, "gPosition", 0},
        {renderer->lightingShader->program, "gNormal", 1},
        {renderer->lightingShader->program, "gAlbedoSpec", 2},
        {renderer->lightingShader->program, "shadowMap", 3},
        {renderer->lightingShader->program, "gSurfaceNormal", 6},
        {renderer->lightingShader->program, "gMaterialProps", 7},
        {renderer->lightingShader->program, "gShadowCoords", 8},
        {renderer->horizontalBlur1->program, "blurSource", 0},
        {renderer->verticalBlur2->program, "blurSource", 0},
        {renderer->shadowPass->shader->program, "alphaMap", 0},
    };
    // The lighting's tangent and bitangent samplers (units 4 and 5) are no longer read: the geometry
    // pass stores the finished shading normal. One read again must get its unit back above.
    for (const char* unread : {"gTangent", "gBitangent"}) {
        EXPECT_EQ(glGetUniformLocation(renderer->lightingShader->program, unread), -1) << unread;
    }
    for (const Sampler& sampler : samplers) {
        const GLint location = glGetUniformLocation(sampler.program, sampler.name);
        ASSERT_NE(location, -1) << sampler.name;
        GLint unit = -1;
        glGetUniformiv(sampler.program, location, &unit);
        EXPECT_EQ(unit, sampler.unit) << sampler.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One red unlit square filling the middle of the view lands in the albedo target as red, and its
// eye-space position and normal beside it.
TEST_F(SceneRendererTest, GeometryPassWritesAnUnlitRedSquareIntoTheAlbedoTarget)
{
    ModelPart* red = keep(rendertest::makeSquarePart(loader, 1.0f, glm::vec3(1, 0, 0)));
    renderer->prepareFrameFrom(glm::mat4(1.0f), {place(red, {0, 0, -2})});
    glUseProgram(renderer->geometryShader->program);
    shaders::ShaderProgram::loadMatrix(renderer->geometryShader->viewLocation, glm::mat4(1.0f));
    renderer->gBuffer->bind();
    renderer->geometryRenderer->render(renderer->batches, glm::mat4(1.0f));
    renderer->gBuffer->unbind();
    glUseProgram(0);

    const GLuint fbo = renderer->gBuffer->framebuffer;
    const auto albedo = rendertest::readPixel(fbo, 2, 64, 48);
    EXPECT_NEAR(albedo[0], 1.0f, 0.01f);
    EXPECT_NEAR(albedo[1], 0.0f, 0.01f);
    EXPECT_NEAR(albedo[2], 0.0f, 0.01f);
    const auto position = rendertest::readPixel(fbo, 0, 64, 48);
    EXPECT_NEAR(position[2], -2.0f, 0.01f);
    const auto normal = rendertest::readPixel(fbo, 5, 64, 48);
    EXPECT_NEAR(normal[2], 1.0f, 0.01f);
    // Outside the square the cleared grey stays.
    const auto corner = rendertest::readPixel(fbo, 2, 2, 2);
    EXPECT_NEAR(corner[0], 0.5f, 0.01f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererTest, ShadelessSurfaceKeepsItsOwnColourAfterLighting)
{
    const glm::vec3 colour(0.2f, 0.6f, 0.8f);
    ModelPart* glowing = keep(rendertest::makeSquarePart(loader, 1.0f, colour, true));
    // No light at all: a lit surface would fall to the minimum light.
    renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), {}, {place(glowing, {0, 0, -2})});
    const auto lit = rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, 64, 48);
    EXPECT_NEAR(lit[0], colour.r, 0.01f);
    EXPECT_NEAR(lit[1], colour.g, 0.01f);
    EXPECT_NEAR(lit[2], colour.b, 0.01f);
    // It glows: its bright part is the whole colour, and the screen gets more than the colour.
    const auto bright = rendertest::readPixel(renderer->lightingOutput->framebuffer, 1, 64, 48);
    EXPECT_NEAR(bright[1], colour.g, 0.01f);
    const auto screen = rendertest::readPixel(0, 0, 64, 48);
    EXPECT_GT(screen[1], colour.g + 0.05f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererTest, LitSurfaceWithoutLightsFallsToTheMinimumLight)
{
    ModelPart* white = keep(rendertest::makeSquarePart(loader, 1.0f, glm::vec3(1.0f)));
    renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), {}, {place(white, {0, 0, -2})});
    const auto lit = rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, 64, 48);
    EXPECT_NEAR(lit[0], 0.1f, 0.01f);
}

// A wide wall with a point light close to its left end: the left is lit more than the right.
TEST_F(SceneRendererTest, WallIsBrighterNearThePointLight)
{
    ModelPart* wall = keep(rendertest::makeSquarePart(loader, 20.0f, glm::vec3(1.0f)));
    const std::vector<Light> lights = {
        Light(glm::vec3(-3, 0, -8), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.1f, 0.05f), 180.0f, glm::vec3(0, 0, 1))};
    renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), lights, {place(wall, {0, 0, -10})});
    const GLuint fbo = renderer->lightingOutput->framebuffer;
    const float left = rendertest::readPixel(fbo, 0, 32, 48)[0];
    const float middle = rendertest::readPixel(fbo, 0, 64, 48)[0];
    const float right = rendertest::readPixel(fbo, 0, 120, 48)[0];
    EXPECT_GT(left, middle + 0.05f);
    EXPECT_GT(middle, right + 0.02f);
    EXPECT_GE(right, 0.1f - 0.01f);
}

// Every one of the eight lights reaches the surface, and no light behind the eighth does: a white
// light in one place of the list among black ones lights the wall or leaves it at the minimum light.
TEST_F(SceneRendererTest, EachOfEightLightsLightsAndANinthDoesNot)
{
    ModelPart* wall = keep(rendertest::makeSquarePart(loader, 20.0f, glm::vec3(1.0f)));
    entities::Entity* entity = place(wall, {0, 0, -10});
    const Light black(glm::vec3(0, 0, -8), glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 180.0f, glm::vec3(0, 0, 1));
    const Light white(glm::vec3(0, 0, -8), glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f), 180.0f, glm::vec3(0, 0, 1));
    for (size_t lit = 0; lit < 9; ++lit) {
        std::vector<Light> lights(9, black);
        lights[lit] = white;
        renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), lights, {entity});
        const float red = rendertest::readPixel(renderer->lightingOutput->framebuffer, 0, 64, 48)[0];
        if (lit < 8) {
            EXPECT_GT(red, 0.9f) << "light " << lit;
        } else {
            EXPECT_NEAR(red, 0.1f, 0.01f) << "light " << lit;
        }
    }
}

// A spot light lights only inside its cone.
TEST_F(SceneRendererTest, SpotLightLightsInsideItsCone)
{
    ModelPart* wall = keep(rendertest::makeSquarePart(loader, 20.0f, glm::vec3(1.0f)));
    const std::vector<Light> lights = {
        Light(glm::vec3(0, 0, -5), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.0f, 0.0f), 10.0f, glm::vec3(0, 0, -1))};
    renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), lights, {place(wall, {0, 0, -10})});
    const GLuint fbo = renderer->lightingOutput->framebuffer;
    EXPECT_GT(rendertest::readPixel(fbo, 0, 64, 48)[0], 0.8f);
    EXPECT_NEAR(rendertest::readPixel(fbo, 0, 10, 48)[0], 0.1f, 0.02f);
}

TEST_F(SceneRendererTest, EmptyListDrawsEveryPassAndReturnsZero)
{
    EXPECT_EQ(renderer->renderFrom(glm::mat4(1.0f), glm::vec3(0.0f), {}, {}), 0);
    // The window shows the grey the G-buffer was cleared to, lit pass and bloom over it.
    const auto screen = rendertest::readPixel(0, 0, 64, 48);
    EXPECT_NEAR(screen[0], 0.5f, 0.02f);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
