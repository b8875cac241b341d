#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fontRendering/BitmapFont.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextMeshBuilder.h"
#include "game/Settings.h"

using namespace fontRendering;

namespace {

// A square window and a font whose quads span exactly their advance, so that positions can be
// checked by hand: 'a' is 0.01 wide, 'b' 0.02, a space 0.005, a line 0.03 high (font size 1).
FontFile* makeFont()
{
    int32_t width = screenWidth, height = screenHeight;
    screenWidth = screenHeight = 800;
    std::istringstream in("info padding=3,3,3,3\n"
                          "common lineHeight=66 scaleW=512\n"
                          "page id=0 file=\"Test.png\"\nchars count=3\n"
                          "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=16\n"
                          "char id=97 x=64 y=128 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n"
                          "char id=98 x=0 y=0 width=40 height=40 xoffset=0 yoffset=0 xadvance=46\n");
    auto* font = new FontFile(in, "Test");
    screenWidth = width;
    screenHeight = height;
    return font;
}

struct LayoutCase {
    const char* name;
    std::string text;
    float fontSize;
    float lineMaxSize;
    int alignment;
    int lines;
    int vertices;
    double firstX;   // left edge of the first quad, in screen units (0 .. 1 from the left)
    double lastMaxX; // right edge of the last quad
    double lastY;    // top edge of the last quad, in screen units from the top
};

class TextLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    BitmapFont font_{5, makeFont()};
};

TEST_P(TextLayout, PlacesEveryCharacterAsOneQuad)
{
    const LayoutCase& c = GetParam();
    OnScreenText text(c.text, c.fontSize, &font_, {0.0f, 0.0f}, c.lineMaxSize, c.alignment);
    TextMeshData* data = font_.buildTextMesh(text);
    EXPECT_EQ(text.lineCount, c.lines);
    ASSERT_EQ(data->vertexCount(), c.vertices);
    ASSERT_EQ(data->textureCoords.size(), data->positions.size());
    if (c.vertices > 0) {
        const std::vector<float>& p = data->positions;
        // Vertices 0 and 1 of a quad are its left edge, vertex 2 its right edge; y is up in the
        // positions, down in screen units.
        EXPECT_NEAR((p[0] + 1) / 2, c.firstX, 1e-6);
        size_t last = p.size() - 12;
        EXPECT_NEAR((p[last + 4] + 1) / 2, c.lastMaxX, 1e-6);
        EXPECT_NEAR((1 - p[last + 1]) / 2, c.lastY, 1e-6);
    }
    delete data;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextLayout,
    ::testing::Values(
        LayoutCase{"LeftAligned", "ab", 1, 1, 0, 1, 12, 0, 0.03, 0},
        // The cursor after the last glyph of a right-aligned word stands at 1.0.
        LayoutCase{"RightAlignedEndsAtOne", "ab", 1, 1, 2, 1, 12, 0.97, 1.0, 0},
        LayoutCase{"RightAlignedAtFontSize4", "ab", 4, 1, 2, 1, 12, 0.88, 1.0, 0},
        LayoutCase{"Centred", "ab", 1, 1, 1, 1, 12, 0.485, 0.515, 0},
        LayoutCase{"CentredTwoWords", "ab a", 2, 1, 1, 1, 18, 0.5 - 0.045, 0.5 + 0.045, 0},
        LayoutCase{"UnknownAlignmentIsLeft", "ab", 1, 1, 7, 1, 12, 0, 0.03, 0},
        LayoutCase{"EmptyString", "", 1, 1, 1, 1, 0, 0, 0, 0},
        LayoutCase{"OnlyBlanks", "   ", 1, 1, 2, 1, 0, 0, 0, 0},
        // "bb" (0.04) does not fit a 0.035 line: the empty first line is closed and the word left
        // out, so "a" starts one line lower.
        LayoutCase{"WordLongerThanTheLine", "bb a", 1, 0.035f, 0, 2, 6, 0, 0.01, 0.03},
        LayoutCase{"WordsWrap", "ab ab ab", 1, 0.07f, 0, 2, 36, 0, 0.03, 0.03},
        LayoutCase{"LastWordLongerThanTheLine", "a bbbb", 1, 0.035f, 0, 2, 6, 0, 0.01, 0},
        // A trailing blank adds an empty word and a space: the right edge moves left by 0.005.
        LayoutCase{"TrailingBlank", "ab ", 1, 1, 2, 1, 12, 0.965, 0.995, 0},
        LayoutCase{"TwoBlanksKeepTwoSpaces", "a  a", 1, 1, 0, 1, 12, 0, 0.03, 0},
        LayoutCase{"MissingGlyphsAddNothing", "aXb\xe9", 1, 1, 2, 1, 12, 0.97, 1.0, 0},
        LayoutCase{"SixVerticesPerCharacter", "ab ba a bab", 1, 1, 0, 1, 6 * 8, 0, 0.135, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TextMeshBuilder, QuadsAreTwoTrianglesWithTheAtlasFlipped)
{
    BitmapFont font(5, makeFont());
    OnScreenText text("a", 2.0f, &font, {0.0f, 0.0f}, 1.0f, 0);
    TextMeshData* data = font.buildTextMesh(text);
    ASSERT_EQ(data->vertexCount(), 6);
    // 'a' is 0.01 x 0.02 at font size 1, at the top-left corner.
    const float x = -1, y = 1, maxX = 2 * 0.02f - 1, maxY = -2 * 0.04f + 1;
    const float expected[12] = {x, y, x, maxY, maxX, maxY, maxX, maxY, maxX, y, x, y};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(data->positions[i], expected[i], 1e-6) << i;
    }
    const float u = 64 / 512.0f, v = 1 - 128 / 512.0f, maxU = 84 / 512.0f, maxV = 1 - 168 / 512.0f;
    const float uv[12] = {u, v, u, maxV, maxU, maxV, maxU, maxV, maxU, v, u, v};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(data->textureCoords[i], uv[i], 1e-6) << i;
    }
    delete data;
}

TEST(TextMeshBuilder, LinesKeepTheirLengthsAndLeftOutWordsAreNotKept)
{
    BitmapFont font(5, makeFont());
    OnScreenText text("bbbbbbbb ab bbbbbbbbbb a", 1.0f, &font, {0.0f, 0.0f}, 0.05f, 1);
    std::vector<TextLine> lines = font.builder->createLines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].words.empty());
    ASSERT_EQ(lines[1].words.size(), 1u);
    EXPECT_NEAR(lines[1].currentLength, 0.03, 1e-12);
    ASSERT_EQ(lines[2].words.size(), 1u);
    EXPECT_NEAR(lines[2].currentLength, 0.01, 1e-12);
    EXPECT_NEAR(lines[2].spaceSize, 0.005, 1e-12);
    EXPECT_DOUBLE_EQ(lines[2].maxLength, 0.05f);
}

}  // namespace
