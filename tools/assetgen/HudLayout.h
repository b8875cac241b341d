#pragma once

namespace assetgen {

// Head-up-display image sizes, chosen so that one image pixel covers one screen pixel
// (horizontally and vertically alike) in a 512 x 768 half of the default 1024 x 768 window,
// where the renderer stretches each image over its rectangle.
namespace hud {

// Gauge rectangle 0.2 x 0.45 of the half: 51.2 x 172.8 pixels.
constexpr int gaugeWidth = 64, gaugeHeight = 216;
// Crosshair rectangle from (-0.2, -0.6) to (0.3, 0.2): 128 x 307.2 pixels. The view centre
// (0, 0) lies 0.4 of the way across and 0.75 of the way up.
constexpr int crosshairWidth = 160, crosshairHeight = 384;
constexpr float crosshairCentreX = 0.4f * crosshairWidth, crosshairCentreY = 0.75f * crosshairHeight;
// Hit points: 0.2 x 0.15 of the half, 51.2 x 57.6 pixels.
constexpr int numberWidth = 128, numberHeight = 144;
// Result overlays cover the whole half.
constexpr int resultWidth = 512, resultHeight = 768;

}  // namespace hud
}  // namespace assetgen
