#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/SceneObject.h"

class AnimatedTextureTechnique;
class Shader;
class Texture;

// A unit square that turns about the vertical axis to face the viewer; used for the fire.
class Billboard : public SceneObject {
public:
    Billboard();
    ~Billboard() override;

    void initUniforms();
    void useShader();
    void unuseShader();
    void faceCamera(glm::vec3 cameraAngles);
    void draw(glm::mat4 viewProjection, float frameTime);

    void setAnimationGif(std::string path);
    void setAnimationIco(std::string path);
    void setAnimationTiff(std::string path);
    void setTexture(std::string path);
    void setSecondaryTexture(std::string path);

    unsigned int vao; // GLuint
    unsigned int vbo;
    Shader* shader;                     // owned by the shader registry
    Texture* texture;                   // owned by the texture cache
    Texture* secondaryTexture;          // stored only
    AnimatedTextureTechnique* animation; // owned by the animation cache
    int mvpLocation;                    // GLint
    int colorTextureLocation;
};
