#pragma once
#include "shaders/ShaderProgram.h"

namespace guis {

// Draws one textured HUD rectangle.
class GuiShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    GuiShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint transformationMatrixLocation = -1;
    GLint bgrLocation = -1;
    GLint normalizeColorLocation = -1;
};

}  // namespace guis
