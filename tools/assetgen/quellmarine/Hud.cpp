// Head-up display images and the two default maps every untextured or plain part samples.
#include <cmath>
#include <string>

#include "Font.h"
#include "Generators.h"
#include "HudLayout.h"
#include "Image.h"

namespace assetgen {

namespace {

namespace hud = quellmarine::hud;

// A panel with the label "LIVES" and three energy cells, `lives` of them lit.
Image livesImage(int lives)
{
    const int w = hud::livesWidth, h = hud::livesHeight;
    Image img(w, h);
    Color frame = rgb(90, 220, 255, 0.95f), back = rgb(6, 16, 28, 0.6f);
    img.fillRoundedRect(1, 1, w - 1, h - 1, 12, frame);
    img.fillRoundedRect(4, 4, w - 4, h - 4, 9, back);
    drawText(img, "LIVES", 36, 86, h / 2.0f, rgb(220, 245, 255), rgb(0, 30, 50, 0.8f), 1.5f);
    const float cellW = 96, cellH = 36, gap = 14, x0 = 178;
    for (int i = 0; i < 3; ++i) {
        float cx0 = x0 + i * (cellW + gap), cy0 = (h - cellH) / 2;
        if (i < lives) {
            img.fillRoundedRect(cx0 - 3, cy0 - 3, cx0 + cellW + 3, cy0 + cellH + 3, 9, rgb(80, 255, 140, 0.35f));
            img.fillRoundedRect(cx0, cy0, cx0 + cellW, cy0 + cellH, 7, rgb(60, 230, 110));
            img.fillRoundedRect(cx0 + 6, cy0 + cellH * 0.55f, cx0 + cellW - 6, cy0 + cellH - 5, 4, rgb(190, 255, 210));
        } else {
            img.fillRoundedRect(cx0, cy0, cx0 + cellW, cy0 + cellH, 7, rgb(90, 110, 120, 0.9f));
            img.fillRoundedRect(cx0 + 3, cy0 + 3, cx0 + cellW - 3, cy0 + cellH - 3, 5, rgb(16, 22, 28, 0.9f));
        }
    }
    return img;
}

// Four bars around a gap and a centre dot, white on a dark rim so it reads on any background.
Image crosshairImage()
{
    const int s = hud::crosshairSize;
    Image img(s, s);
    float c = s / 2.0f;
    auto bars = [&](float halfWidth, Color colour, float grow) {
        img.fillSegment(c, c + 7 - grow, c, c + 22 + grow, halfWidth, colour);
        img.fillSegment(c, c - 7 + grow, c, c - 22 - grow, halfWidth, colour);
        img.fillSegment(c + 7 - grow, c, c + 22 + grow, c, halfWidth, colour);
        img.fillSegment(c - 7 + grow, c, c - 22 - grow, c, halfWidth, colour);
        img.fillCircle(c, c, 1.8f + grow, colour);
    };
    bars(2.6f, rgb(0, 0, 0, 0.6f), 1.0f);
    bars(1.2f, rgb(255, 255, 255, 0.95f), 0.0f);
    return img;
}

}  // namespace

void generateHud(OutputDir& out)
{
    for (int lives = 1; lives <= 3; ++lives) {
        out.write("HUD_lives" + std::to_string(lives) + ".png", encodePng(livesImage(lives)));
    }
    out.write("crosshair.png", encodePng(crosshairImage()));
}

void generateDefaultMaps(OutputDir& out)
{
    // The normal map of a flat surface: the tangent-space normal (0, 0, 1) as 0.5 + 0.5 n.
    Image flat(hud::defaultMapSize, hud::defaultMapSize, Color(0.5f, 0.5f, 1.0f, 1.0f));
    out.write("DefaultNormalMap.png", encodePng(flat));
    // Fully opaque everywhere; the game loads it as a single-channel alpha texture.
    Image opaque(hud::defaultMapSize, hud::defaultMapSize, Color(1, 1, 1, 1));
    out.write("DefaultAlphaMap.png", encodeGreyPng(opaque));
}

}  // namespace assetgen
