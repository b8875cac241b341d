#pragma once
#include "shaders/ShaderProgram.h"

namespace shaders {

// One horizontal pass of the bloom's blur.
class HorizontalBlurShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    HorizontalBlurShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint targetWidthLocation = -1;
};

}  // namespace shaders
