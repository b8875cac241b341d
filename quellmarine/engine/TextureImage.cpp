#include "engine/TextureImage.h"

#include "FileKind.h"
#include "ImageLimits.h"

namespace {

std::string describeRefusal(const std::string& path, const ImageSizeClaim& claim, int maxSize)
{
    const std::string size = std::to_string(claim.width) + " x " + std::to_string(claim.height);
    if (claim.verdict == ImageSizeClaim::FrameLargerThanScreen) {
        return path + " claims a frame of " + size + " pixels, larger than its screen of " +
               std::to_string(claim.screenWidth) + " x " + std::to_string(claim.screenHeight) + "!";
    }
    return path + " claims " + size + " pixels, more than a texture can hold (" + std::to_string(maxSize) +
           " a side)!";
}

}  // namespace

TextureImage::TextureImage(const std::string& path, bool greyscale, int maxSize)
{
    // The decoder must never be handed a device or FIFO: it would read without end or block.
    if (checkFile(path).refused()) {
        problem_ = imageUnreadableLine(path);
        return;
    }
    // The content names the type; only when it does not, the file name's extension does.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        format = FreeImage_GetFIFFromFilename(path.c_str());
    }
    const std::string unreadable = path + " not found or unable to read!";
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        problem_ = unreadable;
        return;
    }
    // The driver would refuse such a texture anyway, after the decoder had spent minutes and
    // gigabytes on it.
    const ImageSizeClaim claim = checkImageHeader(format, path, maxSize);
    if (!claim.fits()) {
        problem_ = describeRefusal(path, claim, maxSize);
        return;
    }
    image_ = FreeImage_Load(format, path.c_str(), 0);
    if (!image_) {
        problem_ = unreadable;
        return;
    }
    converted_ = image_;
    if (greyscale) {
        converted_ = FreeImage_ConvertToGreyscale(image_);
    } else if (FreeImage_GetBPP(image_) != 32) {
        converted_ = FreeImage_ConvertTo32Bits(image_);
    }
    const BYTE* pixels = converted_ ? FreeImage_GetBits(converted_) : nullptr;
    const int width = converted_ ? static_cast<int>(FreeImage_GetWidth(converted_)) : 0;
    const int height = converted_ ? static_cast<int>(FreeImage_GetHeight(converted_)) : 0;
    if (!pixels || width <= 0 || height <= 0) {
        problem_ = unreadable;
        return;
    }
    pixels_ = pixels;
    width_ = width;
    height_ = height;
}

TextureImage::~TextureImage()
{
    if (converted_ && converted_ != image_) {
        FreeImage_Unload(converted_);
    }
    if (image_) {
        FreeImage_Unload(image_);
    }
}
