// The "Halo3" bitmap font: a square atlas (white glyphs, coverage in alpha) and its description
// in the BMFont text format, with padding 3 on every side of every character rectangle.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Font.h"
#include "FontLayout.h"
#include "Generators.h"
#include "Image.h"

namespace assetgen {

namespace {

struct PlacedGlyph {
    int id;
    int x, y;           // top-left of the padded rectangle, rows counted from the top
    int width, height;  // padded rectangle
    int xoffset, yoffset, xadvance;
};

}  // namespace

void generateFont(OutputDir& out)
{
    namespace fl = quellmarine::font;
    const TextRasterizer& raster = TextRasterizer::instance();
    const int p = fl::padding, size = fl::atlasSize;
    LineMetrics line = raster.lineMetrics(fl::pixelSize);
    Image atlas(size, size, Color(1, 1, 1, 0));  // clear texels stay white so filtering never greys an edge
    std::vector<PlacedGlyph> placed;
    int penX = fl::spacing, penY = fl::spacing, rowHeight = 0;
    int spaceAdvance = raster.glyph(' ', fl::pixelSize).advance;
    for (char c : std::string(fl::characters)) {
        GlyphImage g = raster.glyph(c, fl::pixelSize);
        int w = g.width + 2 * p, h = g.height + 2 * p;
        if (penX + w + fl::spacing > size) {
            penX = fl::spacing;
            penY += rowHeight + fl::spacing;
            rowHeight = 0;
        }
        if (penY + h + fl::spacing > size) {
            throw std::runtime_error("the Halo3 glyphs do not fit into the atlas");
        }
        for (int gy = 0; gy < g.height; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                // Image rows run bottom first; the font's rows top first.
                atlas.at(penX + p + gx, size - 1 - (penY + p + gy)) = Color(1, 1, 1, g.at(gx, gy));
            }
        }
        PlacedGlyph pg;
        pg.id = static_cast<unsigned char>(c);
        pg.x = penX;
        pg.y = penY;
        pg.width = w;
        pg.height = h;
        pg.xoffset = g.left - p;
        pg.yoffset = line.ascender - g.top - p;
        pg.xadvance = g.advance + fl::tracking + 2 * p;
        placed.push_back(pg);
        penX += w + fl::spacing;
        rowHeight = std::max(rowHeight, h);
    }
    std::sort(placed.begin(), placed.end(), [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.id < b.id; });

    int lineHeight = line.ascender + line.descender + 2 * p;
    std::string text;
    text += "info face=\"Halo3\" size=" + std::to_string(fl::pixelSize) +
            " bold=1 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=" + std::to_string(p) + "," +
            std::to_string(p) + "," + std::to_string(p) + "," + std::to_string(p) + " spacing=" +
            std::to_string(fl::spacing) + "," + std::to_string(fl::spacing) + "\n";
    text += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(line.ascender + p) +
            " scaleW=" + std::to_string(size) + " scaleH=" + std::to_string(size) + " pages=1 packed=0\n";
    text += "page id=0 file=\"Halo3.png\"\n";
    text += "chars count=" + std::to_string(placed.size() + 1) + "\n";
    auto charLine = [](int id, int x, int y, int w, int h, int xo, int yo, int xa) {
        return "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
               " width=" + std::to_string(w) + " height=" + std::to_string(h) + " xoffset=" + std::to_string(xo) +
               " yoffset=" + std::to_string(yo) + " xadvance=" + std::to_string(xa) + " page=0 chnl=15\n";
    };
    // The blank has no rectangle; only its advance counts.
    text += charLine(32, 0, 0, 0, 0, -p, -p, spaceAdvance + fl::tracking + 2 * p);
    for (const PlacedGlyph& g : placed) {
        text += charLine(g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
    }
    out.write("Halo3.fnt", text);
    out.write("Halo3.png", encodePng(atlas));
}

}  // namespace assetgen
