#include "fontRendering/TextMeshBuilder.h"

#include "fontRendering/OnScreenText.h"

namespace fontRendering {

namespace {

// Height of one line of text at font size 1, in screen units.
constexpr double lineHeight = 0.03;

}  // namespace

void TextWord::addGlyph(const Glyph* glyph)
{
    glyphs.push_back(glyph);
    width += glyph->xAdvance * fontSize;
}

bool TextLine::attemptToAddWord(const TextWord& word)
{
    double extra = (words.empty() ? 0.0 : spaceSize) + word.width;
    if (maxLength >= currentLength + extra) {
        words.push_back(word);
        currentLength += extra;
        return true;
    }
    return false;
}

std::vector<TextLine> TextMeshBuilder::createLines(const OnScreenText& text) const
{
    const double fontSize = text.fontSize;
    std::vector<TextLine> lines;
    TextLine currentLine(fontFile->getSpaceWidth(), fontSize, text.lineMaxSize);
    TextWord currentWord(fontSize);
    for (char character : text.text) {
        if (character == ' ') {
            placeWord(lines, currentLine, currentWord, text);
            currentWord = TextWord(fontSize);
            continue;
        }
        const Glyph* glyph = fontFile->getGlyph(character);
        if (glyph != nullptr) {
            currentWord.addGlyph(glyph);
        }
    }
    finishLines(lines, currentLine, currentWord, text);
    return lines;
}

void TextMeshBuilder::placeWord(std::vector<TextLine>& lines, TextLine& currentLine, const TextWord& word,
                                const OnScreenText& text) const
{
    if (currentLine.attemptToAddWord(word)) {
        return;
    }
    lines.push_back(std::move(currentLine));
    currentLine = TextLine(fontFile->getSpaceWidth(), text.fontSize, text.lineMaxSize);
    // A word wider than a whole line is left out.
    currentLine.attemptToAddWord(word);
}

void TextMeshBuilder::finishLines(std::vector<TextLine>& lines, TextLine& currentLine, const TextWord& currentWord,
                                  const OnScreenText& text) const
{
    placeWord(lines, currentLine, currentWord, text);
    lines.push_back(std::move(currentLine));
}

TextMeshData* TextMeshBuilder::createQuadVertices(OnScreenText& text, const std::vector<TextLine>& lines) const
{
    text.lineCount = int32_t(lines.size());
    const double fontSize = text.fontSize;
    auto* data = new TextMeshData;
    double cursorY = 0.0;
    for (const TextLine& line : lines) {
        double cursorX = 0.0;
        if (text.alignment == 1) {
            cursorX = (line.maxLength - line.currentLength) * 0.5;
        } else if (text.alignment == 2) {
            cursorX = line.maxLength - line.currentLength;
        }
        for (const TextWord& word : line.words) {
            for (const Glyph* glyph : word.glyphs) {
                double x = cursorX + glyph->xOffset * fontSize;
                double y = cursorY + glyph->yOffset * fontSize;
                double maxX = x + glyph->quadWidth * fontSize;
                double maxY = y + glyph->quadHeight * fontSize;
                addQuad(data->positions, 2 * x - 1, -2 * y + 1, 2 * maxX - 1, -2 * maxY + 1);
                // The atlas is stored bottom row first.
                addQuad(data->textureCoords, glyph->xTexture, 1 - glyph->yTexture, glyph->xTexture + glyph->xTextureSize,
                        1 - (glyph->yTexture + glyph->yTextureSize));
                cursorX += glyph->xAdvance * fontSize;
            }
            cursorX += fontFile->getSpaceWidth() * fontSize;
        }
        cursorY += lineHeight * fontSize;
    }
    return data;
}

void TextMeshBuilder::addQuad(std::vector<float>& floats, double x, double y, double maxX, double maxY)
{
    const double corners[12] = {x, y, x, maxY, maxX, maxY, maxX, maxY, maxX, y, x, y};
    for (double value : corners) {
        floats.push_back(float(value));
    }
}

}  // namespace fontRendering
