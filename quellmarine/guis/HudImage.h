#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace guis {

// A flat textured rectangle over the frame. The texture belongs to the loader that made it.
struct HudImage {
    uint32_t texture = 0;
    uint8_t bgr = 0;             // the texture holds blue, green, red: swap red and blue back
    uint8_t normalizeColor = 0;  // stretch the colour so its strongest channel is full
    glm::vec2 position{0.0f};    // centre, in normalised device coordinates (-1..1, y up)
    glm::vec2 scale{1.0f};       // half-width and half-height in the same units
};

}  // namespace guis
