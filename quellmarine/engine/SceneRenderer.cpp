#include "engine/SceneRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GpuLoader.h"
#include "engine/ModelPart.h"
#include "engine/RenderTarget.h"
#include "entities/Entity.h"
#include "game/Settings.h"

using shaders::ShaderProgram;

namespace {

// The owner protocol every program is built with; constants follow with the program current.
template <typename Program>
Program* buildProgram()
{
    Program* program = new Program();
    program->bindAttributeLocations();
    program->link();
    program->validate();
    program->queryUniformLocations();
    return program;
}

glm::vec4 row(const glm::mat4& m, int i)
{
    return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
}

}  // namespace

SceneRenderer::SceneRenderer(FirstPersonPlayer* firstPersonPlayer, GpuLoader* gpuLoader, float minLight,
                             float lightFactor)
    : loader(gpuLoader), player(firstPersonPlayer)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    widthF = static_cast<float>(screenWidth);
    heightF = static_cast<float>(screenHeight);
    width = screenWidth;
    height = screenHeight;
    createProjectionMatrix();

    entityShader = buildProgram<shaders::EntityShader>();
    forwardRenderer = new ForwardRenderer(entityShader, projection, minLight, lightFactor);

    horizontalBlur1 = buildProgram<shaders::HorizontalBlurShader>();
    verticalBlur1 = buildProgram<shaders::VerticalBlurShader>();
    horizontalBlur2 = buildProgram<shaders::HorizontalBlurShader>();
    verticalBlur2 = buildProgram<shaders::VerticalBlurShader>();
    // A window under four pixels has a quarter of 0: one texel then, so that the step stays finite.
    const float blurWidth = static_cast<float>(std::max(1, screenWidth / 4));
    const float blurHeight = static_cast<float>(std::max(1, screenHeight / 4));
    for (shaders::HorizontalBlurShader* blur : {horizontalBlur1, horizontalBlur2}) {
        glUseProgram(blur->program);
        ShaderProgram::loadFloat(blur->targetWidthLocation, blurWidth);
    }
    for (shaders::VerticalBlurShader* blur : {verticalBlur1, verticalBlur2}) {
        glUseProgram(blur->program);
        ShaderProgram::loadFloat(blur->targetHeightLocation, blurHeight);
    }
    glUseProgram(0);
    // Where the step is a whole number of the source's texels, every tap lands on a texel centre
    // and linear filtering returns that texel as it is, at four reads the cost of one: the blur then
    // reads its taps unfiltered. Otherwise the taps fall between texels and stay filtered.
    horizontalTapsOnTexels = screenWidth % std::max(1, screenWidth / 4) == 0;
    verticalTapsOnTexels = screenHeight % std::max(1, screenHeight / 4) == 0;
    glGenSamplers(1, &texelTapSampler);
    glSamplerParameteri(texelTapSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(texelTapSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(texelTapSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(texelTapSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    bloomShader = buildProgram<shaders::BloomShader>();
    glUseProgram(bloomShader->program);
    ShaderProgram::loadInt(bloomShader->originalTextureLocation, 0);
    ShaderProgram::loadInt(bloomShader->blurredTextureLocation, 1);
    glUseProgram(0);

    geometryShader = buildProgram<shaders::GeometryPassShader>();
    glUseProgram(geometryShader->program);
    ShaderProgram::loadInt(geometryShader->modelTextureLocation, 0);
    ShaderProgram::loadInt(geometryShader->normalMapLocation, 1);
    ShaderProgram::loadInt(geometryShader->alphaMapLocation, 2);
    glUseProgram(0);
    geometryRenderer = new GeometryPassRenderer(geometryShader, projection);

    lightingShader = buildProgram<shaders::LightingPassShader>();
    glUseProgram(lightingShader->program);
    lightingShader->connectTextureUnits();
    glUseProgram(0);

    createScreenQuad();
    shadowPass = new shadows::ShadowMapPass();

    lightingOutput = new RenderTarget(false, true, screenWidth, screenHeight, {GL_RGB, GL_RGB},
                                      {GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE});
    // Window-sized like the others: the blur programs step a quarter-window texel (targetWidth,
    // targetHeight), four pixels here, which spreads the glow wider for the same number of taps.
    blurA = new RenderTarget(false, false, screenWidth, screenHeight, {GL_RGB}, {GL_UNSIGNED_BYTE});
    blurB = new RenderTarget(false, false, screenWidth, screenHeight, {GL_RGB}, {GL_UNSIGNED_BYTE});
    gBuffer = new RenderTarget(false, true, screenWidth, screenHeight,
                               {GL_RGB16F, GL_RGB16F, GL_RGB, GL_RGB16F, GL_RGB16F, GL_RGB16F, GL_RGB16F, GL_RGBA32F},
                               {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_FLOAT, GL_FLOAT});

    lightingRenderer = new LightingPassRenderer(lightingShader, loader, gBuffer, shadowPass->target->depthTexture,
                                                minLight, lightFactor);
}

SceneRenderer::~SceneRenderer()
{
    delete entityShader;
    delete horizontalBlur1;
    delete verticalBlur1;
    delete verticalBlur2;
    delete horizontalBlur2;
    delete bloomShader;
    delete geometryShader;
    delete lightingShader;
    delete geometryRenderer;
    delete lightingRenderer;
    delete forwardRenderer;
    delete shadowPass;
    delete lightingOutput;
    delete blurA;
    delete blurB;
    delete gBuffer;
    delete quad;
    glDeleteSamplers(1, &texelTapSampler);
}

void SceneRenderer::createProjectionMatrix()
{
    projection = glm::perspective(1.2217305f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 100.0f);
}

void SceneRenderer::createScreenQuad()
{
    quad = createScreenQuadMesh(loader);
}

void SceneRenderer::cleanUp()
{
    glUseProgram(0);
    for (ShaderProgram* program : std::initializer_list<ShaderProgram*>{
             entityShader, horizontalBlur1, verticalBlur1, horizontalBlur2, verticalBlur2, bloomShader, geometryShader,
             lightingShader}) {
        program->release();
    }
}

std::array<glm::vec4, 6> SceneRenderer::frustumPlanes(const glm::mat4& m)
{
    const glm::vec4 r1 = row(m, 0);
    const glm::vec4 r2 = row(m, 1);
    const glm::vec4 r3 = row(m, 2);
    const glm::vec4 r4 = row(m, 3);
    std::array<glm::vec4, 6> result = {r4 - r1, r4 + r1, r4 + r2, r4 - r2, r4 - r3, r4 + r3};
    for (glm::vec4& plane : result) {
        plane /= glm::length(glm::vec3(plane));
    }
    return result;
}

void SceneRenderer::renderShadowMap(std::vector<entities::Entity*> entities)
{
    for (entities::Entity* entity : entities) {
        processEntity(entity, true);
    }
    shadowPass->render(batches);
    batches.clear();
    reportPass("shadow");
}

int SceneRenderer::prepareFrameFrom(const glm::mat4& view, const std::vector<entities::Entity*>& entities)
{
    planes = frustumPlanes(projection * view);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowPass->target->depthTexture);
    int count = 0;
    for (entities::Entity* entity : entities) {
        if (processEntity(entity, false)) {
            ++count;
        }
    }
    return count;
}

bool SceneRenderer::processEntity(entities::Entity* entity, bool shadow)
{
    entity->updateTransform(glm::mat4(1.0f));
    const BoundingBox box = entity->getWorldBoundingBox();
    if (!shadow && !frustumCullingOff) {
        for (const glm::vec4& plane : planes) {
            // The corner farthest along the plane's normal: if even that is outside, all is.
            const glm::vec3 corner(plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                                   plane.z >= 0.0f ? box.max.z : box.min.z);
            if (glm::dot(glm::vec3(plane), corner) + plane.w <= 0.0f) {
                return false;
            }
        }
    }
    std::vector<entities::Entity*> drawn = {entity};
    entity->collectDescendants(drawn);
    for (entities::Entity* node : drawn) {
        if (node->part == nullptr) {
            continue;
        }
        if (shadow && !node->part->material->castsShadow) {
            continue;
        }
        batches[node->part].push_back(node);
    }
    return true;
}

void SceneRenderer::blurPass(ShaderProgram* program, GLuint source, RenderTarget* target, bool tapsOnTexels)
{
    glUseProgram(program->program);
    glBindVertexArray(quad->vao);
    glEnableVertexAttribArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    if (tapsOnTexels) {
        glBindSampler(0, texelTapSampler);
    }
    target->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, quad->count);
    target->unbind();
    glBindSampler(0, 0);
    glDisableVertexAttribArray(0);
    glBindVertexArray(0);
    glUseProgram(0);
}

int SceneRenderer::renderFrom(const glm::mat4& view, const glm::vec3& viewPosition, std::vector<Light> lights,
                              const std::vector<entities::Entity*>& entities)
{
    const int count = prepareFrameFrom(view, entities);
    reportPass("prepare");

    glUseProgram(geometryShader->program);
    ShaderProgram::loadMatrix(geometryShader->viewLocation, view);
    // The tangent and bitangent targets are read by nobody (the geometry program hands the lighting
    // the finished shading normal): their clear and writes are masked.
    for (GLuint unread : {3u, 4u}) {
        glColorMaski(unread, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
    gBuffer->bind();
    geometryRenderer->viewer = glm::vec3(glm::inverse(view)[3]);
    geometryRenderer->render(batches, shadowPass->getToShadowMapSpaceMatrix());
    gBuffer->unbind();
    for (GLuint unread : {3u, 4u}) {
        glColorMaski(unread, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glUseProgram(0);
    reportPass("geometry");

    glUseProgram(lightingShader->program);
    lightingShader->loadLights(std::move(lights), view);
    ShaderProgram::loadVector3(lightingShader->viewPosLocation, viewPosition);
    lightingOutput->bind();
    // The quad lies in front of the cleared depth everywhere: testing and writing its depth would
    // cost a pass over the depth buffer and change no pixel.
    glDisable(GL_DEPTH_TEST);
    lightingRenderer->render();
    glEnable(GL_DEPTH_TEST);
    lightingOutput->unbind();
    glUseProgram(0);
    reportPass("lighting");

    blurPass(horizontalBlur1, lightingOutput->getColourTextures()[1], blurA, horizontalTapsOnTexels);
    blurPass(verticalBlur1, blurA->getColourTextures()[0], blurB, verticalTapsOnTexels);
    blurPass(horizontalBlur2, blurB->getColourTextures()[0], blurA, horizontalTapsOnTexels);
    blurPass(verticalBlur2, blurA->getColourTextures()[0], blurB, verticalTapsOnTexels);
    reportPass("blur");

    glUseProgram(bloomShader->program);
    glBindVertexArray(quad->vao);
    glEnableVertexAttribArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, lightingOutput->getColourTextures()[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurB->getColourTextures()[0]);
    // Both images have the window's size and each pixel reads them at its own texel's centre:
    // unfiltered reads return the same values for a quarter of the work.
    glBindSampler(0, texelTapSampler);
    glBindSampler(1, texelTapSampler);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, quad->count);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    glDisableVertexAttribArray(0);
    glBindVertexArray(0);
    glUseProgram(0);
    reportPass("bloom");

    batches.clear();
    return count;
}
