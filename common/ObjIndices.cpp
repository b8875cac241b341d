#include "ObjIndices.h"

#include <cstring>
#include <vector>

namespace {

struct Line {
    size_t begin;
    size_t end;  // without the end of line
};

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The keyword of a line: its first word.
std::string keyword(const std::string& text, const Line& line, size_t& after)
{
    size_t at = line.begin;
    while (at < line.end && blank(text[at])) {
        ++at;
    }
    const size_t start = at;
    while (at < line.end && !blank(text[at])) {
        ++at;
    }
    after = at;
    return text.substr(start, at - start);
}

struct Counts {
    unsigned long positions = 0;
    unsigned long texCoords = 0;
    unsigned long normals = 0;

    void count(const std::string& word)
    {
        if (word == "v") {
            ++positions;
        } else if (word == "vt") {
            ++texCoords;
        } else if (word == "vn") {
            ++normals;
        }
    }
};

// A whole index: a sign and digits, nothing else. Digits past 18 cannot name an entry anyway.
bool readIndex(const std::string& field, long long& value)
{
    size_t at = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
        at = 1;
    }
    if (at == field.size()) {
        return false;
    }
    value = 0;
    for (; at < field.size(); ++at) {
        if (field[at] < '0' || field[at] > '9') {
            return false;
        }
        if (value < 100000000000000000LL) {
            value = value * 10 + (field[at] - '0');
        }
    }
    value = negative ? -value : value;
    return true;
}

// Whether the index names no entry: a positive one counts from the file's first entry, a negative
// one back from the last entry before the face. `entries` becomes the entries it could name.
bool outside(long long index, unsigned long before, unsigned long total, unsigned long& entries)
{
    if (index < 0) {
        entries = before;
        return static_cast<unsigned long long>(-index) > before;
    }
    entries = total;
    return index == 0 || static_cast<unsigned long long>(index) > total;
}

// Where a comment begins between `from` and `to`, else `to`. A face's corners end at a comment on
// their own line; looking on past the line made the scan take time in the square of the file's size.
size_t commentOrEnd(const std::string& text, size_t from, size_t to)
{
    const void* comment = std::memchr(text.data() + from, '#', to - from);
    return comment ? static_cast<size_t>(static_cast<const char*>(comment) - text.data()) : to;
}

std::string named(const char* list, long long index, unsigned long entries)
{
    return std::string(list) + " " + std::to_string(index) + " of " + std::to_string(entries);
}

}  // namespace

ObjIndexFault findObjIndexOutsideLists(const std::string& text)
{
    std::vector<Line> lines;
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(Line{begin, end});
        begin = end + 1;
    }

    Counts total;
    for (const Line& line : lines) {
        size_t after = 0;
        total.count(keyword(text, line, after));
    }

    Counts before;
    ObjIndexFault fault;
    for (size_t n = 0; n < lines.size(); ++n) {
        size_t at = 0;
        const std::string word = keyword(text, lines[n], at);
        before.count(word);
        if (word != "f") {
            continue;
        }
        const size_t end = commentOrEnd(text, at, lines[n].end);
        while (at < end) {
            while (at < end && blank(text[at])) {
                ++at;
            }
            const size_t start = at;
            while (at < end && !blank(text[at])) {
                ++at;
            }
            const std::string corner = text.substr(start, at - start);
            // Only corners written as numbers are judged, and shown back as they are.
            if (corner.empty() || corner.size() > 64 ||
                corner.find_first_not_of("0123456789+-/") != std::string::npos) {
                continue;
            }
            const size_t first = corner.find('/');
            if (first == std::string::npos) {
                continue;
            }
            const size_t second = corner.find('/', first + 1);
            const std::string texCoord = corner.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                             : second - first - 1);
            const std::string normal = second == std::string::npos ? std::string() : corner.substr(second + 1);
            long long index = 0;
            if (!texCoord.empty() && readIndex(texCoord, index)) {
                fault.texCoordOutside = outside(index, before.texCoords, total.texCoords, fault.texCoords);
                fault.texCoord = index;
            }
            if (!normal.empty() && readIndex(normal, index)) {
                fault.normalOutside = outside(index, before.normals, total.normals, fault.normals);
                fault.normal = index;
            }
            if (fault.texCoordOutside || fault.normalOutside) {
                fault.line = static_cast<unsigned>(n + 1);
                fault.corner = corner;
                return fault;
            }
            fault = ObjIndexFault();
        }
    }
    return fault;
}

std::string describeObjIndexFault(const ObjIndexFault& fault)
{
    std::string text = "line " + std::to_string(fault.line) + ": face corner " + fault.corner + " names ";
    if (fault.texCoordOutside) {
        text += named("texture coordinate", fault.texCoord, fault.texCoords);
    }
    if (fault.texCoordOutside && fault.normalOutside) {
        text += " and ";
    }
    if (fault.normalOutside) {
        text += named("normal", fault.normal, fault.normals);
    }
    return text;
}

std::string listsLostTo(const ObjIndexFault& fault)
{
    if (fault.texCoordOutside && fault.normalOutside) {
        return "texture coordinates and normals";
    }
    return fault.texCoordOutside ? "texture coordinates" : "normals";
}
