#include "shaders/HorizontalBlurShader.h"

namespace shaders {

const char* const HorizontalBlurShader::vertexFile = "shaders/horizontalBlurVertex.txt";
const char* const HorizontalBlurShader::fragmentFile = "shaders/blurFragment.txt";

HorizontalBlurShader::HorizontalBlurShader() : ShaderProgram(vertexFile, fragmentFile) {}

void HorizontalBlurShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
}

void HorizontalBlurShader::queryUniformLocations()
{
    targetWidthLocation = uniformLocation("targetWidth");
}

}  // namespace shaders
