#include "graphics/Texture.h"

#include <FreeImage.h>

#include "graphics/Log.h"

std::map<std::string, Texture*>& textureCache = *new std::map<std::string, Texture*>();

Texture::Texture() : id(0) {}

Texture::~Texture()
{
    if (id != 0) {
        glDeleteTextures(1, &id);
    }
}

Texture* Texture::load(std::string path)
{
    auto cached = textureCache.find(path);
    if (cached != textureCache.end()) {
        return cached->second;
    }
    logInfo("Loading Texture from: " + path);

    // The content decides the decoder; the extension is never consulted.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        logInfo(path + " not found or unable to read!");
        return nullptr;
    }
    FIBITMAP* decoded = FreeImage_Load(format, path.c_str(), 0);
    FIBITMAP* converted = decoded ? FreeImage_ConvertTo32Bits(decoded) : nullptr;
    if (decoded) {
        FreeImage_Unload(decoded);
    }
    // A recognised file that does not decode still becomes a (0 x 0) texture, so every
    // user of its path gets a valid name to bind.
    GLsizei width = converted ? static_cast<GLsizei>(FreeImage_GetWidth(converted)) : 0;
    GLsizei height = converted ? static_cast<GLsizei>(FreeImage_GetHeight(converted)) : 0;

    Texture* texture = new Texture();
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture->id);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // FreeImage keeps 32-bit pixels as BGRA with the bottom row first; handing the rows
    // over unchanged puts the image's bottom at texture coordinate v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 converted ? FreeImage_GetBits(converted) : nullptr);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (converted) {
        FreeImage_Unload(converted);
    }

    texture->path = path;
    textureCache[path] = texture;
    logInfo("all Textures im memory: " + std::to_string(textureCache.size()));
    return texture;
}

void Texture::bind(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::deleteAll()
{
    for (auto& entry : textureCache) {
        delete entry.second;
    }
    textureCache.clear();
}
