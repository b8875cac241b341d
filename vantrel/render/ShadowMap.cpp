#include "render/ShadowMap.h"

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/Level.h"
#include "game/SceneObject.h"
#include "graphics/Mesh.h"
#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "render/Lights.h"

ShadowMap::ShadowMap(int width, int height)
    : lightSpaceMatrix(1.0f), width(width), height(height), shadowShader(nullptr), drawShadowMapShader(nullptr),
      fbo(0), depthTexture(0), screenQuad(nullptr), mvpLocation(-1),
      depthOnlyShader(nullptr), depthOnlyMvpLocation(-1)
{
    shadowShader = Shader::get("shadowMap");
    drawShadowMapShader = Shader::get("drawShadowMap");
    createFramebuffer(width, height);
    initUniforms();
    screenQuad = ScreenQuad::instance();
    buildDepthOnlyShader();
}

void ShadowMap::buildDepthOnlyShader()
{
    for (const ShaderProgramFiles& row : shaderProgramList) {
        if (std::string(row.key) != "shadowMap") {
            continue;
        }
        Shader* shader = new Shader();
        if (shader->program == 0 || !shader->compileShaderFile(row.vertexFile, GL_VERTEX_SHADER, shader->vertexShader) ||
            !shader->link()) {
            delete shader;
            return;
        }
        depthOnlyShader = shader;
        depthOnlyMvpLocation = glGetUniformLocation(shader->program, "modelViewProjectionMatrix");
    }
}

ShadowMap::~ShadowMap()
{
    delete depthOnlyShader;
    glDeleteTextures(1, &depthTexture);
    glDeleteFramebuffers(1, &fbo);
}

bool ShadowMap::createFramebuffer(int width, int height)
{
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);

    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // No mip levels exist, so the filters must stay without mip-mapping for the map to be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Outside the map everything reads as farthest depth, so it counts as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);

    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTexture, 0);
    glDrawBuffer(GL_NONE);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void ShadowMap::initUniforms()
{
    mvpLocation = glGetUniformLocation(shadowShader->program, "modelViewProjectionMatrix");
}

void ShadowMap::render(Level* level)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    shadowShader->use();
    Shader* current = shadowShader;
    const glm::mat4 ortho = glm::ortho(-20.0f, 20.0f, -20.0f, 20.0f, 0.01f, 50.0f);
    for (LightCamera* lightCamera : *level->lightCameras) {
        lightSpaceMatrix = ortho * lightCamera->getViewMatrix();
        for (std::vector<SceneObject*>* list :
            {level->opaqueObjects, level->extraObjects, level->transparentObjects}) {
            for (SceneObject* object : *list) {
                const glm::mat4 mvp = lightSpaceMatrix * object->model;
                // Each program gets the object's matrix before its first mesh of the object.
                bool matrixSent[2] = {false, false};
                for (Mesh* mesh : object->meshes) {
                    const bool cutOut = depthOnlyShader == nullptr || mesh->mayCutOut();
                    Shader* program = cutOut ? shadowShader : depthOnlyShader;
                    if (program != current) {
                        program->use();
                        current = program;
                    }
                    if (!matrixSent[cutOut]) {
                        glUniformMatrix4fv(cutOut ? mvpLocation : depthOnlyMvpLocation, 1, GL_FALSE,
                            glm::value_ptr(mvp));
                        matrixSent[cutOut] = true;
                    }
                    // The same texture bindings and filters as drawing with "shadowMap" would set.
                    mesh->draw(program, GL_NEAREST, GL_NEAREST);
                }
            }
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowShader->unuse();
}

void ShadowMap::bindDepthTexture(int unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, depthTexture);
}

glm::mat4 ShadowMap::getLightSpaceMatrix() const
{
    return lightSpaceMatrix;
}
