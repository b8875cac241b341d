// res/config.txt as any bytes: reading it must neither crash nor read out of bounds, every
// setting it leaves must be one the game can open a window with, and what it says on the console
// must be text: no control bytes but the line ends, no bytes of invalid UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "game/Config.h"
#include "game/Settings.h"

namespace {

// Printable ASCII, line ends, and UTF-8 characters from U+00A0 on (no C1 controls, no overlong
// forms, no surrogates, nothing past U+10FFFF).
bool isConsoleText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead == '\n' || (lead >= 0x20 && lead < 0x7f)) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code < 0xa0) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader reports unusable values on the console; thousands of runs a second need none of it.
    static std::ostringstream discarded;
    std::cout.rdbuf(discarded.rdbuf());
    discarded.str("");

    screenWidth = 1024;
    screenHeight = 768;
    fullscreen = false;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Configuration configuration = readConfiguration(in);
    checkWindowSize(16384, 16384);
    checkShadowMapSize(configuration, 16384);

    if (!isConsoleText(discarded.str())) {
        std::abort();
    }
    if (screenWidth <= 0 || screenHeight <= 0 || screenWidth > 16384 || screenHeight > 16384 ||
        configuration.shadowMapSize < 1 || configuration.shadowMapSize > 16384 ||
        !std::isfinite(configuration.minLight) || !std::isfinite(configuration.lightFactor) ||
        !std::isfinite(configuration.shadowDistance) || !std::isfinite(configuration.enemyAccuracy)) {
        std::abort();
    }
    return 0;
}
