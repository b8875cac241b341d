#include "engine/GeometryPassRenderer.h"

#include "engine/DrawOrder.h"
#include "engine/ModelPart.h"
#include "entities/Entity.h"
#include "game/Settings.h"

namespace {

// Binds a texture on the active unit with the filters the settings keys chose.
void bindFiltered(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(mipmapFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(textureFilter));
}

void enableMeshAttributes(const ModelPart* part)
{
    glBindVertexArray(part->mesh->vao);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
    }
}

}  // namespace

GeometryPassRenderer::GeometryPassRenderer(shaders::GeometryPassShader* geometryShader, const glm::mat4& projection)
    : shader(geometryShader)
{
    glUseProgram(shader->program);
    shaders::ShaderProgram::loadMatrix(shader->projectionLocation, projection);
    shaders::ShaderProgram::loadFloat(shader->shadowDistanceLocation, shadowDistance);
    glUseProgram(0);
}

void GeometryPassRenderer::render(const EntityBatches& batches, const glm::mat4& toShadowMapSpace)
{
    using shaders::ShaderProgram;
    ShaderProgram::loadInt(shader->modelTextureLocation, 0);
    ShaderProgram::loadInt(shader->normalMapLocation, 1);
    ShaderProgram::loadInt(shader->alphaMapLocation, 2);
    ShaderProgram::loadMatrix(shader->toShadowMapSpaceLocation, toShadowMapSpace);
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    ShaderProgram::loadFloat(shader->enableTransparencyLocation, transparencyOff ? 0.0f : 1.0f);

    for (const EntityBatches::value_type* batch : batchesNearestFirst(batches, viewer)) {
        const ModelPart* part = batch->first;
        const std::vector<entities::Entity*>& entities = batch->second;
        if (part->textures != nullptr) {
            prepareTexturedPart(part);
        } else {
            prepareUntexturedPart(part);
        }
        for (const entities::Entity* entity : entities) {
            ShaderProgram::loadMatrix(shader->modelLocation, entity->modelMatrix);
            glDrawElements(GL_TRIANGLES, part->mesh->count, GL_UNSIGNED_INT, nullptr);
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (GLuint i = 0; i < 4; ++i) {
            glDisableVertexAttribArray(i);
        }
        glBindVertexArray(0);
    }
    if (wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void GeometryPassRenderer::prepareUntexturedPart(const ModelPart* part)
{
    using shaders::ShaderProgram;
    enableMeshAttributes(part);
    // Untextured parts shine the same, whatever their material says.
    ShaderProgram::loadFloat(shader->shineDamperLocation, 1.0f);
    ShaderProgram::loadFloat(shader->reflectivityLocation, 0.0f);
    ShaderProgram::loadFloat(shader->isTexturedLocation, 0.0f);
    ShaderProgram::loadVector3(shader->modelColorLocation, part->material->colour);
    ShaderProgram::loadFloat(shader->shadelessLocation, part->material->shadeless ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    bindFiltered(defaultNormalMap);
    glActiveTexture(GL_TEXTURE2);
    bindFiltered(defaultAlphaMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GeometryPassRenderer::prepareTexturedPart(const ModelPart* part)
{
    using shaders::ShaderProgram;
    enableMeshAttributes(part);
    const TextureSet* textures = part->textures;
    // Parts with their own alpha map are seen through their holes from both sides.
    if (textures->hasAlphaMap) {
        glDisable(GL_CULL_FACE);
    }
    ShaderProgram::loadFloat(shader->isTexturedLocation, 1.0f);
    ShaderProgram::loadVector3(shader->modelColorLocation, glm::vec3(0.0f));
    ShaderProgram::loadFloat(shader->shineDamperLocation, part->material->shineDamper);
    ShaderProgram::loadFloat(shader->reflectivityLocation, part->material->reflectivity);
    ShaderProgram::loadFloat(shader->shadelessLocation, part->material->shadeless ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    bindFiltered(textures->diffuse);
    glActiveTexture(GL_TEXTURE1);
    bindFiltered(normalMapping ? textures->normalMap : defaultNormalMap);
    glActiveTexture(GL_TEXTURE2);
    bindFiltered(transparencyOff ? defaultAlphaMap : textures->alphaMap);
}
