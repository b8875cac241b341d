#include "shaders/BloomShader.h"

namespace shaders {

const char* const BloomShader::vertexFile = "shaders/bloomVertexShader.txt";
const char* const BloomShader::fragmentFile = "shaders/bloomFragmentShader.txt";

BloomShader::BloomShader() : ShaderProgram(vertexFile, fragmentFile) {}

void BloomShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
}

void BloomShader::queryUniformLocations()
{
    originalTextureLocation = uniformLocation("originalTexture");
    blurredTextureLocation = uniformLocation("blurredTexture");
}

}  // namespace shaders
