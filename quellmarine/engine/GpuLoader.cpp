#include "engine/GpuLoader.h"

#include <GL/glew.h>

#include "engine/Log.h"
#include "engine/Model.h"
#include "engine/TextureImage.h"
#include "game/Settings.h"

uint32_t GpuLoader::createVao()
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    vaos.push_back(vao);
    glBindVertexArray(vao);
    return vao;
}

void GpuLoader::storeAttribute(uint32_t index, int32_t components, const std::vector<float>& data)
{
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    vbos.push_back(vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GpuLoader::bindIndexBuffer(const std::vector<uint32_t>& indices)
{
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    vbos.push_back(vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

GpuMesh* GpuLoader::loadMeshToVao(const std::vector<float>& positions, const std::vector<float>& texCoords,
                                  const std::vector<float>& tangents, const std::vector<float>& normals,
                                  const std::vector<uint32_t>& indices, const BoundingBox& box)
{
    uint32_t vao = createVao();
    bindIndexBuffer(indices);
    storeAttribute(0, 3, positions);
    storeAttribute(1, 2, texCoords);
    storeAttribute(2, 3, normals);
    storeAttribute(3, 3, tangents);
    glBindVertexArray(0);
    GpuMesh* mesh = new GpuMesh(vao, static_cast<int32_t>(indices.size()));
    mesh->box = box;
    return mesh;
}

std::vector<ModelPart*> GpuLoader::loadModel(const Model* model)
{
    std::vector<ModelPart*> parts;
    for (const ImportedMesh* imported : model->meshes) {
        GpuMesh* mesh = loadMeshToVao(imported->positions, imported->texCoords, imported->tangents, imported->normals,
                                      imported->indices, imported->box);
        ModelPart* part = new ModelPart();
        part->material = model->materials.at(static_cast<size_t>(imported->materialIndex));
        // Only a part with a colour texture is textured; its own normal and alpha maps count
        // only then. Every part loads its files anew: textures are not shared.
        if (imported->diffuseIndex >= 0) {
            TextureSet* set = new TextureSet();
            set->diffuse = loadTexture(model->diffuseNames.at(static_cast<size_t>(imported->diffuseIndex)), false);
            set->normalMap = defaultNormalMap;
            set->alphaMap = defaultAlphaMap;
            set->hasAlphaMap = 0;
            if (imported->normalIndex >= 0) {
                set->normalMap =
                    loadTexture(model->normalMapNames.at(static_cast<size_t>(imported->normalIndex)), false);
            }
            if (imported->alphaIndex >= 0) {
                set->alphaMap = loadTexture(model->alphaMapNames.at(static_cast<size_t>(imported->alphaIndex)), true);
                set->hasAlphaMap = 1;
            }
            part->textures = set;
        }
        part->mesh = mesh;
        part->name = imported->name;
        parts.push_back(part);
    }
    return parts;
}

uint32_t GpuLoader::loadTexture(const std::string& name, bool greyscale)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const TextureImage image(resourcePath(name), greyscale, maxSize);
    // The part still draws, with texture 0; the line tells the user why it looks wrong.
    if (!image.pixels()) {
        logLine(image.problem());
        return 0;
    }
    const GLsizei width = image.width();
    const GLsizei height = image.height();

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows go up bottom first and colour pixels in the library's blue-green-red-alpha order,
    // though declared RGBA: the GUI swaps red and blue back where it matters.
    if (greyscale) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, image.pixels());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels());
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    textures.push_back(texture);
    return texture;
}

void GpuLoader::cleanUp()
{
    for (uint32_t vao : vaos) {
        glDeleteVertexArrays(1, &vao);
    }
    for (uint32_t vbo : vbos) {
        glDeleteBuffers(1, &vbo);
    }
    for (uint32_t texture : textures) {
        glDeleteTextures(1, &texture);
    }
}
