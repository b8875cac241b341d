#include "ImageLimits.h"

#include <FreeImage.h>

#include <cstring>
#include <fstream>
#include <sstream>

ImageSizeClaim checkImageHeader(int format, const std::string& path, int maxSize)
{
    const FREE_IMAGE_FORMAT fif = static_cast<FREE_IMAGE_FORMAT>(format);
    if (fif == FIF_GIF) {
        std::ifstream file(path, std::ios::binary);
        // Copied through the stream, a read error (a folder in the file's place, say) ends the
        // bytes instead of throwing.
        std::ostringstream contents;
        contents << file.rdbuf();
        const std::string bytes = contents.str();
        return checkGifFrames(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), maxSize);
    }
    ImageSizeClaim claim;
    if (maxSize <= 0) {
        return claim;  // no context to ask, so no limit known
    }
    // A reader that cannot stop after the header leaves nothing to look at before decoding.
    if (!FreeImage_FIFSupportsNoPixels(fif)) {
        return claim;
    }
    FIBITMAP* header = FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS);
    if (!header) {
        return claim;  // the decoder will fail on it as well
    }
    const unsigned width = FreeImage_GetWidth(header);
    const unsigned height = FreeImage_GetHeight(header);
    FreeImage_Unload(header);
    if (width > static_cast<unsigned>(maxSize) || height > static_cast<unsigned>(maxSize)) {
        claim.verdict = ImageSizeClaim::LargerThanTexture;
        claim.width = width;
        claim.height = height;
    }
    return claim;
}

ImageSizeClaim checkGifFrames(const unsigned char* bytes, size_t size, int maxSize)
{
    ImageSizeClaim claim;
    if (size < 13 || std::memcmp(bytes, "GIF", 3) != 0) {
        return claim;
    }
    auto word = [bytes](size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    auto overTexture = [maxSize](unsigned width, unsigned height) {
        return maxSize > 0 && (width > static_cast<unsigned>(maxSize) || height > static_cast<unsigned>(maxSize));
    };
    auto refuse = [&claim](ImageSizeClaim::Verdict verdict, unsigned width, unsigned height) {
        claim.verdict = verdict;
        claim.width = width;
        claim.height = height;
        return claim;
    };
    const unsigned screenWidth = word(6);
    const unsigned screenHeight = word(8);
    if (overTexture(screenWidth, screenHeight)) {
        return refuse(ImageSizeClaim::LargerThanTexture, screenWidth, screenHeight);
    }
    size_t at = 13;
    if (bytes[10] & 0x80) {
        at += 3u << ((bytes[10] & 7) + 1);  // the global colour table
    }
    // Data sub-blocks: a length byte each, a zero length ends them.
    auto skipSubBlocks = [&] {
        while (at < size && bytes[at] != 0) {
            at += 1u + bytes[at];
        }
        at += 1;
    };
    while (at < size) {
        const unsigned char block = bytes[at++];
        if (block == 0x21) {  // an extension: its label, then its data
            at += 1;
            skipSubBlocks();
        } else if (block == 0x2C) {  // a frame: its descriptor, colour table and image data
            if (at + 9 > size) {
                return claim;
            }
            const unsigned width = word(at + 4);
            const unsigned height = word(at + 6);
            if (overTexture(width, height)) {
                return refuse(ImageSizeClaim::LargerThanTexture, width, height);
            }
            // A frame is decoded into a bitmap of its own size; the screen it is drawn on is the
            // bound that a sound file keeps to, however small its claim against the limit.
            if (width > screenWidth || height > screenHeight) {
                claim.screenWidth = screenWidth;
                claim.screenHeight = screenHeight;
                return refuse(ImageSizeClaim::FrameLargerThanScreen, width, height);
            }
            const unsigned char flags = bytes[at + 8];
            at += 9;
            if (flags & 0x80) {
                at += 3u << ((flags & 7) + 1);
            }
            at += 1;  // the code size
            skipSubBlocks();
        } else {
            return claim;  // the trailer, or bytes the decoder will judge
        }
    }
    return claim;
}

bool imageHeaderFitsTexture(int format, const std::string& path, int maxSize)
{
    return checkImageHeader(format, path, maxSize).fits();
}

bool gifFramesFitTexture(const unsigned char* bytes, size_t size, int maxSize)
{
    return checkGifFrames(bytes, size, maxSize).fits();
}
