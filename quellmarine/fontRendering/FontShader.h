#pragma once
#include "shaders/ShaderProgram.h"

namespace fontRendering {

// Draws the glyph quads of the shown texts in one colour, moved by the text's position.
class FontShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    FontShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint colorLocation = -1;
    GLint translationLocation = -1;
};

}  // namespace fontRendering
