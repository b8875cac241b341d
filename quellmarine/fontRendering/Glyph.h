#pragma once
#include <cstdint>

namespace fontRendering {

// One character of a bitmap font: where it lies in the atlas (fractions of the atlas width)
// and how it is placed and advanced on the screen (screen units, the window being 1 x 1 from
// its top-left corner, before the font size is applied).
struct Glyph {
    int32_t id = 0;
    double xTexture = 0.0;
    double yTexture = 0.0;
    double xTextureSize = 0.0;
    double yTextureSize = 0.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    double quadWidth = 0.0;
    double quadHeight = 0.0;
    double xAdvance = 0.0;
};

}  // namespace fontRendering
