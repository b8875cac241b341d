// The text overlay's DDS glyph atlas: whatever the header claims, every level it accepts must
// lie inside the bytes that were read, since they go to the driver as they are.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/TextOverlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t dataStart = 128;
    for (uint32_t maxTextureSize : {1u, 16384u}) {
        DdsImage image = parseDds(data, size, maxTextureSize);
        if (!image.valid) {
            continue;
        }
        uint32_t width = 0, height = 0;
        for (size_t i = 0; i < image.levels.size(); ++i) {
            const DdsLevel& level = image.levels[i];
            if (size < dataStart || uint64_t(level.offset) + level.size > size - dataStart ||
                level.width > maxTextureSize || level.height > maxTextureSize ||
                uint64_t((level.width + 3) / 4) * ((level.height + 3) / 4) * image.blockBytes != level.size ||
                (i > 0 && (level.width != std::max(width / 2, 1u) || level.height != std::max(height / 2, 1u)))) {
                std::abort();
            }
            width = level.width;
            height = level.height;
        }
    }
    return 0;
}
