#include "Textures.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace assetgen {

namespace {

float wrapf(float v)
{
    v -= std::floor(v);
    return v;
}

}  // namespace

SurfaceTexture makeGrass()
{
    const int size = 512;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    Color dark = rgb(52, 92, 32), light = rgb(104, 148, 56), dry = rgb(140, 146, 70);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float broad = fbm2(u * 4, v * 4, 4, 4, 4, 11) * 0.5f + 0.5f;
            float patches = fbm2(u * 2, v * 2, 3, 2, 2, 12) * 0.5f + 0.5f;
            // Blades: noise stretched along one direction, in two crossing layers.
            float blades1 = gradientNoise2(u * 160, v * 24, 160, 24, 13);
            float blades2 = gradientNoise2(u * 30 + v * 12, v * 150, 30, 150, 14);
            float blade = std::max(blades1, blades2) * 0.5f + 0.5f;
            // Broad variation is kept low: the tile repeats every 4 units and patches would show it.
            Color c = mixColor(dark, light, clamp01(0.15f + broad * 0.35f + blade * 0.5f));
            c = mixColor(c, dry, smoothstepf(0.62f, 0.85f, patches) * 0.3f);
            float grain = gradientNoise2(u * 256, v * 256, 256, 256, 15) * 0.06f;
            t.colour.at(x, y) = Color(c.r + grain, c.g + grain, c.b + grain * 0.5f, 1);
            t.height.at(x, y) = clamp01(0.5f + 0.35f * (blade - 0.5f) + 0.15f * (broad - 0.5f));
        }
    }
    // A few small flowers, wrapped so the tile stays seamless.
    Rng rng(21);
    for (int i = 0; i < 40; ++i) {
        float fx = rng.uniform() * size, fy = rng.uniform() * size;
        Color petal = (i % 3 == 0) ? rgb(240, 240, 230) : rgb(238, 206, 60);
        for (int ox = -1; ox <= 1; ++ox) {
            for (int oy = -1; oy <= 1; ++oy) {
                t.colour.fillCircle(fx + ox * size, fy + oy * size, 1.8f, petal);
            }
        }
    }
    return t;
}

SurfaceTexture makeSand()
{
    const int size = 512;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    Color sand = rgb(194, 170, 124), wetSand = rgb(150, 130, 96);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float ripples = std::sin((u * 6 + fbm2(u * 3, v * 3, 3, 3, 3, 31) * 0.6f) * 2 * kPi * 4) * 0.5f + 0.5f;
            float grain = gradientNoise2(u * 200, v * 200, 200, 200, 32);
            float tone = fbm2(u * 5, v * 5, 3, 5, 5, 33) * 0.5f + 0.5f;
            Color c = mixColor(wetSand, sand, clamp01(tone * 0.8f + 0.2f));
            c = shade(c, 0.92f + 0.08f * ripples + 0.05f * grain);
            float h = 0.45f + 0.12f * ripples + 0.05f * grain;
            // Pebbles from a cell pattern: rounded stones in some cells only.
            CellDistances cell = cellNoise2(u * 14, v * 14, 14, 14, 34);
            if ((cell.id & 3) == 0) {
                float radius = 0.22f + 0.12f * ((cell.id >> 8) & 255) / 255.0f;
                float inside = 1 - smoothstepf(radius - 0.05f, radius, cell.nearest);
                if (inside > 0) {
                    int tint = (cell.id >> 16) % 4;
                    Color stones[4] = {rgb(120, 116, 110), rgb(150, 140, 128), rgb(96, 90, 86), rgb(170, 160, 150)};
                    Color pebble = shade(stones[tint], 0.85f + 0.3f * (1 - cell.nearest / radius));
                    c = mixColor(c, pebble, inside);
                    float dome = std::sqrt(std::max(0.0f, 1 - (cell.nearest / radius) * (cell.nearest / radius)));
                    h = std::max(h, 0.45f + 0.45f * dome * inside);
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = h;
        }
    }
    return t;
}

SurfaceTexture makeStone()
{
    const int size = 512;
    const int slabs = 4;  // slabs per tile edge, every other row shifted by half a slab
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float sv = v * slabs;
            int row = static_cast<int>(sv);
            float su = u * slabs + ((row & 1) ? 0.5f : 0.0f);
            int column = static_cast<int>(std::floor(su));
            float fu = su - column, fv = sv - row;
            float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));  // in slab units
            uint32_t id = hashInts(column % slabs, row, 0, 41);
            float tint = ((id & 255) / 255.0f) * 0.16f - 0.08f;
            Color base = mixColor(rgb(150, 146, 136), rgb(176, 168, 150), ((id >> 8) & 255) / 255.0f);
            float detail = fbm2(u * 16, v * 16, 4, 16, 16, 42);
            float speck = gradientNoise2(u * 220, v * 220, 220, 220, 43);
            Color c = shade(base, 1 + tint + detail * 0.08f + speck * 0.04f);
            float mortar = 1 - smoothstepf(0.012f, 0.03f, edge);
            c = mixColor(c, rgb(88, 84, 78), mortar);
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            float bevel = smoothstepf(0.01f, 0.06f, edge);
            t.height.at(x, y) = clamp01(0.25f + 0.55f * bevel + 0.06f * detail);
        }
    }
    return t;
}

