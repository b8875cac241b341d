#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "fontRendering/Glyph.h"

namespace fontRendering {

// The description of a bitmap font (BMFont text format) with every character's metrics
// converted into texture coordinates and screen units. A line of text is 0.03 screen units
// high at font size 1, whatever the pixel size the font was made with.
class FontFile {
public:
    // The padding the layout keeps around every character, in atlas pixels.
    static constexpr int desiredPadding = 3;

    // Reads res/<name>.fnt. A file that cannot be opened or that cannot be used (see failure())
    // is reported on the console, waits for a key and ends the program with -1.
    explicit FontFile(const std::string& name);
    // Reads a description from a stream; a description that cannot be used leaves failure() set
    // and the font without glyphs.
    FontFile(std::istream& in, const std::string& name);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Null when the font has no glyph for the character.
    const Glyph* getGlyph(char character) const;
    double getSpaceWidth() const { return spaceWidth; }
    // Empty when the description was read; otherwise why it cannot be used.
    const std::string& failure() const { return failure_; }

    double spaceWidth = 0.0;
    std::string name;
    double aspect = 0.0;
    double verticalPerPixel = 0.0;
    double horizontalPerPixel = 0.0;
    std::vector<int32_t> padding;
    int32_t paddingWidth = 0;
    int32_t paddingHeight = 0;
    std::map<unsigned char, Glyph*> glyphs;
    std::map<std::string, std::string> values;
    std::istream* reader = nullptr;

private:
    void openFile();
    void readAll();
    bool processNextLine();
    static std::vector<std::string> splitAt(const std::string& text, char separator);
    bool readIntList(const std::string& key, std::vector<int32_t>& out);
    bool readInt(const std::string& key, int32_t& out);
    bool loadPadding();
    bool loadLineSizes(int32_t& atlasWidth);
    void loadGlyphs(int32_t atlasWidth);
    Glyph* loadGlyph(int32_t atlasWidth);
    // Stops reading with the reason.
    bool fail(const std::string& reason);
    // Reports a line of the file that is left out.
    void skipLine(const std::string& reason);
    std::string where() const;
    // "character 48 ('0')", the character itself only when it can be shown.
    static std::string describeCharacter(int32_t id);

    std::string failure_;
    std::string lineKind_;  // the first piece of the line being read: "info", "char", ...
    int lineNumber_ = 0;
};

// Reads a decimal integer from the start of a value as the font format writes it: leading
// blanks are skipped and trailing characters ignored. False when there is no number or it does
// not fit into 32 bits.
bool parseFontInt(const std::string& value, int32_t& out);

}  // namespace fontRendering
