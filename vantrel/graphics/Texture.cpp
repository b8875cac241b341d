#include "graphics/Texture.h"

#include <FreeImage.h>

#include "graphics/Log.h"

std::map<std::string, Texture*>& textureCache = *new std::map<std::string, Texture*>();
unsigned long texturePixelDecodes = 0;

bool imageHeaderFitsTexture(int format, const std::string& path, int maxSize)
{
    FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (maxSize <= 0) {
        return true;  // no context to ask, so no limit known
    }
    // A reader that cannot stop after the header leaves nothing to look at before decoding.
    if (!FreeImage_FIFSupportsNoPixels(fif)) {
        return true;
    }
    FIBITMAP* header = FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS);
    if (!header) {
        return true;  // the decoder will fail on it as well, and say so
    }
    unsigned width = FreeImage_GetWidth(header);
    unsigned height = FreeImage_GetHeight(header);
    FreeImage_Unload(header);
    return width <= static_cast<unsigned>(maxSize) && height <= static_cast<unsigned>(maxSize);
}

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
    // A few bytes of file can claim gigabytes of pixels; the GL would refuse such a texture
    // anyway, so it is refused before the decoder spends minutes and the memory on it.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    bool usable = format != FIF_UNKNOWN && imageHeaderFitsTexture(format, path, maxSize);
    FIBITMAP* decoded = usable ? FreeImage_Load(format, path.c_str(), 0) : nullptr;
    if (usable) {
        ++texturePixelDecodes;
    }
    FIBITMAP* converted = decoded ? FreeImage_ConvertTo32Bits(decoded) : nullptr;
    if (decoded) {
        FreeImage_Unload(decoded);
    }
    // A file that looks like an image but does not decode is as useless as a missing
    // one; caching an empty texture for it would hide the problem.
    if (!converted) {
        logInfo(path + " not found or unable to read!");
        return nullptr;
    }
    GLsizei width = static_cast<GLsizei>(FreeImage_GetWidth(converted));
    GLsizei height = static_cast<GLsizei>(FreeImage_GetHeight(converted));

    Texture* texture = new Texture();
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture->id);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // FreeImage keeps 32-bit pixels as BGRA with the bottom row first; handing the rows
    // over unchanged puts the image's bottom at texture coordinate v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 FreeImage_GetBits(converted));
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FreeImage_Unload(converted);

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
