#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dxt.h"
#include "Font.h"
#include "Generators.h"
#include "Image.h"

namespace assetgen {

namespace {

constexpr int kAtlasSize = 512;
constexpr int kCell = kAtlasSize / 16;
constexpr int kBaseline = 24;  // pixels from the top of a cell
constexpr int kGlyphSize = 24;

// The atlas in file order: row 0 is the first row the file stores (and the first OpenGL gets,
// t = 0). The overlay gives the top of each character square the smaller t, so glyphs are
// stored upright with their tops towards row 0. Character c sits in column c % 16 and cell row
// c / 16. White glyphs with a thin black outline, so text reads on light and dark ground.
Image renderAtlas()
{
    Image atlas(kAtlasSize, kAtlasSize);
    TextRasterizer& font = TextRasterizer::instance();
    for (int code = 33; code < 127; ++code) {
        TextMask glyph = font.render(std::string(1, static_cast<char>(code)), kGlyphSize, 2);
        TextMask outline = dilate(glyph, 1.5f);
        int cellX = (code % 16) * kCell, cellY = (code / 16) * kCell;
        int left = cellX + (kCell - glyph.width) / 2;
        int top = cellY + kBaseline - glyph.baseline;
        for (int my = 0; my < glyph.height; ++my) {
            for (int mx = 0; mx < glyph.width; ++mx) {
                int x = left + mx, y = top + my;
                // Keep every glyph inside its own cell.
                if (x < cellX || x >= cellX + kCell || y < cellY || y >= cellY + kCell) {
                    continue;
                }
                float fill = glyph.at(mx, my), edge = outline.at(mx, my);
                float alpha = fill + edge * (1 - fill);
                if (alpha <= 0) {
                    continue;
                }
                float grey = fill / alpha;
                atlas.at(x, y) = Color(grey, grey, grey, alpha);
            }
        }
    }
    return atlas;
}

Rgba8Image toRgba8(const Image& image)
{
    Rgba8Image out;
    out.width = image.width();
    out.height = image.height();
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const Color& c = image.at(x, y);
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            // Fully transparent texels keep white, so filtering never darkens glyph edges.
            bool clear = toByte(c.a) == 0;
            p[0] = clear ? 255 : toByte(c.r);
            p[1] = clear ? 255 : toByte(c.g);
            p[2] = clear ? 255 : toByte(c.b);
            p[3] = toByte(c.a);
        }
    }
    return out;
}

}  // namespace

void generateFontAtlas(OutputDir& out)
{
    std::vector<Rgba8Image> levels;
    Image level = renderAtlas();
    while (true) {
        levels.push_back(toRgba8(level));
        if (level.width() == 1 && level.height() == 1) {
            break;
        }
        level = level.downsampled();
    }
    out.write("letters.DDS", buildDxt5Dds(levels));
}

}  // namespace assetgen
