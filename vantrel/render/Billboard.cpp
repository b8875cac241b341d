#include "render/Billboard.h"

#include <utility>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

namespace {

// A unit square in the local x-y plane, front face towards +z, as one triangle strip.
const GLfloat kQuadCorners[12] = {
    -0.5f, -0.5f, 0.0f,
    0.5f, -0.5f, 0.0f,
    -0.5f, 0.5f, 0.0f,
    0.5f, 0.5f, 0.0f,
};

} // namespace

Billboard::Billboard()
    : SceneObject()
    , vao(0)
    , vbo(0)
    , shader(nullptr)
    , texture(nullptr)
    , secondaryTexture(nullptr)
    , animation(nullptr)
    , mvpLocation(-1)
    , colorTextureLocation(-1)
{
    shader = Shader::get("billBoardShader");
    initUniforms();

    createQuadArray(kQuadCorners, vao, vbo);
}

Billboard::~Billboard()
{
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    shader = nullptr;
}

void Billboard::initUniforms()
{
    const GLuint program = shader->program;
    mvpLocation = glGetUniformLocation(program, "modelViewProjectionMatrix");
    colorTextureLocation = glGetUniformLocation(program, "color_texture");
}

void Billboard::useShader()
{
    shader->use();
}

void Billboard::unuseShader()
{
    shader->unuse();
}

void Billboard::faceCamera(glm::vec3 cameraAngles)
{
    // The view turns the world by the yaw; undoing that turn shows the square's front to the
    // camera. Pitch and roll are left out so the square stays upright.
    const glm::vec3 position = getPosition();
    const glm::mat4 yaw = glm::rotate(glm::mat4(1.0f), glm::radians(cameraAngles.y), glm::vec3(0.0f, 1.0f, 0.0f));
    model = glm::inverse(yaw);
    setPosition(position.x, position.y, position.z);
}

void Billboard::draw(glm::mat4 viewProjection, float /*frameTime*/)
{
    useShader();

    const glm::mat4 modelViewProjection = viewProjection * model;
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, &modelViewProjection[0][0]);

    if (texture != nullptr && animation == nullptr) {
        texture->bind(0);
        glUniform1i(colorTextureLocation, 0);
    }
    if (animation != nullptr) {
        animation->bind(0);
        glUniform1i(colorTextureLocation, 0);
    }

    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);

    unuseShader();
}

void Billboard::setAnimationGif(std::string path)
{
    animation = AnimatedTextureTechnique::loadGif(std::move(path));
}

void Billboard::setAnimationIco(std::string path)
{
    animation = AnimatedTextureTechnique::loadIco(std::move(path));
}

void Billboard::setAnimationTiff(std::string path)
{
    animation = AnimatedTextureTechnique::loadTiff(std::move(path));
}

void Billboard::setTexture(std::string path)
{
    texture = Texture::load(std::move(path));
}

void Billboard::setSecondaryTexture(std::string path)
{
    secondaryTexture = Texture::load(std::move(path));
}