SurfaceTexture makeFacades()
{
    const int w = kFacadeStyles * kFacadeCellWidth, h = kFacadeRows * kFacadeCellHeight;
    SurfaceTexture t{Image(w, h), HeightField(w, h)};
    struct Style {
        Color wall, frame, glass, glassTop;
        float windowLeft, windowRight, windowBottom, windowTop;  // fractions of the cell
        bool bricks;
        int mullions;
    };
    const Style styles[kFacadeStyles] = {
        {rgb(196, 182, 156), rgb(90, 86, 80), rgb(40, 58, 82), rgb(120, 150, 182), 0.18f, 0.82f, 0.22f, 0.80f, false, 1},
        {rgb(150, 74, 56), rgb(228, 224, 214), rgb(36, 48, 62), rgb(110, 130, 150), 0.24f, 0.76f, 0.20f, 0.78f, true, 2},
        {rgb(120, 130, 140), rgb(70, 76, 84), rgb(44, 74, 104), rgb(150, 186, 214), 0.04f, 0.96f, 0.10f, 0.94f, false, 2},
        {rgb(214, 206, 188), rgb(120, 112, 100), rgb(34, 44, 56), rgb(104, 124, 140), 0.30f, 0.70f, 0.14f, 0.86f, false, 1},
    };
    for (int style = 0; style < kFacadeStyles; ++style) {
        const Style& s = styles[style];
        for (int row = 0; row < kFacadeRows; ++row) {
            for (int cy = 0; cy < kFacadeCellHeight; ++cy) {
                for (int cx = 0; cx < kFacadeCellWidth; ++cx) {
                    int x = style * kFacadeCellWidth + cx, y = row * kFacadeCellHeight + cy;
                    float fu = (cx + 0.5f) / kFacadeCellWidth, fv = (cy + 0.5f) / kFacadeCellHeight;
                    float grime = fbm2(x / 40.0f, y / 40.0f, 3, 0, 0, 51 + style) * 0.5f + 0.5f;
                    Color c;
                    float height;
                    if (row == 2) {
                        // Roof: tar and gravel.
                        float gravel = gradientNoise2(x / 2.5f, y / 2.5f, 0, 0, 55);
                        c = shade(rgb(92, 92, 96), 0.85f + 0.2f * grime + 0.1f * gravel);
                        height = 0.5f + 0.2f * gravel;
                    } else {
                        Color wall = s.wall;
                        height = 0.6f;
                        if (s.bricks) {
                            float bv = fv * 12, bu = fu * 4 + ((static_cast<int>(bv) & 1) ? 0.5f : 0.0f);
                            float eu = bu - std::floor(bu), ev = bv - std::floor(bv);
                            bool joint = eu < 0.05f || ev < 0.12f;
                            uint32_t id = hashInts(static_cast<int>(std::floor(bu)) + x / kFacadeCellWidth * 8,
                                                   static_cast<int>(bv) + y / kFacadeCellHeight * 12, 0, 57);
                            wall = joint ? rgb(190, 180, 168) : shade(s.wall, 0.85f + 0.3f * (id & 255) / 255.0f);
                            height = joint ? 0.45f : 0.65f;
                        } else {
                            wall = shade(wall, 0.92f + 0.1f * grime);
                            // Floor slab line at the bottom of every storey.
                            if (fv < 0.05f) {
                                wall = shade(wall, 0.8f);
                                height = 0.7f;
                            }
                        }
                        c = wall;
                        float frameWidth = 0.035f;
                        bool inFrame = fu > s.windowLeft - frameWidth && fu < s.windowRight + frameWidth &&
                                       fv > s.windowBottom - frameWidth && fv < s.windowTop + frameWidth;
                        bool inGlass = fu > s.windowLeft && fu < s.windowRight && fv > s.windowBottom && fv < s.windowTop;
                        if (inFrame) {
                            c = s.frame;
                            height = 0.62f;
                        }
                        if (inGlass) {
                            float gv = (fv - s.windowBottom) / (s.windowTop - s.windowBottom);
                            float gu = (fu - s.windowLeft) / (s.windowRight - s.windowLeft);
                            Color glass = mixColor(s.glass, s.glassTop, gv * gv);
                            // A diagonal sky reflection.
                            float streak = smoothstepf(0.1f, 0.0f, std::fabs(gu - gv * 0.8f - 0.1f)) * 0.35f;
                            glass = mixColor(glass, rgb(210, 226, 240), streak);
                            if (row == 1) {
                                // Lit room: warm light, a lamp glow near the top.
                                float glow = 1 - clamp01(std::sqrt((gu - 0.5f) * (gu - 0.5f) + (gv - 0.8f) * (gv - 0.8f)) * 1.4f);
                                glass = mixColor(rgb(222, 176, 92), rgb(255, 236, 170), glow);
                            }
                            c = glass;
                            height = 0.3f;
                            // Mullions split the pane.
                            for (int m = 1; m <= s.mullions; ++m) {
                                float pos = static_cast<float>(m) / (s.mullions + 1);
                                if (std::fabs(gu - pos) < 0.025f) {
                                    c = s.frame;
                                    height = 0.55f;
                                }
                            }
                            if (std::fabs(gv - 0.66f) < 0.02f && s.mullions > 1) {
                                c = s.frame;
                                height = 0.55f;
                            }
                        }
                        // Sill under the window.
                        if (fv > s.windowBottom - 0.075f && fv < s.windowBottom - frameWidth &&
                            fu > s.windowLeft - 0.06f && fu < s.windowRight + 0.06f) {
                            c = shade(s.frame, 1.15f);
                            height = 0.8f;
                        }
                    }
                    t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
                    t.height.at(x, y) = height;
                }
            }
        }
    }
    return t;
}

