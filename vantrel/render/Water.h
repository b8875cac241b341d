#pragma once
#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class Camera;
class LightCamera;
class Level;
class Shader;
class Texture;

// A square of water in the plane y = 0 showing the scene mirrored in it and the scene beneath
// it, both rendered each frame into 512 x 512 textures of its own.
class Water {
public:
    static constexpr int targetSize = 512;

    Water(int sizeX, int sizeZ);
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    void buildCorners();
    void createMesh();
    void createTextures();
    // Ends the process with exit status 1 when a target is incomplete.
    void createFramebuffers();
    void initUniforms();

    // screenWidth and screenHeight are not used. Ends with the camera's viewport set,
    // framebuffer 0 bound, blending on and back faces culled.
    void renderPasses(Level* level, Camera* camera, Shader* sceneShader, int screenWidth, int screenHeight,
        float frameTime, GLint magFilter, GLint minFilter);
    void renderReflection(Level* level, Camera* camera, Shader* sceneShader, int screenWidth, int screenHeight,
        float frameTime, GLint magFilter, GLint minFilter);
    void renderRefraction(Level* level, Camera* camera, Shader* sceneShader, int screenWidth, int screenHeight,
        float frameTime, GLint magFilter, GLint minFilter);

    // Draws into the current viewport; leaves the four textures bound on units 5 to 8.
    void draw(int screenWidth, int screenHeight, Camera* camera, LightCamera* lightCamera);
    void drawMesh();

    int sizeX;
    int sizeZ;
    int indexCount;
    int positionFloatCount;
    int uvFloatCount;
    glm::mat4 mirror;
    Shader* shader; // owned by the shader registry
    std::vector<glm::vec3> corners;
    GLuint vao;
    GLuint positionBuffer;
    GLuint indexBuffer;
    GLuint uvBuffer;
    Texture* normalMapTexture; // owned by the texture cache; null when missing
    Texture* dudvTexture;      // owned by the texture cache; null when missing
    GLuint reflectionTexture;
    GLuint refractionTexture;
    GLuint reflectionFramebuffer;
    GLuint refractionFramebuffer;
    // Depth renderbuffers of the two targets, so that near objects cover far ones.
    GLuint reflectionDepthBuffer;
    GLuint refractionDepthBuffer;
    GLint mvpMatrixLocation;
    GLint modelMatrixLocation;
    GLint modelviewMatrixLocation;
    GLint uniTimeLocation;
    GLint baseColorLocation;
    GLint viewPosLocation;
    GLint lightPosLocation;
    GLint reflectionLocation;
    GLint refractionLocation;
    GLint normalMapLocation;
    GLint dudvLocation;

private:
    // Builds one target around the texture with a depth renderbuffer of its own (returned in
    // depthBuffer); exits with status 1 when incomplete.
    GLuint createTarget(GLuint texture, GLuint& depthBuffer);
};
