#pragma once
#include <glm/mat4x4.hpp>

#include "engine/GeometryPassRenderer.h"
#include "shadows/ShadowShader.h"

class Light;
class RenderTarget;

namespace shadows {

// Draws the shadow casters' batches with the shadow program, each as seen from the light.
class ShadowCasterRenderer {
public:
    ShadowCasterRenderer(ShadowShader* shader, const glm::mat4& projectionView);

    // The shadow program must be current.
    void render(const EntityBatches& batches);

    glm::mat4 projectionView;
    ShadowShader* shader;
    // Where the light stands: the casters are drawn nearest first.
    glm::vec3 origin{0.0f};
};

// The depth map of the shadow casters as one spot light sees them, and the matrix that takes a
// world position into that map's texture space.
class ShadowMapPass {
public:
    ShadowMapPass();
    ~ShadowMapPass();
    ShadowMapPass(const ShadowMapPass&) = delete;
    ShadowMapPass& operator=(const ShadowMapPass&) = delete;

    // Aims the pass from the light along its cone.
    void update(const Light& light);
    void updateProjection(const Light& light);
    void updateLightView(const Light& light);
    static glm::mat4 createOffsetMatrix();
    glm::mat4 getToShadowMapSpaceMatrix() const;
    void render(const EntityBatches& batches);

    RenderTarget* target = nullptr;
    // Unfiltered, repeating reads of the casters' alpha maps during the pass.
    GLuint alphaSampler = 0;
    ShadowShader* shader = nullptr;
    glm::mat4 projection{1.0f};
    glm::mat4 lightView{1.0f};
    glm::mat4 projectionView{1.0f};
    glm::mat4 offset{1.0f};
    ShadowCasterRenderer* casterRenderer = nullptr;
};

}  // namespace shadows