SurfaceTexture makeTreeAtlas()
{
    const int size = 256;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Color c;
            float h;
            if (x < size / 2) {
                // Bark: vertical furrows.
                float furrow = gradientNoise2(u * 24, v * 3, 0, 0, 61) * 0.7f + gradientNoise2(u * 60, v * 8, 0, 0, 62) * 0.3f;
                float ridge = 1 - std::fabs(furrow);
                c = mixColor(rgb(58, 40, 26), rgb(118, 88, 60), ridge);
                h = ridge;
            } else {
                // Foliage: overlapping leaves from a cell pattern.
                CellDistances cell = cellNoise2(u * 28, v * 28, 0, 0, 63);
                float leaf = 1 - smoothstepf(0.2f, 0.5f, cell.nearest);
                float hue = ((cell.id >> 4) & 255) / 255.0f;
                Color leafColour = mixColor(rgb(40, 96, 34), rgb(96, 150, 52), hue);
                c = mixColor(rgb(22, 52, 20), leafColour, leaf);
                c = shade(c, 0.85f + 0.3f * (1 - cell.nearest));
                h = 0.3f + 0.6f * leaf;
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = h;
        }
    }
    return t;
}

SurfaceTexture makeMonkeyFur()
{
    const int size = 256;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // Strands run along v (from the chin over the crown).
            float strands = gradientNoise2(u * 90, v * 10, 90, 10, 71) * 0.6f + gradientNoise2(u * 180, v * 20, 180, 20, 72) * 0.4f;
            float tone = fbm2(u * 4, v * 4, 3, 4, 4, 73) * 0.5f + 0.5f;
            Color c = mixColor(rgb(74, 46, 26), rgb(140, 96, 56), clamp01(0.45f + strands * 0.6f + (tone - 0.5f) * 0.4f));
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(0.5f + strands * 0.4f);
        }
    }
    return t;
}

Image makeMonkeyFace()
{
    // 2:1 so that angles around and along the muzzle have square pixels.
    const int w = 256, h = 128;
    Image img(w, h);
    img.forEach([](int, int, float u, float v) {
        float blush = fbm2(u * 6, v * 3, 3, 6, 3, 81) * 0.5f + 0.5f;
        Color c = mixColor(rgb(214, 170, 130), rgb(228, 186, 146), blush);
        return Color(c.r, c.g, c.b, 1);
    });
    const float front = 0.75f * w;
    // Smile: a shallow arc below the middle of the front.
    Color lip = rgb(110, 60, 48);
    for (int i = 0; i < 24; ++i) {
        float a0 = -1 + i / 12.0f, a1 = -1 + (i + 1) / 12.0f;
        auto px = [&](float a) { return front + a * 0.11f * w; };
        auto py = [&](float a) { return 0.40f * h + a * a * 0.06f * h; };
        img.fillSegment(px(a0), py(a0), px(a1), py(a1), 1.8f, lip);
    }
    // Nostrils.
    img.fillCircle(front - 0.035f * w, 0.62f * h, 3.2f, rgb(90, 54, 40));
    img.fillCircle(front + 0.035f * w, 0.62f * h, 3.2f, rgb(90, 54, 40));
    return img;
}

