#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fontRendering/BitmapFont.h"
#include "fontRendering/FontFile.h"
#include "game/Settings.h"
#include "support/LogCapture.h"

using fontRendering::FontFile;
using fontRendering::Glyph;

namespace {

// Sets the window size the metrics are computed for and restores it afterwards.
class ScreenSize {
public:
    ScreenSize(int width, int height) : width_(screenWidth), height_(screenHeight)
    {
        screenWidth = width;
        screenHeight = height;
    }
    ~ScreenSize()
    {
        screenWidth = width_;
        screenHeight = height_;
    }

private:
    int width_, height_;
};

const char* const header = "info face=\"Test\" size=64 padding=3,3,3,3 spacing=0,0\n"
                           "common lineHeight=66 base=50 scaleW=512 scaleH=512 pages=1\n"
                           "page id=0 file=\"Test.png\"\n"
                           "chars count=1\n";

struct Parsed {
    explicit Parsed(const std::string& text) : in(text), font(in, "Test") {}
    std::istringstream in;
    FontFile font;
};

TEST(FontFile, HeaderMetricsFollowThePaddingLineHeightAndWindowAspect)
{
    ScreenSize size(1366, 768);
    Parsed parsed(header);
    const FontFile& font = parsed.font;
    ASSERT_EQ(font.failure(), "");
    EXPECT_EQ(font.padding, (std::vector<int32_t>{3, 3, 3, 3}));
    EXPECT_EQ(font.paddingWidth, 6);
    EXPECT_EQ(font.paddingHeight, 6);
    EXPECT_DOUBLE_EQ(font.aspect, 1366.0 / 768.0);
    EXPECT_DOUBLE_EQ(font.verticalPerPixel, 0.0005);
    EXPECT_NEAR(font.horizontalPerPixel, 0.000281113, 1e-9);
    EXPECT_EQ(font.spaceWidth, 0.0) << "no character 32";
    EXPECT_TRUE(font.glyphs.empty());
}

TEST(FontFile, PaddingsDifferPerSideAndEnterPositionsAndSizes)
{
    ScreenSize size(1000, 500);  // aspect 2
    // p0 (top) 1, p1 (left) 2, p2 (bottom) 5, p3 (right) 4: width 6, height 6.
    Parsed parsed("info padding=1,2,5,4\ncommon lineHeight=36 scaleW=256\npage\nchars\n"
                  "char id=65 x=10 y=20 width=30 height=40 xoffset=7 yoffset=8 xadvance=50\n");
    const FontFile& font = parsed.font;
    ASSERT_EQ(font.failure(), "");
    EXPECT_DOUBLE_EQ(font.verticalPerPixel, 0.001);
    EXPECT_DOUBLE_EQ(font.horizontalPerPixel, 0.0005);
    const Glyph* a = font.getGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 65);
    // w = 30 - 6 + 6 = 30, h = 40 - 6 + 6 = 40; fractions of the atlas, not whole-number quotients.
    EXPECT_DOUBLE_EQ(a->xTexture, (10 + 2 - 3) / 256.0);
    EXPECT_DOUBLE_EQ(a->yTexture, (20 + 1 - 3) / 256.0);
    EXPECT_DOUBLE_EQ(a->xTextureSize, 30 / 256.0);
    EXPECT_DOUBLE_EQ(a->yTextureSize, 40 / 256.0);
    EXPECT_DOUBLE_EQ(a->xOffset, (7 + 2 - 3) * 0.0005);
    EXPECT_DOUBLE_EQ(a->yOffset, (8 + 1 - 3) * 0.001);
    EXPECT_DOUBLE_EQ(a->quadWidth, 30 * 0.0005);
    EXPECT_DOUBLE_EQ(a->quadHeight, 40 * 0.001);
    EXPECT_DOUBLE_EQ(a->xAdvance, (50 - 6) * 0.0005);
}

// One character line after the standard header, and what becomes of it.
struct GlyphCase {
    const char* name;
    std::string lines;
    char character;
    bool made;
    double xTexture;
    double xAdvance;
    double spaceWidth;
    const char* logged;  // part of a console line, or "" for none
};

void PrintTo(const GlyphCase& c, std::ostream* os)
{
    *os << c.name;
}

