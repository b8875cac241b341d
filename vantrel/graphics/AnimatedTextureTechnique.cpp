#include "graphics/AnimatedTextureTechnique.h"

#include <FreeImage.h>

#include <cmath>

#include "FileKind.h"
#include "ImageLimits.h"
#include "graphics/Log.h"
#include "graphics/MipChain.h"
#include "graphics/Texture.h"

std::map<std::string, AnimatedTextureTechnique*>& animatedTextureCache =
    *new std::map<std::string, AnimatedTextureTechnique*>();

AnimatedTextureTechnique::AnimatedTextureTechnique()
    : textures(nullptr), frameCount(0), frameDuration(0.04f), elapsed(0.0f)
{
}

AnimatedTextureTechnique::~AnimatedTextureTechnique()
{
    for (int i = 0; i < frameCount; ++i) {
        glDeleteTextures(1, &textures[i]);
    }
    delete[] textures;
    textures = nullptr;
}

AnimatedTextureTechnique* AnimatedTextureTechnique::loadGif(std::string path)
{
    return load(FIF_GIF, path);
}

AnimatedTextureTechnique* AnimatedTextureTechnique::loadIco(std::string path)
{
    return load(FIF_ICO, path);
}

AnimatedTextureTechnique* AnimatedTextureTechnique::loadTiff(std::string path)
{
    return load(FIF_TIFF, path);
}

AnimatedTextureTechnique* AnimatedTextureTechnique::load(int format, std::string path)
{
    logInfo("Start loading Animated Textures");
    auto cached = animatedTextureCache.find(path);
    if (cached != animatedTextureCache.end()) {
        logInfo("Animated Texture already in memory. Get copy.");
        return cached->second;
    }

    // Flags 0: every page as stored, GIF frames are not composed over each other. A file whose
    // pages claim more than a texture holds is read like one that cannot be read: no pages.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    FIMULTIBITMAP* image = nullptr;
    // A device or FIFO would have the decoder read without end or block: named, and no pages.
    const FileCheck check = checkFile(path);
    if (check.refused() && check.kind != FileKind::Folder) {
        logInfo(imageUnreadableLine(path));
    } else if (check.kind != FileKind::Folder && imageHeaderFitsTexture(format, path, maxSize)) {
        image = FreeImage_OpenMultiBitmap(static_cast<FREE_IMAGE_FORMAT>(format), path.c_str(), FALSE, TRUE, FALSE, 0);
    }
    int pageCount = image ? FreeImage_GetPageCount(image) : 0;
    if (pageCount < 0) {
        pageCount = 0;
    }
    // A file that opens but gives no page (one cut short) would play as a
    // black square with nothing said. A missing file stays unmentioned: nothing opens for it.
    if (check.kind == FileKind::Folder) {
        logInfo(path + " is a folder, not a file!");
    } else if (image && pageCount == 0) {
        logInfo(path + " not found or unable to read!");
    }

    AnimatedTextureTechnique* animation = new AnimatedTextureTechnique();
    animation->frameCount = pageCount;
    animation->path = path;
    animation->textures = new GLuint[pageCount];

    for (int i = 0; i < pageCount; ++i) {
        FIBITMAP* page = FreeImage_LockPage(image, i);
        FIBITMAP* converted = page ? FreeImage_ConvertTo32Bits(page) : nullptr;
        if (page) {
            FreeImage_UnlockPage(image, page, FALSE);
        }
        GLsizei width = converted ? static_cast<GLsizei>(FreeImage_GetWidth(converted)) : 0;
        GLsizei height = converted ? static_cast<GLsizei>(FreeImage_GetHeight(converted)) : 0;

        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &animation->textures[i]);
        glBindTexture(GL_TEXTURE_2D, animation->textures[i]);
        const BYTE* pixels = converted ? FreeImage_GetBits(converted) : nullptr;
        uploadWithMipmaps(width, height, pixels, mipChainFor(pixels, width, height, driverMipsMatchCpu()));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
        // Pages are usually drawn on quads; repeating would bleed the opposite edge in.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (converted) {
            FreeImage_Unload(converted);
        }
    }

    animatedTextureCache[path] = animation;
    logInfo("all Animated Textures im memory: " + std::to_string(animatedTextureCache.size()));
    if (image) {
        FreeImage_CloseMultiBitmap(image, 0);
    }
    return animation;
}

void AnimatedTextureTechnique::update(float dt)
{
    elapsed += dt;
    if (frameCount < 1) {
        return;
    }
    float loopLength = static_cast<float>(frameCount) * frameDuration;
    if (!std::isfinite(elapsed)) {
        elapsed = 0.0f;
        return;
    }
    // Past a certain size, subtracting one loop no longer changes a float; fold such
    // stalls in one step so the loop below always ends.
    if (elapsed >= loopLength * 1024.0f) {
        elapsed = std::fmod(elapsed, loopLength);
    }
    while (elapsed >= loopLength) {
        elapsed -= loopLength;
    }
}

void AnimatedTextureTechnique::updateAll(float dt)
{
    for (auto& entry : animatedTextureCache) {
        entry.second->update(dt);
    }
}

int AnimatedTextureTechnique::currentPage() const
{
    if (frameCount < 1) {
        return -1;
    }
    // Just below the loop length the single-precision quotient can round up to
    // frameCount, so the index is held inside the page list.
    float quotient = elapsed / frameDuration;
    if (!(quotient >= 0.0f)) {
        return 0;
    }
    if (quotient >= static_cast<float>(frameCount)) {
        return frameCount - 1;
    }
    return static_cast<int>(quotient);
}

void AnimatedTextureTechnique::bind(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    int page = currentPage();
    glBindTexture(GL_TEXTURE_2D, page < 0 ? 0 : textures[page]);
}

void AnimatedTextureTechnique::deleteAll()
{
    for (auto& entry : animatedTextureCache) {
        delete entry.second;
    }
    animatedTextureCache.clear();
}
