#include "render/Water.h"

#include <cstdlib>

#include <GLFW/glfw3.h>
#include <glm/gtc/type_ptr.hpp>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/SceneObject.h"
#include "graphics/Log.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/Billboard.h"
#include "render/Lights.h"

Water::Water(int sizeX, int sizeZ)
    : sizeX(sizeX), sizeZ(sizeZ), indexCount(6), positionFloatCount(12), uvFloatCount(8), mirror(1.0f),
      shader(nullptr), vao(0), positionBuffer(0), indexBuffer(0), uvBuffer(0), normalMapTexture(nullptr),
      dudvTexture(nullptr), reflectionTexture(0), refractionTexture(0), reflectionFramebuffer(0),
      refractionFramebuffer(0), reflectionDepthBuffer(0), refractionDepthBuffer(0), mvpMatrixLocation(-1),
      modelMatrixLocation(-1), modelviewMatrixLocation(-1),
      uniTimeLocation(-1), baseColorLocation(-1), viewPosLocation(-1), lightPosLocation(-1),
      reflectionLocation(-1), refractionLocation(-1), normalMapLocation(-1), dudvLocation(-1)
{
    // Reflection in the plane y = 0.
    mirror[1][1] = -1.0f;
    shader = Shader::get("waterShader");
    createMesh();
    createTextures();
    createFramebuffers();
    initUniforms();
}

Water::~Water()
{
    glDeleteBuffers(1, &positionBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &uvBuffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &reflectionFramebuffer);
    glDeleteTextures(1, &reflectionTexture);
    glDeleteRenderbuffers(1, &reflectionDepthBuffer);
    glDeleteFramebuffers(1, &refractionFramebuffer);
    glDeleteTextures(1, &refractionTexture);
    glDeleteRenderbuffers(1, &refractionDepthBuffer);
}

void Water::buildCorners()
{
    const float sx = static_cast<float>(sizeX);
    const float sz = static_cast<float>(sizeZ);
    corners.clear();
    corners.push_back(glm::vec3(-sx, 0.0f, sz));
    corners.push_back(glm::vec3(sx, 0.0f, sz));
    corners.push_back(glm::vec3(-sx, 0.0f, -sz));
    corners.push_back(glm::vec3(sx, 0.0f, -sz));
}

