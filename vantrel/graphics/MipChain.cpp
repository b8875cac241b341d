#include "graphics/MipChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Beyond this an odd side may put a sample position on the other side of a weight step than the
// driver's interpolation puts it (first seen at 231); every odd side up to it was compared.
const int kLargestOddSide = 127;

// Fixed-point position (8 fractional bits) of the sample for texel i of a level of size d, read
// from a level of size s, with the half-texel offset of linear filtering taken off.
int samplePosition(int i, int d, int s)
{
    const float centre = (static_cast<float>(i) + 0.5f) * (1.0f / static_cast<float>(d));
    return static_cast<int>(std::nearbyint(centre * static_cast<float>(s) * 256.0f)) - 128;
}

inline int lerp8(int a, int b, int weight)
{
    return (a * (256 - weight) + b * weight + 128) >> 8;
}

MipLevel halve(const unsigned char* src, int sw, int sh)
{
    MipLevel level;
    level.width = std::max(1, sw / 2);
    level.height = std::max(1, sh / 2);
    level.pixels.resize(static_cast<size_t>(level.width) * level.height * 4);
    std::vector<int> x0(level.width), x1(level.width), wx(level.width);
    for (int x = 0; x < level.width; ++x) {
        const int position = samplePosition(x, level.width, sw);
        x0[x] = std::min(sw - 1, std::max(0, position >> 8));
        x1[x] = std::min(sw - 1, std::max(0, (position >> 8) + 1));
        wx[x] = position & 255;
    }
    unsigned char* out = level.pixels.data();
    for (int y = 0; y < level.height; ++y) {
        const int position = samplePosition(y, level.height, sh);
        const int y0 = std::min(sh - 1, std::max(0, position >> 8));
        const int y1 = std::min(sh - 1, std::max(0, (position >> 8) + 1));
        const int wy = position & 255;
        const unsigned char* row0 = src + static_cast<size_t>(y0) * sw * 4;
        const unsigned char* row1 = src + static_cast<size_t>(y1) * sw * 4;
        for (int x = 0; x < level.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int top = lerp8(row0[x0[x] * 4 + c], row0[x1[x] * 4 + c], wx[x]);
                const int bottom = lerp8(row1[x0[x] * 4 + c], row1[x1[x] * 4 + c], wx[x]);
                *out++ = static_cast<unsigned char>(lerp8(top, bottom, wy));
            }
        }
    }
    return level;
}

// The driver whose glGenerateMipmap the CPU chain was compared with, texel for texel, on every
// size the chain is built for (the tests compare them again on the driver at hand). Asking it to
// build a chain to compare at start-up would cost more than the chains save: its first mip-map
// compiles the driver's blit programs.
bool knownDriver(const char* renderer, const char* version)
{
    return renderer != nullptr && version != nullptr && std::strncmp(renderer, "llvmpipe", 8) == 0 &&
           std::strstr(version, "Mesa 22.3.") != nullptr;
}

}  // namespace

bool mipChainBuildable(int width, int height)
{
    if (width < 1 || height < 1) {
        return false;
    }
    while (width > 1 || height > 1) {
        if ((width % 2 == 1 && width > kLargestOddSide) || (height % 2 == 1 && height > kLargestOddSide)) {
            return false;
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return true;
}

std::vector<MipLevel> buildMipChain(const unsigned char* pixels, int width, int height)
{
    std::vector<MipLevel> levels;
    const unsigned char* source = pixels;
    while (width > 1 || height > 1) {
        levels.push_back(halve(source, width, height));
        source = levels.back().pixels.data();
        width = levels.back().width;
        height = levels.back().height;
    }
    return levels;
}

bool driverMipsMatchCpu()
{
    static const bool matches = knownDriver(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
        reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return matches;
}

std::vector<MipLevel> mipChainFor(const unsigned char* pixels, int width, int height, bool driverMatches)
{
    if (!driverMatches || pixels == nullptr || !mipChainBuildable(width, height)) {
        return {};
    }
    return buildMipChain(pixels, width, height);
}

void uploadWithMipmaps(GLsizei width, GLsizei height, const void* bgraPixels, const std::vector<MipLevel>& levels)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgraPixels);
    if (levels.empty()) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA, levels[i].width, levels[i].height, 0, GL_BGRA,
            GL_UNSIGNED_BYTE, levels[i].pixels.data());
    }
}
