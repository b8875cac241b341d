#pragma once
#include <vector>

#include "fontRendering/FontFile.h"
#include "fontRendering/Glyph.h"

namespace fontRendering {

class OnScreenText;

// Records of one layout, made while a text's mesh is built and freed with it.
struct TextWord {
    explicit TextWord(double fontSize) : fontSize(fontSize) {}
    void addGlyph(const Glyph* glyph);

    std::vector<const Glyph*> glyphs;
    double width = 0.0;  // sum of the glyphs' advances at the font size
    double fontSize = 0.0;
};

struct TextLine {
    TextLine(double spaceWidth, double fontSize, double maxLength)
        : maxLength(maxLength), spaceSize(spaceWidth * fontSize)
    {
    }
    // Appends the word when it fits (with a space before it unless it is the line's first word).
    bool attemptToAddWord(const TextWord& word);

    std::vector<TextWord> words;
    double maxLength = 0.0;
    double currentLength = 0.0;
    double spaceSize = 0.0;
};

// The vertices of a laid-out text: two floats of position (normalised device coordinates) and
// two of texture coordinate per vertex, six vertices per character.
struct TextMeshData {
    std::vector<float> positions;
    std::vector<float> textureCoords;
    int vertexCount() const { return int(positions.size() / 2); }
};

// Breaks texts into lines of words and turns every character into a textured quad.
class TextMeshBuilder {
public:
    explicit TextMeshBuilder(FontFile* fontFile) : fontFile(fontFile) {}
    ~TextMeshBuilder() { delete fontFile; }
    TextMeshBuilder(const TextMeshBuilder&) = delete;
    TextMeshBuilder& operator=(const TextMeshBuilder&) = delete;

    std::vector<TextLine> createLines(const OnScreenText& text) const;
    // Sets the text's line count; the caller deletes the result.
    TextMeshData* createQuadVertices(OnScreenText& text, const std::vector<TextLine>& lines) const;
    static void addQuad(std::vector<float>& floats, double x, double y, double maxX, double maxY);

    FontFile* fontFile;  // owned

private:
    void finishLines(std::vector<TextLine>& lines, TextLine& currentLine, const TextWord& currentWord,
                     const OnScreenText& text) const;
    // Adds the finished word to the current line, or to a fresh one when it does not fit there.
    void placeWord(std::vector<TextLine>& lines, TextLine& currentLine, const TextWord& word,
                   const OnScreenText& text) const;
};

}  // namespace fontRendering
