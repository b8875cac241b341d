#pragma once
#include <FreeImage.h>

#include <string>

// An image file decoded as GpuLoader::loadTexture uploads it: 8-bit grey, or 32-bit colour in the
// image library's blue-green-red-alpha order, rows bottom first and padded to 4 bytes. Makes no
// GL call, so the texture size limit comes with it.
class TextureImage {
public:
    // An image whose header claims more than maxSize texels a side (0 or less: no limit known) is
    // refused before the decoder allocates for it.
    TextureImage(const std::string& path, bool greyscale, int maxSize);
    ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // Null when the image cannot be used; then problem() says why.
    const BYTE* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // One console line naming the file and what is wrong with it; empty when the image is usable.
    const std::string& problem() const { return problem_; }

private:
    FIBITMAP* image_ = nullptr;
    FIBITMAP* converted_ = nullptr;  // may be image_ itself
    const BYTE* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string problem_;
};
