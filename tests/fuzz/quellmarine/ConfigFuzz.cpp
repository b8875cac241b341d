// res/config.txt as any bytes: reading it must neither crash nor read out of bounds, and every
// setting it leaves must be one the game can open a window with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "game/Config.h"
#include "game/Settings.h"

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
    checkShadowMapSize(configuration, 16384);

    if (screenWidth <= 0 || screenHeight <= 0 || configuration.shadowMapSize < 1 ||
        configuration.shadowMapSize > 16384 || !std::isfinite(configuration.minLight) ||
        !std::isfinite(configuration.lightFactor) || !std::isfinite(configuration.shadowDistance) ||
        !std::isfinite(configuration.enemyAccuracy)) {
        std::abort();
    }
    return 0;
}
