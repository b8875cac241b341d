#pragma once
#include <GL/glew.h>
#include <glm/glm.hpp>

class Level;
class ScreenQuad;
class Shader;

// Depth of the scene as seen from the level's shadow-casting light, orthographic
// (40 x 40 units, 0.01 to 50 in front of the light camera).
class ShadowMap {
public:
    ShadowMap(int width, int height);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // True when the framebuffer is complete; otherwise it is left bound.
    bool createFramebuffer(int width, int height);
    void initUniforms();
    // Leaves framebuffer 0 bound and the viewport at the map's size.
    void render(Level* level);
    // Leaves the given unit active.
    void bindDepthTexture(int unit);
    glm::mat4 getLightSpaceMatrix() const;

    glm::mat4 lightSpaceMatrix;
    int width;
    int height;
    Shader* shadowShader;        // owned by the shader registry
    Shader* drawShadowMapShader; // owned by the shader registry
    GLuint fbo;
    GLuint depthTexture;
    ScreenQuad* screenQuad; // shared
    GLint mvpLocation;
    // The vertex stage of "shadowMap" alone, for meshes without cut-outs: with nothing that could
    // discard a fragment the rasteriser tests and writes depth before running any shading, and
    // here there is none to run. Null when it could not be built; "shadowMap" then draws all.
    Shader* depthOnlyShader;
    GLint depthOnlyMvpLocation;

private:
    void buildDepthOnlyShader();
};
