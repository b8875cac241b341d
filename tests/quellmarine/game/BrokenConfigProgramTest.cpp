// Whole-program rows of broken configurations: sizes the driver cannot draw, bytes the console
// would act on, a window of two pixels, and the close box in the sanitizer build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quellmarine/support/BrokenRunFolder.h"
#include "support/NonRegularFiles.h"

namespace {

// A small window and shadow map keep software GL quick; a row replaces the lines it is about.
std::vector<std::string> smallConfiguration()
{
    return {"fullscreen no", "width 320",          "height 240",         "minLight 0.1",
            "lightFactor 1", "shadowMapSize 1024", "shadowDistance 100", "enemyAccuracy 0.8"};
}

// Writes the small configuration with line `number` (1 to 8) replaced by "label value".
std::function<void(ProgramRunner&)> configWith(std::vector<std::pair<int, std::string>> changes)
{
    return [changes](ProgramRunner& game) {
        std::vector<std::string> lines = smallConfiguration();
        for (const auto& change : changes) {
            lines[change.first - 1] = change.second;
        }
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        game.writeFile("res/config.txt", text);
    };
}

// Software OpenGL (Mesa) draws textures, renderbuffers and viewports of 16384 pixels at most.
std::string beyondDriver(int line, const std::string& setting, const std::string& value, const std::string& kept)
{
    return "res/config.txt line " + std::to_string(line) + ": " + setting + " " + value +
           " is outside 1..16384, the sizes the driver can draw, keeping " + kept;
}

const std::string kGlError = "GL Error detected!";

// The runner keeps a program's own exit status under the leak checker and judges only leaks of
// ours; here the checker's own status counts, so any leak report that no suppression names (one
// from inside the GL driver too) ends the sanitizer build with status 1.
std::function<void(ProgramRunner&)> withEveryLeakReported(std::function<void(ProgramRunner&)> arrange)
{
    return [arrange](ProgramRunner& game) {
        arrange(game);
        if (const char* options = std::getenv("LSAN_OPTIONS")) {
            game.setEnv("LSAN_OPTIONS", options);
        }
    };
}

std::function<void(ProgramRunner&)> specialConfig(SpecialFile kind)
{
    return [kind](ProgramRunner& game) { replaceBySpecialFile(game, "res/config.txt", kind); };
}

std::string configLine(const std::string& reason)
{
    return "res/config.txt could not be read: " + reason + ", keeping the initial settings";
}

std::vector<BrokenRunCase> brokenConfigCases()
{
    return {
        // A window made that wide overruns the driver's stack: the game dies of a signal.
        {"WidthOfTwoBillion",
         configWith({{2, "width 2000000000"}}),
         {beyondDriver(2, "screenWidth", "2000000000", "1024")},
         0,
         90,
         BrokenRunEnding::Escape,
         {kGlError}},
        // A window made that wide draws black frames into incomplete framebuffers.
        {"WidthOf99999",
         configWith({{2, "width 99999"}}),
         {beyondDriver(2, "screenWidth", "99999", "1024")},
         0,
         90,
         BrokenRunEnding::Escape,
         {kGlError}},
        {"HeightOf20000AndAShadowMapBeyondTheDriver",
         configWith({{3, "height 20000"}, {6, "shadowMapSize 99999"}}),
         {beyondDriver(3, "screenHeight", "20000", "768"), beyondDriver(6, "shadowMapSize", "99999", "4096")},
         0,
         90,
         BrokenRunEnding::Escape,
         {kGlError}},
        {"NulAndFfBytesInAValue",
         configWith({{4, std::string("minLight \0\xff", 11)}}),
         {"res/config.txt line 4: minLight value \"\\x00\\xff\" is not usable, keeping 0.1"}},
        // Read as hexadecimal (16 and an eighth), these lit every surface white and scattered the
        // enemies' shots, and nothing said why.
        {"HexadecimalMinLightAndEnemyAccuracy",
         configWith({{4, "minLight 0x10"}, {8, "enemyAccuracy 0x1p-3"}}),
         {"res/config.txt line 4: minLight value \"0x10\" is not usable, keeping 0.1",
          "res/config.txt line 8: enemyAccuracy value \"0x1p-3\" is not usable, keeping 1"}},
        // A device read without end, in 15 s 2 GB; a FIFO blocked start-up for good; a file the game
        // may not read or a looping link went unsaid. Each is named and read as a missing file.
        {"ConfigTxtIsALinkToDevZero", specialConfig(SpecialFile::LinkToDevZero), {configLine("it is a device")}},
        {"ConfigTxtIsAFifo", specialConfig(SpecialFile::Fifo), {configLine("it is a FIFO")}},
        {"ConfigTxtWithoutReadPermission", specialConfig(SpecialFile::Unreadable), {configLine("Permission denied")}},
        {"ConfigTxtIsALoopingLink", specialConfig(SpecialFile::LoopingLink),
         {configLine("Too many levels of symbolic links")}},
        // The blur programs step a quarter of the window: at two pixels that is no pixel at all.
        {"TwoPixelsWide", configWith({{2, "width 2"}}), {}, 0, 90, BrokenRunEnding::Escape, {kGlError}},
        // The shutdown ends the window library, which would unload the driver with blocks held only
        // in its static data: a leak report and status 1 in the sanitizer build.
        {"CloseBoxEndsWith0", withEveryLeakReported(configWith({})), {}, 0, 90, BrokenRunEnding::CloseBox},
    };
}

class BrokenConfig : public ::testing::TestWithParam<BrokenRunCase> {};

TEST_P(BrokenConfig, NamesWhatIsWrongAndPlaysOnOrEndsCleanly)
{
    runBrokenRunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenConfig, ::testing::ValuesIn(brokenConfigCases()), brokenRunCaseName);

}  // namespace
