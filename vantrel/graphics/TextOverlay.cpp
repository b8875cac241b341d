#include "graphics/TextOverlay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "FileKind.h"
#include "graphics/Log.h"
#include "graphics/ShaderFileLoader.h"

GLuint textFontTexture = 0;
GLuint textVertexBuffer = 0;
GLuint textUvBuffer = 0;
GLuint textProgram = 0;
GLint textSamplerLocation = 0;

namespace {

// The core profile draws nothing without a vertex array; the overlay keeps one of its own.
GLuint textVertexArray = 0;

constexpr size_t ddsMagicBytes = 4;
constexpr size_t ddsHeaderBytes = 124;
constexpr size_t ddsDataStart = ddsMagicBytes + ddsHeaderBytes;

uint32_t readLittleEndian32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Bytes of data the header says follow it: the top level, or twice that room when it also
// announces smaller levels.
uint64_t claimedDataBytes(uint32_t linearSize, uint32_t mipMapCount)
{
    return mipMapCount > 1 ? 2ull * linearSize : static_cast<uint64_t>(linearSize);
}

uint32_t fullChainLength(uint32_t width, uint32_t height)
{
    uint32_t largest = std::max(width, height);
    uint32_t length = 1;
    while (largest > 1) {
        largest /= 2;
        ++length;
    }
    return length;
}

}  // namespace

DdsImage parseDds(const uint8_t* bytes, size_t byteCount, uint32_t maxTextureSize)
{
    DdsImage image;
    if (byteCount < ddsDataStart || std::memcmp(bytes, "DDS ", ddsMagicBytes) != 0) {
        return image;
    }
    const uint8_t* header = bytes + ddsMagicBytes;
    uint32_t height = readLittleEndian32(header + 8);
    uint32_t width = readLittleEndian32(header + 12);
    uint32_t linearSize = readLittleEndian32(header + 16);
    uint32_t mipMapCount = readLittleEndian32(header + 24);
    const uint8_t* fourCC = header + 80;

    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        image.blockBytes = 8;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        image.blockBytes = 16;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        image.blockBytes = 16;
    } else {
        return image;
    }

    // A file announcing no level is a texture without an image, nothing to check further.
    if (mipMapCount == 0) {
        image.valid = true;
        return image;
    }
    if (width == 0 || height == 0 || width > maxTextureSize || height > maxTextureSize ||
        mipMapCount > fullChainLength(width, height)) {
        return image;
    }

    // Real files usually end after their last level, short of the room the header claims;
    // only the bytes actually present count.
    uint64_t available = std::min<uint64_t>(claimedDataBytes(linearSize, mipMapCount),
                                            byteCount - ddsDataStart);
    uint64_t offset = 0;
    for (uint32_t level = 0; level < mipMapCount && (width != 0 || height != 0); ++level) {
        uint64_t size = static_cast<uint64_t>((width + 3) / 4) * ((height + 3) / 4) * image.blockBytes;
        if (offset + size > available) {
            image.levels.clear();
            return image;
        }
        image.levels.push_back({width, height, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)});
        offset += size;
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
    }
    image.valid = true;
    return image;
}

