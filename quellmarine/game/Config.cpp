#include "game/Config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    // A value as long as the file itself would drown the console.
    const size_t limit = 40;
    return value.size() <= limit ? value : value.substr(0, limit) + "...";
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

// As toInt for decimal floating-point numbers; infinities and NaN are no usable value either.
bool toFloat(const std::string& value, float& result)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    const float converted = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(converted)) {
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Configuration();
    }
    return readConfiguration(in);
}

void checkShadowMapSize(Configuration& configuration, int32_t maxTextureSize)
{
    if (configuration.shadowMapSize >= 1 && configuration.shadowMapSize <= maxTextureSize) {
        return;
    }
    const int32_t kept = Configuration().shadowMapSize;
    logLine("res/config.txt line 6: shadowMapSize " + std::to_string(configuration.shadowMapSize) + " is outside 1.." +
            std::to_string(maxTextureSize) + ", keeping " + std::to_string(kept));
    configuration.shadowMapSize = kept;
}
