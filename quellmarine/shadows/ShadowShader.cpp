#include "shadows/ShadowShader.h"

namespace shadows {

const char* const ShadowShader::vertexFile = "shaders/shadowVertexShader.txt";
const char* const ShadowShader::fragmentFile = "shaders/shadowFragmentShader.txt";

ShadowShader::ShadowShader() : ShaderProgram(vertexFile, fragmentFile) {}

void ShadowShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "in_position");
    glBindAttribLocation(program, 1, "in_textureCoords");
}

void ShadowShader::queryUniformLocations()
{
    mvpMatrixLocation = uniformLocation("mvpMatrix");
}

}  // namespace shadows
