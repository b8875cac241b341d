#pragma once
#include <cstdint>
#include <string>

#include "fontRendering/TextMeshBuilder.h"

namespace fontRendering {

class OnScreenText;

// An atlas texture with the metrics of its characters.
class BitmapFont {
public:
    // Reads res/<name>.fnt; the atlas belongs to the loader that made it.
    BitmapFont(uint32_t atlas, const std::string& name);
    // Takes a font description read elsewhere (owned from here on).
    BitmapFont(uint32_t atlas, FontFile* fontFile);
    // The builder owns the font description and deletes it once.
    ~BitmapFont() { delete builder; }
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Lays the text out; sets its line count. The caller deletes the result.
    TextMeshData* buildTextMesh(OnScreenText& text) const;

    uint32_t atlas;
    TextMeshBuilder* builder;
};

}  // namespace fontRendering
