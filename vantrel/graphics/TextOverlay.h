#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

// Text overlay: a 16 x 16 glyph atlas from a DXT-compressed DDS file, its own program and
// one textured square per character.
extern GLuint textFontTexture;
extern GLuint textVertexBuffer;
extern GLuint textUvBuffer;
extern GLuint textProgram;
extern GLint textSamplerLocation;

// The name of a new 2D texture holding the file's stored levels, or 0 when the file cannot
// be opened, is no DXT1/DXT3/DXT5 DDS file, or is inconsistent with its own header.
GLuint loadCompressedTexture(const std::string& path);
void initTextOverlay(const std::string& atlasPath);
void drawTextOverlay(const char* text, int x, int y, int size);
void releaseTextOverlay();

// What a DDS file's header and data amount to, before anything is uploaded.
struct DdsLevel {
    uint32_t width;
    uint32_t height;
    uint32_t offset;  // into the data that follows the header
    uint32_t size;
};
struct DdsImage {
    bool valid = false;
    GLenum format = 0;
    uint32_t blockBytes = 0;
    std::vector<DdsLevel> levels;
};
// Reads the 128 bytes of magic and header plus the data bytes that follow them, as the file
// holds them. A file whose header is short, whose code is unknown, or whose levels do not fit
// into the data that was read comes back not valid. maxTextureSize bounds width and height.
DdsImage parseDds(const uint8_t* bytes, size_t byteCount, uint32_t maxTextureSize);

// Positions and texture coordinates of the squares drawTextOverlay uploads for a text.
void buildTextOverlayVertices(const char* text, int x, int y, int size,
                              std::vector<float>& positions, std::vector<float>& uvs);
