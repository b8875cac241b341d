#pragma once

// The "Halo3" font as the generator makes it (res/Halo3.png and res/Halo3.fnt).
namespace assetgen::quellmarine::font {

constexpr int atlasSize = 512;  // square: the game measures both directions by the atlas width
constexpr int pixelSize = 72;   // em height the glyphs are rasterised at
constexpr int padding = 3;      // empty pixels around every character rectangle, on all four sides
constexpr int spacing = 4;      // further empty pixels between rectangles
constexpr int tracking = 2;     // extra advance per character, for the wide look of the HUD
// Every character with a rectangle (the blank has only an advance): the digits of the ammunition
// count, the letters of "GAME OVER" and "YOU WIN" and the rest of the alphabet, a few signs.
constexpr const char* characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!%-./:?";

}  // namespace assetgen::quellmarine::font
