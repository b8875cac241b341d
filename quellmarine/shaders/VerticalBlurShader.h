#pragma once
#include "shaders/ShaderProgram.h"

namespace shaders {

// One vertical pass of the bloom's blur.
class VerticalBlurShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    VerticalBlurShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint targetHeightLocation = -1;
};

}  // namespace shaders
