#pragma once
#include <glm/mat4x4.hpp>

#include "shaders/EntityShader.h"
#include "shaders/LightingPassShader.h"

class GpuLoader;
class RenderTarget;
struct GpuMesh;

// Shades the G-buffer with the lights and the shadow map, drawn as one full-screen quad.
class LightingPassRenderer {
public:
    // Sets the program's constant uniforms and makes the quad.
    LightingPassRenderer(shaders::LightingPassShader* shader, GpuLoader* loader, RenderTarget* gBuffer,
                         GLuint shadowDepthTexture, float minLight, float lightFactor);
    ~LightingPassRenderer();
    LightingPassRenderer(const LightingPassRenderer&) = delete;
    LightingPassRenderer& operator=(const LightingPassRenderer&) = delete;

    // The lighting program must be current with its lights and viewPos set.
    void render();

    shaders::LightingPassShader* shader;
    GpuMesh* quad = nullptr;
    RenderTarget* gBuffer;
    GLuint shadowDepthTexture;
};

// Gives the forward entity program its constants; the game draws nothing with it.
class ForwardRenderer {
public:
    ForwardRenderer(shaders::EntityShader* shader, const glm::mat4& projection, float minLight, float lightFactor);

    shaders::EntityShader* shader;
};

// The full-screen quad of the post passes: four corners drawn as a triangle strip, attribute 0.
GpuMesh* createScreenQuadMesh(GpuLoader* loader);