class FontGlyphLines : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(FontGlyphLines, AreReadOrSkippedWithAClearLine)
{
    ScreenSize size(1000, 1000);  // 0.0005 screen units per pixel both ways
    const GlyphCase& c = GetParam();
    LogCapture log;
    Parsed parsed(header + c.lines);
    const FontFile& font = parsed.font;
    ASSERT_EQ(font.failure(), "");
    const Glyph* glyph = font.getGlyph(c.character);
    EXPECT_EQ(glyph != nullptr, c.made);
    if (glyph != nullptr) {
        EXPECT_DOUBLE_EQ(glyph->xTexture, c.xTexture);
        EXPECT_DOUBLE_EQ(glyph->xAdvance, c.xAdvance);
    }
    EXPECT_DOUBLE_EQ(font.spaceWidth, c.spaceWidth);
    if (std::string(c.logged).empty()) {
        EXPECT_EQ(log.text(), "");
    } else {
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("Font-file res/Test.fnt line "), std::string::npos) << log.text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontGlyphLines,
    ::testing::Values(
        GlyphCase{"Plain", "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', true,
                  64 / 512.0, 0.01, 0, ""},
        // 1 / 512 would be 0 in whole numbers.
        GlyphCase{"FractionOfAtlas", "char id=97 x=1 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  true, 1 / 512.0, 0.01, 0, ""},
        GlyphCase{"Space", "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=16\n", ' ', false, 0, 0,
                  0.005, ""},
        GlyphCase{"CarriageReturns",
                  "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26 page=0\r\n", 'a', true,
                  64 / 512.0, 0.01, 0, ""},
        GlyphCase{"DoubleBlanks", "char  id=97   x=64 y=0 width=20  height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  true, 64 / 512.0, 0.01, 0, ""},
        GlyphCase{"RepeatedIdReplaces",
                  "char id=97 x=8 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n"
                  "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=36\n",
                  'a', true, 64 / 512.0, 0.015, 0, ""},
        GlyphCase{"BlankAndKerningLinesSkipped",
                  "\nkerning first=97 second=98 amount=-1\n"
                  "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', true, 64 / 512.0, 0.01, 0, ""},
        GlyphCase{"LineWithoutIdSkipped", "char x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "line 5: \"id\" needs a whole number, line skipped"},
        // A line garbled past reading is named by its number; its bytes are not echoed.
        GlyphCase{"GarbledLine", "c\xff" "ar i\x01=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', false, 0, 0, 0, "line 5: not understood, line skipped\n"},
        GlyphCase{"GarbledLineKindShownEscaped",
                  "\x01" "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false, 0, 0,
                  0, "line 5: \"\\x01char\" is not a character line, line skipped"},
        GlyphCase{"BlankLineOfAWindowsFileAndKerningsSkippedSilently",
                  "\r\n \t\r\nkernings count=1\r\nkerning first=97 second=98 amount=-1\r\n"
                  "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26 page=0\r\n",
                  'a', true, 64 / 512.0, 0.01, 0, ""},
        GlyphCase{"MissingValueAfterEquals", "char id=97 x= y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', false, 0, 0, 0, "\"x\" needs a whole number"},
        GlyphCase{"NoNumber", "char id=97 x=64 y=0 width=wide height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false,
                  0, 0, 0, "\"width\" needs a whole number"},
        GlyphCase{"HugeNumber",
                  "char id=97 x=64 y=0 width=99999999999 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false, 0,
                  0, 0, "\"width\" needs a whole number"},
        // Negative and extreme 32-bit offsets and advances give odd but finite metrics.
        GlyphCase{"NegativeNumbers",
                  "char id=97 x=0 y=0 width=20 height=40 xoffset=-2147483648 yoffset=-5 xadvance=-26\n", 'a', true,
                  0.0, -0.016, 0, ""},
        // The glyph's rectangle must lie inside the square atlas of scaleW pixels: beyond it the
        // quad would show whatever the texture's edge gives.
        GlyphCase{"TouchesTheAtlasEdges", "char id=97 x=492 y=472 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', true, 492 / 512.0, 0.01, 0, ""},
        GlyphCase{"OnePixelPastTheRightEdge",
                  "char id=97 x=493 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false, 0, 0, 0,
                  "line 5: character 97 ('a') lies outside the 512 x 512 atlas (x=493 y=0 width=20 height=40), line "
                  "skipped"},
        GlyphCase{"OnePixelPastTheBottomEdge",
                  "char id=97 x=0 y=473 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false, 0, 0, 0,
                  "(x=0 y=473 width=20 height=40)"},
        GlyphCase{"FarRightAndWide",
                  "char id=97 x=999999 y=0 width=2147483647 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false,
                  0, 0, 0, "character 97 ('a') lies outside the 512 x 512 atlas (x=999999 y=0 width=2147483647"},
        // 1 + 2147483647 wraps to a negative 32-bit sum, which would pass a 32-bit check.
        GlyphCase{"WidthThatWrapsIn32Bits",
                  "char id=97 x=1 y=0 width=2147483647 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a', false, 0, 0,
                  0, "lies outside the 512 x 512 atlas (x=1 y=0 width=2147483647 height=40)"},
        GlyphCase{"HeightThatWrapsIn32Bits",
                  "char id=97 x=0 y=2147483647 width=20 height=2147483647 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "lies outside the 512 x 512 atlas (x=0 y=2147483647 width=20 height=2147483647)"},
        GlyphCase{"LeftOfTheAtlas", "char id=97 x=-99999 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', false, 0, 0, 0, "(x=-99999 y=0 width=20 height=40)"},
        GlyphCase{"AboveTheAtlas", "char id=97 x=0 y=-1 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "(x=0 y=-1 width=20 height=40)"},
        GlyphCase{"NegativeWidth", "char id=97 x=64 y=0 width=-20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "(x=64 y=0 width=-20 height=40)"},
        GlyphCase{"NegativeHeight", "char id=97 x=64 y=0 width=20 height=-1 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "(x=64 y=0 width=20 height=-1)"},
        // A character that cannot be shown is named by its number alone.
        GlyphCase{"UnprintableCharacterOutside",
                  "char id=7 x=999999 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", '\x07', false, 0, 0,
                  0, "line 5: character 7 lies outside"},
        // The space is not drawn, so where it lies does not matter.
        GlyphCase{"SpaceOutsideTheAtlas",
                  "char id=32 x=999999 y=-7 width=2147483647 height=0 xoffset=0 yoffset=0 xadvance=16\n", ' ', false, 0,
                  0, 0.005, ""},
        GlyphCase{"PageLineAmongGlyphs", "page id=97 file=\"Other.png\"\n", 'a', false, 0, 0, 0,
                  "\"page\" is not a character line"},
        GlyphCase{"IdAboveTheTable", "char id=353 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n",
                  'a', false, 0, 0, 0, "character id 353 is outside 0 to 255"},
        GlyphCase{"NegativeId", "char id=-159 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n", 'a',
                  false, 0, 0, 0, "character id -159 is outside 0 to 255"},
        GlyphCase{"LastLineWithoutLineFeed", "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26",
                  'a', true, 64 / 512.0, 0.01, 0, ""}),
    [](const ::testing::TestParamInfo<GlyphCase>& info) { return std::string(info.param.name); });

// Header lines the loader cannot use, and the reason it gives.
struct BrokenHeader {
    const char* name;
    const char* text;
    const char* reason;
};

class FontBrokenHeaders : public ::testing::TestWithParam<BrokenHeader> {};

TEST_P(FontBrokenHeaders, StopTheReadWithTheirReason)
{
    ScreenSize size(1000, 1000);
    const BrokenHeader& c = GetParam();
    Parsed parsed(c.text);
    EXPECT_NE(parsed.font.failure().find(c.reason), std::string::npos) << parsed.font.failure();
    EXPECT_EQ(parsed.font.failure().rfind("Font-file res/Test.fnt line ", 0), 0u) << parsed.font.failure();
    EXPECT_TRUE(parsed.font.glyphs.empty());
}

const char* const anyGlyph = "page\nchars\nchar id=97 x=0 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n";

INSTANTIATE_TEST_SUITE_P(
    Table, FontBrokenHeaders,
    ::testing::Values(BrokenHeader{"Empty", "", "ends before its info line"},
                      BrokenHeader{"OnlyInfo", "info padding=3,3,3,3\n", "ends before its common line"},
                      BrokenHeader{"NoPadding", "info face=x\ncommon lineHeight=66 scaleW=512\n", "\"padding\""},
                      BrokenHeader{"ShortPadding", "info padding=3,3\ncommon lineHeight=66 scaleW=512\n", "\"padding\""},
                      BrokenHeader{"PaddingWithoutNumber", "info padding=3,x,3,3\ncommon lineHeight=66 scaleW=512\n",
                                   "\"padding\""},
                      BrokenHeader{"PaddingSumTooLarge",
                                   "info padding=0,2147483647,0,2147483647\ncommon lineHeight=66 scaleW=512\n",
                                   "\"padding\" is out of range"},
                      BrokenHeader{"LineHeightEqualToPadding", "info padding=3,3,3,3\ncommon lineHeight=6 scaleW=512\n",
                                   "\"lineHeight\" 6 is not greater than the padding height 6"},
                      BrokenHeader{"NegativeLineHeight", "info padding=3,3,3,3\ncommon lineHeight=-60 scaleW=512\n",
                                   "is not greater than the padding height"},
                      BrokenHeader{"MissingLineHeightValue", "info padding=3,3,3,3\ncommon lineHeight= scaleW=512\n",
                                   "\"lineHeight\" needs a whole number"},
                      BrokenHeader{"HugeLineHeight",
                                   "info padding=3,3,3,3\ncommon lineHeight=4294967362 scaleW=512\n",
                                   "\"lineHeight\" needs a whole number"},
                      BrokenHeader{"ZeroAtlasWidth", "info padding=3,3,3,3\ncommon lineHeight=66 scaleW=0\n",
                                   "\"scaleW\" 0 is not a positive width"},
                      BrokenHeader{"NegativeAtlasWidth", "info padding=3,3,3,3\ncommon lineHeight=66 scaleW=-512\n",
                                   "\"scaleW\" -512 is not a positive width"}),
    [](const ::testing::TestParamInfo<BrokenHeader>& info) { return std::string(info.param.name); });

// Files cut short or with their page and chars lines out of place: the font keeps what it could
// read, and the console names the line where it stopped understanding the file.
struct FileShape {
    const char* name;
    std::string text;
    bool glyphMade;     // of the character 'a'
    const char* lines;  // the whole console output
};

void PrintTo(const FileShape& c, std::ostream* os)
{
    *os << c.name;
}

class FontFileShapes : public ::testing::TestWithParam<FileShape> {};

TEST_P(FontFileShapes, AreNamedByTheirLine)
{
    ScreenSize size(1000, 1000);
    const FileShape& c = GetParam();
    LogCapture log;
    Parsed parsed(c.text);
    EXPECT_EQ(parsed.font.failure(), "");
    EXPECT_EQ(parsed.font.getGlyph('a') != nullptr, c.glyphMade);
    EXPECT_EQ(log.text(), c.lines);
}

const std::string infoAndCommon = "info padding=3,3,3,3\ncommon lineHeight=66 scaleW=512\n";
const std::string glyphA = "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n";
const std::string glyphB = "char id=98 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n";

INSTANTIATE_TEST_SUITE_P(
    Table, FontFileShapes,
    ::testing::Values(
        FileShape{"Whole", infoAndCommon + "page id=0\nchars count=2\n" + glyphA + glyphB, true, ""},
        FileShape{"EndsAfterTheCommonLine", infoAndCommon, false,
                  "Font-file res/Test.fnt line 2: the file ends before its character lines\n"},
        FileShape{"EndsAfterThePageLine", infoAndCommon + "page id=0\n", false,
                  "Font-file res/Test.fnt line 3: the file ends before its character lines\n"},
        // Cut at a line end: nothing on the cut is wrong, but the chars line counted more.
        FileShape{"EndsAtALineEndBeforeItsLastCharacter", infoAndCommon + "page id=0\nchars count=3\n" + glyphA,
                  true, "Font-file res/Test.fnt line 5: the file ends after 1 of the 3 characters its \"chars\" line "
                        "counts\n"},
        // Cut inside a line: the part is named, then the count.
        FileShape{"EndsInsideALine", infoAndCommon + "page id=0\nchars count=3\n" + glyphA + "ch", true,
                  "Font-file res/Test.fnt line 6: not understood, line skipped\n"
                  "Font-file res/Test.fnt line 6: the file ends after 2 of the 3 characters its \"chars\" line "
                  "counts\n"},
        FileShape{"KerningsAreNoCharacters",
                  infoAndCommon + "page id=0\nchars count=2\n" + glyphA + "kernings count=1\nkerning first=97\n\n",
                  true,
                  "Font-file res/Test.fnt line 8: the file ends after 1 of the 2 characters its \"chars\" line "
                  "counts\n"},
        // More characters than counted, or a count that is no number, are no trouble.
        FileShape{"MoreCharactersThanCounted", infoAndCommon + "page id=0\nchars count=1\n" + glyphA + glyphB, true,
                  ""},
        FileShape{"CountWithoutANumber", infoAndCommon + "page id=0\nchars count=many\n" + glyphA, true, ""},
        FileShape{"GarbledPageLine", infoAndCommon + "p\xe4ge id=0\nchars count=1\n" + glyphA, true,
                  "Font-file res/Test.fnt line 3: not understood as the \"page\" line, line skipped\n"},
        // Without its page line the first character takes the chars line's place, and is lost.
        FileShape{"NoPageLine", infoAndCommon + "chars count=1\n" + glyphA, false,
                  "Font-file res/Test.fnt line 3: not understood as the \"page\" line, line skipped\n"
                  "Font-file res/Test.fnt line 4: not understood as the \"chars\" line, line skipped\n"}),
    [](const ::testing::TestParamInfo<FileShape>& info) { return std::string(info.param.name); });

TEST(FontFile, NumbersAreReadLikeTheFormatWritesThem)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"12", true, 12},          {"  7", true, 7},        {"-3", true, -3},
                 {"+4", true, 4},           {"15px", true, 15},      {"10\r", true, 10},
                 {"", false, 0},            {"x1", false, 0},        {"-", false, 0},
                 {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
                 {"2147483648", false, 0},  {"99999999999999999999999", false, 0}};
    for (const Case& c : cases) {
        int32_t value = -99;
        EXPECT_EQ(fontRendering::parseFontInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Runs the body with a fresh folder as working directory that holds res/<name>.fnt.
class FontFolder {
public:
    FontFolder()
    {
        char pattern[] = "/tmp/quellmarine-font-XXXXXX";
        folder_ = mkdtemp(pattern);
        std::string res = folder_ + "/res";
        mkdir(res.c_str(), 0700);
        char* cwd = getcwd(nullptr, 0);
        previous_ = cwd;
        std::free(cwd);
        EXPECT_EQ(chdir(folder_.c_str()), 0);
    }
    ~FontFolder()
    {
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ + "/res/" + name) << text; }

private:
    std::string folder_, previous_;
};

TEST(FontFile, ReadsItsFileFromTheResourceFolder)
{
    ScreenSize size(1000, 1000);
    FontFolder folder;
    folder.write("Mini.fnt", std::string(header) + "char id=97 x=64 y=0 width=20 height=40 xoffset=0 yoffset=0 xadvance=26\n");
    // The font has one owner: the builder deletes it once (a sanitizer build reports a second delete).
    auto* font = new fontRendering::BitmapFont(7, "Mini");
    EXPECT_EQ(font->atlas, 7u);
    EXPECT_EQ(font->builder->fontFile->name, "Mini");
    ASSERT_NE(font->builder->fontFile->getGlyph('a'), nullptr);
    delete font;
}

TEST(FontFileDeathTest, AMissingFileIsReportedAndEndsWithMinusOne)
{
    FontFolder folder;
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "r", stdin) == nullptr) {
                std::_Exit(99);
            }
            dup2(2, 1);
            FontFile font("Missing");
        },
        ::testing::ExitedWithCode(255), "Loading font-file res/Missing\\.fnt failed!\n\\(working directory: /tmp/quellmarine-font-");
}

TEST(FontFileDeathTest, AnUnusableFileIsReportedAndEndsWithMinusOne)
{
    FontFolder folder;
    folder.write("Flat.fnt", "info padding=3,3,3,3\ncommon lineHeight=6 scaleW=512\n");
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "r", stdin) == nullptr) {
                std::_Exit(99);
            }
            dup2(2, 1);
            FontFile font("Flat");
        },
        ::testing::ExitedWithCode(255), "Font-file res/Flat\\.fnt line 2: \"lineHeight\" 6 is not greater");
}

}  // namespace

namespace {

TEST(FontFile, TheGamesFontHasEveryCharacterItShows)
{
    ScreenSize size(1366, 768);
    LogCapture log;
    FontFile font("Halo3");
    EXPECT_EQ(log.text(), "") << "no line of the game's font is skipped";
    EXPECT_GT(font.spaceWidth, 0.0);
    for (char character : std::string("0123456789GAMEOVRYUWIN")) {
        const Glyph* glyph = font.getGlyph(character);
        ASSERT_NE(glyph, nullptr) << character;
        EXPECT_GT(glyph->xAdvance, 0.0) << character;
        EXPECT_GE(glyph->xTexture, 0.0) << character;
        EXPECT_LE(glyph->xTexture + glyph->xTextureSize, 1.0) << character;
        EXPECT_GE(glyph->yTexture, 0.0) << character;
        EXPECT_LE(glyph->yTexture + glyph->yTextureSize, 1.0) << character;
    }
}

}  // namespace
