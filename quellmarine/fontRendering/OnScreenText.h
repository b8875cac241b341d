#pragma once
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace fontRendering {

class BitmapFont;

// A string drawn with a bitmap font over the frame. Hidden until shown; a shown text is
// changed with rebuild and hidden with remove, which must happen before it is deleted.
class OnScreenText {
public:
    // alignment: 1 centred, 2 right-aligned, anything else left-aligned.
    OnScreenText(const std::string& text, float fontSize, BitmapFont* font, glm::vec2 position, float lineMaxSize,
                 int32_t alignment);

    void show();
    void rebuild();
    void remove();

    BitmapFont* font;
    glm::vec3 colour{0.0f};
    int32_t lineCount = 0;
    uint32_t vao = ~0u;  // all bits set while no mesh is shown
    glm::vec2 position;
    int32_t vertexCount = 0;
    std::string text;
    float fontSize;
    float lineMaxSize;  // screen units, 1.0 = the window's width
    int32_t alignment;
    // The two attribute buffers of the shown mesh, released with it.
    uint32_t positionsBuffer = 0;
    uint32_t textureCoordsBuffer = 0;
};

}  // namespace fontRendering
