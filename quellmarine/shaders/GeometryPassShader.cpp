#include "shaders/GeometryPassShader.h"

namespace shaders {

const char* const GeometryPassShader::vertexFile = "shaders/geometryPassVertex.txt";
const char* const GeometryPassShader::fragmentFile = "shaders/geometryPassFragment.txt";

GeometryPassShader::GeometryPassShader() : ShaderProgram(vertexFile, fragmentFile) {}

void GeometryPassShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "textureCoords");
    glBindAttribLocation(program, 2, "normal");
    glBindAttribLocation(program, 3, "tangent");
}

void GeometryPassShader::queryUniformLocations()
{
    modelLocation = uniformLocation("model");
    projectionLocation = uniformLocation("projection");
    viewLocation = uniformLocation("view");
    shineDamperLocation = uniformLocation("shineDamper");
    reflectivityLocation = uniformLocation("reflectivity");
    isTexturedLocation = uniformLocation("isTextured");
    modelColorLocation = uniformLocation("modelColor");
    enableTransparencyLocation = uniformLocation("enableTransparency");
    modelTextureLocation = uniformLocation("modelTexture");
    normalMapLocation = uniformLocation("normalMap");
    alphaMapLocation = uniformLocation("alphaMap");
    shadelessLocation = uniformLocation("shadeless");
    toShadowMapSpaceLocation = uniformLocation("toShadowMapSpace");
    shadowDistanceLocation = uniformLocation("shadowDistance");
}

}  // namespace shaders
