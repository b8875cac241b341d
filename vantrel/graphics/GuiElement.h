#pragma once
#include <GL/glew.h>
#include <glm/glm.hpp>

class Camera;
class Shader;
class Texture;

// A textured head-up-display rectangle, placed in normalised device coordinates of the
// viewport of the camera it is drawn for.
class GuiElement {
public:
    // x, y is the lower-left corner.
    GuiElement(float x, float y, float width, float height);
    ~GuiElement() = default;
    GuiElement(const GuiElement&) = delete;
    GuiElement& operator=(const GuiElement&) = delete;

    void initShader();
    // Draws nothing when there is no texture (an image that failed to load).
    void draw(Camera* camera, Texture* texture, int unit);
    void drawQuad();
    glm::vec4 getQuad() const;
    void release();

    GLuint vao;
    GLuint vbo;
    glm::vec4 quad; // left, bottom, right, top
    Shader* shader; // owned by the shader registry
    GLint quadLocation;
    GLint colorTextureLocation;
};
