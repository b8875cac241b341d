#pragma once
#include "shaders/ShaderProgram.h"

namespace shadows {

// Draws the shadow casters' depth as seen from the spot light.
class ShadowShader : public shaders::ShaderProgram {
public:
    static const char* const vertexFile;
    static const char* const fragmentFile;
    // The same vertex stage with a fragment stage that samples nothing and never discards, for
    // casters whose alpha map cannot cut a hole.
    static const char* const depthOnlyFragmentFile;

    explicit ShadowShader(const char* fragment = fragmentFile);

    void bindAttributeLocations() override;
    void queryUniformLocations() override;

    GLint mvpMatrixLocation = -1;
};

}  // namespace shadows
