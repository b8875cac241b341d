#include <cmath>
#include <string>
#include <vector>

#include "Font.h"
#include "Generators.h"
#include "HudLayout.h"
#include "Image.h"

namespace assetgen {

using namespace hud;

namespace {

// Signed distance to a closed polygon (negative inside), in pixels.
float polygonDistance(const std::vector<V2>& poly, float px, float py)
{
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        V2 a = poly[j], b = poly[i];
        float dx = b.x - a.x, dy = b.y - a.y;
        float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0;
        float qx = a.x + dx * t - px, qy = a.y + dy * t - py;
        best = std::min(best, std::sqrt(qx * qx + qy * qy));
        if (((a.y > py) != (b.y > py)) && (px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

void fillStar(Image& img, float cx, float cy, float outer, float inner, Color c)
{
    std::vector<V2> poly;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2 + i * kPi / 5;
        float r = (i % 2 == 0) ? outer : inner;
        poly.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    img.fillSdf([&](float px, float py) { return polygonDistance(poly, px, py); }, c, cx - outer, cy - outer,
                cx + outer, cy + outer);
}

// The four charge layers are drawn one over the other in one rectangle, highest charge first,
// and a later layer cannot cover what an earlier one drew there. So each layer owns its own
// segment of the bar and leaves the rest fully transparent; the lowest layer also carries the
// frame around the whole bar, which no segment touches.
Image gaugeLayer(int layer)
{
    Image img(gaugeWidth, gaugeHeight);
    const float margin = 4, gap = 4, x0 = 8, x1 = gaugeWidth - 8;
    const float segment = (gaugeHeight - 2 * margin - 3 * gap) / 4;
    const Color colours[4] = {rgb(64, 200, 72), rgb(232, 212, 52), rgb(244, 140, 40), rgb(232, 48, 40)};
    float y0 = margin + layer * (segment + gap), y1 = y0 + segment;
    Color base = colours[layer];
    img.fillRoundedRect(x0, y0, x1, y1, 5, shade(base, 0.55f));
    img.fillRoundedRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 4, base);
    // Sheen on the upper part of the segment.
    img.fillRoundedRect(x0 + 4, y0 + segment * 0.55f, x1 - 4, y1 - 4, 3, Color(1, 1, 1, 0.25f));
    if (layer == 0) {
        Color frame(0.05f, 0.05f, 0.05f, 0.8f);
        img.fillRoundedRect(0.5f, 0.5f, gaugeWidth - 0.5f, 3.0f, 1.2f, frame);
        img.fillRoundedRect(0.5f, gaugeHeight - 3.0f, gaugeWidth - 0.5f, gaugeHeight - 0.5f, 1.2f, frame);
        img.fillRoundedRect(0.5f, 0.5f, 3.0f, gaugeHeight - 0.5f, 1.2f, frame);
        img.fillRoundedRect(gaugeWidth - 3.0f, 0.5f, gaugeWidth - 0.5f, gaugeHeight - 0.5f, 1.2f, frame);
    }
    return img;
}

Image crosshair()
{
    Image img(crosshairWidth, crosshairHeight);
    const float cx = crosshairCentreX, cy = crosshairCentreY;
    const float inner = 7, outer = 22;
    Color shadow(0, 0, 0, 0.6f), line(1, 1, 1, 0.95f);
    const float dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : dirs) {
        img.fillSegment(cx + d[0] * inner, cy + d[1] * inner, cx + d[0] * outer, cy + d[1] * outer, 3.0f, shadow);
    }
    img.strokeCircle(cx, cy, 14, 2.0f, Color(0, 0, 0, 0.35f));
    img.fillCircle(cx, cy, 3.5f, shadow);
    for (const auto& d : dirs) {
        img.fillSegment(cx + d[0] * inner, cy + d[1] * inner, cx + d[0] * outer, cy + d[1] * outer, 1.5f, line);
    }
    img.strokeCircle(cx, cy, 14, 0.9f, Color(1, 1, 1, 0.5f));
    img.fillCircle(cx, cy, 2.0f, line);
    return img;
}

Image resultOverlay(bool won)
{
    Image img(resultWidth, resultHeight);
    // The loser's veil is the thicker one: it must turn even a bright green lawn red.
    Color tint = won ? Color(0.95f, 0.75f, 0.15f, 1) : Color(0.6f, 0.03f, 0.03f, 1);
    img.forEach([&](int, int, float u, float v) {
        // Tinted veil, darker towards the edges.
        float dx = u - 0.5f, dy = v - 0.5f;
        float vignette = clamp01(std::sqrt(dx * dx + dy * dy) * 1.4f);
        float alpha = won ? 0.30f + 0.35f * vignette : 0.62f + 0.25f * vignette;
        return Color(tint.r * (1 - 0.6f * vignette), tint.g * (1 - 0.6f * vignette), tint.b * (1 - 0.6f * vignette),
                     alpha);
    });
    // A band behind the text.
    float bandY = resultHeight * 0.5f;
    img.fillRoundedRect(-10, bandY - 70, resultWidth + 10, bandY + 70, 0, Color(0, 0, 0, 0.45f));
    std::string text = won ? "YOU WON!" : "YOU LOST!";
    int size = fitTextSize(text, resultWidth - 60, 110, 120);
    Color fill = won ? rgb(255, 220, 80) : rgb(240, 60, 50);
    drawText(img, text, size, resultWidth / 2.0f, bandY, fill, Color(0, 0, 0, 0.95f), 4);
    if (won) {
        fillStar(img, resultWidth / 2.0f, bandY + 170, 70, 28, Color(0.1f, 0.08f, 0, 0.8f));
        fillStar(img, resultWidth / 2.0f, bandY + 170, 62, 24, rgb(255, 214, 60));
        fillStar(img, resultWidth / 2.0f - 130, bandY + 140, 30, 12, rgb(255, 230, 120));
        fillStar(img, resultWidth / 2.0f + 130, bandY + 140, 30, 12, rgb(255, 230, 120));
    } else {
        // A cracked, broken heart below the text.
        float hx = resultWidth / 2.0f, hy = bandY - 190;
        std::vector<V2> heart;
        for (int i = 0; i < 64; ++i) {
            float t = 2 * kPi * i / 64;
            float x = 16 * std::pow(std::sin(t), 3.0f);
            float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            heart.emplace_back(hx + x * 5, hy + y * 5);
        }
        img.fillSdf([&](float px, float py) { return polygonDistance(heart, px, py) - 4; }, Color(0, 0, 0, 0.85f),
                    hx - 90, hy - 100, hx + 90, hy + 80);
        img.fillSdf([&](float px, float py) { return polygonDistance(heart, px, py); }, rgb(200, 30, 36), hx - 90,
                    hy - 100, hx + 90, hy + 80);
        const float crack[][2] = {{0, 26}, {-12, 6}, {10, -14}, {-10, -36}, {6, -58}, {0, -82}};
        for (int i = 0; i + 1 < 6; ++i) {
            img.fillSegment(hx + crack[i][0], hy + crack[i][1], hx + crack[i + 1][0], hy + crack[i + 1][1], 4,
                            Color(0.1f, 0, 0, 0.95f));
        }
    }
    return img;
}

Color hitPointColour(int value)
{
    Color red = rgb(236, 52, 40), yellow = rgb(244, 214, 56), green = rgb(90, 220, 80);
    float t = value / 100.0f;
    return t < 0.5f ? mixColor(red, yellow, t / 0.5f) : mixColor(yellow, green, (t - 0.5f) / 0.5f);
}

Image hitPoints(int value, int numberSize, int labelSize)
{
    Image img(numberWidth, numberHeight);
    img.fillRoundedRect(3, 3, numberWidth - 3, numberHeight - 3, 16, Color(0.8f, 0.8f, 0.8f, 0.45f));
    img.fillRoundedRect(5, 5, numberWidth - 5, numberHeight - 5, 14, Color(0.04f, 0.05f, 0.08f, 0.6f));
    drawText(img, "HP", labelSize, numberWidth / 2.0f, numberHeight - 26.0f, Color(1, 1, 1, 0.85f),
             Color(0, 0, 0, 0.8f), 2);
    drawText(img, std::to_string(value), numberSize, numberWidth / 2.0f, 56, hitPointColour(value),
             Color(0, 0, 0, 0.95f), 3);
    return img;
}

}  // namespace

void generateHud(OutputDir& out)
{
    const char* gaugeNames[4] = {"one.png", "two.png", "three.png", "four.png"};
    for (int layer = 0; layer < 4; ++layer) {
        out.write(gaugeNames[layer], encodePng(gaugeLayer(layer)));
    }
    out.write("fadenkreuz.png", encodePng(crosshair()));
    out.write("youwon.png", encodePng(resultOverlay(true)));
    out.write("youlost.png", encodePng(resultOverlay(false)));
    // One size for all numbers, the one at which the widest ("100") fits.
    int numberSize = fitTextSize("100", numberWidth - 22, 74, 90);
    int labelSize = fitTextSize("HP", 60, 24, 30);
    for (int value = 0; value <= 100; ++value) {
        out.write(std::to_string(value) + ".png", encodePng(hitPoints(value, numberSize, labelSize)));
    }
}

}  // namespace assetgen
