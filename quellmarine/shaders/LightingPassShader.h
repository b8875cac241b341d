#pragma once
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Light.h"
#include "shaders/ShaderProgram.h"

namespace shaders {

// Lights the G-buffer with up to eight lights and the spot light's shadow map.
class LightingPassShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    LightingPassShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    // Sampler units of the G-buffer attachments and the shadow map; the program must be current.
    void connectTextureUnits();
    // Uploads at most the first eight lights in the eye space of `view`; the program must be current.
    void loadLights(std::vector<Light> lights, const glm::mat4& view);

    GLint viewPosLocation = -1;
    std::vector<GLint> lightPositionEyeSpaceLocations;
    std::vector<GLint> lightColorLocations;
    std::vector<GLint> attenuationLocations;
    std::vector<GLint> coneAngleLocations;
    std::vector<GLint> coneDirectionLocations;
    GLint numLightsLocation = -1;
    GLint shineDamperLocation = -1;
    GLint reflectivityLocation = -1;
    GLint minLightLocation = -1;
    GLint lightFactorLocation = -1;
    GLint shadelessLocation = -1;
    GLint shadowMapLocation = -1;
    GLint gPositionLocation = -1;
    GLint gNormalLocation = -1;
    GLint gAlbedoSpecLocation = -1;
    GLint gTangentLocation = -1;
    GLint gBitangentLocation = -1;
    GLint gSurfaceNormalLocation = -1;
    GLint gMaterialPropsLocation = -1;
    GLint gShadowCoordsLocation = -1;
    GLint shadowMapSizeLocation = -1;

private:
    void queryLightLocations();
};

}  // namespace shaders
