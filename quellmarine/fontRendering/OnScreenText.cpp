#include "fontRendering/OnScreenText.h"

namespace fontRendering {

OnScreenText::OnScreenText(const std::string& text, float fontSize, BitmapFont* font, glm::vec2 position,
                           float lineMaxSize, int32_t alignment)
    : font(font), position(position), text(text), fontSize(fontSize), lineMaxSize(lineMaxSize), alignment(alignment)
{
}

}  // namespace fontRendering
