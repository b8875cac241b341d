#include "Textures.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace assetgen {

namespace {

float fract(float v) { return v - std::floor(v); }

// Distance (in texture units) from u to the nearest multiple of `step`.
float distanceToLine(float u, float step)
{
    float f = fract(u / step) * step;
    return std::min(f, step - f);
}

// Signed distance to an axis-aligned rectangle centred at (cx, cy) with half sizes (hx, hy).
float boxDistance(float x, float y, float cx, float cy, float hx, float hy)
{
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}

// Height of a raised plate whose edge lies at signed distance d (negative inside), with a bevel
// of the given width.
float plate(float d, float bevel) { return clamp01(-d / bevel); }

Surface makeSurface(int width, int height) { return Surface{Image(width, height), HeightField(width, height)}; }

}  // namespace

Image normalMapOf(const HeightField& sharp, float strength)
{
    // Steps in the height field become short bevels: a 5-pixel box blur, wrapping around.
    HeightField h(sharp.width, sharp.height);
    HeightField across(sharp.width, sharp.height);
    for (int y = 0; y < sharp.height; ++y) {
        for (int x = 0; x < sharp.width; ++x) {
            float sum = 0;
            for (int k = -2; k <= 2; ++k) {
                sum += sharp.at(((x + k) % sharp.width + sharp.width) % sharp.width, y);
            }
            across.at(x, y) = sum / 5;
        }
    }
    for (int y = 0; y < sharp.height; ++y) {
        for (int x = 0; x < sharp.width; ++x) {
            float sum = 0;
            for (int k = -2; k <= 2; ++k) {
                sum += across.at(x, ((y + k) % sharp.height + sharp.height) % sharp.height);
            }
            h.at(x, y) = sum / 5;
        }
    }
    Image out(h.width, h.height);
    auto at = [&](int x, int y) {
        x = (x % h.width + h.width) % h.width;
        y = (y % h.height + h.height) % h.height;
        return h.at(x, y);
    };
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            // Sobel slopes: x grows to the right, y grows upwards (row 0 is the bottom row).
            float dx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            float dy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            V3 n = normalize(V3(-dx * strength, -dy * strength, 1.0f));
            out.at(x, y) = Color(0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f + 0.5f * n.z, 1);
        }
    }
    return out;
}

