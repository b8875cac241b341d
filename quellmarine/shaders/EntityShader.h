#pragma once
#include <vector>

#include "shaders/ShaderProgram.h"

namespace shaders {

// The forward-lit entity program. It is built and given its constants with the scene renderer but never drawn with.
class EntityShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    EntityShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint transformationMatrixLocation = -1;
    GLint projectionMatrixLocation = -1;
    GLint viewMatrixLocation = -1;
    std::vector<GLint> lightPositionEyeSpaceLocations;
    std::vector<GLint> lightColorLocations;
    std::vector<GLint> attenuationLocations;
    std::vector<GLint> coneAngleLocations;
    std::vector<GLint> coneDirectionLocations;
    GLint numLightsLocation = -1;
    GLint shineDamperLocation = -1;
    GLint reflectivityLocation = -1;
    GLint useFakeLightingLocation = -1;
    GLint skyColorLocation = -1;
    GLint isTexturedLocation = -1;
    GLint modelColorLocation = -1;
    GLint enableTransparencyLocation = -1;
    GLint modelTextureLocation = -1;
    GLint normalMapLocation = -1;
    GLint alphaMapLocation = -1;
    GLint minLightLocation = -1;
    GLint lightFactorLocation = -1;
    GLint shadelessLocation = -1;
    GLint toShadowMapSpaceLocation = -1;
    GLint shadowMapLocation = -1;
    GLint shadowDistanceLocation = -1;
    GLint shadowMapSizeLocation = -1;

private:
    void queryLightLocations();
};

}  // namespace shaders
