#pragma once
#include <cstdint>
#include <istream>
#include <limits>
#include <string>
#include <vector>

// The values of res/config.txt that start-up hands on later instead of storing them at once:
// the settings' initial values until a line says otherwise.
struct Configuration {
    // Neither has an initial setting; these are what the scene renderer gets without a line.
    float minLight = 0.1f;
    float lightFactor = 1.0f;
    int32_t shadowMapSize = 4096;
    float shadowDistance = 100.0f;
    float enemyAccuracy = 1.0f;
};

// The pieces of `line` between blanks (character 32 only), in order, without empty pieces. At
// most `maxPieces` are collected, so a huge line costs no more than the pieces wanted.
std::vector<std::string> splitBySpace(const std::string& line, size_t maxPieces = std::numeric_limits<size_t>::max());

// Reads the first eight lines: sets fullscreen, screenWidth and screenHeight at once and returns
// the rest. A missing line or value leaves its setting alone; a value that is no usable number
// leaves it too and says so in one console line.
Configuration readConfiguration(std::istream& in);
// The same from a file; a file that cannot be opened changes nothing.
Configuration readConfigurationFile(const std::string& path = "res/config.txt");

// The shadow map must fit in a texture of the driver (known once the context exists): a size
// outside 1..maxTextureSize is reported and the initial size is kept.
void checkShadowMapSize(Configuration& configuration, int32_t maxTextureSize);
