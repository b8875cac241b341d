// Feeds arbitrary bytes to the .fnt reader and lays out texts with whatever font comes of it.
// The input's first line is also used as a text, so characters the font has glyphs for turn up.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "ConsoleText.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/OnScreenText.h"
#include "game/Settings.h"

namespace {

// Skipped lines are reported on the console; the fuzzer keeps its own output readable.
struct Silence {
    Silence() { std::cout.rdbuf(sink.rdbuf()); }
    std::ostringstream sink;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Silence silence;
    silence.sink.str("");
    screenWidth = 1366;
    screenHeight = 768;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    auto* file = new fontRendering::FontFile(in, "Fuzz");
    fontRendering::BitmapFont font(1, file);
    // The lines about skipped lines reach the console: no byte of the file may garble them.
    std::istringstream printed(silence.sink.str());
    for (std::string line; std::getline(printed, line);) {
        if (escapedForConsole(line) != line) {
            __builtin_trap();
        }
    }

    const std::string firstLine = input.substr(0, std::min<size_t>(input.find('\n'), 200));
    const std::string texts[] = {firstLine, "10", "GAME OVER", "YOU WIN", "", " a  b ", "\xff\x01 ~"};
    const float sizes[] = {4.0f, 0.5f};
    const float widths[] = {1.0f, 0.01f};
    int alignment = 0;
    for (const std::string& text : texts) {
        for (float fontSize : sizes) {
            for (float width : widths) {
                fontRendering::OnScreenText shown(text, fontSize, &font, {0.0f, 0.9f}, width, alignment++ % 3);
                fontRendering::TextMeshData* mesh = font.buildTextMesh(shown);
                if (mesh->positions.size() != mesh->textureCoords.size() || mesh->positions.size() % 12 != 0 ||
                    shown.lineCount < 1) {
                    __builtin_trap();
                }
                delete mesh;
            }
        }
    }
    return 0;
}
