#include "platform/IniFile.h"

#include <sstream>

#include "FileKind.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The value as the profile-string call hands it out: blanks trimmed, and one pair of matching
// quotes around it removed.
std::string unquote(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool findValue(const std::string& section, const std::string& key, const std::string& path, std::string& value)
{
    // Anything but a regular file of sensible size reads as a missing one: a device or FIFO in its
    // place would never end or never start.
    FileText whole = readWholeFile(path, kTextFileLimitBytes);
    if (!whole.check.readable()) {
        return false;
    }
    std::istringstream file(std::move(whole.text));
    std::string line;
    bool inSection = false;
    bool firstLine = true;
    while (std::getline(file, line)) {
        if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        firstLine = false;
        std::string text = trim(line);
        if (!text.empty() && text.front() == '[') {
            size_t close = text.find(']');
            std::string name = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            inSection = equalIgnoringCase(trim(name), section);
            continue;
        }
        if (!inSection) {
            continue;
        }
        size_t equals = text.find('=');
        std::string name = trim(text.substr(0, equals));
        if (!equalIgnoringCase(name, key)) {
            continue;
        }
        value = equals == std::string::npos ? std::string() : unquote(trim(text.substr(equals + 1)));
        return true;
    }
    return false;
}

}  // namespace

int32_t profileStringToInt(const std::string& value)
{
    size_t i = 0;
    while (i < value.size() && isBlank(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // Unsigned arithmetic wraps where a signed accumulator would overflow.
    uint32_t result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        result = result * 10u + static_cast<uint32_t>(value[i] - '0');
    }
    if (negative) {
        result = 0u - result;
    }
    return static_cast<int32_t>(result);
}

int32_t getPrivateProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                             const std::string& path)
{
    std::string value;
    if (!findValue(section, key, path, value) || value.empty()) {
        return defaultValue;
    }
    return profileStringToInt(value);
}

std::string profileFileProblem(const std::string& path)
{
    const FileCheck check = readWholeFile(path, kTextFileLimitBytes).check;
    return check.refused() ? check.reason : std::string();
}
