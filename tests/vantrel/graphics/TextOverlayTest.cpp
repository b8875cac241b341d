#include "graphics/TextOverlay.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

using namespace shadertest;

namespace {

void putLittleEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// A DDS file as an encoder writes it: magic, the 124-byte header with its size fields and
// flags filled in, then dataBytes bytes of block data made of repeated `block`.
std::vector<uint8_t> ddsFile(const char* fourCC, uint32_t width, uint32_t height, uint32_t linearSize,
                             uint32_t mipMapCount, size_t dataBytes, std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8})
{
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    putLittleEndian32(bytes, 4, 124);                // header size
    putLittleEndian32(bytes, 8, 0x000A1007);         // caps, height, width, pixel format, mip count, linear size
    putLittleEndian32(bytes, 12, height);
    putLittleEndian32(bytes, 16, width);
    putLittleEndian32(bytes, 20, linearSize);
    putLittleEndian32(bytes, 28, mipMapCount);
    putLittleEndian32(bytes, 76, 32);                // pixel format size
    putLittleEndian32(bytes, 80, 0x4);               // four-character code present
    std::memcpy(bytes.data() + 84, fourCC, 4);
    putLittleEndian32(bytes, 108, 0x401008);         // texture, mip-map, complex
    for (size_t i = 0; i < dataBytes; ++i) {
        bytes.push_back(block[i % block.size()]);
    }
    return bytes;
}

size_t sumOfLevels(uint32_t width, uint32_t height, uint32_t levels, uint32_t blockBytes)
{
    size_t total = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        total += size_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
    return total;
}

struct DdsCase {
    const char* name;
    std::vector<uint8_t> file;
    bool valid;
    GLenum format;
    std::vector<uint32_t> levelBytes;
};

std::vector<DdsCase> ddsCases()
{
    const GLenum dxt1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    const GLenum dxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    const GLenum dxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    const std::vector<uint32_t> dxt1Chain256 = {4096 * 8, 1024 * 8, 256 * 8, 64 * 8, 16 * 8, 4 * 8, 8, 8, 8};
    std::vector<uint8_t> shortHeader = ddsFile("DXT1", 4, 4, 8, 1, 8);
    shortHeader.resize(100);
    std::vector<uint8_t> badMagic = ddsFile("DXT1", 4, 4, 8, 1, 8);
    badMagic[3] = 'X';
    return {
        {"dxt1 256 with 9 levels, read as twice the linear size", ddsFile("DXT1", 256, 256, 32768, 9, 65536), true,
         dxt1, dxt1Chain256},
        {"dxt1 256 with 9 levels, file ends after the last level",
         ddsFile("DXT1", 256, 256, 32768, 9, sumOfLevels(256, 256, 9, 8)), true, dxt1, dxt1Chain256},
        {"dxt5 64 x 32 with one level", ddsFile("DXT5", 64, 32, 2048, 1, 2048), true, dxt5, {2048}},
        {"dxt3 sizes that are no multiple of four", ddsFile("DXT3", 5, 3, 32, 3, 64), true, dxt3, {32, 16, 16}},
        {"mip-map count 0 holds no level", ddsFile("DXT1", 256, 256, 32768, 0, 32768), true, dxt1, {}},
        {"linear size far beyond the file", ddsFile("DXT5", 64, 32, 0xFFFFFFFFu, 7, sumOfLevels(64, 32, 7, 16)),
         true, dxt5, {2048, 512, 128, 32, 16, 16, 16}},
        {"bad magic", badMagic, false, 0, {}},
        {"unknown four-character code", ddsFile("DXT2", 4, 4, 16, 1, 16), false, 0, {}},
        {"another unknown code", ddsFile("ATI2", 4, 4, 16, 1, 16), false, 0, {}},
        {"header cut short", shortHeader, false, 0, {}},
        {"empty file", {}, false, 0, {}},
        {"only the magic", {'D', 'D', 'S', ' '}, false, 0, {}},
        {"top level cut short", ddsFile("DXT5", 64, 32, 2048, 1, 2000), false, 0, {}},
        {"smaller levels cut short", ddsFile("DXT1", 256, 256, 32768, 9, 32768 + 8192 + 100), false, 0, {}},
        {"linear size smaller than the top level", ddsFile("DXT1", 256, 256, 100, 1, 32768), false, 0, {}},
        {"linear size 0", ddsFile("DXT1", 16, 16, 0, 1, 128), false, 0, {}},
        {"more levels than the chain has", ddsFile("DXT1", 256, 256, 32768, 10, 65536), false, 0, {}},
        {"absurd mip-map count", ddsFile("DXT1", 4, 4, 8, 0xFFFFFFFFu, 64), false, 0, {}},
        {"zero width", ddsFile("DXT1", 0, 4, 8, 1, 8), false, 0, {}},
        {"zero height", ddsFile("DXT1", 4, 0, 8, 1, 8), false, 0, {}},
        {"width beyond the texture limit", ddsFile("DXT1", 1u << 20, 4, 8, 1, 8), false, 0, {}},
        {"absurd size that overflows 32 bits", ddsFile("DXT5", 0xFFFFFFF0u, 0xFFFFFFF0u, 16, 1, 16), false, 0, {}},
    };
}

}  // namespace

