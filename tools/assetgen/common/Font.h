#pragma once
#include <string>
#include <vector>

#include "Image.h"

namespace assetgen {

// Coverage of a rendered line of text. Row 0 is the TOP row here (as font rasterisers and DDS
// files order them); drawText turns it the right way up for an Image.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;  // rows from the top to the baseline
    std::vector<float> coverage;
    float at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0.0f;
        }
        return coverage[static_cast<size_t>(y) * width + x];
    }
};

// One character on its own, for bitmap-font atlases. Rows run top first, like TextMask.
struct GlyphImage {
    int width = 0, height = 0;  // of the bitmap
    int left = 0;               // from the pen position to the bitmap's left column
    int top = 0;                // from the baseline up to the bitmap's top row
    int advance = 0;            // how far the pen moves after the character
    std::vector<float> coverage;
    float at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

// Vertical extent of a line: pixels above the baseline and below it (both >= 0).
struct LineMetrics {
    int ascender = 0;
    int descender = 0;
};

// Glyphs come from the DejaVu TrueType font through FreeType when both are there, and from a
// built-in 5 x 7 bitmap font otherwise, so the assets can always be made.
class TextRasterizer {
public:
    static TextRasterizer& instance();
    // Makes the next instance() use the built-in font whatever is installed.
    static void preferBuiltin();

    bool usesTrueType() const { return face_ != nullptr; }
    const std::string& fontPath() const { return fontPath_; }

    // One line of text at the given pixel size (the font's em height), with `padding` empty
    // pixels on every side.
    TextMask render(const std::string& text, int pixelSize, int padding) const;
    GlyphImage glyph(char c, int pixelSize) const;
    LineMetrics lineMetrics(int pixelSize) const;

    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

private:
    TextRasterizer();
    TextMask renderBuiltin(const std::string& text, int pixelSize, int padding) const;

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    std::string fontPath_;
};

// The first DejaVu Sans Bold (or, failing that, DejaVu Sans) file in the usual font folders;
// empty when there is none.
std::string findDejaVuFont();

// Rows of the built-in font for a printable ASCII character, 7 strings of 5 characters, '#' set;
// null for anything else.
const char* const* builtinGlyphRows(char c);

// Grows coverage by `radius` pixels (a round brush), for outlines.
TextMask dilate(const TextMask& mask, float radius);

// Paints text into an image so that the ink's centre lands on (centreX, centreY), image
// coordinates with y up. The outline (if its width is > 0) goes underneath the fill.
void drawText(Image& image, const std::string& text, int pixelSize, float centreX, float centreY, Color fill,
              Color outline, float outlineWidth);

// The size at which the text's ink is at most maxWidth wide and maxHeight high.
int fitTextSize(const std::string& text, int maxWidth, int maxHeight, int startSize);

// Ink bounds of a mask (inclusive pixel ranges); false when the mask is empty.
bool inkBounds(const TextMask& mask, int& x0, int& y0, int& x1, int& y1);

}  // namespace assetgen
