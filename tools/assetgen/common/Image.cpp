#include "Image.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

Image::Image(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill)
{
}

void Image::blend(int x, int y, Color c, float coverage)
{
    if (!inside(x, y)) {
        return;
    }
    float a = clamp01(c.a * coverage);
    if (a <= 0) {
        return;
    }
    Color& d = at(x, y);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        d = Color(0, 0, 0, 0);
        return;
    }
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Image::forEach(const std::function<Color(int, int, float, float)>& f)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            at(x, y) = f(x, y, (x + 0.5f) / width_, (y + 0.5f) / height_);
        }
    }
}

void Image::fillSdf(const std::function<float(float, float)>& sdf, Color c, float x0, float y0, float x1, float y1)
{
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 2);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
    int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)) + 2);
    int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)) + 2);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            float d = sdf(x + 0.5f, y + 0.5f);
            float coverage = clamp01(0.5f - d);
            if (coverage > 0) {
                blend(x, y, c, coverage);
            }
        }
    }
}

void Image::fillRoundedRect(float x0, float y0, float x1, float y1, float radius, Color c)
{
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    radius = std::min(radius, std::min(hx, hy));
    fillSdf(
        [=](float px, float py) {
            float qx = std::fabs(px - cx) - (hx - radius);
            float qy = std::fabs(py - cy) - (hy - radius);
            float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        },
        c, x0, y0, x1, y1);
}

void Image::fillCircle(float cx, float cy, float r, Color c)
{
    fillSdf([=](float px, float py) { return std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r; }, c,
            cx - r, cy - r, cx + r, cy + r);
}

void Image::strokeCircle(float cx, float cy, float r, float halfWidth, Color c)
{
    fillSdf(
        [=](float px, float py) {
            return std::fabs(std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r) - halfWidth;
        },
        c, cx - r - halfWidth, cy - r - halfWidth, cx + r + halfWidth, cy + r + halfWidth);
}

void Image::fillSegment(float ax, float ay, float bx, float by, float halfWidth, Color c)
{
    fillSdf(
        [=](float px, float py) {
            float dx = bx - ax, dy = by - ay;
            float len2 = dx * dx + dy * dy;
            float t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
            float qx = ax + dx * t - px, qy = ay + dy * t - py;
            return std::sqrt(qx * qx + qy * qy) - halfWidth;
        },
        c, std::min(ax, bx) - halfWidth, std::min(ay, by) - halfWidth, std::max(ax, bx) + halfWidth,
        std::max(ay, by) + halfWidth);
}

bool Image::isOpaque() const
{
    for (const Color& c : pixels_) {
        if (toByte(c.a) != 255) {
            return false;
        }
    }
    return true;
}

Image Image::downsampled() const
{
    int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color sum(0, 0, 0, 0);
            float alphaSum = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(width_ - 1, x * 2 + dx), sy = std::min(height_ - 1, y * 2 + dy);
                    const Color& c = at(sx, sy);
                    // Weight colour by alpha so transparent texels do not darken the edges.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    alphaSum += c.a;
                }
            }
            Color& o = out.at(x, y);
            o.a = alphaSum / 4;
            if (alphaSum > 0) {
                o.r = sum.r / alphaSum;
                o.g = sum.g / alphaSum;
                o.b = sum.b / alphaSum;
            }
        }
    }
    return out;
}

Image HeightField::toImage() const
{
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float v = clamp01(at(x, y));
            img.at(x, y) = Color(v, v, v, 1);
        }
    }
    return img;
}

Image HeightField::toSlopeImage() const
{
    Image img(width, height);
    const auto byteAt = [&](int x, int y) { return static_cast<int>(toByte(at(x, y))); };
    const auto encode = [](int rise) { return static_cast<float>((256 + rise) / 2) / 255.0f; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int here = byteAt(x, y);
            const int right = byteAt((x + 1) % width, y) - here;
            const int up = byteAt(x, (y + height - 1) % height) - here;
            img.at(x, y) = Color(encode(right), encode(up), 0.5f, 1);
        }
    }
    return img;
}

namespace {

std::vector<uint8_t> savePng(FIBITMAP* dib)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    bool saved = FreeImage_SaveToMemory(FIF_PNG, dib, memory, PNG_Z_BEST_SPEED) != 0;
    std::vector<uint8_t> bytes;
    if (saved) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(dib);
    if (!saved) {
        throw std::runtime_error("PNG encoding failed");
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> encodeGreyPng(const Image& image)
{
    FIBITMAP* dib = FreeImage_Allocate(image.width(), image.height(), 8);
    if (!dib) {
        throw std::runtime_error("cannot allocate a bitmap");
    }
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    for (int i = 0; i < 256; ++i) {
        palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        palette[i].rgbReserved = 0;
    }
    for (int y = 0; y < image.height(); ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);  // scan line 0 is the bottom row
        for (int x = 0; x < image.width(); ++x) {
            line[x] = toByte(image.at(x, y).r);
        }
    }
    return savePng(dib);
}

std::vector<uint8_t> encodePng(const Image& image)
{
    bool opaque = image.isOpaque();
    int bpp = opaque ? 24 : 32;
    FIBITMAP* dib = FreeImage_Allocate(image.width(), image.height(), bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                       FI_RGBA_BLUE_MASK);
    if (!dib) {
        throw std::runtime_error("cannot allocate a bitmap");
    }
    int step = bpp / 8;
    for (int y = 0; y < image.height(); ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);  // scan line 0 is the bottom row
        for (int x = 0; x < image.width(); ++x) {
            const Color& c = image.at(x, y);
            BYTE* p = line + x * step;
            p[FI_RGBA_RED] = toByte(c.r);
            p[FI_RGBA_GREEN] = toByte(c.g);
            p[FI_RGBA_BLUE] = toByte(c.b);
            if (!opaque) {
                p[FI_RGBA_ALPHA] = toByte(c.a);
            }
        }
    }
    return savePng(dib);
}

}  // namespace assetgen
