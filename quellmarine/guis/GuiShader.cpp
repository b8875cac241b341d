#include "guis/GuiShader.h"

namespace guis {

const char* const GuiShader::vertexFile = "shaders/guiVertexShader.txt";
const char* const GuiShader::fragmentFile = "shaders/guiFragmentShader.txt";

GuiShader::GuiShader() : ShaderProgram(vertexFile, fragmentFile) {}

void GuiShader::bindAttributeLocations()
{
    glBindAttribLocation(program, 0, "position");
}

void GuiShader::queryUniformLocations()
{
    transformationMatrixLocation = uniformLocation("transformationMatrix");
    bgrLocation = uniformLocation("bgr");
    normalizeColorLocation = uniformLocation("normalizeColor");
}

}  // namespace guis