TEST(DdsReader, HeaderAndLevelTable)
{
    for (const DdsCase& c : ddsCases()) {
        SCOPED_TRACE(c.name);
        DdsImage image = parseDds(c.file.data(), c.file.size(), 16384);
        ASSERT_EQ(image.valid, c.valid);
        if (!c.valid) {
            continue;
        }
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels.size(), c.levelBytes.size());
        uint32_t offset = 0;
        for (size_t i = 0; i < image.levels.size(); ++i) {
            EXPECT_EQ(image.levels[i].size, c.levelBytes[i]) << "level " << i;
            EXPECT_EQ(image.levels[i].offset, offset) << "level " << i;
            offset += image.levels[i].size;
            EXPECT_LE(size_t(offset), c.file.size() - 128);
        }
    }
}

TEST(DdsReader, LevelSizesHalveAndStopAtOne)
{
    std::vector<uint8_t> file = ddsFile("DXT1", 256, 256, 32768, 9, 65536);
    DdsImage image = parseDds(file.data(), file.size(), 16384);
    ASSERT_EQ(image.levels.size(), 9u);
    uint32_t expected = 256;
    for (const DdsLevel& level : image.levels) {
        EXPECT_EQ(level.width, expected);
        EXPECT_EQ(level.height, expected);
        expected = std::max(expected / 2, 1u);
    }
}

class CompressedTextureFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(GLEW_EXT_texture_compression_s3tc) << "the driver offers no S3TC textures";
        drainGlErrors();
    }

    ScratchFolder folder;
};

TEST_F(CompressedTextureFile, UploadsEveryStoredLevel)
{
    for (const DdsCase& c : ddsCases()) {
        if (!c.valid) {
            continue;
        }
        SCOPED_TRACE(c.name);
        std::string path = folder.writeBytes("atlas.dds", c.file);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        LogCapture capture;
        GLuint texture = loadCompressedTexture(path);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 1);

        glBindTexture(GL_TEXTURE_2D, texture);
        for (size_t level = 0; level < c.levelBytes.size(); ++level) {
            GLint compressed = 0, size = 0, format = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(level), GL_TEXTURE_COMPRESSED, &compressed);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(level), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(level), GL_TEXTURE_INTERNAL_FORMAT, &format);
            EXPECT_EQ(compressed, GL_TRUE) << "level " << level;
            EXPECT_EQ(size, GLint(c.levelBytes[level])) << "level " << level;
            EXPECT_EQ(GLenum(format), c.format) << "level " << level;
        }
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(c.levelBytes.size()), GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 0) << "nothing beyond the stored levels";
        // No filter or level range is set on the new texture.
        GLint minFilter = 0, maxLevel = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_LINEAR);
        EXPECT_EQ(maxLevel, 1000);
        glDeleteTextures(1, &texture);
    }
}

TEST_F(CompressedTextureFile, TheStoredBlocksAreWhatTheTextureHolds)
{
    std::vector<uint8_t> block = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    std::string path = folder.writeBytes("atlas.dds", ddsFile("DXT1", 8, 8, 32, 1, 32, block));
    GLuint texture = loadCompressedTexture(path);
    ASSERT_NE(texture, 0u);
    std::vector<uint8_t> stored(32, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, stored.data());
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i], block[i % 8]) << "byte " << i;
    }
    glDeleteTextures(1, &texture);
}

