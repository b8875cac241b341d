#include "Font.h"

#ifdef ASSETGEN_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace assetgen {

namespace fs = std::filesystem;

namespace {
bool builtinPreferred = false;
}

void TextRasterizer::preferBuiltin() { builtinPreferred = true; }

TextRasterizer& TextRasterizer::instance()
{
    static TextRasterizer rasterizer;
    return rasterizer;
}

std::string findDejaVuFont()
{
    const char* names[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
    const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                             "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/truetype",
                             "/usr/local/share/fonts"};
    for (const char* name : names) {
        for (const char* folder : folders) {
            std::error_code ec;
            fs::path candidate = fs::path(folder) / name;
            if (fs::is_regular_file(candidate, ec)) {
                return candidate.string();
            }
        }
    }
    // Distributions disagree on the folder; search the font trees, in a fixed order so the
    // choice does not depend on directory listing order.
    const char* roots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
    for (const char* name : names) {
        std::vector<std::string> found;
        for (const char* root : roots) {
            std::error_code ec;
            if (!fs::is_directory(root, ec)) {
                continue;
            }
            for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
                 !ec && it != end; it.increment(ec)) {
                if (it->path().filename() == name) {
                    found.push_back(it->path().string());
                }
            }
        }
        if (!found.empty()) {
            std::sort(found.begin(), found.end());
            return found.front();
        }
    }
    return {};
}

TextRasterizer::TextRasterizer()
{
#ifdef ASSETGEN_HAVE_FREETYPE
    if (builtinPreferred) {
        return;
    }
    std::string path = findDejaVuFont();
    if (path.empty()) {
        return;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return;
    }
    library_ = library;
    face_ = face;
    fontPath_ = path;
#endif
}

TextRasterizer::~TextRasterizer()
{
#ifdef ASSETGEN_HAVE_FREETYPE
    if (face_) {
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
    if (library_) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
#endif
}

TextMask TextRasterizer::render(const std::string& text, int pixelSize, int padding) const
{
#ifdef ASSETGEN_HAVE_FREETYPE
    if (face_) {
        FT_Face face = static_cast<FT_Face>(face_);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        int descender = static_cast<int>(face->size->metrics.descender >> 6);  // negative
        // First pass: horizontal extent of the ink and the pen.
        int pen = 0, minX = 0, maxX = 0;
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
                continue;
            }
            FT_GlyphSlot g = face->glyph;
            minX = std::min(minX, pen + g->bitmap_left);
            maxX = std::max(maxX, pen + g->bitmap_left + static_cast<int>(g->bitmap.width));
            pen += static_cast<int>((g->advance.x + 32) >> 6);
            maxX = std::max(maxX, pen);
        }
        TextMask mask;
        mask.width = maxX - minX + 2 * padding;
        mask.height = ascender - descender + 2 * padding;
        mask.baseline = padding + ascender;
        mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
        pen = padding - minX;
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
                continue;
            }
            FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    int x = pen + g->bitmap_left + static_cast<int>(col);
                    int y = mask.baseline - g->bitmap_top + static_cast<int>(row);
                    if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) {
                        continue;
                    }
                    float v = bm.buffer[row * bm.pitch + col] / 255.0f;
                    float& dst = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                    dst = std::max(dst, v);
                }
            }
            pen += static_cast<int>((g->advance.x + 32) >> 6);
        }
        return mask;
    }
#endif
    return renderBuiltin(text, pixelSize, padding);
}

GlyphImage TextRasterizer::glyph(char c, int pixelSize) const
{
    GlyphImage g;
#ifdef ASSETGEN_HAVE_FREETYPE
    if (face_) {
        FT_Face face = static_cast<FT_Face>(face_);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) {
            return g;
        }
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                g.coverage[static_cast<size_t>(row) * g.width + col] = bm.buffer[row * bm.pitch + col] / 255.0f;
            }
        }
        return g;
    }
#endif
    TextMask mask = renderBuiltin(std::string(1, c), pixelSize, 0);
    g.width = mask.width;
    g.height = mask.height;
    g.left = 0;
    g.top = mask.baseline;
    g.advance = static_cast<int>(std::lround(6 * pixelSize / 9.0f));
    g.coverage = mask.coverage;
    return g;
}

LineMetrics TextRasterizer::lineMetrics(int pixelSize) const
{
    LineMetrics m;
#ifdef ASSETGEN_HAVE_FREETYPE
    if (face_) {
        FT_Face face = static_cast<FT_Face>(face_);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        m.ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        m.descender = static_cast<int>(-(face->size->metrics.descender >> 6));
        return m;
    }
#endif
    m.ascender = static_cast<int>(std::lround(7 * pixelSize / 9.0f));
    m.descender = static_cast<int>(std::ceil(9 * pixelSize / 9.0f)) - m.ascender;
    return m;
}

