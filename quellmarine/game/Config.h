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

// What the driver behind a context can draw, in pixels; known only once a context exists.
struct DriverLimits {
    int32_t maxTextureSize = 0;
    int32_t maxRenderbufferSize = 0;
    int32_t maxViewportWidth = 0;
    int32_t maxViewportHeight = 0;
};

// The window is drawn through render targets of its own size (textures, a depth renderbuffer,
// the viewport), so each of them must take it.
int32_t largestWindowWidth(const DriverLimits& limits);
int32_t largestWindowHeight(const DriverLimits& limits);
// The shadow map is a texture drawn with a viewport of its size.
int32_t largestShadowMapSize(const DriverLimits& limits);

// A window width or height outside 1..largest is reported in one line and the initial size is
// kept (or the largest, should even that not fit).
void checkWindowSize(int32_t largestWidth, int32_t largestHeight);

// The same for the shadow map, whose initial 4096 texels are more than some drivers can draw.
void checkShadowMapSize(Configuration& configuration, int32_t largest);
