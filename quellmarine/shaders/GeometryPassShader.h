#pragma once
#include "shaders/ShaderProgram.h"

namespace shaders {

// Writes the surfaces of the batched parts into the eight targets of the G-buffer.
class GeometryPassShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;

    GeometryPassShader();

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint modelLocation = -1;
    GLint projectionLocation = -1;
    GLint viewLocation = -1;
    GLint shineDamperLocation = -1;
    GLint reflectivityLocation = -1;
    GLint isTexturedLocation = -1;
    GLint modelColorLocation = -1;
    GLint enableTransparencyLocation = -1;
    GLint modelTextureLocation = -1;
    GLint normalMapLocation = -1;
    GLint alphaMapLocation = -1;
    GLint shadelessLocation = -1;
    GLint toShadowMapSpaceLocation = -1;
    GLint shadowDistanceLocation = -1;
};

}  // namespace shaders
