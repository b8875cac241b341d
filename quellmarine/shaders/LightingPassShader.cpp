#include "shaders/LightingPassShader.h"

#include <algorithm>
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace shaders {

const char* const LightingPassShader::vertexFile = "shaders/lightingPassVertex.txt";
const char* const LightingPassShader::fragmentFile = "shaders/lightingPassFragment.txt";

LightingPassShader::LightingPassShader() : ShaderProgram(vertexFile, fragmentFile) {}

void LightingPassShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
}

void LightingPassShader::queryUniformLocations()
{
    viewPosLocation = uniformLocation("viewPos");
    queryLightLocations();
    numLightsLocation = uniformLocation("numLights");
    shineDamperLocation = uniformLocation("shineDamper");
    reflectivityLocation = uniformLocation("reflectivity");
    minLightLocation = uniformLocation("minLight");
    lightFactorLocation = uniformLocation("lightFactor");
    shadelessLocation = uniformLocation("shadeless");
    shadowMapLocation = uniformLocation("shadowMap");
    gPositionLocation = uniformLocation("gPosition");
    gNormalLocation = uniformLocation("gNormal");
    gAlbedoSpecLocation = uniformLocation("gAlbedoSpec");
    gTangentLocation = uniformLocation("gTangent");
    gBitangentLocation = uniformLocation("gBitangent");
    gSurfaceNormalLocation = uniformLocation("gSurfaceNormal");
    gMaterialPropsLocation = uniformLocation("gMaterialProps");
    gShadowCoordsLocation = uniformLocation("gShadowCoords");
    shadowMapSizeLocation = uniformLocation("shadowMapSize");
}

void LightingPassShader::connectTextureUnits()
{
    loadInt(gPositionLocation, 0);
    loadInt(gNormalLocation, 1);
    loadInt(gAlbedoSpecLocation, 2);
    loadInt(shadowMapLocation, 3);
    loadInt(gTangentLocation, 4);
    loadInt(gBitangentLocation, 5);
    loadInt(gSurfaceNormalLocation, 6);
    loadInt(gMaterialPropsLocation, 7);
    loadInt(gShadowCoordsLocation, 8);
}

void LightingPassShader::loadLights(std::vector<Light> lights, const glm::mat4& view)
{
    const int count = std::min(static_cast<int>(lights.size()), maxLights);
    loadInt(numLightsLocation, count);
    // Directions are normals of the view's inverse transpose, so they stay right under any scale.
    const glm::mat4 directionMatrix = glm::transpose(glm::inverse(view));
    for (int i = 0; i < count && i < static_cast<int>(lightColorLocations.size()); ++i) {
        const Light& light = lights[static_cast<size_t>(i)];
        loadVector3(lightPositionEyeSpaceLocations[i], glm::vec3(view * glm::vec4(light.position, 1.0f)));
        loadVector3(lightColorLocations[i], light.colour);
        loadVector3(attenuationLocations[i], light.attenuation);
        loadFloat(coneAngleLocations[i], light.coneAngle);
        loadVector3(coneDirectionLocations[i], glm::vec3(directionMatrix * glm::vec4(light.coneDirection, 0.0f)));
    }
}

void LightingPassShader::queryLightLocations()
{
    queryLightArrayLocations(lightPositionEyeSpaceLocations, lightColorLocations, attenuationLocations,
                             coneAngleLocations, coneDirectionLocations);
}

}  // namespace shaders