Image makeMonkeyEye()
{
    const int w = 256, h = 128;
    Image img(w, h);
    const float cx = 0.75f * w, cy = 0.5f * h;
    img.forEach([&](int x, int y, float, float) {
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        float r = std::sqrt(dx * dx + dy * dy);
        Color sclera = rgb(246, 244, 236);
        // Faint veins towards the back.
        sclera = mixColor(sclera, rgb(236, 214, 210), clamp01((r - 40) / 60) * 0.5f);
        Color iris = mixColor(rgb(120, 76, 30), rgb(70, 110, 60), clamp01(r / 18));
        float angle = std::atan2(dy, dx);
        iris = shade(iris, 0.85f + 0.2f * std::sin(angle * 18));
        Color c = r < 17 ? iris : sclera;
        c = mixColor(c, rgb(40, 30, 20), smoothstepf(14, 17, r) * (r < 18.5f ? 1.0f : 0.0f));
        if (r < 8) {
            c = rgb(12, 10, 10);
        }
        // Highlight.
        float hx = dx + 4, hy = dy - 5;
        if (hx * hx + hy * hy < 9) {
            c = rgb(255, 255, 255);
        }
        return Color(c.r, c.g, c.b, 1);
    });
    return img;
}

Image makeCapsule(Color cap, Color body)
{
    const int w = 128, h = 128;
    Image img(w, h);
    img.forEach([&](int, int, float u, float v) {
        Color c = v > 0.5f ? cap : body;
        float shine = 0.94f + 0.06f * gradientNoise2(u * 16, v * 16, 16, 16, 91);
        c = shade(c, shine);
        // The seam where the two halves meet, slightly raised on the cap side.
        if (std::fabs(v - 0.5f) < 0.012f) {
            c = shade(mixColor(cap, body, 0.5f), 0.55f);
        } else if (v > 0.5f && v < 0.53f) {
            c = shade(cap, 1.12f);
        }
        return Color(c.r, c.g, c.b, 1);
    });
    return img;
}

SurfaceTexture makeBrass()
{
    const int size = 256;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // Brushed horizontally around the body.
            float brushed = gradientNoise2(u * 4, v * 120, 4, 120, 101);
            float tone = fbm2(u * 3, v * 3, 3, 3, 3, 102) * 0.5f + 0.5f;
            Color c = mixColor(rgb(150, 110, 40), rgb(214, 172, 84), clamp01(0.5f + 0.25f * brushed + 0.4f * (tone - 0.5f)));
            float height = 0.5f + 0.08f * brushed;
            // Two grooves (cannelures) ring the body.
            for (float groove : {0.30f, 0.36f}) {
                float d = std::fabs(v - groove);
                if (d < 0.012f) {
                    c = shade(c, 0.55f);
                    height = 0.2f;
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = height;
        }
    }
    return t;
}

SurfaceTexture makeTerracotta()
{
    const int size = 256;
    SurfaceTexture t{Image(size, size), HeightField(size, size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float clay = fbm2(u * 8, v * 8, 4, 8, 8, 111);
            Color c = shade(mixColor(rgb(168, 84, 48), rgb(196, 108, 64), clay * 0.5f + 0.5f), 0.95f + 0.1f * clay);
            float height = 0.5f + 0.05f * clay;
            // A band with a zigzag pattern between two ridges.
            float band0 = 0.62f, band1 = 0.78f;
            if (v > band0 && v < band1) {
                c = shade(c, 0.9f);
                float local = (v - band0) / (band1 - band0);
                float zig = std::fabs(wrapf(u * 12) * 2 - 1);  // 0..1 triangle wave
                if (std::fabs(local - (0.2f + 0.6f * zig)) < 0.09f) {
                    c = rgb(236, 214, 176);
                    height = 0.6f;
                }
            }
            if (std::fabs(v - band0) < 0.012f || std::fabs(v - band1) < 0.012f) {
                c = shade(c, 0.7f);
                height = 0.75f;
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = height;
        }
    }
    return t;
}

Image makeSoil()
{
    const int size = 128;
    Image img(size, size);
    img.forEach([](int, int, float u, float v) {
        float n = fbm2(u * 12, v * 12, 4, 12, 12, 121) * 0.5f + 0.5f;
        Color c = mixColor(rgb(46, 30, 20), rgb(96, 66, 42), n);
        return Color(c.r, c.g, c.b, 1);
    });
    return img;
}

}  // namespace assetgen
