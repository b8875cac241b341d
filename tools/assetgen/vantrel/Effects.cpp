#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Generators.h"
#include "Image.h"
#include "Noise.h"

namespace assetgen {

namespace {

// A tiling wave height field for the water maps.
float waveHeight(float u, float v, uint32_t seed)
{
    float h = fbm2(u * 6, v * 6, 5, 6, 6, seed, 0.55f) * 0.6f;
    // Long swells along two directions, with whole periods across the tile.
    h += 0.25f * std::sin(2 * kPi * (3 * u + 1 * v) + 1.3f);
    h += 0.15f * std::sin(2 * kPi * (-2 * u + 4 * v) + 0.4f);
    return h;
}

Image waterNormals()
{
    const int size = 512;
    HeightField field(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            field.at(x, y) = waveHeight((x + 0.5f) / size, (y + 0.5f) / size, 301);
        }
    }
    Image img(size, size);
    const float strength = 14.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = field.at((x + 1) % size, y) - field.at((x + size - 1) % size, y);
            float dy = field.at(x, (y + 1) % size) - field.at(x, (y + size - 1) % size);
            V3 n = normalize(V3(-dx * strength, -dy * strength, 1));
            img.at(x, y) = Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1);
        }
    }
    return img;
}

Image waterDuDv()
{
    const int size = 512;
    Image img(size, size);
    img.forEach([](int, int, float u, float v) {
        float du = fbm2(u * 4, v * 4, 5, 4, 4, 311, 0.5f);
        float dv = fbm2(u * 4 + 17, v * 4 + 5, 5, 4, 4, 312, 0.5f);
        return Color(clamp01(0.5f + 0.5f * du * 1.4f), clamp01(0.5f + 0.5f * dv * 1.4f), 0, 1);
    });
    return img;
}

// A light's flare on black: hot core, soft glow, a faint ring and thin rays. The flare pass adds
// the image to the scene, so black means no change.
Image flare()
{
    const int size = 256;
    Image img(size, size);
    img.forEach([](int, int, float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy) * 2;  // 1 at the edge's middle
        float angle = std::atan2(dy, dx);
        float core = std::exp(-r * r * 60.0f);
        float glow = std::exp(-r * r * 6.0f) * 0.45f;
        float rays = std::pow(std::fabs(std::cos(angle * 3)), 60.0f) * std::exp(-r * 3.0f) * 0.5f +
                     std::pow(std::fabs(std::cos(angle * 4 + 0.4f)), 90.0f) * std::exp(-r * 4.0f) * 0.3f;
        float ring = std::exp(-std::pow((r - 0.72f) / 0.04f, 2.0f)) * 0.18f;
        float fade = 1 - smoothstepf(0.85f, 1.0f, r);
        float i = (core + glow + rays) * fade;
        // The ring shades from red outside to blue inside.
        float ringOuter = std::exp(-std::pow((r - 0.75f) / 0.03f, 2.0f)) * 0.15f * fade;
        float ringInner = std::exp(-std::pow((r - 0.69f) / 0.03f, 2.0f)) * 0.15f * fade;
        return Color(clamp01(i + ring + ringOuter), clamp01(i * 0.95f + ring), clamp01(i * 0.8f + ring + ringInner), 1);
    });
    return img;
}

// The fire loops seamlessly: everything moves up by whole noise periods over the loop.
constexpr int kFirePages = 32;  // 1.28 s at 0.04 s a page
constexpr int kFireSize = 128;

// Flame intensity 0..1 at image position (u across, v up) on page `page`.
float flameIntensity(float u, float v, int page)
{
    const float base = 0.40f;  // flames start at the pot's rim, 0.4 of the way up
    float phase = static_cast<float>(page) / kFirePages;
    float height = (v - base) / (1 - base);  // 0 at the base, 1 at the top
    if (height < -0.06f) {
        return 0;
    }
    float x = (u - 0.5f) * 2;  // -1..1
    // Noise scrolling upward, periodic in the scroll direction.
    const int period = 4;
    float warp = fbm3(x * 1.6f + 5, height * 2.5f - phase * period, 0.2f, 2, 0, period, 0, 401, 0.5f);
    float xs = x + 0.45f * height * warp;
    float width = 0.6f * (1 - 0.45f * height);
    float across = std::fabs(xs) / width;
    float shape = std::max(0.0f, 1 - across * across);
    // Tongues: the flame ends at a height that the rising noise pushes up and down across x.
    float tongues = fbm3(xs * 2.8f + 10, height * 3 - phase * period * 3, 0.6f, 3, 0, period * 3, 0, 402, 0.55f);
    float top = 0.8f + 0.55f * tongues - 0.45f * across;
    float value = clamp01((top - height) * 2.2f) * (across < 1 ? 0.3f + 0.7f * shape : 0.0f) * (1 - 0.3f * height);
    value *= smoothstepf(-0.06f, 0.05f, height);
    return clamp01(value);
}

