#pragma once
// Image files of a few dozen bytes whose headers claim what a test needs, written byte by byte:
// the image library cannot save such files, since their pixels are not there.
#include <cstdint>
#include <string>

inline std::string littleEndian16(int value)
{
    return std::string{static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

inline std::string bigEndian32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

inline uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline std::string pngChunk(const std::string& type, const std::string& data)
{
    return bigEndian32(static_cast<uint32_t>(data.size())) + type + data + bigEndian32(crc32(type + data));
}

// A PNG of a few dozen bytes whose header claims the given size in 8-bit RGBA: a valid header,
// a scrap of compressed data and the end mark, but nowhere near the pixels it announces.
inline std::string pngClaiming(uint32_t width, uint32_t height)
{
    std::string header = bigEndian32(width) + bigEndian32(height) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + pngChunk("IEND", "");
}

// A GIF89a of one frame whose screen and frame claim the given sizes: a two-colour table, a
// graphic control extension, the frame's descriptor and a scrap of image data. The frame starts
// at byte 19, behind the colour table.
inline std::string gifWithFrame(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    return "GIF89a" + littleEndian16(screenWidth) + littleEndian16(screenHeight) + std::string("\x80\0\0", 3) +
           std::string("\0\0\0\xff\xff\xff", 6) + std::string("\x21\xf9\x04\0\x0a\0\0\0", 8) + "\x2c" +
           std::string(4, '\0') + littleEndian16(frameWidth) + littleEndian16(frameHeight) +
           std::string("\0\x02\x02\x4c\x01\0\x3b", 7);
}
