#include "graphics/Texture.h"

#include <FreeImage.h>

#include <vector>

#include "FileKind.h"
#include "ImageLimits.h"
#include "graphics/Log.h"
#include "graphics/MipChain.h"
#include "graphics/WorkAhead.h"

std::map<std::string, Texture*>& textureCache = *new std::map<std::string, Texture*>();
unsigned long texturePixelDecodes = 0;

namespace {

// An image as the upload needs it: 32-bit pixels, or null when the file could not be read.
struct DecodedImage {
    FIBITMAP* pixels = nullptr;
    bool seeThrough = false;
    // The header passed and the pixels went to the decoder (whether it managed or not).
    bool decoderRan = false;
    // Levels 1 and below, when they could be built beside the decoding; else the driver builds them.
    std::vector<MipLevel> mips;
};

// Alpha below 128 reads as less than 0.5 in the shader; nearest sampling never blends texels.
bool hasSeeThroughTexels(FIBITMAP* bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            if (row[x * 4 + FI_RGBA_ALPHA] < 128) {
                return true;
            }
        }
    }
    return false;
}

GLint maxTextureSize()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

// Makes no GL call, so that it can run on any thread: the texture size limit, and whether the
// driver's mip-maps may be built here, come with it.
DecodedImage decodeImage(const std::string& path, GLint maxSize, bool buildMips)
{
    DecodedImage image;
    // The decoder must never be handed a device or FIFO: it would read without end or block.
    if (!checkFile(path).readable()) {
        return image;
    }
    // The content decides the decoder; the extension is never consulted.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    // A few bytes of file can claim gigabytes of pixels; the GL would refuse such a texture
    // anyway, so it is refused before the decoder spends minutes and the memory on it.
    image.decoderRan = format != FIF_UNKNOWN && imageHeaderFitsTexture(format, path, maxSize);
    FIBITMAP* decoded = image.decoderRan ? FreeImage_Load(format, path.c_str(), 0) : nullptr;
    image.pixels = decoded ? FreeImage_ConvertTo32Bits(decoded) : nullptr;
    if (decoded) {
        FreeImage_Unload(decoded);
    }
    if (image.pixels) {
        image.seeThrough = hasSeeThroughTexels(image.pixels);
        image.mips = mipChainFor(FreeImage_GetBits(image.pixels), static_cast<int>(FreeImage_GetWidth(image.pixels)),
            static_cast<int>(FreeImage_GetHeight(image.pixels)), buildMips);
    }
    return image;
}

void discardDecoded(DecodedImage& image)
{
    if (image.pixels != nullptr) {
        FreeImage_Unload(image.pixels);
    }
}

// Images decoded ahead of their loads. Never destroyed: workers may still be finishing when the
// process ends.
WorkAhead<DecodedImage>& decodeAhead = *new WorkAhead<DecodedImage>(discardDecoded);

}  // namespace

Texture::Texture() : id(0) {}

Texture::~Texture()
{
    if (id != 0) {
        glDeleteTextures(1, &id);
    }
}

void Texture::decodeAhead(const std::vector<std::string>& paths, bool neededNext)
{
    const GLint maxSize = maxTextureSize();
    const bool buildMips = driverMipsMatchCpu();
    for (const std::string& path : paths) {
        if (textureCache.count(path) == 0) {
            ::decodeAhead.queue(
                path, [path, maxSize, buildMips] { return decodeImage(path, maxSize, buildMips); }, neededNext);
        }
    }
}

void Texture::dropDecodedAhead()
{
    ::decodeAhead.drop();
}

Texture* Texture::load(std::string path)
{
    auto cached = textureCache.find(path);
    if (cached != textureCache.end()) {
        return cached->second;
    }
    logInfo("Loading Texture from: " + path);

    DecodedImage image;
    if (!::decodeAhead.take(path, image)) {
        image = decodeImage(path, maxTextureSize(), driverMipsMatchCpu());
    }
    if (image.decoderRan) {
        ++texturePixelDecodes;
    }
    FIBITMAP* converted = image.pixels;
    // A file that looks like an image but does not decode is as useless as a missing
    // one; caching an empty texture for it would hide the problem.
    if (!converted) {
        logInfo(imageUnreadableLine(path));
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
    uploadWithMipmaps(width, height, FreeImage_GetBits(converted), image.mips);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FreeImage_Unload(converted);

    texture->path = path;
    texture->seeThrough = image.seeThrough;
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
