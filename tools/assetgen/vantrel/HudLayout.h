#pragma once

namespace assetgen {

// Head-up-display image sizes. The renderer stretches each image over its rectangle; in a
// 512 x 768 half of the default 1024 x 768 window every image keeps its proportions (the same
// number of texels per screen pixel across and up) and has at least one texel per pixel.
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