TextMask TextRasterizer::renderBuiltin(const std::string& text, int pixelSize, int padding) const
{
    // The bitmap font's em is 9 rows: 7 of glyph, 2 below the baseline; each glyph is 5 columns
    // wide plus 1 of spacing. Bold strokes: every set cell covers a little more than its square.
    float scale = pixelSize / 9.0f;
    int glyphCount = static_cast<int>(text.size());
    TextMask mask;
    mask.width = static_cast<int>(std::ceil(glyphCount * 6 * scale)) + 2 * padding;
    mask.height = static_cast<int>(std::ceil(9 * scale)) + 2 * padding;
    mask.baseline = padding + static_cast<int>(std::lround(7 * scale));
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    float grow = std::max(0.0f, scale * 0.12f);
    for (int i = 0; i < glyphCount; ++i) {
        const char* const* rows = builtinGlyphRows(text[static_cast<size_t>(i)]);
        if (!rows) {
            continue;
        }
        float originX = padding + i * 6 * scale + 0.5f * scale;
        float originY = static_cast<float>(padding);
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (rows[r][c] != '#') {
                    continue;
                }
                float x0 = originX + c * scale - grow, x1 = originX + (c + 1) * scale + grow;
                float y0 = originY + r * scale - grow, y1 = originY + (r + 1) * scale + grow;
                for (int y = std::max(0, static_cast<int>(y0)); y < std::min(mask.height, static_cast<int>(y1) + 1);
                     ++y) {
                    for (int x = std::max(0, static_cast<int>(x0));
                         x < std::min(mask.width, static_cast<int>(x1) + 1); ++x) {
                        // Area of the pixel inside the cell rectangle.
                        float ox = std::max(0.0f, std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0));
                        float oy = std::max(0.0f, std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0));
                        float& dst = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                        dst = std::min(1.0f, dst + ox * oy);
                    }
                }
            }
        }
    }
    return mask;
}

TextMask dilate(const TextMask& mask, float radius)
{
    TextMask out = mask;
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    float weight = clamp01(radius + 0.5f - d);
                    if (weight <= 0) {
                        continue;
                    }
                    best = std::max(best, mask.at(x + dx, y + dy) * weight);
                }
            }
            out.coverage[static_cast<size_t>(y) * mask.width + x] = best;
        }
    }
    return out;
}

bool inkBounds(const TextMask& mask, int& x0, int& y0, int& x1, int& y1)
{
    x0 = mask.width;
    y0 = mask.height;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

int fitTextSize(const std::string& text, int maxWidth, int maxHeight, int startSize)
{
    for (int size = startSize; size > 4; --size) {
        TextMask mask = TextRasterizer::instance().render(text, size, 0);
        int x0, y0, x1, y1;
        if (!inkBounds(mask, x0, y0, x1, y1)) {
            return size;
        }
        if (x1 - x0 + 1 <= maxWidth && y1 - y0 + 1 <= maxHeight) {
            return size;
        }
    }
    return 4;
}

void drawText(Image& image, const std::string& text, int pixelSize, float centreX, float centreY, Color fill,
              Color outline, float outlineWidth)
{
    int padding = static_cast<int>(std::ceil(outlineWidth)) + 2;
    TextMask mask = TextRasterizer::instance().render(text, pixelSize, padding);
    int x0, y0, x1, y1;
    if (!inkBounds(mask, x0, y0, x1, y1)) {
        return;
    }
    // Offsets that put the ink centre on the requested point; mask rows run top-down.
    float inkCentreX = (x0 + x1 + 1) / 2.0f;
    float inkCentreY = (y0 + y1 + 1) / 2.0f;
    int offsetX = static_cast<int>(std::lround(centreX - inkCentreX));
    int offsetTop = static_cast<int>(std::lround(centreY + inkCentreY));  // image y of mask row 0 (+1)
    auto paint = [&](const TextMask& m, Color c) {
        for (int my = 0; my < m.height; ++my) {
            for (int mx = 0; mx < m.width; ++mx) {
                float cov = m.at(mx, my);
                if (cov > 0) {
                    image.blend(offsetX + mx, offsetTop - 1 - my, c, cov);
                }
            }
        }
    };
    if (outlineWidth > 0) {
        paint(dilate(mask, outlineWidth), outline);
    }
    paint(mask, fill);
}

}  // namespace assetgen
