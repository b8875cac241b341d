#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/MipChain.h"
#include "graphics/Texture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

std::vector<unsigned char> noise(int width, int height, uint32_t seed)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    uint32_t state = seed * 2654435761u + 1u;
    for (unsigned char& byte : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return pixels;
}

struct Level {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Every level of the texture bound on GL_TEXTURE_2D, level 0 first, as BGRA bytes.
std::vector<Level> readLevels()
{
    std::vector<Level> levels;
    for (GLint level = 0;; ++level) {
        Level read;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &read.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &read.height);
        if (read.width == 0 || read.height == 0) {
            return levels;
        }
        read.pixels.resize(static_cast<size_t>(read.width) * read.height * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, read.pixels.data());
        levels.push_back(read);
        if (read.width == 1 && read.height == 1) {
            return levels;
        }
    }
}

// The driver's own chain for the given level 0.
std::vector<Level> driverChain(const std::vector<unsigned char>& pixels, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    std::vector<Level> levels = readLevels();
    glDeleteTextures(1, &texture);
    return levels;
}

}  // namespace

TEST(MipChain, BuiltOnlyForSizesWhoseOddSidesAreSmall)
{
    const struct {
        int width, height;
        bool buildable;
    } cases[] = {
        {1, 1, true}, {256, 256, true}, {640, 576, true}, {64, 216, true}, {128, 144, true}, {512, 768, true},
        {127, 1, true}, {1, 127, true}, {254, 3, true}, {1016, 508, true},   // odd sides down from 127
        {129, 2, false}, {2, 129, false}, {1, 255, false}, {924, 8, false},  // 924 -> 462 -> 231
        {0, 4, false}, {4, 0, false}, {-2, 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mipChainBuildable(c.width, c.height), c.buildable) << c.width << " x " << c.height;
    }
}

TEST(MipChain, LevelsHalveRoundingDownToOneByOne)
{
    const std::vector<unsigned char> pixels = noise(5, 12, 1);
    const std::vector<MipLevel> levels = buildMipChain(pixels.data(), 5, 12);
    const int sizes[][2] = {{2, 6}, {1, 3}, {1, 1}};
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, sizes[i][0]);
        EXPECT_EQ(levels[i].height, sizes[i][1]);
        EXPECT_EQ(levels[i].pixels.size(), static_cast<size_t>(sizes[i][0] * sizes[i][1] * 4));
    }
    EXPECT_TRUE(buildMipChain(pixels.data(), 1, 1).empty());
    // A flat image stays flat on every level.
    const std::vector<unsigned char> grey(64 * 4, 77);
    for (const MipLevel& level : buildMipChain(grey.data(), 8, 8)) {
        EXPECT_EQ(level.pixels, std::vector<unsigned char>(level.pixels.size(), 77));
    }
    EXPECT_TRUE(mipChainFor(pixels.data(), 5, 12, false).empty());
    EXPECT_TRUE(mipChainFor(pixels.data(), 255, 1, true).empty());
    EXPECT_EQ(mipChainFor(pixels.data(), 5, 12, true).size(), 3u);
}

TEST(MipChain, EqualsTheDriversMipmapsOnEverySizeItIsBuiltFor)
{
    REQUIRE_GL_CONTEXT();
    if (!driverMipsMatchCpu()) {
        GTEST_SKIP() << "this driver builds its mip-maps itself";
    }
    std::vector<std::pair<int, int>> sizes;
    for (int side = 1; side <= 130; ++side) {
        sizes.push_back({side, 1});
        sizes.push_back({1, side});
        sizes.push_back({side, side % 41 + 1});
        sizes.push_back({(side * 37) % 127 + 1, side});
    }
    for (auto size : {std::make_pair(1016, 508), std::make_pair(640, 576), std::make_pair(512, 768),
             std::make_pair(160, 384), std::make_pair(64, 216), std::make_pair(128, 144), std::make_pair(254, 254)}) {
        sizes.push_back(size);
    }
    int compared = 0;
    for (const auto& size : sizes) {
        if (!mipChainBuildable(size.first, size.second)) {
            continue;
        }
        const std::vector<unsigned char> pixels = noise(size.first, size.second, static_cast<uint32_t>(compared));
        const std::vector<Level> driver = driverChain(pixels, size.first, size.second);
        const std::vector<MipLevel> cpu = buildMipChain(pixels.data(), size.first, size.second);
        ASSERT_EQ(driver.size(), cpu.size() + 1) << size.first << " x " << size.second;
        for (size_t i = 0; i < cpu.size(); ++i) {
            ASSERT_EQ(cpu[i].width, driver[i + 1].width);
            ASSERT_EQ(cpu[i].height, driver[i + 1].height);
            ASSERT_TRUE(cpu[i].pixels == driver[i + 1].pixels)
                << size.first << " x " << size.second << ", level " << i + 1;
        }
        ++compared;
    }
    EXPECT_GT(compared, 500);
}

// Whatever builds the levels, a loaded texture holds the driver's own chain of its image.
TEST(MipChain, LoadedTexturesHoldTheDriversChainWhetherDecodedAheadOrNot)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::vector<Rgb> oddPixels;
    for (int i = 0; i < 27 * 13; ++i) {
        oddPixels.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 29)});
    }
    std::vector<Rgb> widePixels;
    for (int i = 0; i < 300 * 3; ++i) {
        widePixels.push_back({static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 11), static_cast<uint8_t>(i)});
    }
    const std::string odd = folder.writePpm("odd.ppm", 27, 13, oddPixels);
    const std::string wide = folder.writePpm("wide.ppm", 301, 3, widePixels);  // left to the driver
    // Images of the game of each kind of size; two decoded ahead, the rest on the spot.
    const std::vector<std::string> ahead = {"Assets/youwon.png", odd};
    const std::vector<std::string> paths = {"Assets/youwon.png", odd, wide, "Assets/0.png", "Assets/one.png",
        "Assets/fadenkreuz.png", "Assets/textures/facade.png"};
    Texture::decodeAhead(ahead);
    LogCapture quiet;
    for (const std::string& path : paths) {
        Texture* texture = Texture::load(path);
        ASSERT_NE(texture, nullptr) << path;
        glBindTexture(GL_TEXTURE_2D, texture->id);
        const std::vector<Level> loaded = readLevels();
        ASSERT_FALSE(loaded.empty());
        const std::vector<Level> driver = driverChain(loaded[0].pixels, loaded[0].width, loaded[0].height);
        ASSERT_EQ(loaded.size(), driver.size()) << path;
        for (size_t i = 1; i < loaded.size(); ++i) {
            EXPECT_TRUE(loaded[i].pixels == driver[i].pixels) << path << ", level " << i;
        }
    }
    Texture::dropDecodedAhead();
}
