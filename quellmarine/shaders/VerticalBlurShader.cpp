#include "shaders/VerticalBlurShader.h"

namespace shaders {

const char* const VerticalBlurShader::vertexFile = "shaders/verticalBlurVertex.txt";
const char* const VerticalBlurShader::fragmentFile = "shaders/blurFragment.txt";

VerticalBlurShader::VerticalBlurShader() : ShaderProgram(vertexFile, fragmentFile) {}

void VerticalBlurShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
}

void VerticalBlurShader::queryUniformLocations()
{
    targetHeightLocation = uniformLocation("targetHeight");
}

}  // namespace shaders
