#pragma once
#include <GL/glew.h>

#include <vector>

// The mip levels 1 and below of a 32-bit image, built on the CPU the way this platform's driver
// builds them in glGenerateMipmap: each texel of a level is the driver's bilinear sample of the
// level above at the texel's centre, with 8-bit weights rounded to nearest. Building them on a
// worker spares the context's thread the driver's blits, which wait on its rasteriser once per
// level; the texels must come out the same, so the CPU chain is only used where it is known to.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // four bytes a texel, rows as in the level above
};

// True when the CPU chain of an image of this size is known to equal the driver's: the sample
// positions of a level with an odd side come from the driver's float interpolation, which the
// CPU matches only up to a certain size.
bool mipChainBuildable(int width, int height);

// Levels 1 to the 1 x 1 level, each half the size of the one above (rounded down, at least 1).
std::vector<MipLevel> buildMipChain(const unsigned char* pixels, int width, int height);

// Whether the current context's glGenerateMipmap is known to give the texels buildMipChain gives
// (the driver and its version); asked once, the answer is kept for the process.
bool driverMipsMatchCpu();

// The chain for a decoded image when the driver's match and the size allows it; empty otherwise.
std::vector<MipLevel> mipChainFor(const unsigned char* pixels, int width, int height, bool driverMatches);

// Uploads level 0 (GL_RGBA from BGRA bytes) to the texture bound on GL_TEXTURE_2D, then either
// the given levels or, when there are none, glGenerateMipmap.
void uploadWithMipmaps(GLsizei width, GLsizei height, const void* bgraPixels, const std::vector<MipLevel>& levels);
