#pragma once
#include <GL/glew.h>
#include <glm/glm.hpp>

class ScreenQuad;
class Shader;
class Texture;

// A screen-space flare pass with a colour-and-depth target the scene can be drawn into.
class LensFlare {
public:
    LensFlare();
    LensFlare(int width, int height);
    ~LensFlare() = default;
    LensFlare(const LensFlare&) = delete;
    LensFlare& operator=(const LensFlare&) = delete;

    void init();
    void initShader();
    // True when complete; otherwise the framebuffer is left bound.
    bool createFramebuffer();
    void bind();
    void clear();
    void unbind();
    // Draws into whatever framebuffer and viewport are current.
    void apply(glm::vec3 lightPosition, glm::mat4 viewProjection);
    void release();

    Shader* shader; // owned by the shader registry
    GLint lightSourceTexLocation;
    GLint renderTexLocation;
    GLint depthTexLocation;
    GLint lightPosScreenSpaceLocation;
    GLint chromaticDistortionLocation;
    GLint halowidthLocation;
    GLint ghostBrightnessLocation;
    GLint haloBrightnessLocation;
    ScreenQuad* screenQuad; // shared
    GLuint framebuffer;
    GLuint colorTexture;
    GLuint depthTexture;
    Texture* flareTexture; // owned by the texture cache; null when missing
    int width;
    int height;
};
