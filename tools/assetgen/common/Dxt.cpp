#include "Dxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {

namespace {

uint16_t pack565(float r, float g, float b)
{
    auto q = [](float v, int max) { return static_cast<int>(std::lround(std::min(255.0f, std::max(0.0f, v)) * max / 255.0f)); };
    return static_cast<uint16_t>((q(r, 31) << 11) | (q(g, 63) << 5) | q(b, 31));
}

void unpack565(uint16_t c, int out[3])
{
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = (r << 3) | (r >> 2);
    out[1] = (g << 2) | (g >> 4);
    out[2] = (b << 3) | (b >> 2);
}

void colourPalette(uint16_t c0, uint16_t c1, int palette[4][3])
{
    unpack565(c0, palette[0]);
    unpack565(c1, palette[1]);
    for (int k = 0; k < 3; ++k) {
        palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
        palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
    }
}

void alphaPalette(int a0, int a1, int palette[8])
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) {
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
}

void encodeAlpha(const uint8_t pixels[64], uint8_t out[8])
{
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        lo = std::min(lo, static_cast<int>(pixels[i * 4 + 3]));
        hi = std::max(hi, static_cast<int>(pixels[i * 4 + 3]));
    }
    out[0] = static_cast<uint8_t>(hi);
    out[1] = static_cast<uint8_t>(lo);
    int palette[8];
    alphaPalette(hi, lo, palette);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int a = pixels[i * 4 + 3];
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 8; ++k) {
            int e = std::abs(palette[k] - a);
            if (e < bestError) {
                bestError = e;
                best = k;
            }
        }
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int k = 0; k < 6; ++k) {
        out[2 + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
}

void encodeColour(const uint8_t pixels[64], uint8_t out[8])
{
    // Endpoints on the principal axis of the visible pixels' colours.
    float mean[3] = {0, 0, 0};
    int count = 0;
    for (int i = 0; i < 16; ++i) {
        if (pixels[i * 4 + 3] == 0) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            mean[k] += pixels[i * 4 + k];
        }
        ++count;
    }
    bool useAll = count == 0;
    if (useAll) {
        count = 16;
        for (int i = 0; i < 16; ++i) {
            for (int k = 0; k < 3; ++k) {
                mean[k] += pixels[i * 4 + k];
            }
        }
    }
    for (float& m : mean) {
        m /= count;
    }
    float cov[3][3] = {};
    for (int i = 0; i < 16; ++i) {
        if (!useAll && pixels[i * 4 + 3] == 0) {
            continue;
        }
        float d[3] = {pixels[i * 4] - mean[0], pixels[i * 4 + 1] - mean[1], pixels[i * 4 + 2] - mean[2]};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                cov[a][b] += d[a] * d[b];
            }
        }
    }
    float axis[3] = {1, 1, 1};
    for (int iter = 0; iter < 8; ++iter) {
        float next[3];
        for (int a = 0; a < 3; ++a) {
            next[a] = cov[a][0] * axis[0] + cov[a][1] * axis[1] + cov[a][2] * axis[2];
        }
        float len = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (len < 1e-6f) {
            break;
        }
        for (int a = 0; a < 3; ++a) {
            axis[a] = next[a] / len;
        }
    }
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 16; ++i) {
        if (!useAll && pixels[i * 4 + 3] == 0) {
            continue;
        }
        float p = (pixels[i * 4] - mean[0]) * axis[0] + (pixels[i * 4 + 1] - mean[1]) * axis[1] +
                  (pixels[i * 4 + 2] - mean[2]) * axis[2];
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    uint16_t c0 = pack565(mean[0] + axis[0] * hi, mean[1] + axis[1] * hi, mean[2] + axis[2] * hi);
    uint16_t c1 = pack565(mean[0] + axis[0] * lo, mean[1] + axis[1] * lo, mean[2] + axis[2] * lo);
    if (c0 < c1) {
        std::swap(c0, c1);
    }
    uint32_t indices = 0;
    if (c0 != c1) {
        // c0 > c1 selects the four-colour mode in every decoder.
        int palette[4][3];
        colourPalette(c0, c1, palette);
        for (int i = 0; i < 16; ++i) {
            int best = 0, bestError = 1 << 30;
            for (int k = 0; k < 4; ++k) {
                int e = 0;
                for (int c = 0; c < 3; ++c) {
                    int d = palette[k][c] - pixels[i * 4 + c];
                    e += d * d;
                }
                if (e < bestError) {
                    bestError = e;
                    best = k;
                }
            }
            indices |= static_cast<uint32_t>(best) << (2 * i);
        }
    }
    out[0] = static_cast<uint8_t>(c0 & 0xff);
    out[1] = static_cast<uint8_t>(c0 >> 8);
    out[2] = static_cast<uint8_t>(c1 & 0xff);
    out[3] = static_cast<uint8_t>(c1 >> 8);
    for (int k = 0; k < 4; ++k) {
        out[4 + k] = static_cast<uint8_t>(indices >> (8 * k));
    }
}

void put32(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    for (int k = 0; k < 4; ++k) {
        out[offset + k] = static_cast<uint8_t>(v >> (8 * k));
    }
}

}  // namespace

void encodeDxt5Block(const uint8_t pixels[64], uint8_t out[16])
{
    encodeAlpha(pixels, out);
    encodeColour(pixels, out + 8);
}

std::vector<uint8_t> compressDxt5(const Rgba8Image& image)
{
    int bw = std::max(1, (image.width + 3) / 4), bh = std::max(1, (image.height + 3) / 4);
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 16);
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            uint8_t block[64];
            for (int py = 0; py < 4; ++py) {
                for (int px = 0; px < 4; ++px) {
                    int x = std::min(image.width - 1, bx * 4 + px);
                    int y = std::min(image.height - 1, by * 4 + py);
                    std::memcpy(block + (py * 4 + px) * 4, &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4],
                                4);
                }
            }
            encodeDxt5Block(block, &out[(static_cast<size_t>(by) * bw + bx) * 16]);
        }
    }
    return out;
}

std::vector<uint8_t> buildDxt5Dds(const std::vector<Rgba8Image>& levels)
{
    const Rgba8Image& top = levels.front();
    uint32_t linearSize = static_cast<uint32_t>(std::max(1, (top.width + 3) / 4) * std::max(1, (top.height + 3) / 4) * 16);
    std::vector<uint8_t> out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    const size_t h = 4;  // header offset in the file
    put32(out, h + 0, 124);                          // header size
    put32(out, h + 4, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, pixel format, mip count, linear size
    put32(out, h + 8, static_cast<uint32_t>(top.height));
    put32(out, h + 12, static_cast<uint32_t>(top.width));
    put32(out, h + 16, linearSize);
    put32(out, h + 24, static_cast<uint32_t>(levels.size()));
    put32(out, h + 72, 32);   // pixel format size
    put32(out, h + 76, 0x4);  // four-character code present
    std::memcpy(&out[h + 80], "DXT5", 4);
    put32(out, h + 104, 0x8 | 0x1000 | 0x400000);  // complex, texture, mip-map
    for (const Rgba8Image& level : levels) {
        std::vector<uint8_t> blocks = compressDxt5(level);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    size_t wanted = 128 + (levels.size() > 1 ? 2 * static_cast<size_t>(linearSize) : linearSize);
    if (out.size() < wanted) {
        out.resize(wanted, 0);
    }
    return out;
}

}  // namespace assetgen
