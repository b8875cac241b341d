#include "graphics/AnimatedTextureTechnique.h"

#include <FreeImage.h>

#include <cmath>
#include <vector>

#include "graphics/Log.h"
#include "graphics/MipChain.h"
#include "graphics/WorkAhead.h"

std::map<std::string, AnimatedTextureTechnique*>& animatedTextureCache =
    *new std::map<std::string, AnimatedTextureTechnique*>();

namespace {

struct DecodedPage {
    FIBITMAP* pixels = nullptr;  // 32 bits a pixel; null when the page did not decode
    std::vector<MipLevel> mips;
};

using DecodedPages = std::vector<DecodedPage>;

// Makes no GL call, so that it can run on any thread; whether mip-maps are built here comes with it.
DecodedPages decodePages(int format, const std::string& path, bool buildMips)
{
    // Flags 0: every page as stored, GIF frames are not composed over each other.
    FIMULTIBITMAP* image = FreeImage_OpenMultiBitmap(static_cast<FREE_IMAGE_FORMAT>(format), path.c_str(),
                                                     FALSE, TRUE, FALSE, 0);
    int pageCount = image ? FreeImage_GetPageCount(image) : 0;
    if (pageCount < 0) {
        pageCount = 0;
    }
    DecodedPages pages(static_cast<size_t>(pageCount));
    for (int i = 0; i < pageCount; ++i) {
        FIBITMAP* page = FreeImage_LockPage(image, i);
        FIBITMAP* converted = page ? FreeImage_ConvertTo32Bits(page) : nullptr;
        if (page) {
            FreeImage_UnlockPage(image, page, FALSE);
        }
        pages[i].pixels = converted;
        if (converted) {
            pages[i].mips = mipChainFor(FreeImage_GetBits(converted), static_cast<int>(FreeImage_GetWidth(converted)),
                static_cast<int>(FreeImage_GetHeight(converted)), buildMips);
        }
    }
    if (image) {
        FreeImage_CloseMultiBitmap(image, 0);
    }
    return pages;
}

void discardPages(DecodedPages& pages)
{
    for (DecodedPage& page : pages) {
        if (page.pixels) {
            FreeImage_Unload(page.pixels);
        }
    }
    pages.clear();
}

std::string aheadKey(int format, const std::string& path)
{
    return std::to_string(format) + " " + path;
}

// Never destroyed: the worker may still be finishing when the process ends.
WorkAhead<DecodedPages>& pagesAhead = *new WorkAhead<DecodedPages>(discardPages);

}  // namespace

void AnimatedTextureTechnique::decodeAhead(int format, const std::string& path)
{
    if (animatedTextureCache.count(path) != 0) {
        return;
    }
    const bool buildMips = driverMipsMatchCpu();
    pagesAhead.queue(aheadKey(format, path), [format, path, buildMips] { return decodePages(format, path, buildMips); });
}

void AnimatedTextureTechnique::dropDecodedAhead()
{
    pagesAhead.drop();
}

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

    DecodedPages pages;
    if (!pagesAhead.take(aheadKey(format, path), pages)) {
        pages = decodePages(format, path, driverMipsMatchCpu());
    }
    const int pageCount = static_cast<int>(pages.size());

    AnimatedTextureTechnique* animation = new AnimatedTextureTechnique();
    animation->frameCount = pageCount;
    animation->path = path;
    animation->textures = new GLuint[pageCount];

    for (int i = 0; i < pageCount; ++i) {
        FIBITMAP* converted = pages[i].pixels;
        GLsizei width = converted ? static_cast<GLsizei>(FreeImage_GetWidth(converted)) : 0;
        GLsizei height = converted ? static_cast<GLsizei>(FreeImage_GetHeight(converted)) : 0;

        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &animation->textures[i]);
        glBindTexture(GL_TEXTURE_2D, animation->textures[i]);
        uploadWithMipmaps(width, height, converted ? FreeImage_GetBits(converted) : nullptr, pages[i].mips);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
        // Pages are usually drawn on quads; repeating would bleed the opposite edge in.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    discardPages(pages);

    animatedTextureCache[path] = animation;
    logInfo("all Animated Textures im memory: " + std::to_string(animatedTextureCache.size()));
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