void Water::createMesh()
{
    buildCorners();
    const GLuint indices[6] = {0, 1, 2, 1, 3, 2};
    const GLfloat uvs[8] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

    // Binding and unbinding the index buffer below would otherwise rewrite the index buffer
    // of whatever vertex array someone left bound.
    glBindVertexArray(0);
    glGenBuffers(1, &positionBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, positionFloatCount * 4, corners.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * 4, indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    glGenBuffers(1, &uvBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uvBuffer);
    glBufferData(GL_ARRAY_BUFFER, uvFloatCount * 4, uvs, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, uvBuffer);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Water::createTextures()
{
    normalMapTexture = Texture::load("Assets/waterNormals.png");
    dudvTexture = Texture::load("Assets/waterDuDv.png");
    for (GLuint* texture : {&reflectionTexture, &refractionTexture}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, targetSize, targetSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

void Water::createFramebuffers()
{
    reflectionFramebuffer = createTarget(reflectionTexture, reflectionDepthBuffer);
    refractionFramebuffer = createTarget(refractionTexture, refractionDepthBuffer);
}

GLuint Water::createTarget(GLuint texture, GLuint& depthBuffer)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, targetSize, targetSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        endProcess(1);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

void Water::initUniforms()
{
    const GLuint program = shader->program;
    mvpMatrixLocation = glGetUniformLocation(program, "mvpMatrix");
    modelMatrixLocation = glGetUniformLocation(program, "modelMatrix");
    modelviewMatrixLocation = glGetUniformLocation(program, "modelviewMatrix");
    uniTimeLocation = glGetUniformLocation(program, "uniTime");
    baseColorLocation = glGetUniformLocation(program, "vBaseColorValue");
    viewPosLocation = glGetUniformLocation(program, "ViewPos");
    lightPosLocation = glGetUniformLocation(program, "LightPos");
    reflectionLocation = glGetUniformLocation(program, "waterReflection");
    refractionLocation = glGetUniformLocation(program, "waterRefraction");
    normalMapLocation = glGetUniformLocation(program, "normalMap");
    dudvLocation = glGetUniformLocation(program, "dudv");
}

void Water::renderPasses(Level* level, Camera* camera, Shader* sceneShader, int screenWidth, int screenHeight,
    float frameTime, GLint magFilter, GLint minFilter)
{
    renderReflection(level, camera, sceneShader, screenWidth, screenHeight, frameTime, magFilter, minFilter);
    renderRefraction(level, camera, sceneShader, screenWidth, screenHeight, frameTime, magFilter, minFilter);
    camera->applyViewport();
}

namespace {

// What both passes draw with the scene shader once the target is bound and the clip plane is
// set: the opaque and further objects unblended, each with its own matrices and culled against
// cullCamera. The transparent objects stay out.
void drawPassObjects(Level* level, Camera* cullCamera, Shader* sceneShader, const glm::mat4& passMatrix,
    GLint magFilter, GLint minFilter)
{
    const GLuint program = sceneShader->program;
    glDisable(GL_BLEND);
    for (std::vector<SceneObject*>* list : {level->opaqueObjects, level->extraObjects}) {
        for (SceneObject* object : *list) {
            const glm::mat4 mvp = passMatrix * object->model;
            glUniformMatrix4fv(glGetUniformLocation(program, "modelViewProjectionMatrix"), 1, GL_FALSE,
                glm::value_ptr(mvp));
            glUniformMatrix4fv(glGetUniformLocation(program, "model"), 1, GL_FALSE, glm::value_ptr(object->model));
            const glm::mat3 normalMatrix = object->getNormalMatrix();
            glUniformMatrix3fv(glGetUniformLocation(program, "normalMatrix"), 1, GL_FALSE,
                glm::value_ptr(normalMatrix));
            object->drawCulled(sceneShader, cullCamera, magFilter, minFilter);
        }
    }
}

// The billboards, blended, after the objects; each uses its own program and leaves none in use.
void drawPassBillboards(Level* level, Camera* camera, const glm::mat4& passMatrix, float frameTime)
{
    glEnable(GL_BLEND);
    for (Billboard* billboard : *level->billboards) {
        billboard->faceCamera(camera->getAngles());
        billboard->draw(passMatrix, frameTime);
    }
}

} // namespace

void Water::renderReflection(Level* level, Camera* camera, Shader* sceneShader, int, int, float frameTime,
    GLint magFilter, GLint minFilter)
{
    // The mirror turns the winding of every triangle.
    glCullFace(GL_FRONT);
    const glm::mat4 passMatrix = camera->getProjection() * camera->getView() * mirror;
    sceneShader->use();
    glBindFramebuffer(GL_FRAMEBUFFER, reflectionFramebuffer);
    glViewport(0, 0, targetSize, targetSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CLIP_DISTANCE0);

    const GLuint program = sceneShader->program;
    // Keep only what lies above the water plane.
    glUniform4f(glGetUniformLocation(program, "u_plane0"), 0.0f, 1.0f, 0.0f, 0.0f);
    if (!level->lightCameras->empty()) {
        glm::vec3 mirroredLight = level->lightCameras->front()->getPosition();
        mirroredLight.y = -mirroredLight.y;
        glUniform3fv(glGetUniformLocation(program, "lightPos"), 1, glm::value_ptr(mirroredLight));
    }
    // Every face kept here winds the other way round, so the shader must not take it for a back
    // face seen from behind.
    const GLint mirroredWinding = glGetUniformLocation(program, "mirroredWinding");
    glUniform1i(mirroredWinding, 1);

    // What the water shows is what the mirrored camera sees from below the plane.
    Camera mirroredCamera = *camera;
    const glm::vec3 position = camera->getPosition();
    const glm::vec3 angles = camera->getAngles();
    mirroredCamera.setPosition(position.x, -position.y, position.z);
    mirroredCamera.setAngles(-angles.x, angles.y, angles.z);
    mirroredCamera.updateFrustum();

    drawPassObjects(level, &mirroredCamera, sceneShader, passMatrix, magFilter, minFilter);
    // Back to the plain winding before the billboards take their own program: the views draw
    // with the same scene shader.
    glUniform1i(mirroredWinding, 0);
    drawPassBillboards(level, camera, passMatrix, frameTime);

    glDisable(GL_CLIP_DISTANCE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneShader->unuse();
    glCullFace(GL_BACK);
}

void Water::renderRefraction(Level* level, Camera* camera, Shader* sceneShader, int, int, float frameTime,
    GLint magFilter, GLint minFilter)
{
    const glm::mat4 passMatrix = camera->getProjection() * camera->getView();
    sceneShader->use();
    glBindFramebuffer(GL_FRAMEBUFFER, refractionFramebuffer);
    glViewport(0, 0, targetSize, targetSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CLIP_DISTANCE0);

    const GLuint program = sceneShader->program;
    // Keep only what lies below the water plane.
    glUniform4f(glGetUniformLocation(program, "u_plane0"), 0.0f, -1.0f, 0.0f, 0.0f);
    // The reflection pass left the light mirrored below the ground.
    if (!level->lightCameras->empty()) {
        const glm::vec3 light = level->lightCameras->front()->getPosition();
        glUniform3fv(glGetUniformLocation(program, "lightPos"), 1, glm::value_ptr(light));
    }

    drawPassObjects(level, camera, sceneShader, passMatrix, magFilter, minFilter);
    drawPassBillboards(level, camera, passMatrix, frameTime);

    glDisable(GL_CLIP_DISTANCE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneShader->unuse();
}

void Water::draw(int, int, Camera* camera, LightCamera* lightCamera)
{
    shader->use();

    const glm::mat4 view = camera->getView();
    const glm::mat4 mvp = camera->getProjection() * view;
    const glm::mat4 identity(1.0f);
    const glm::vec3 viewPos = camera->getPosition();
    const glm::vec3 lightPos = lightCamera->getPosition();
    glUniformMatrix4fv(mvpMatrixLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(modelMatrixLocation, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(modelviewMatrixLocation, 1, GL_FALSE, glm::value_ptr(view));
    glUniform1f(uniTimeLocation, static_cast<float>(glfwGetTime()));
    glUniform4f(baseColorLocation, 0.5f, 0.5f, 0.5f, 1.0f);
    glUniform3f(viewPosLocation, viewPos.x, viewPos.y, viewPos.z);
    glUniform3f(lightPosLocation, lightPos.x, lightPos.y, lightPos.z);

    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, reflectionTexture);
    glUniform1i(reflectionLocation, 5);
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, refractionTexture);
    glUniform1i(refractionLocation, 6);
    // A map that failed to load binds nothing; the sampler still points at its unit.
    if (normalMapTexture != nullptr) {
        normalMapTexture->bind(7);
    }
    glUniform1i(normalMapLocation, 7);
    if (dudvTexture != nullptr) {
        dudvTexture->bind(8);
    }
    glUniform1i(dudvLocation, 8);

    drawMesh();
    shader->unuse();
}

void Water::drawMesh()
{
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
