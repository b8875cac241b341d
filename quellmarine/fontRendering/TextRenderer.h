#pragma once
#include <map>
#include <vector>

class GpuLoader;

namespace fontRendering {

class BitmapFont;
class FontShader;
class OnScreenText;

// Draws every shown text over the finished frame, grouped by font. Process-wide state: it lives
// from init to cleanUp.
class TextRenderer {
public:
    static void init(GpuLoader& loader);
    // Builds the text's mesh, uploads it and lists the text under its font.
    static void loadText(OnScreenText& text);
    // Takes the text out of the list and frees its vertex array and buffers; a text that is not
    // shown changes nothing.
    static void removeText(OnScreenText& text);
    static void render();
    static void cleanUp();

    static FontShader* shader;
    static GpuLoader* loader;
    static std::map<BitmapFont*, std::vector<OnScreenText*>> shownTexts;

private:
    static void drawTexts();
};

}  // namespace fontRendering
