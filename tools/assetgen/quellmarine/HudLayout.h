#pragma once

// Sizes of the head-up display images and default maps (res/HUD_lives1..3.png, crosshair.png,
// DefaultNormalMap.png, DefaultAlphaMap.png).
namespace assetgen::quellmarine::hud {

// The lives image covers 0.8 x 0.16 of the screen's -1..1 range: 410 x 61 pixels of the default
// 1024 x 768 window, so a 512 x 80 image keeps its proportions within a few percent.
constexpr int livesWidth = 512, livesHeight = 80;
// The crosshair is square on the screen (the game scales its height by the aspect ratio).
constexpr int crosshairSize = 64;
constexpr int defaultMapSize = 4;

}  // namespace assetgen::quellmarine::hud
