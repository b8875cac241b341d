#include "engine/LightingPassRenderer.h"

#include <vector>

#include "engine/GpuLoader.h"
#include "engine/ModelPart.h"
#include "engine/RenderTarget.h"
#include "game/Settings.h"

using shaders::ShaderProgram;

GpuMesh* createScreenQuadMesh(GpuLoader* loader)
{
    const std::vector<float> corners = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    const GLuint vao = loader->createVao();
    loader->storeAttribute(0, 2, corners);
    glBindVertexArray(0);
    return new GpuMesh(vao, 4);
}

LightingPassRenderer::LightingPassRenderer(shaders::LightingPassShader* lightingShader, GpuLoader* loader,
                                           RenderTarget* target, GLuint shadowTexture, float minLight,
                                           float lightFactor)
    : shader(lightingShader), gBuffer(target), shadowDepthTexture(shadowTexture)
{
    glUseProgram(shader->program);
    ShaderProgram::loadFloat(shader->minLightLocation, minLight);
    ShaderProgram::loadFloat(shader->lightFactorLocation, lightFactor != 0.0f ? 1.0f : 0.0f);
    ShaderProgram::loadInt(shader->shadowMapSizeLocation, shadowMapSize);
    glUseProgram(0);
    quad = createScreenQuadMesh(loader);
}

LightingPassRenderer::~LightingPassRenderer()
{
    delete quad;
}

void LightingPassRenderer::render()
{
    shader->connectTextureUnits();
    const std::vector<GLuint> targets = gBuffer->getColourTextures();
    for (size_t i = 0; i < 3 && i < targets.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, targets[i]);
    }
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    for (size_t i = 3; i < 8 && i < targets.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE4 + (i - 3)));
        glBindTexture(GL_TEXTURE_2D, targets[i]);
    }
    glBindVertexArray(quad->vao);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, quad->count);
    glDisableVertexAttribArray(0);
    glBindVertexArray(0);
}

ForwardRenderer::ForwardRenderer(shaders::EntityShader* entityShader, const glm::mat4& projection, float minLight,
                                 float lightFactor)
    : shader(entityShader)
{
    glUseProgram(shader->program);
    ShaderProgram::loadMatrix(shader->projectionMatrixLocation, projection);
    ShaderProgram::loadFloat(shader->minLightLocation, minLight);
    ShaderProgram::loadFloat(shader->lightFactorLocation, lightFactor != 0.0f ? 1.0f : 0.0f);
    ShaderProgram::loadFloat(shader->shadowDistanceLocation, shadowDistance);
    ShaderProgram::loadInt(shader->shadowMapSizeLocation, shadowMapSize);
    glUseProgram(0);
}
