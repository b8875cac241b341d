#include "shaders/EntityShader.h"

#include <string>

namespace shaders {

const char* const EntityShader::vertexFile = "shaders/vertexShader.txt";
const char* const EntityShader::fragmentFile = "shaders/fragmentShader.txt";

EntityShader::EntityShader() : ShaderProgram(vertexFile, fragmentFile) {}

void EntityShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "textureCoords");
    glBindAttribLocation(program, 2, "normal");
    glBindAttribLocation(program, 3, "tangent");
}

void EntityShader::queryUniformLocations()
{
    transformationMatrixLocation = uniformLocation("transformationMatrix");
    projectionMatrixLocation = uniformLocation("projectionMatrix");
    viewMatrixLocation = uniformLocation("viewMatrix");
    queryLightLocations();
    numLightsLocation = uniformLocation("numLights");
    shineDamperLocation = uniformLocation("shineDamper");
    reflectivityLocation = uniformLocation("reflectivity");
    useFakeLightingLocation = uniformLocation("useFakeLighting");
    skyColorLocation = uniformLocation("skyColor");
    isTexturedLocation = uniformLocation("isTextured");
    modelColorLocation = uniformLocation("modelColor");
    enableTransparencyLocation = uniformLocation("enableTransparency");
    modelTextureLocation = uniformLocation("modelTexture");
    normalMapLocation = uniformLocation("normalMap");
    alphaMapLocation = uniformLocation("alphaMap");
    minLightLocation = uniformLocation("minLight");
    lightFactorLocation = uniformLocation("lightFactor");
    shadelessLocation = uniformLocation("shadeless");
    toShadowMapSpaceLocation = uniformLocation("toShadowMapSpace");
    shadowMapLocation = uniformLocation("shadowMap");
    shadowDistanceLocation = uniformLocation("shadowDistance");
    shadowMapSizeLocation = uniformLocation("shadowMapSize");
}

void EntityShader::queryLightLocations()
{
    queryLightArrayLocations(lightPositionEyeSpaceLocations, lightColorLocations, attenuationLocations,
                             coneAngleLocations, coneDirectionLocations);
}

}  // namespace shaders
