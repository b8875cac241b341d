#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

void Mesh::draw(Shader* shader, GLint magFilter, GLint minFilter)
{
    // Locations are those of the given program, values go to the program in use;
    // the caller keeps the two the same.
    const Shader::MaterialLocations& at = shader->materialLocations();
    glUniform4f(at.color, color.r, color.g, color.b, color.a);
    glUniform4f(at.ambientColor, ambientColor.r, ambientColor.g, ambientColor.b, ambientColor.a);
    glUniform4f(at.specularColor, specularColor.r, specularColor.g, specularColor.b, specularColor.a);
    glUniform1f(at.shininess, shininess);
    glUniform1i(at.hasColorTexture, colorTexture ? 1 : 0);

    bool colourBound = false;
    if (colorTexture && !animatedTexture) {
        colorTexture->bind(0);
        glUniform1i(at.colorTexture, 0);
        colourBound = true;
    }
    if (animatedTexture) {
        animatedTexture->bind(0);
        glUniform1i(at.colorTexture, 0);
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
        glUniform1i(at.bumpmapTexture, 1);
        glUniform1i(at.hasBumpMapTexture, 1);
    } else {
        glUniform1i(at.hasBumpMapTexture, 0);
    }

    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faceCount * 3), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

bool Mesh::mayCutOut() const
{
    // Only a colour texture is tested for cut-outs, and an animation may change from page to page.
    return colorTexture != nullptr && (animatedTexture != nullptr || colorTexture->seeThrough);
}

void Mesh::drawGeometry(Shader*)
{
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(faceCount * 3), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
