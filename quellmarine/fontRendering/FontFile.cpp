#include "fontRendering/FontFile.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <limits>

#include "ConsoleText.h"
#include "FileKind.h"
#include "engine/Log.h"
#include "engine/ResourcePath.h"
#include "game/Settings.h"
#include "platform/Runtime.h"

namespace fontRendering {

namespace {

std::string fontPath(const std::string& name)
{
    return resourcePath(name + ".fnt");
}

}  // namespace

bool parseFontInt(const std::string& value, int32_t& out)
{
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    if (i >= value.size() || value[i] < '0' || value[i] > '9') {
        return false;
    }
    int64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1) {
            return false;
        }
    }
    if (negative) {
        number = -number;
    }
    if (number > std::numeric_limits<int32_t>::max() || number < std::numeric_limits<int32_t>::min()) {
        return false;
    }
    out = int32_t(number);
    return true;
}

FontFile::FontFile(const std::string& name) : name(name)
{
    aspect = double(screenWidth) / double(screenHeight);
    openFile();
    readAll();
    delete reader;
    reader = nullptr;
    if (!failure_.empty()) {
        logLine(failure_);
        runtime::pause();
        endProcess(-1);
    }
}

FontFile::FontFile(std::istream& in, const std::string& name) : name(name)
{
    aspect = double(screenWidth) / double(screenHeight);
    reader = &in;
    readAll();
    reader = nullptr;
}

FontFile::~FontFile()
{
    for (auto& entry : glyphs) {
        delete entry.second;
    }
}

const Glyph* FontFile::getGlyph(char character) const
{
    auto found = glyphs.find(static_cast<unsigned char>(character));
    return found == glyphs.end() ? nullptr : found->second;
}

void FontFile::openFile()
{
    // Only a regular file is read: a folder reads as nothing, which would be blamed on the font's
    // lines, a device reads without end and a FIFO blocks start-up for good.
    FileText whole = readWholeFile(fontPath(name), kTextFileLimitBytes);
    if (whole.check.refused()) {
        logLine("Loading font-file " + fontPath(name) + " failed: " + whole.check.reason + "!");
        runtime::pause();
        endProcess(-1);
    }
    if (!whole.check.readable()) {
        logLine("Loading font-file " + fontPath(name) + " failed!");
        logLine(workingDirectoryLine());
        runtime::pause();
        endProcess(-1);
    }
    auto* file = new std::istringstream(std::move(whole.text));
    reader = file;
}

void FontFile::readAll()
{
    int32_t atlasWidth = 0;
    if (loadPadding() && loadLineSizes(atlasWidth)) {
        loadGlyphs(atlasWidth);
    }
}

bool FontFile::processNextLine()
{
    values.clear();
    lineKind_.clear();
    std::string line;
    if (!std::getline(*reader, line) && line.empty()) {
        return false;
    }
    ++lineNumber_;
    bool first = true;
    for (const std::string& piece : splitAt(line, ' ')) {
        if (first) {
            // Without the line end of a file written on Windows or a stray tab, so that a
            // blank line reads as blank.
            lineKind_ = piece.substr(0, piece.find_last_not_of("\r\t") + 1);
            first = false;
        }
        std::vector<std::string> parts = splitAt(piece, '=');
        if (parts.size() == 2) {
            values[parts[0]] = parts[1];
        }
    }
    return true;
}

std::vector<std::string> FontFile::splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

bool FontFile::readInt(const std::string& key, int32_t& out)
{
    auto found = values.find(key);
    if (found == values.end()) {
        return false;
    }
    return parseFontInt(found->second, out);
}

bool FontFile::readIntList(const std::string& key, std::vector<int32_t>& out)
{
    auto found = values.find(key);
    if (found == values.end()) {
        return false;
    }
    for (const std::string& part : splitAt(found->second, ',')) {
        int32_t number = 0;
        if (!parseFontInt(part, number)) {
            return false;
        }
        out.push_back(number);
    }
    return true;
}

std::string FontFile::where() const
{
    return "Font-file " + fontPath(name) + " line " + std::to_string(lineNumber_) + ": ";
}

bool FontFile::fail(const std::string& reason)
{
    failure_ = where() + reason;
    return false;
}

void FontFile::skipLine(const std::string& reason)
{
    logLine(where() + reason + ", line skipped");
}

bool FontFile::loadPadding()
{
    if (!processNextLine()) {
        return fail("the file ends before its info line");
    }
    if (!readIntList("padding", padding) || padding.size() < 4) {
        return fail("\"padding\" needs four whole numbers");
    }
    // Summed in 64 bits: two large paddings must not overflow.
    int64_t width = int64_t(padding[1]) + padding[3];
    int64_t height = int64_t(padding[0]) + padding[2];
    if (width > std::numeric_limits<int32_t>::max() || width < std::numeric_limits<int32_t>::min() ||
        height > std::numeric_limits<int32_t>::max() || height < std::numeric_limits<int32_t>::min()) {
        return fail("\"padding\" is out of range");
    }
    paddingWidth = int32_t(width);
    paddingHeight = int32_t(height);
    return true;
}

