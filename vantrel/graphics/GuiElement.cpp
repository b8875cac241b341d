#include "graphics/GuiElement.h"

#include <glm/gtc/type_ptr.hpp>

#include "game/Camera.h"
#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

GuiElement::GuiElement(float x, float y, float width, float height)
    : vao(0), vbo(0), quad(x, y, x + width, y + height), shader(nullptr), quadLocation(-1),
      colorTextureLocation(-1)
{
    // Triangle-strip order: top-left, bottom-left, top-right, bottom-right.
    const GLfloat corners[12] = {
        x, y + height, 0.0f,
        x, y, 0.0f,
        x + width, y + height, 0.0f,
        x + width, y, 0.0f,
    };
    createQuadArray(corners, vao, vbo);
    initShader();
}

void GuiElement::initShader()
{
    shader = Shader::get("guiElementShader");
    quadLocation = glGetUniformLocation(shader->program, "quad");
    colorTextureLocation = glGetUniformLocation(shader->program, "color_texture");
}

void GuiElement::draw(Camera* camera, Texture* texture, int unit)
{
    // An image that failed to load leaves its element out rather than showing whatever
    // texture happens to be bound.
    if (texture == nullptr) {
        return;
    }
    camera->applyViewport();
    shader->use();
    glUniform4fv(quadLocation, 1, glm::value_ptr(quad));
    texture->bind(unit);
    glUniform1i(colorTextureLocation, unit);
    drawQuad();
    shader->unuse();
}

void GuiElement::drawQuad()
{
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

glm::vec4 GuiElement::getQuad() const
{
    return quad;
}

void GuiElement::release()
{
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}
