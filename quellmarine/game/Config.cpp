#include "game/Config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "ConsoleText.h"
#include "FileKind.h"
#include "engine/Log.h"
#include "game/Settings.h"

namespace {

const int kLineCount = 8;

std::string shown(std::string value)
{
    // The carriage return of a line end written on Windows would send the console back to the
    // start of the line and the rest of the message over it.
    if (!value.empty() && value.back() == '\r') {
        value.pop_back();
    }
    // A value as long as the file itself would drown the console. The cut goes before a
    // character, not through one, so the end of a whole character is not shown as bytes.
    const size_t limit = 40;
    if (value.size() <= limit) {
        return escapedForConsole(value);
    }
    size_t cut = limit;
    while (cut > limit - 3 && (static_cast<unsigned char>(value[cut]) & 0xc0) == 0x80) {
        --cut;
    }
    return escapedForConsole(value.substr(0, cut)) + "...";
}

template <typename T> std::string asText(T value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T> void reportUnusable(int line, const char* setting, const std::string& value, T kept)
{
    logLine("res/config.txt line " + std::to_string(line) + ": " + setting + " value \"" + shown(value) +
            "\" is not usable, keeping " + asText(kept));
}

// The standard conversion: optional sign and leading digits, stopping at the first other
// character. False when no digit starts the value or it does not fit.
bool toInt(const std::string& value, int32_t& result)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const long long converted = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || converted < std::numeric_limits<int32_t>::min() ||
        converted > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    result = static_cast<int32_t>(converted);
    return true;
}

// As toInt for decimal floating-point numbers; infinities and NaN are no usable value either,
// and nor is a hexadecimal number, which the standard conversion reads as well: "0x10" would be 16.
// An x among the characters it took marks one ("0x" alone is the 0 before the x).
bool toFloat(const std::string& value, float& result)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const float converted = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(converted) ||
        std::find_if(begin, static_cast<const char*>(end), [](char c) { return c == 'x' || c == 'X'; }) != end) {
        return false;
    }
    result = converted;
    return true;
}

void readInt(int line, const char* setting, const std::string& value, int32_t& target, bool positive)
{
    int32_t converted = 0;
    if (!toInt(value, converted) || (positive && converted <= 0)) {
        reportUnusable(line, setting, value, target);
        return;
    }
    target = converted;
}

void readFloat(int line, const char* setting, const std::string& value, float& target)
{
    float converted = 0.0f;
    if (!toFloat(value, converted)) {
        reportUnusable(line, setting, value, target);
        return;
    }
    target = converted;
}

}  // namespace

std::vector<std::string> splitBySpace(const std::string& line, size_t maxPieces)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (pieces.size() < maxPieces) {
        start = line.find_first_not_of(' ', start);
        if (start == std::string::npos) {
            break;
        }
        size_t end = line.find(' ', start);
        if (end == std::string::npos) {
            end = line.size();
        }
        pieces.push_back(line.substr(start, end - start));
        start = end;
    }
    return pieces;
}

Configuration readConfiguration(std::istream& in)
{
    Configuration configuration;
    std::string line;
    for (int number = 1; number <= kLineCount && std::getline(in, line); ++number) {
        // Only the value is looked at; later pieces are ignored and need not be kept.
        const std::vector<std::string> pieces = splitBySpace(line, 2);
        if (pieces.size() < 2) {
            continue;
        }
        const std::string& value = pieces[1];
        switch (number) {
        case 1:
            fullscreen = value[0] == 'y';
            break;
        case 2:
            readInt(number, "screenWidth", value, screenWidth, true);
            break;
        case 3:
            readInt(number, "screenHeight", value, screenHeight, true);
            break;
        case 4:
            readFloat(number, "minLight", value, configuration.minLight);
            break;
        case 5:
            readFloat(number, "lightFactor", value, configuration.lightFactor);
            break;
        case 6:
            readInt(number, "shadowMapSize", value, configuration.shadowMapSize, true);
            break;
        case 7:
            readFloat(number, "shadowDistance", value, configuration.shadowDistance);
            break;
        case 8:
            readFloat(number, "enemyAccuracy", value, configuration.enemyAccuracy);
            break;
        }
    }
    return configuration;
}

Configuration readConfigurationFile(const std::string& path)
{
    // A missing file goes unsaid. One that is there but is no regular file the game may read is
    // named and changes nothing: a device would be read without end, a FIFO would block start-up.
    FileText file = readWholeFile(path, kTextFileLimitBytes);
    if (file.check.refused()) {
        logLine(escapedForConsole(path) + " could not be read: " + file.check.reason + ", keeping the initial settings");
    }
    if (!file.check.readable()) {
        return Configuration();
    }
    std::istringstream in(std::move(file.text));
    return readConfiguration(in);
}

int32_t largestWindowWidth(const DriverLimits& limits)
{
    return std::min({limits.maxTextureSize, limits.maxRenderbufferSize, limits.maxViewportWidth});
}

int32_t largestWindowHeight(const DriverLimits& limits)
{
    return std::min({limits.maxTextureSize, limits.maxRenderbufferSize, limits.maxViewportHeight});
}

int32_t largestShadowMapSize(const DriverLimits& limits)
{
    return std::min({limits.maxTextureSize, limits.maxViewportWidth, limits.maxViewportHeight});
}

namespace {

// A size the driver cannot draw gives way to the setting's initial size, or to the largest the
// driver can draw when even that is too large (OpenGL 3.3 promises 1024, no more). Only a value
// other than the initial one can be blamed on the file: the initial one may not be in it at all.
int32_t fitToDriver(int line, const char* setting, int32_t value, int32_t initial, int32_t largest)
{
    if (value >= 1 && value <= largest) {
        return value;
    }
    const int32_t fallback = std::min(initial, largest);
    const std::string where = value != initial ? "res/config.txt line " + std::to_string(line) + ": " : "";
    logLine(where + setting + " " + std::to_string(value) + " is outside 1.." + std::to_string(largest) +
            ", the sizes the driver can draw, " + (fallback == initial ? "keeping " : "using ") +
            std::to_string(fallback));
    return fallback;
}

}  // namespace

void checkWindowSize(int32_t largestWidth, int32_t largestHeight)
{
    screenWidth = fitToDriver(2, "screenWidth", screenWidth, initialScreenWidth, largestWidth);
    screenHeight = fitToDriver(3, "screenHeight", screenHeight, initialScreenHeight, largestHeight);
}

void checkShadowMapSize(Configuration& configuration, int32_t largest)
{
    configuration.shadowMapSize =
        fitToDriver(6, "shadowMapSize", configuration.shadowMapSize, Configuration().shadowMapSize, largest);
}
