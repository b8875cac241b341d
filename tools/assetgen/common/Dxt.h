#pragma once
#include <cstdint>
#include <vector>

namespace assetgen {

// An 8-bit RGBA image with row 0 first in memory, the order in which a DDS file stores rows and
// in which OpenGL receives them (row 0 at t = 0).
struct Rgba8Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes per pixel
};

// One 4 x 4 block, pixels in row order, 4 bytes (RGBA) each, compressed to DXT5's 16 bytes:
// an interpolated alpha block followed by a four-colour block.
void encodeDxt5Block(const uint8_t pixels[64], uint8_t out[16]);

// Compresses a whole level; edges of images smaller than a block are padded by repetition.
std::vector<uint8_t> compressDxt5(const Rgba8Image& image);

// A DDS file of the given levels (level 0 first, each half the previous size), DXT5-compressed.
// The linear size field holds the byte size of level 0. The data area is padded to twice that
// size, because a reader that takes the mip-map count as a sign to read twice the linear size
// must find that many bytes.
std::vector<uint8_t> buildDxt5Dds(const std::vector<Rgba8Image>& levels);

}  // namespace assetgen