bool FontFile::loadLineSizes(int32_t& atlasWidth)
{
    if (!processNextLine()) {
        return fail("the file ends before its common line");
    }
    int32_t lineHeight = 0;
    if (!readInt("lineHeight", lineHeight)) {
        return fail("\"lineHeight\" needs a whole number");
    }
    if (!readInt("scaleW", atlasWidth)) {
        return fail("\"scaleW\" needs a whole number");
    }
    // The line height without the padding divides, and the atlas width divides every texture
    // coordinate: neither may be zero or negative.
    double usableHeight = double(lineHeight) - double(paddingHeight);
    if (usableHeight <= 0.0) {
        return fail("\"lineHeight\" " + std::to_string(lineHeight) + " is not greater than the padding height " +
                    std::to_string(paddingHeight));
    }
    if (atlasWidth <= 0) {
        return fail("\"scaleW\" " + std::to_string(atlasWidth) + " is not a positive width");
    }
    verticalPerPixel = 0.03 / usableHeight;
    horizontalPerPixel = verticalPerPixel / aspect;
    return true;
}

void FontFile::loadGlyphs(int32_t atlasWidth)
{
    // The page and chars lines are not read; one that is something else is only named. The
    // chars line's count tells a file cut short at a line end from a whole one.
    if (!processNextLine()) {
        logLine(where() + "the file ends before its character lines");
        return;
    }
    if (lineKind_ != "page") {
        skipLine("not understood as the \"page\" line");
    }
    if (!processNextLine()) {
        logLine(where() + "the file ends before its character lines");
        return;
    }
    int32_t promised = -1;  // kept when the line has no count
    if (lineKind_ != "chars") {
        skipLine("not understood as the \"chars\" line");
    } else {
        readInt("count", promised);
    }
    int32_t characterLines = 0;
    while (processNextLine()) {
        // Blank lines and kerning pairs carry nothing the layout uses.
        if (lineKind_.empty() || lineKind_ == "kerning" || lineKind_ == "kernings") {
            continue;
        }
        ++characterLines;
        if (values.find("id") == values.end()) {
            skipLine(lineKind_ == "char" ? "\"id\" needs a whole number" : "not understood");
            continue;
        }
        if (lineKind_ != "char") {
            skipLine("\"" + escapedForConsole(lineKind_) + "\" is not a character line");
            continue;
        }
        Glyph* glyph = loadGlyph(atlasWidth);
        if (glyph == nullptr) {
            continue;
        }
        unsigned char character = static_cast<unsigned char>(glyph->id);
        auto found = glyphs.find(character);
        if (found != glyphs.end()) {
            delete found->second;
            found->second = glyph;
        } else {
            glyphs[character] = glyph;
        }
    }
    if (characterLines < promised) {
        logLine(where() + "the file ends after " + std::to_string(characterLines) + " of the " +
                std::to_string(promised) + " characters its \"chars\" line counts");
    }
}

std::string FontFile::describeCharacter(int32_t id)
{
    std::string text = "character " + std::to_string(id);
    if (id > ' ' && id < 0x7f) {
        text += std::string(" ('") + static_cast<char>(id) + "')";
    }
    return text;
}

Glyph* FontFile::loadGlyph(int32_t atlasWidth)
{
    static const char* const keys[] = {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance"};
    int32_t numbers[8] = {};
    for (int i = 0; i < 8; ++i) {
        if (!readInt(keys[i], numbers[i])) {
            skipLine(std::string("\"") + keys[i] + "\" needs a whole number");
            return nullptr;
        }
    }
    const int32_t id = numbers[0];
    // Every metric in double: the sums of 32-bit values cannot overflow there, and the divisions
    // by the atlas width keep their fractions.
    const double x = numbers[1], y = numbers[2], width = numbers[3], height = numbers[4];
    const double xoffset = numbers[5], yoffset = numbers[6], xadvance = numbers[7];
    const double p0 = padding[0], p1 = padding[1];
    const double d = desiredPadding;
    const double size = atlasWidth;
    if (id == 32) {
        spaceWidth = (xadvance - paddingWidth) * horizontalPerPixel;
        return nullptr;
    }
    if (id < 0 || id > 255) {
        skipLine("character id " + std::to_string(id) + " is outside 0 to 255");
        return nullptr;
    }
    // A rectangle beyond the atlas would draw whatever the texture's edge or repeat gives. Summed
    // in 64 bits: a width near the 32-bit limit must not wrap round into the atlas.
    const int64_t right = int64_t(numbers[1]) + numbers[3];
    const int64_t bottom = int64_t(numbers[2]) + numbers[4];
    if (numbers[1] < 0 || numbers[2] < 0 || numbers[3] < 0 || numbers[4] < 0 || right > atlasWidth ||
        bottom > atlasWidth) {
        skipLine(describeCharacter(id) + " lies outside the " + std::to_string(atlasWidth) + " x " +
                 std::to_string(atlasWidth) + " atlas (x=" + std::to_string(numbers[1]) + " y=" +
                 std::to_string(numbers[2]) + " width=" + std::to_string(numbers[3]) + " height=" +
                 std::to_string(numbers[4]) + ")");
        return nullptr;
    }
    const double w = width - paddingWidth + 2 * d;
    const double h = height - paddingHeight + 2 * d;
    auto* glyph = new Glyph;
    glyph->id = id;
    glyph->xTexture = (x + p1 - d) / size;
    glyph->yTexture = (y + p0 - d) / size;
    glyph->xTextureSize = w / size;
    glyph->yTextureSize = h / size;
    glyph->xOffset = (xoffset + p1 - d) * horizontalPerPixel;
    glyph->yOffset = (yoffset + p0 - d) * verticalPerPixel;
    glyph->quadWidth = w * horizontalPerPixel;
    glyph->quadHeight = h * verticalPerPixel;
    glyph->xAdvance = (xadvance - paddingWidth) * horizontalPerPixel;
    return glyph;
}

}  // namespace fontRendering