// Palette: index 0 transparent, 1..255 from deep red through orange and yellow to white.
RGBQUAD fireColour(int index)
{
    float t = (index - 1) / 254.0f;
    Color c;
    if (t < 0.35f) {
        c = mixColor(rgb(110, 12, 4), rgb(220, 60, 10), t / 0.35f);
    } else if (t < 0.7f) {
        c = mixColor(rgb(220, 60, 10), rgb(255, 170, 30), (t - 0.35f) / 0.35f);
    } else {
        c = mixColor(rgb(255, 170, 30), rgb(255, 246, 200), (t - 0.7f) / 0.3f);
    }
    RGBQUAD q;
    q.rgbRed = toByte(c.r);
    q.rgbGreen = toByte(c.g);
    q.rgbBlue = toByte(c.b);
    q.rgbReserved = 0;
    return q;
}

FIBITMAP* firePage(int page)
{
    FIBITMAP* dib = FreeImage_Allocate(kFireSize, kFireSize, 8);
    if (!dib) {
        throw std::runtime_error("cannot allocate a fire page");
    }
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    palette[0].rgbRed = palette[0].rgbGreen = palette[0].rgbBlue = 0;
    palette[0].rgbReserved = 0;
    for (int i = 1; i < 256; ++i) {
        palette[i] = fireColour(i);
    }
    BYTE transparency[256];
    transparency[0] = 0;
    for (int i = 1; i < 256; ++i) {
        transparency[i] = 255;
    }
    FreeImage_SetTransparencyTable(dib, transparency, 256);
    for (int y = 0; y < kFireSize; ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);  // bottom row first
        for (int x = 0; x < kFireSize; ++x) {
            float value = flameIntensity((x + 0.5f) / kFireSize, (y + 0.5f) / kFireSize, page);
            line[x] = value < 0.12f ? 0 : static_cast<BYTE>(1 + std::lround(clamp01((value - 0.12f) / 0.8f) * 254));
        }
    }
    // 25 pages a second, as the game plays them; loop forever; each page replaces the last.
    auto setLong = [&](const char* key, long value) {
        FITAG* tag = FreeImage_CreateTag();
        FreeImage_SetTagKey(tag, key);
        FreeImage_SetTagType(tag, FIDT_LONG);
        FreeImage_SetTagCount(tag, 1);
        FreeImage_SetTagLength(tag, 4);
        int32_t v = static_cast<int32_t>(value);
        FreeImage_SetTagValue(tag, &v);
        FreeImage_SetMetadata(FIMD_ANIMATION, dib, key, tag);
        FreeImage_DeleteTag(tag);
    };
    setLong("FrameTime", 40);
    if (page == 0) {
        setLong("Loop", 0);
    }
    FITAG* disposal = FreeImage_CreateTag();
    FreeImage_SetTagKey(disposal, "DisposalMethod");
    FreeImage_SetTagType(disposal, FIDT_BYTE);
    FreeImage_SetTagCount(disposal, 1);
    FreeImage_SetTagLength(disposal, 1);
    BYTE restoreBackground = 2;
    FreeImage_SetTagValue(disposal, &restoreBackground);
    FreeImage_SetMetadata(FIMD_ANIMATION, dib, "DisposalMethod", disposal);
    FreeImage_DeleteTag(disposal);
    return dib;
}

}  // namespace

void generateWaterAndFlare(OutputDir& out)
{
    out.write("waterNormals.png", encodePng(waterNormals()));
    out.write("waterDuDv.png", encodePng(waterDuDv()));
    out.write("Flare.png", encodePng(flare()));
}

void generateFire(OutputDir& out)
{
    // The library writes multi-page files only to a path; write a scratch file and take its bytes.
    std::string scratch = out.scratchPath("fire_anim.gif");
    FIMULTIBITMAP* gif = FreeImage_OpenMultiBitmap(FIF_GIF, scratch.c_str(), TRUE, FALSE, TRUE, 0);
    if (!gif) {
        throw std::runtime_error("cannot create " + scratch);
    }
    for (int page = 0; page < kFirePages; ++page) {
        FIBITMAP* dib = firePage(page);
        FreeImage_AppendPage(gif, dib);
        FreeImage_Unload(dib);
    }
    bool closed = FreeImage_CloseMultiBitmap(gif, 0) != 0;
    bool ok = false;
    std::vector<uint8_t> bytes = readFile(scratch, ok);
    std::remove(scratch.c_str());
    if (!closed || !ok || bytes.empty()) {
        throw std::runtime_error("writing the fire animation failed");
    }
    out.write("fire_anim.gif", bytes);
}

}  // namespace assetgen
