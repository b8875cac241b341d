#include "game/Config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "game/Settings.h"

namespace {

const int kLineCount = 8;

// The length of the UTF-8 character that starts at `at`, or 0 when none does there.
size_t utf8CharacterLength(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned int lead = byte(at);
    size_t length = 0;
    unsigned int low = 0x80, high = 0xbf;  // the range of the byte after the lead
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned int next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) {
            return 0;
        }
    }
    return length;
}

std::string shown(std::string value)
{
    // The carriage return of a line end written on Windows would send the console back to the
    // start of the line and the rest of the message over it.
    if (!value.empty() && value.back() == '\r') {
        value.pop_back();
    }
    // A byte the console would act on rather than show (control bytes, the C1 controls of
    // UTF-8) or could not show (no character of valid UTF-8) is written as \xNN; a value as long
    // as the file itself would drown the console.
    const size_t limit = 40;
    static const char digits[] = "0123456789abcdef";
    std::string result;
    size_t at = 0;
    while (at < value.size() && at < limit) {
        const unsigned char byte = static_cast<unsigned char>(value[at]);
        size_t length = byte >= 0x20 && byte < 0x7f ? 1 : utf8CharacterLength(value, at);
        const bool c1Control = length == 2 && byte == 0xc2 && static_cast<unsigned char>(value[at + 1]) < 0xa0;
        if (length == 0 || c1Control) {
            length = c1Control ? 2 : 1;
            for (size_t i = 0; i < length; ++i) {
                const unsigned char escaped = static_cast<unsigned char>(value[at + i]);
                result += "\\x";
                result += digits[escaped >> 4];
                result += digits[escaped & 0xf];
            }
        } else {
            result.append(value, at, length);
        }
        at += length;
    }
    return at < value.size() ? result + "..." : result;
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
