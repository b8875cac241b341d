// The whole game over broken res/ images: each row replaces images of a private run folder, and
// the game must name every one it could not use on the console, then play on (texture 0 where
// the image would have been) until Escape ends it with status 0. Each row is a whole game start.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

#include "quellmarine/support/BrokenRunFolder.h"
#include "quellmarine/support/RunningQuellmarine.h"
#include "support/NonRegularFiles.h"
#include "support/GlContext.h"
#include "support/ImageBytes.h"

namespace {

// Stands for the driver's texture size limit in a row's lines.
const std::string kLimit = "<limit>";

std::string tooLarge(const std::string& name, const std::string& size)
{
    return "res/" + name + " claims " + size + " pixels, more than a texture can hold (" + kLimit + " a side)!";
}

// The enemy's skin, the HUD's lives and crosshair and the font's atlas, in the order the game
// loads them.
const std::vector<std::string> kBroken = {"pyramid_skin.png", "HUD_lives3.png", "crosshair.png", "Halo3.png"};

// The images of kBroken, each replaced by what `breakage` makes of its sound bytes, or removed
// when there is no breakage. The small window keeps software GL quick.
std::function<void(ProgramRunner&)> breakImages(std::function<std::string(const std::string&)> breakage)
{
    return [breakage](ProgramRunner& game) {
        game.writeFile("res/config.txt", smallWindowConfig);
        for (const std::string& name : kBroken) {
            const std::string sound = game.readFile("res/" + name);
            ASSERT_GT(sound.size(), 100u) << name;
            game.removeFile("res/" + name);
            if (breakage) {
                game.writeFile("res/" + name, breakage(sound));
            }
        }
    };
}

const std::vector<std::string> kUnreadableLines = {
    "res/pyramid_skin.png not found or unable to read!",
    "res/HUD_lives3.png not found or unable to read!",
    "res/crosshair.png not found or unable to read!",
    "res/Halo3.png not found or unable to read!",
};

// The images of kBroken, each replaced by a special file, and the lines that name them.
std::function<void(ProgramRunner&)> specialImages(SpecialFile kind, const std::vector<std::string>& names = kBroken)
{
    return [kind, names](ProgramRunner& game) {
        game.writeFile("res/config.txt", smallWindowConfig);
        for (const std::string& name : names) {
            replaceBySpecialFile(game, "res/" + name, kind);
        }
    };
}

std::vector<std::string> specialLines(const std::string& reason, const std::vector<std::string>& names = kBroken)
{
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        lines.push_back("res/" + name + " not found or unable to read: " + reason + "!");
    }
    return lines;
}

// The images the game names itself, not through a material library: a library's texture name is
// first resolved inside res/, and a link out of res/ is refused as a name before it is a file.
const std::vector<std::string> kNamedByTheGame = {"HUD_lives3.png", "crosshair.png", "Halo3.png"};

std::vector<std::string> withSkinOutsideRes(std::vector<std::string> lines)
{
    lines.insert(lines.begin(), "Texture pyramid_skin.png is outside res/, ignored!");
    return lines;
}

class BrokenImages : public ::testing::TestWithParam<BrokenRunCase> {};

TEST_P(BrokenImages, NamesTheImageAndPlaysOn)
{
    // The game draws with the same software GL as this process, so it has the same limit.
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    BrokenRunCase c = GetParam();
    for (std::string& line : c.lines) {
        const size_t at = line.find(kLimit);
        if (at != std::string::npos) {
            line.replace(at, kLimit.size(), std::to_string(maxSize));
        }
    }
    runBrokenRunCase(c);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenImages,
    ::testing::Values(
        // 68 bytes that claim 60000 x 60000 as each image the game loads in a way of its own: the
        // default normal map, the level's floor, the enemies' skin, the crosshair, and the atlas at
        // 20000 x 20000, which is over the limit too. Read in full, each took minutes and gigabytes.
        BrokenRunCase{"HeadersClaimingMoreThanATextureHolds",
                      [](ProgramRunner& game) {
                          game.writeFile("res/config.txt", smallWindowConfig);
                          for (const char* name :
                               {"DefaultNormalMap.png", "floor_grate.png", "pyramid_skin.png", "crosshair.png"}) {
                              game.writeFile(std::string("res/") + name, pngClaiming(60000, 60000));
                          }
                          game.writeFile("res/Halo3.png", pngClaiming(20000, 20000));
                      },
                      {tooLarge("DefaultNormalMap.png", "60000 x 60000"), tooLarge("floor_grate.png", "60000 x 60000"),
                       tooLarge("pyramid_skin.png", "60000 x 60000"), tooLarge("crosshair.png", "60000 x 60000"),
                       tooLarge("Halo3.png", "20000 x 20000")}},
        // The content names the type, so any image may be a GIF; read on its own, a frame gets a
        // bitmap of its own size, whatever its screen.
        BrokenRunCase{"GifFrameLargerThanItsScreen",
                      [](ProgramRunner& game) {
                          game.writeFile("res/config.txt", smallWindowConfig);
                          game.writeFile("res/crosshair.png", gifWithFrame(16, 16, 8000, 8000));
                      },
                      {"res/crosshair.png claims a frame of 8000 x 8000 pixels, larger than its screen of 16 x 16!"}},
        // Signature and header kept, everything behind them overwritten.
        BrokenRunCase{"Corrupt",
                      breakImages([](const std::string& sound) {
                          return sound.substr(0, 33) + std::string(sound.size() - 33, '\x5a');
                      }),
                      kUnreadableLines},
        BrokenRunCase{"Truncated",
                      breakImages([](const std::string& sound) { return sound.substr(0, sound.size() / 2); }),
                      kUnreadableLines},
        BrokenRunCase{"Empty", breakImages([](const std::string&) { return std::string(); }), kUnreadableLines},
        BrokenRunCase{"Missing", breakImages(nullptr), kUnreadableLines},
        // The decoder read a device without end and blocked on a FIFO for good; a file the game
        // may not read, or a looping link, was named as missing without its reason.
        BrokenRunCase{"LinksToDevZero", specialImages(SpecialFile::LinkToDevZero),
                      withSkinOutsideRes(specialLines("it is a device", kNamedByTheGame))},
        BrokenRunCase{"Fifos", specialImages(SpecialFile::Fifo), specialLines("it is a FIFO")},
        BrokenRunCase{"WithoutReadPermission", specialImages(SpecialFile::Unreadable),
                      specialLines("Permission denied")},
        BrokenRunCase{"LoopingLinks", specialImages(SpecialFile::LoopingLink, kNamedByTheGame),
                      specialLines("Too many levels of symbolic links", kNamedByTheGame)}),
    brokenRunCaseName);

}  // namespace