GLuint loadCompressedTexture(const std::string& path)
{
    // Only a regular file is read, judged by what was opened: a folder reads as nothing, which
    // would go unmentioned, a device without end, and a FIFO would block start-up for good.
    const int fd = openWithoutBlocking(path);
    const FileCheck check = fd < 0 ? checkFailedOpen(errno) : checkOpened(fd, SIZE_MAX);
    FILE* file = check.readable() ? fdopen(fd, "rb") : nullptr;
    if (!file && fd >= 0) {
        close(fd);
    }
    if (check.refused()) {
        logInfo(path + " could not be opened: " + check.reason + "!");
        return 0;
    }
    if (!file) {
        logInfo(path + " could not be opened. Are you in the right directory ? Don't forget to read the FAQ !");
        std::cin.get();  // the console user acknowledges with Enter
        return 0;
    }

    std::vector<uint8_t> bytes(ddsDataStart);
    size_t headerRead = std::fread(bytes.data(), 1, ddsMagicBytes, file);
    if (headerRead != ddsMagicBytes || std::memcmp(bytes.data(), "DDS ", ddsMagicBytes) != 0) {
        std::fclose(file);
        return 0;
    }
    headerRead += std::fread(bytes.data() + ddsMagicBytes, 1, ddsHeaderBytes, file);
    if (headerRead != ddsDataStart) {
        std::fclose(file);
        return 0;
    }

    // Read what the header claims, but never more than the file holds, so an absurd linear
    // size cannot demand an absurd buffer.
    uint64_t claimed = claimedDataBytes(readLittleEndian32(bytes.data() + 20),
                                        readLittleEndian32(bytes.data() + 28));
    uint8_t chunk[65536];
    while (claimed > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(claimed, sizeof chunk));
        size_t got = std::fread(chunk, 1, want, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        claimed -= got;
        if (got < want) {
            break;
        }
    }
    std::fclose(file);

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    DdsImage image = parseDds(bytes.data(), bytes.size(), static_cast<uint32_t>(std::max(maxTextureSize, 1)));
    if (!image.valid) {
        return 0;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* data = bytes.data() + ddsDataStart;
    for (size_t level = 0; level < image.levels.size(); ++level) {
        const DdsLevel& l = image.levels[level];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.format,
                               static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                               static_cast<GLsizei>(l.size), data + l.offset);
    }
    return texture;
}

void initTextOverlay(const std::string& atlasPath)
{
    textFontTexture = loadCompressedTexture(atlasPath);
    glGenBuffers(1, &textVertexBuffer);
    glGenBuffers(1, &textUvBuffer);
    glGenVertexArrays(1, &textVertexArray);
    textProgram = shaderFileLoader.buildProgram("Shader/TextVertexShader.vert", "Shader/TextVertexShader.frag");
    textSamplerLocation = glGetUniformLocation(textProgram, "myTextureSampler");
}

void buildTextOverlayVertices(const char* text, int x, int y, int size,
                              std::vector<float>& positions, std::vector<float>& uvs)
{
    positions.clear();
    uvs.clear();
    const float cell = 1.0f / 16.0f;
    for (int i = 0; text[i] != '\0'; ++i) {
        int code = static_cast<signed char>(text[i]);
        float left = static_cast<float>(x + i * size);
        float right = static_cast<float>(x + i * size + size);
        float bottom = static_cast<float>(y);
        float top = static_cast<float>(y + size);
        float u = static_cast<float>(code % 16) / 16.0f;
        float v = static_cast<float>(code / 16) / 16.0f;

        const float corners[6][4] = {
            {left, top, u, v},
            {left, bottom, u, v + cell},
            {right, top, u + cell, v},
            {right, bottom, u + cell, v + cell},
            {right, top, u + cell, v},
            {left, bottom, u, v + cell},
        };
        for (const auto& corner : corners) {
            positions.push_back(corner[0]);
            positions.push_back(corner[1]);
            uvs.push_back(corner[2]);
            uvs.push_back(corner[3]);
        }
    }
}

void drawTextOverlay(const char* text, int x, int y, int size)
{
    std::vector<float> positions;
    std::vector<float> uvs;
    buildTextOverlayVertices(text, x, y, size, positions, uvs);

    glBindBuffer(GL_ARRAY_BUFFER, textVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
                 positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, textUvBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uvs.size() * sizeof(float)), uvs.data(),
                 GL_STATIC_DRAW);

    glUseProgram(textProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textFontTexture);
    glUniform1i(textSamplerLocation, 0);

    glBindVertexArray(textVertexArray);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, textVertexBuffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, textUvBuffer);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions.size() / 2));
    glDisable(GL_BLEND);

    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindVertexArray(0);
}

void releaseTextOverlay()
{
    glDeleteBuffers(1, &textVertexBuffer);
    glDeleteBuffers(1, &textUvBuffer);
    glDeleteTextures(1, &textFontTexture);
    glDeleteProgram(textProgram);
    glDeleteVertexArrays(1, &textVertexArray);
    textVertexBuffer = textUvBuffer = textFontTexture = textProgram = textVertexArray = 0;
}
