#include "fontRendering/FontShader.h"

namespace fontRendering {

const char* const FontShader::vertexFile = "shaders/fontVertex.txt";
const char* const FontShader::fragmentFile = "shaders/fontFragment.txt";

FontShader::FontShader() : ShaderProgram(vertexFile, fragmentFile) {}

void FontShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "textureCoords");
}

void FontShader::queryUniformLocations()
{
    colorLocation = uniformLocation("color");
    translationLocation = uniformLocation("translation");
}

}  // namespace fontRendering
