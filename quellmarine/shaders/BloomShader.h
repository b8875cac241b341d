#pragma once
#include "shaders/ShaderProgram.h"

namespace shaders {

// The bloom's last pass: the lit scene plus its blurred bright part, onto the screen.
class BloomShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    BloomShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint originalTextureLocation = -1;
    GLint blurredTextureLocation = -1;
};

}  // namespace shaders
