#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "MathTypes.h"

namespace assetgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    Color() = default;
    Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

inline Color mixColor(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
// Scales the colour channels only.
inline Color shade(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// An RGBA image in floating point. Row 0 is the BOTTOM row, which is how the image library
// keeps bitmaps and how the game hands them to OpenGL (first row at t = 0): what is drawn at
// small y here appears at the bottom of the picture and at small t in a texture.
class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    int width() const { return width_; }
    int height() const { return height_; }
    Color& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Source-over composition of c at pixel (x, y) with the given extra coverage.
    void blend(int x, int y, Color c, float coverage = 1.0f);

    // Calls f(x, y, u, v) for every pixel, u and v being the pixel centre in [0, 1].
    void forEach(const std::function<Color(int x, int y, float u, float v)>& f);

    // Coverage-based shapes in pixel units (centres at +0.5), anti-aliased by signed distance.
    // sdf(px, py) returns the signed distance in pixels (negative inside).
    void fillSdf(const std::function<float(float px, float py)>& sdf, Color c, float x0, float y0, float x1,
                 float y1);
    void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, Color c);
    void fillCircle(float cx, float cy, float r, Color c);
    void strokeCircle(float cx, float cy, float r, float halfWidth, Color c);
    void fillSegment(float ax, float ay, float bx, float by, float halfWidth, Color c);

    bool isOpaque() const;
    Image downsampled() const;  // 2 x 2 box filter, for mip levels

private:
    int width_ = 0, height_ = 0;
    std::vector<Color> pixels_;
};

// A grey height field in [0, 1] per pixel, same row order as Image.
struct HeightField {
    int width = 0, height = 0;
    std::vector<float> h;
    HeightField(int w, int hgt) : width(w), height(hgt), h(static_cast<size_t>(w) * hgt, 0.0f) {}
    float& at(int x, int y) { return h[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return h[static_cast<size_t>(y) * width + x]; }
    Image toImage() const;  // grey, opaque
    // The form the game's bump maps take, so that one lookup gives both slopes: red holds the rise
    // of the 8-bit height to the next pixel to the right, green to the next pixel up (toward row
    // 0), both wrapping around; each is stored as (256 + rise) / 2, so -255 to 255 fits a byte.
    Image toSlopeImage() const;
};

// PNG bytes through the image library (fast deflate level: the files stay small enough and
// the build stays quick); 24 bits when every pixel is opaque, else 32.
std::vector<uint8_t> encodePng(const Image& image);
// An 8-bit greyscale PNG of the image's red channel.
std::vector<uint8_t> encodeGreyPng(const Image& image);

// 8-bit clamped conversion with rounding.
inline uint8_t toByte(float v)
{
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace assetgen
