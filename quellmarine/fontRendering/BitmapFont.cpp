#include "fontRendering/BitmapFont.h"

#include "fontRendering/OnScreenText.h"

namespace fontRendering {

BitmapFont::BitmapFont(uint32_t atlas, const std::string& name)
    : atlas(atlas), builder(new TextMeshBuilder(new FontFile(name)))
{
}

BitmapFont::BitmapFont(uint32_t atlas, FontFile* fontFile) : atlas(atlas), builder(new TextMeshBuilder(fontFile)) {}

TextMeshData* BitmapFont::buildTextMesh(OnScreenText& text) const
{
    std::vector<TextLine> lines = builder->createLines(text);
    return builder->createQuadVertices(text, lines);
}

}  // namespace fontRendering