TEST_F(CompressedTextureFile, UnreadableFilesGiveNoTextureAndNoMessage)
{
    for (const DdsCase& c : ddsCases()) {
        if (c.valid) {
            continue;
        }
        SCOPED_TRACE(c.name);
        std::string path = folder.writeBytes("atlas.dds", c.file);
        LogCapture capture;
        EXPECT_EQ(loadCompressedTexture(path), 0u);
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(CompressedTextureFile, MissingFileIsReportedAndWaitsForOneCharacter)
{
    std::string path = folder.file("letters.DDS");
    std::istringstream console("\nrest");
    std::streambuf* previous = std::cin.rdbuf(console.rdbuf());
    LogCapture capture;
    GLuint texture = loadCompressedTexture(path);
    std::cin.rdbuf(previous);
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{path + " could not be opened. Are you in the right directory ? Don't forget to read the FAQ !"});
    EXPECT_EQ(console.tellg(), 1) << "exactly one character is read";
}

class TextOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        drainGlErrors();
    }
    void TearDown() override { releaseTextOverlay(); }

    ScratchFolder folder;
};

TEST_F(TextOverlay, MissingAtlasLeavesTheRestOfTheOverlayInPlace)
{
    std::istringstream console("");
    std::streambuf* previous = std::cin.rdbuf(console.rdbuf());
    LogCapture capture;
    initTextOverlay(folder.file("letters.DDS"));
    std::cin.rdbuf(previous);
    std::cin.clear();

    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(textFontTexture, 0u);
    EXPECT_TRUE(glIsBuffer(textVertexBuffer) || textVertexBuffer != 0);
    EXPECT_NE(textUvBuffer, 0u);
    EXPECT_NE(textVertexBuffer, textUvBuffer);
    GLint linked = GL_FALSE;
    glGetProgramiv(textProgram, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(textSamplerLocation, glGetUniformLocation(textProgram, "myTextureSampler"));
    EXPECT_GE(textSamplerLocation, 0);
}

TEST_F(TextOverlay, GlyphSquaresAndAtlasCells)
{
    std::vector<float> positions, uvs;
    buildTextOverlayVertices("A", 10, 20, 30, positions, uvs);
    EXPECT_EQ(positions, (std::vector<float>{10, 50, 10, 20, 40, 50, 40, 20, 40, 50, 10, 20}));
    const float u = 0.0625f, v = 0.25f, e = 0.0625f;
    EXPECT_EQ(uvs, (std::vector<float>{u, v, u, v + e, u + e, v, u + e, v + e, u + e, v, u, v + e}));

    buildTextOverlayVertices("ab", 0, 0, 8, positions, uvs);
    ASSERT_EQ(positions.size(), 24u);
    EXPECT_EQ(positions[12], 8.0f) << "the second glyph starts one size further right";
    EXPECT_FLOAT_EQ(uvs[12], float('b' % 16) / 16.0f);
    EXPECT_FLOAT_EQ(uvs[13], float('b' / 16) / 16.0f);

    // Codes above 127 count as negative, and the cell follows the truncating division.
    buildTextOverlayVertices("\xF0", 0, 0, 8, positions, uvs);
    EXPECT_FLOAT_EQ(uvs[0], 0.0f);
    EXPECT_FLOAT_EQ(uvs[1], -1.0f / 16.0f);

    buildTextOverlayVertices("", 0, 0, 8, positions, uvs);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(uvs.empty());
}

TEST_F(TextOverlay, DrawsGlyphsFromTheAtlasWithBlendingOnlyWhileDrawing)
{
    // A 64 x 64 atlas with its whole chain of opaque white blocks.
    const std::vector<uint8_t> white = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::string path = folder.writeBytes("letters.DDS", ddsFile("DXT1", 64, 64, 2048, 7, sumOfLevels(64, 64, 7, 8), white));
    initTextOverlay(path);
    ASSERT_NE(textFontTexture, 0u);

    OffscreenTarget target(64, 64);
    target.clear(0, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The text units are pixels of an 800 x 600 canvas: (400, 300) is the target's centre.
    drawTextOverlay("A", 400, 300, 100);
    EXPECT_EQ(target.pixel(36, 36), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(target.pixel(28, 36), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(target.pixel(36, 28), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), textProgram);

    target.clear(0, 0, 0, 1);
    drawTextOverlay("", 400, 300, 100);
    EXPECT_EQ(target.pixel(36, 36), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
}
