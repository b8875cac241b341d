#pragma once
#include "shaders/ShaderProgram.h"

namespace shadows {

// Draws the shadow casters' depth as seen from the spot light.
class ShadowShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    ShadowShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint mvpMatrixLocation = -1;
};

}  // namespace shadows
