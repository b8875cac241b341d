#include "guis/GuiRenderer.h"

#include <GL/glew.h>

#include "engine/GpuLoader.h"
#include "engine/Maths.h"
#include "game/Settings.h"

namespace guis {

GuiRenderer::GuiRenderer(GpuLoader& loader)
{
    uint32_t vao = loader.createVao();
    loader.storeAttribute(0, 2, {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f});
    glBindVertexArray(0);
    quad = new GpuMesh(vao, 4);
    shader.bindAttributeLocations();
    shader.link();
    shader.validate();
    shader.queryUniformLocations();
}

void GuiRenderer::render(const std::vector<HudImage*>& images)
{
    glUseProgram(shader.program);
    glBindVertexArray(quad->vao);
    glEnableVertexAttribArray(0);
    // Decided once per call: every image of the call shares it.
    const bool blend = !transparencyOff;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
    }
    for (const HudImage* image : images) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, image->texture);
        glm::mat4 matrix(1.0f);
        buildGuiMatrix(image->position, image->scale, matrix);
        shaders::ShaderProgram::loadMatrix(shader.transformationMatrixLocation, matrix);
        shaders::ShaderProgram::loadFloat(shader.bgrLocation, image->bgr ? 1.0f : 0.0f);
        shaders::ShaderProgram::loadFloat(shader.normalizeColorLocation, image->normalizeColor ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, quad->count);
    }
    if (blend) {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }
    glDisableVertexAttribArray(0);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GuiRenderer::cleanUp()
{
    shader.release();
    delete quad;
    quad = nullptr;
}

}  // namespace guis
