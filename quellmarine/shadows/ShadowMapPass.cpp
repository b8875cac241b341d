#include "shadows/ShadowMapPass.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/DrawOrder.h"
#include "engine/Light.h"
#include "engine/ModelPart.h"
#include "engine/RenderTarget.h"
#include "entities/Entity.h"
#include "game/Settings.h"

namespace shadows {

ShadowCasterRenderer::ShadowCasterRenderer(ShadowShader* shadowShader, const glm::mat4& matrix)
    : projectionView(matrix), shader(shadowShader)
{
}

void ShadowCasterRenderer::render(const EntityBatches& batches)
{
    for (const EntityBatches::value_type* batch : batchesNearestFirst(batches, origin)) {
        const ModelPart* part = batch->first;
        const std::vector<entities::Entity*>& entities = batch->second;
        glBindVertexArray(part->mesh->vao);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glActiveTexture(GL_TEXTURE0);
        bool twoSided = false;
        if (transparencyOff || part->textures == nullptr) {
            glBindTexture(GL_TEXTURE_2D, defaultAlphaMap);
        } else {
            glBindTexture(GL_TEXTURE_2D, part->textures->alphaMap);
            // A part with holes casts from both sides.
            if (part->textures->alphaMap != defaultAlphaMap) {
                glDisable(GL_CULL_FACE);
                twoSided = true;
            }
        }
        for (const entities::Entity* entity : entities) {
            shaders::ShaderProgram::loadMatrix(shader->mvpMatrixLocation, projectionView * entity->modelMatrix);
            glDrawElements(GL_TRIANGLES, part->mesh->count, GL_UNSIGNED_INT, nullptr);
        }
        if (twoSided) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
    }
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindVertexArray(0);
}

ShadowMapPass::ShadowMapPass()
{
    shader = new ShadowShader();
    shader->bindAttributeLocations();
    shader->link();
    shader->validate();
    shader->queryUniformLocations();
    target = new RenderTarget(true, false, shadowMapSize, shadowMapSize, {GL_RGBA}, {GL_UNSIGNED_BYTE});
    casterRenderer = new ShadowCasterRenderer(shader, projectionView);
    offset = createOffsetMatrix();
    // The casters' alpha maps are read texel by texel, repeating, whatever filters the geometry
    // pass left on them: one plain read per fragment of a map with many more fragments than the
    // screen.
    glGenSamplers(1, &alphaSampler);
    glSamplerParameteri(alphaSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(alphaSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(alphaSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(alphaSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

ShadowMapPass::~ShadowMapPass()
{
    glDeleteSamplers(1, &alphaSampler);
    shader->release();
    delete casterRenderer;
    delete target;
    delete shader;
}

void ShadowMapPass::update(const Light& light)
{
    updateProjection(light);
    updateLightView(light);
    projectionView = projection * lightView;
    casterRenderer->projectionView = projectionView;
    casterRenderer->origin = light.position;
}

void ShadowMapPass::updateProjection(const Light& light)
{
    projection = glm::perspective(light.coneAngle * 2.0f * 0.017453292f, 1.0f, 0.1f, shadowDistance);
}

void ShadowMapPass::updateLightView(const Light& light)
{
    lightView = glm::lookAt(light.position, light.position + light.coneDirection, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 ShadowMapPass::createOffsetMatrix()
{
    glm::mat4 matrix(1.0f);
    matrix = glm::translate(matrix, glm::vec3(0.5f));
    matrix = glm::scale(matrix, glm::vec3(0.5f));
    return matrix;
}

glm::mat4 ShadowMapPass::getToShadowMapSpaceMatrix() const
{
    return offset * projectionView;
}

void ShadowMapPass::render(const EntityBatches& batches)
{
    // Only the depth texture is read: the colour attachment's clear and every colour write would
    // cost a full pass over a map of this size for nothing, so they are masked.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    target->bind();
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shader->program);
    glBindSampler(0, alphaSampler);
    casterRenderer->render(batches);
    glBindSampler(0, 0);
    glUseProgram(0);
    target->unbind();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace shadows