Surface makeWallPanels()
{
    // 512 pixels for 4 units: four panels of 2 x 2 units, each with bevelled edges, corner
    // rivets and, on alternate panels, a vent grille or a row of indicator lights.
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color metal = rgb(176, 180, 186), metalDark = rgb(122, 126, 134), seam = rgb(36, 38, 42);
    Color lightOn = rgb(90, 230, 255), lightRim = rgb(40, 60, 70);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            int panelX = static_cast<int>(u * 2), panelY = static_cast<int>(v * 2);
            int kind = (panelX + 2 * panelY) % 4;
            float pu = fract(u * 2), pv = fract(v * 2);  // position inside the panel
            float edge = std::min(distanceToLine(u, 0.5f), distanceToLine(v, 0.5f)) * size;  // pixels
            float grime = fbm2(u * 8, v * 8, 4, 8, 8, 101) * 0.5f + 0.5f;
            float brushed = gradientNoise2(u * 4, v * 220, 4, 220, 102) * 0.5f + 0.5f;
            Color c = mixColor(metalDark, metal, clamp01(0.55f + 0.35f * grime));
            c = shade(c, 0.94f + 0.08f * brushed);
            float height = 0.35f + 0.5f * smoothstepf(3.0f, 10.0f, edge);
            // An inset frame a little inside the panel edge.
            float inset = boxDistance(pu, pv, 0.5f, 0.5f, 0.40f, 0.40f) * size / 2;
            float insetLine = std::fabs(inset);
            if (insetLine < 2.5f) {
                height -= 0.18f * (1 - insetLine / 2.5f);
                c = shade(c, 0.8f);
            }
            if (kind == 1) {
                // Vent grille: horizontal slots in the lower middle.
                float d = boxDistance(pu, pv, 0.5f, 0.32f, 0.24f, 0.12f);
                if (d < 0) {
                    float slot = distanceToLine(pv - 0.32f, 0.04f) * size / 2;
                    float open = 1 - smoothstepf(4.0f, 6.0f, slot);
                    c = mixColor(c, seam, open * 0.85f);
                    height -= 0.3f * open;
                }
            } else if (kind == 2) {
                // Indicator lights: a dark strip with three glowing cells.
                float d = boxDistance(pu, pv, 0.5f, 0.72f, 0.22f, 0.035f);
                if (d < 0) {
                    c = lightRim;
                    height -= 0.1f;
                    float cell = distanceToLine(pu - 0.5f + 0.0735f, 0.147f) * size / 2;
                    float lit = 1 - smoothstepf(6.0f, 9.0f, cell);
                    c = mixColor(c, lightOn, lit * (1 - smoothstepf(-0.02f, -0.008f, d)));
                }
            } else if (kind == 3) {
                // A raised reinforcement plate.
                float d = boxDistance(pu, pv, 0.5f, 0.5f, 0.26f, 0.18f) * size / 2;
                height += 0.15f * plate(d, 4.0f);
                if (std::fabs(d) < 1.2f) {
                    c = shade(c, 0.85f);
                }
            }
            if (edge < 3.0f) {
                c = mixColor(seam, c, edge / 3.0f);
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    // Rivets near every panel corner.
    for (int py = 0; py < 2; ++py) {
        for (int px = 0; px < 2; ++px) {
            for (int cy = 0; cy < 2; ++cy) {
                for (int cx = 0; cx < 2; ++cx) {
                    float rx = (px * 256) + (cx ? 256 - 18.0f : 18.0f);
                    float ry = (py * 256) + (cy ? 256 - 18.0f : 18.0f);
                    for (int y = static_cast<int>(ry) - 6; y <= static_cast<int>(ry) + 6; ++y) {
                        for (int x = static_cast<int>(rx) - 6; x <= static_cast<int>(rx) + 6; ++x) {
                            float d = std::sqrt((x + 0.5f - rx) * (x + 0.5f - rx) + (y + 0.5f - ry) * (y + 0.5f - ry));
                            if (d < 5.0f && t.colour.inside(x, y)) {
                                float dome = std::sqrt(1 - (d / 5.0f) * (d / 5.0f));
                                t.height.at(x, y) = clamp01(t.height.at(x, y) + 0.25f * dome);
                                t.colour.at(x, y) = shade(t.colour.at(x, y), 0.9f + 0.2f * dome);
                            }
                        }
                    }
                }
            }
        }
    }
    return t;
}

Surface makeFloorGrate()
{
    // 512 pixels for 2 units: a deck plate with a solid rim and a grating of bars over a dark pit.
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color bar = rgb(150, 154, 158), barTop = rgb(206, 208, 210), pit = rgb(34, 36, 40), rim = rgb(132, 136, 142);
    Color hazard = rgb(214, 170, 40);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float edge = std::min(distanceToLine(u, 1.0f), distanceToLine(v, 1.0f)) * size;
            float wear = fbm2(u * 6, v * 6, 4, 6, 6, 201) * 0.5f + 0.5f;
            Color c;
            float height;
            if (edge < 40) {
                // Rim with a worn hazard band along its inner side.
                c = shade(rim, 0.85f + 0.25f * wear);
                height = 0.8f;
                if (edge > 14 && edge < 30) {
                    float stripe = fract((u + v) * 16);
                    if (stripe < 0.5f) {
                        c = mixColor(c, shade(hazard, 0.8f + 0.3f * wear), 0.85f);
                    }
                }
                if (edge < 2.5f) {
                    c = shade(c, 0.4f);
                    height = 0.5f;
                }
                if (edge > 37) {
                    height = 0.8f - (edge - 37) / 3 * 0.2f;
                }
            } else {
                // Bars across u every 32 pixels, crossed by lower bars every 64.
                float along = distanceToLine(u, 32.0f / size) * size;
                float across = distanceToLine(v, 64.0f / size) * size;
                float mainBar = 1 - smoothstepf(5.0f, 7.0f, along);
                float crossBar = 1 - smoothstepf(3.0f, 5.0f, across);
                if (mainBar > 0 || crossBar > 0) {
                    float top = mainBar > 0 ? 1 - along / 7.0f : 0;
                    c = mixColor(bar, barTop, clamp01(top * 1.4f));
                    c = shade(c, 0.8f + 0.3f * wear);
                    height = std::max(0.7f * mainBar, 0.55f * crossBar);
                    c = mixColor(pit, c, std::max(mainBar, crossBar));
                } else {
                    c = shade(pit, 0.8f + 0.5f * wear);
                    height = 0.0f;
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makeCeilingPanels()
{
    // 512 pixels for 4 units: a grid of square panels; every second one holds a light field.
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color panel = rgb(96, 100, 108), frame = rgb(46, 48, 54), glow = rgb(230, 240, 255), glowEdge = rgb(140, 190, 230);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            int px = static_cast<int>(u * 4), py = static_cast<int>(v * 4);
            float pu = fract(u * 4), pv = fract(v * 4);
            float edge = std::min(distanceToLine(u, 0.25f), distanceToLine(v, 0.25f)) * size;
            float tone = fbm2(u * 8, v * 8, 3, 8, 8, 301) * 0.5f + 0.5f;
            Color c = shade(panel, 0.85f + 0.2f * tone);
            float height = 0.3f + 0.4f * smoothstepf(4.0f, 9.0f, edge);
            if ((px + py) % 2 == 0) {
                float d = boxDistance(pu, pv, 0.5f, 0.5f, 0.3f, 0.3f) * size / 4;
                if (d < 0) {
                    c = mixColor(glowEdge, glow, smoothstepf(0.0f, 10.0f, -d));
                    height = 0.55f;
                } else if (d < 3) {
                    c = frame;
                    height = 0.4f;
                }
            }
            if (edge < 4) {
                c = mixColor(frame, c, edge / 4);
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makeReactorShell()
{
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color shell = rgb(150, 146, 140), band = rgb(96, 92, 88), vent = rgb(255, 150, 60), ventDark = rgb(60, 24, 10);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float grime = fbm2(u * 8, v * 8, 4, 8, 8, 701) * 0.5f + 0.5f;
            Color c = shade(shell, 0.8f + 0.3f * grime);
            float height = 0.5f;
            // Two raised bands per tile.
            float bandDistance = distanceToLine(v + 0.125f, 0.5f) * size;
            if (bandDistance < 22) {
                c = shade(band, 0.85f + 0.3f * grime);
                height = 0.5f + 0.3f * smoothstepf(22.0f, 16.0f, bandDistance);
                float bolt = distanceToLine(u, 1.0f / 16) * size;
                if (bolt < 4 && bandDistance < 4) {
                    height += 0.15f;
                    c = shade(c, 1.3f);
                }
            } else {
                // Vertical vents glowing from inside, four around a tile.
                float slot = distanceToLine(u + 0.125f, 0.25f) * size;
                if (slot < 9) {
                    float depth = 1 - slot / 9;
                    c = mixColor(ventDark, vent, depth);
                    height = 0.5f - 0.35f * smoothstepf(0.0f, 0.4f, depth);
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makeCrateSides()
{
    const int size = 256;
    Surface t = makeSurface(size, size);
    Color wood = rgb(176, 132, 70), frame = rgb(120, 124, 130), stencil = rgb(236, 236, 230);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float grain = fbm2(u * 3, v * 24, 4, 3, 24, 801) * 0.5f + 0.5f;
            Color c = shade(wood, 0.75f + 0.4f * grain);
            float height = 0.4f;
            float border = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            float brace = std::min(std::fabs(u - v), std::fabs(u + v - 1)) / 1.4142f;
            if (border < 0.09f) {
                c = shade(frame, 0.85f + 0.3f * grain);
                height = 0.8f;
            } else if (brace < 0.045f) {
                c = shade(frame, 0.8f + 0.3f * grain);
                height = 0.7f;
            } else if (std::fabs(u - 0.5f) < 0.2f && std::fabs(v - 0.72f) < 0.06f) {
                // A stencilled band: the cargo mark.
                c = mixColor(c, stencil, 0.8f);
            }
            if (border < 0.09f && std::fabs(border - 0.045f) < 0.012f) {
                c = shade(c, 0.6f);
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makeDoorHatch()
{
    // u runs across the door (2 units), v up it (3 units); 512 x 512 pixels stretched over that.
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color yellow = rgb(236, 184, 30), black = rgb(24, 24, 26), leaf = rgb(70, 92, 120), leafLight = rgb(104, 128, 156);
    Color red = rgb(255, 60, 40), lamp = rgb(255, 220, 120);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float wear = fbm2(u * 10, v * 10, 4, 10, 10, 401) * 0.5f + 0.5f;
            // Border width in door units: 0.18 across, 0.18 up (0.09 and 0.06 of the texture).
            float bu = std::min(u, 1 - u) * 2.0f, bv = std::min(v, 1 - v) * 3.0f;
            float border = std::min(bu, bv);
            Color c;
            float height;
            if (border < 0.18f) {
                float stripe = fract((u * 2.0f + v * 3.0f) * 2.5f);
                c = stripe < 0.5f ? yellow : black;
                c = shade(c, 0.8f + 0.3f * wear);
                height = 0.75f;
                if (border > 0.16f) {
                    height = 0.5f;
                    c = shade(c, 0.5f);
                }
            } else {
                // The leaf: horizontal ribs, a central seam and a window slot near the top.
                float rib = distanceToLine(v * 3.0f, 0.25f);
                float ribShape = 1 - smoothstepf(0.02f, 0.05f, rib);
                c = mixColor(leaf, leafLight, 0.4f * wear + 0.3f * ribShape);
                height = 0.45f + 0.2f * ribShape;
                float seam = std::fabs(u - 0.5f) * 2.0f;
                if (seam < 0.012f) {
                    c = black;
                    height = 0.2f;
                }
                float window = boxDistance(u * 2.0f, v * 3.0f, 1.0f, 2.35f, 0.45f, 0.16f);
                if (window < 0) {
                    c = mixColor(rgb(20, 40, 60), rgb(60, 140, 200), clamp01(-window * 12));
                    height = 0.25f;
                } else if (window < 0.03f) {
                    c = shade(leafLight, 1.2f);
                    height = 0.7f;
                }
                // A red status lamp and a bright handle plate.
                float lampD = std::sqrt((u * 2.0f - 1.6f) * (u * 2.0f - 1.6f) + (v * 3.0f - 2.7f) * (v * 3.0f - 2.7f));
                if (lampD < 0.07f) {
                    c = mixColor(lamp, red, lampD / 0.07f);
                    height = 0.8f;
                }
                float handle = boxDistance(u * 2.0f, v * 3.0f, 1.0f, 1.1f, 0.35f, 0.08f);
                if (handle < 0) {
                    c = mixColor(rgb(200, 204, 210), rgb(150, 154, 160), clamp01(-handle * 20));
                    height = 0.8f;
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makeGearFace()
{
    const int size = 256;
    Surface t = makeSurface(size, size);
    Color brass = rgb(196, 150, 70), brassDark = rgb(120, 84, 34), hub = rgb(70, 60, 50);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size - 0.5f;
            float r = std::sqrt(u * u + v * v) * 2;  // 1 at the tips of the teeth
            float ring = std::sin(r * 60.0f) * 0.5f + 0.5f;
            Color c = mixColor(brassDark, brass, 0.6f + 0.25f * ring);
            float height = 0.6f;
            if (r < 0.22f) {
                c = hub;
                height = 0.9f;
            } else if (r < 0.26f) {
                c = brassDark;
                height = 0.4f;
            }
            // Six bolt holes around the hub.
            for (int k = 0; k < 6; ++k) {
                float ang = k * kPi / 3;
                float bx = std::cos(ang) * 0.22f, by = std::sin(ang) * 0.22f;
                float d = std::sqrt((u - bx) * (u - bx) + (v - by) * (v - by));
                if (d < 0.035f) {
                    c = rgb(40, 36, 30);
                    height = 0.2f;
                }
            }
            if (r > 0.78f) {
                c = shade(c, 0.85f);
                height = 0.5f;
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makePyramidSkin()
{
    // Two faces side by side. A face's triangle has its base along v = 0 and its apex at
    // (centre, 1). Left half: the sides, gold stone courses with glowing seams. Right half: the
    // front, the same stone with a bright eye a third of the way up.
    const int size = 512;
    Surface t = makeSurface(size, size);
    Color stone = rgb(224, 176, 78), stoneDark = rgb(150, 108, 40), seamGlow = rgb(255, 240, 160);
    Color sclera = rgb(250, 250, 240), iris = rgb(40, 220, 255), irisDark = rgb(10, 90, 160), pupil = rgb(8, 8, 12);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            bool front = u >= 0.5f;
            float fu = fract(u * 2);  // position across the face's square
            // Stone courses: rows of blocks, every other row offset by half a block.
            float rows = v * 9;
            int row = static_cast<int>(rows);
            float blockU = fu * 6 + (row % 2) * 0.5f;
            float seamV = distanceToLine(rows, 1.0f);
            float seamU = distanceToLine(blockU, 1.0f);
            float grain = fbm2(u * 16, v * 16, 4, 16, 16, 501) * 0.5f + 0.5f;
            uint32_t id = hashInts(static_cast<int>(std::floor(blockU)), row, front ? 1 : 0, 502);
            float tone = 0.8f + 0.2f * ((id & 255) / 255.0f);
            Color c = shade(mixColor(stoneDark, stone, 0.5f + 0.5f * grain), tone);
            float height = 0.7f;
            if (seamV < 0.06f || seamU < 0.04f) {
                c = mixColor(seamGlow, c, std::min(seamV / 0.06f, seamU / 0.04f));
                height = 0.35f;
            }
            if (front) {
                // The eye, centred at (0.5, 0.36) of the face square, 0.46 wide.
                float ex = (fu - 0.5f) / 0.23f, ey = (v - 0.36f) / 0.23f;
                // Almond: the intersection of two discs.
                float lid = std::max(std::sqrt(ex * ex + (ey + 0.9f) * (ey + 0.9f)),
                                     std::sqrt(ex * ex + (ey - 0.9f) * (ey - 0.9f)));
                float glowRing = std::sqrt(ex * ex + ey * ey);
                if (lid < 1.35f) {
                    float r = std::sqrt(ex * ex + ey * ey);
                    c = sclera;
                    height = 0.85f;
                    if (r < 0.42f) {
                        c = mixColor(iris, irisDark, r / 0.42f);
                        height = 0.8f;
                    }
                    if (r < 0.17f) {
                        c = pupil;
                        height = 0.75f;
                    }
                    if (std::sqrt((ex + 0.12f) * (ex + 0.12f) + (ey - 0.14f) * (ey - 0.14f)) < 0.07f) {
                        c = rgb(255, 255, 255);
                    }
                } else if (lid < 1.45f) {
                    c = rgb(60, 30, 10);
                    height = 0.95f;
                } else if (glowRing < 1.7f) {
                    c = mixColor(seamGlow, c, smoothstepf(1.1f, 1.7f, glowRing) * 0.6f + 0.4f);
                }
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

Surface makePowerUpSkin()
{
    const int size = 256;
    Surface t = makeSurface(size, size);
    Color gold = rgb(255, 204, 60), goldDark = rgb(170, 120, 20), green = rgb(60, 255, 120),
          greenDark = rgb(10, 120, 50);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float fu = fract(u * 2);
            Color c;
            float height;
            // Each half holds a facet triangle: base along v = 0, apex at (centre, 1). A bright rim
            // runs along its three edges.
            float edge = std::min(v, (1 - v - std::fabs(fu - 0.5f) * 2) * 0.45f);
            if (u < 0.5f) {
                float band = std::sin(v * 40) * 0.5f + 0.5f;
                c = mixColor(goldDark, gold, 0.6f + 0.4f * band);
                height = 0.5f + 0.1f * band;
            } else {
                float sparkle = fbm2(u * 12, v * 12, 3, 12, 12, 601) * 0.5f + 0.5f;
                c = mixColor(greenDark, green, clamp01(0.5f + 0.6f * v + 0.3f * sparkle));
                height = 0.5f + 0.2f * sparkle;
            }
            if (edge < 0.04f) {
                c = mixColor(rgb(255, 250, 210), c, clamp01(edge / 0.04f));
                height += 0.1f;
            }
            t.colour.at(x, y) = Color(c.r, c.g, c.b, 1);
            t.height.at(x, y) = clamp01(height);
        }
    }
    return t;
}

}  // namespace assetgen
