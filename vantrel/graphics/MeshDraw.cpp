#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

void Mesh::draw(Shader* shader, GLint magFilter, GLint minFilter)
{
    // Locations are looked up on the given program, values go to the program in use;
    // the caller keeps the two the same.
    GLuint program = shader->program;
    glUniform4f(glGetUniformLocation(program, "color"), color.r, color.g, color.b, color.a);
    glUniform4f(glGetUniformLocation(program, "ambientColor"), ambientColor.r, ambientColor.g, ambientColor.b,
                ambientColor.a);
    glUniform4f(glGetUniformLocation(program, "specularColor"), specularColor.r, specularColor.g,
                specularColor.b, specularColor.a);
    glUniform1f(glGetUniformLocation(program, "shininess"), shininess);
    glUniform1i(glGetUniformLocation(program, "hasColorTexture"), colorTexture ? 1 : 0);

    bool colourBound = false;
    if (colorTexture && !animatedTexture) {
        colorTexture->bind(0);
        glUniform1i(glGetUniformLocation(program, "color_texture"), 0);
        colourBound = true;
    }
    if (animatedTexture) {
        animatedTexture->bind(0);
        glUniform1i(glGetUniformLocation(program, "color_texture"), 0);
        colourBound = true;
    }
    // Applied on every draw so that a change of the player's filter setting (or the
    // shadow pass's nearest sampling) reaches every textured mesh at once. Without a
    // colour texture nothing is touched: the active unit may hold somebody else's texture.
    if (colourBound) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    }

    if (bumpTexture) {
        bumpTexture->bind(1);
        glUniform1i(glGetUniformLocation(program, "bumpmap_texture"), 1);
        glUniform1i(glGetUniformLocation(program, "hasBumpMapTexture"), 1);
    } else {
        glUniform1i(glGetUniformLocation(program, "hasBumpMapTexture"), 0);
    }

    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faceCount * 3), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void Mesh::drawGeometry(Shader*)
{
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faceCount * 3), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
