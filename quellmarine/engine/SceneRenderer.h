#pragma once
#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/GeometryPassRenderer.h"
#include "engine/Light.h"
#include "engine/LightingPassRenderer.h"
#include "shaders/BloomShader.h"
#include "shaders/EntityShader.h"
#include "shaders/GeometryPassShader.h"
#include "shaders/HorizontalBlurShader.h"
#include "shaders/LightingPassShader.h"
#include "shaders/VerticalBlurShader.h"
#include "shadows/ShadowMapPass.h"

class FirstPersonPlayer;
class GpuLoader;
class RenderTarget;
struct GpuMesh;

// Draws one frame of the 3D scene: culls the root entities against the view frustum, batches
// them by part, fills the G-buffer, lights it, blurs its bright part and adds the bloom to the
// lit image on the screen. Also batches the shadow casters for the shadow pass.
class SceneRenderer {
public:
    SceneRenderer(FirstPersonPlayer* player, GpuLoader* loader, float minLight, float lightFactor);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void renderShadowMap(std::vector<entities::Entity*> entities);
    // Returns how many root entities passed the view-frustum test.
    int render(std::vector<Light> lights, const std::vector<entities::Entity*>& entities);
    int prepareFrame(const std::vector<entities::Entity*>& entities);
    bool processEntity(entities::Entity* entity, bool shadow);
    void createProjectionMatrix();
    void createScreenQuad();
    void cleanUp();

    // The frame as seen from a given view, for a viewer standing at viewPosition: what render
    // and prepareFrame do with the player's view and body position.
    int renderFrom(const glm::mat4& view, const glm::vec3& viewPosition, std::vector<Light> lights,
                   const std::vector<entities::Entity*>& entities);
    int prepareFrameFrom(const glm::mat4& view, const std::vector<entities::Entity*>& entities);
    // Right, left, bottom, top, far and near plane of projection x view, each normalised.
    static std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& projectionView);

    GpuMesh* quad = nullptr;
    RenderTarget* lightingOutput = nullptr;
    RenderTarget* blurA = nullptr;
    RenderTarget* blurB = nullptr;
    RenderTarget* gBuffer = nullptr;
    GpuLoader* loader;
    FirstPersonPlayer* player;
    std::array<glm::vec4, 6> planes{};
    float widthF = 0.0f;
    float heightF = 0.0f;
    int width = 0;
    int height = 0;
    glm::mat4 projection{1.0f};
    shaders::EntityShader* entityShader = nullptr;
    shaders::HorizontalBlurShader* horizontalBlur1 = nullptr;
    shaders::VerticalBlurShader* verticalBlur1 = nullptr;
    shaders::VerticalBlurShader* verticalBlur2 = nullptr;
    shaders::HorizontalBlurShader* horizontalBlur2 = nullptr;
    shaders::BloomShader* bloomShader = nullptr;
    shaders::GeometryPassShader* geometryShader = nullptr;
    GeometryPassRenderer* geometryRenderer = nullptr;
    shaders::LightingPassShader* lightingShader = nullptr;
    LightingPassRenderer* lightingRenderer = nullptr;
    ForwardRenderer* forwardRenderer = nullptr;
    EntityBatches batches;
    shadows::ShadowMapPass* shadowPass = nullptr;
    // Called after each pass with its name ("shadow", "prepare", "geometry", "lighting", "blur",
    // "bloom") when set; the frame benchmark times the passes through it. The game leaves it unset.
    void (*passDone)(const char* pass) = nullptr;
    // Whether the blur's quarter-window step is a whole number of texels across and down, and the
    // unfiltered sampler its taps are then read through (the bloom's two reads always are).
    bool horizontalTapsOnTexels = false;
    bool verticalTapsOnTexels = false;
    GLuint texelTapSampler = 0;

private:
    void reportPass(const char* pass) const
    {
        if (passDone != nullptr) {
            passDone(pass);
        }
    }
    // The player's view matrix and the position of its body.
    glm::mat4 playerView() const;
    glm::vec3 playerPosition() const;
    void blurPass(shaders::ShaderProgram* program, GLuint source, RenderTarget* target, bool tapsOnTexels);
};
