#include "render/LensFlare.h"

#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

LensFlare::LensFlare()
    : LensFlare(1024, 1024)
{
}

LensFlare::LensFlare(int width, int height)
    : shader(nullptr), lightSourceTexLocation(-1), renderTexLocation(-1), depthTexLocation(-1),
      lightPosScreenSpaceLocation(-1), chromaticDistortionLocation(-1), halowidthLocation(-1),
      ghostBrightnessLocation(-1), haloBrightnessLocation(-1), screenQuad(nullptr), framebuffer(0),
      colorTexture(0), depthTexture(0), flareTexture(nullptr), width(width), height(height)
{
    init();
}

void LensFlare::init()
{
    screenQuad = ScreenQuad::instance();
    initShader();
    createFramebuffer();
    flareTexture = Texture::load("Assets/Flare.png");
}

void LensFlare::initShader()
{
    shader = Shader::get("LenseFlairPostProzess");
    const GLuint program = shader->program;
    lightSourceTexLocation = glGetUniformLocation(program, "ligthSourceTex");
    renderTexLocation = glGetUniformLocation(program, "renderTex");
    depthTexLocation = glGetUniformLocation(program, "depthTex");
    lightPosScreenSpaceLocation = glGetUniformLocation(program, "lightPosScreenSpace");
    chromaticDistortionLocation = glGetUniformLocation(program, "chromaticDistortion");
    halowidthLocation = glGetUniformLocation(program, "halowidth");
    ghostBrightnessLocation = glGetUniformLocation(program, "ghostBrightness");
    haloBrightnessLocation = glGetUniformLocation(program, "haloBrightness");
}

bool LensFlare::createFramebuffer()
{
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);

    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void LensFlare::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void LensFlare::clear()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void LensFlare::unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void LensFlare::apply(glm::vec3 lightPosition, glm::mat4 viewProjection)
{
    shader->use();

    if (flareTexture != nullptr) {
        flareTexture->bind(0);
    }
    glUniform1i(lightSourceTexLocation, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glUniform1i(renderTexLocation, 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glUniform1i(depthTexLocation, 2);

    // The light in normalised device coordinates.
    glm::vec4 clip = viewProjection * glm::vec4(lightPosition, 1.0f);
    clip /= clip.w;
    glUniform3f(lightPosScreenSpaceLocation, clip.x, clip.y, clip.z);

    glUniform3f(chromaticDistortionLocation, 0.5f, 0.5f, 0.5f);
    glUniform1f(halowidthLocation, 0.35f);
    glUniform1f(ghostBrightnessLocation, 0.91f);
    glUniform1f(haloBrightnessLocation, 0.9f);

    screenQuad->draw();
    shader->unuse();
}

void LensFlare::release()
{
    glDeleteTextures(1, &colorTexture);
    glDeleteTextures(1, &depthTexture);
    glDeleteFramebuffers(1, &framebuffer);
}
