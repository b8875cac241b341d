#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageLimits.h"
#include "graphics/Texture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

const std::vector<Rgb> threeByTwo = {
    // top row
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
    // bottom row
    {10, 20, 30}, {40, 50, 60}, {70, 80, 90},
};

GLint boundTexture2D()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint activeUnit()
{
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

}  // namespace

TEST(Texture, SamePathTwiceGivesOneTextureAndOneLogBlock)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.writePpm("x.ppm", 3, 2, threeByTwo);
    size_t before = textureCache.size();

    LogCapture log;
    Texture* first = Texture::load(path);
    Texture* second = Texture::load(path);

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->path, path);
    EXPECT_TRUE(glIsTexture(first->id));
    EXPECT_EQ(textureCache.size(), before + 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Loading Texture from: " + path,
                               "all Textures im memory: " + std::to_string(before + 1),
                           }));
}

TEST(Texture, UnreadableFilesGiveNullTheTwoLinesAndNoEntry)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    struct Case {
        const char* what;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"missing", folder.file("nothing-here.png")},
        {"not an image", folder.write("notes.png", "just some text, no pixels")},
        // Recognised as PNG by its signature, but nothing behind it decodes.
        {"truncated png", folder.write("broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = textureCache.size();
        LogCapture log;
        EXPECT_EQ(Texture::load(c.path), nullptr);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "Loading Texture from: " + c.path,
                                   c.path + " not found or unable to read!",
                               }));
        EXPECT_EQ(textureCache.size(), before);
        EXPECT_EQ(textureCache.count(c.path), 0u);
    }

    // A later attempt tries (and reports) again, and the count of the next good load
    // does not include the failures.
    LogCapture log;
    EXPECT_EQ(Texture::load(cases[0].path), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    size_t before = textureCache.size();
    ASSERT_NE(Texture::load(folder.writePpm("good.ppm", 3, 2, threeByTwo)), nullptr);
    EXPECT_EQ(log.lines().back(), "all Textures im memory: " + std::to_string(before + 1));
}

TEST(Texture, GifFitsWhenItsScreenAndEveryFrameFit)
{
    const int max = 16384;
    struct Case {
        const char* what;
        std::string bytes;
        bool fits;
    };
    const std::string small = gifWithFrame(1, 1, 1, 1);
    const std::vector<Case> cases = {
        {"1 x 1", small, true},
        {"frames at the limit", gifWithFrame(max, max, max, max), true},
        {"frame too wide behind a small screen", gifWithFrame(1, 1, max + 1, 1), false},
        {"frame as large as its screen", gifWithFrame(300, 200, 300, 200), true},
        {"frame wider than its screen", gifWithFrame(300, 200, 301, 200), false},
        {"frame higher than its screen", gifWithFrame(300, 200, 300, 201), false},
        {"second frame larger than its screen", small.substr(0, small.size() - 1) + gifWithFrame(1, 1, 2, 2).substr(19), false},
        {"frame too high", gifWithFrame(1, 1, 1, 61550), false},
        {"screen too wide", gifWithFrame(max + 1, 1, 1, 1), false},
        {"second frame too large", small.substr(0, small.size() - 1) + gifWithFrame(1, 1, 1, max + 1).substr(19), false},
        {"descriptor cut short", small.substr(0, 28), true},
        {"not a gif", std::string("PNG and more bytes than a GIF header"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gifFramesFitTexture(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), max),
            c.fits);
    }
}

TEST(Texture, ImageClaimingMoreThanTheGlHoldsIsRefusedBeforeDecodingEveryTime)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const uint32_t over = static_cast<uint32_t>(maxSize) + 1;
    struct Case {
        const char* what;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"60000 x 60000 png", folder.write("grass.png", pngClaiming(60000, 60000))},
        {"too wide png", folder.write("wide.png", pngClaiming(over, 1))},
        {"too high png", folder.write("high.png", pngClaiming(1, over))},
        {"too wide ppm", folder.write("wide.ppm", "P6\n" + std::to_string(over) + " 2\n255\n")},
        {"gif frame of 61550 x 14178", folder.write("fire.gif", gifWithFrame(1, 1, 61550, 14178))},
        {"gif frame of 4000 x 4000 on a 1 x 1 screen", folder.write("spark.gif", gifWithFrame(1, 1, 4000, 4000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A later request is refused the same way, not served from anywhere.
        for (int attempt = 0; attempt < 2; ++attempt) {
            size_t before = textureCache.size();
            unsigned long decodesBefore = texturePixelDecodes;
            LogCapture log;
            EXPECT_EQ(Texture::load(c.path), nullptr);
            EXPECT_EQ(texturePixelDecodes, decodesBefore) << "no pixels may be decoded";
            EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                       "Loading Texture from: " + c.path,
                                       c.path + " not found or unable to read!",
                                   }));
            EXPECT_EQ(textureCache.size(), before);
            EXPECT_EQ(textureCache.count(c.path), 0u);
        }
    }

    // An image of the largest size a side may have is decoded as usual.
    unsigned long decodesBefore = texturePixelDecodes;
    std::string edge = folder.writePpm("edge.ppm", maxSize, 1, std::vector<Rgb>(static_cast<size_t>(maxSize), {1, 2, 3}));
    ASSERT_NE(Texture::load(edge), nullptr);
    EXPECT_EQ(texturePixelDecodes, decodesBefore + 1);
}

TEST(Texture, TwoSpellingsOfOneFileAreTwoEntries)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string plain = folder.writePpm("x.ppm", 3, 2, threeByTwo);
    std::string dotted = folder.file("./x.ppm");

    Texture* a = Texture::load(plain);
    Texture* b = Texture::load(dotted);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(textureCache.at(plain), a);
    EXPECT_EQ(textureCache.at(dotted), b);
}

TEST(Texture, UploadIsRgbaBottomRowFirstWithMipmapsAndTrilinearFiltering)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.writePpm("rgb.ppm", 3, 2, threeByTwo);

    glActiveTexture(GL_TEXTURE3);
    Texture* texture = Texture::load(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(activeUnit(), 0);
    EXPECT_EQ(boundTexture2D(), static_cast<GLint>(texture->id));

    GLint width = 0, height = 0, format = 0, level1Width = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << format;
    EXPECT_EQ(level1Width, 1) << "mip-map chain expected";
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);

    std::array<uint8_t, 3 * 2 * 4> pixels{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // First texture row = the image's bottom row, then its top row; alpha always opaque.
    const std::vector<Rgb> expected = {threeByTwo[3], threeByTwo[4], threeByTwo[5],
                                       threeByTwo[0], threeByTwo[1], threeByTwo[2]};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixels[i * 4 + 0], expected[i].r);
        EXPECT_EQ(pixels[i * 4 + 1], expected[i].g);
        EXPECT_EQ(pixels[i * 4 + 2], expected[i].b);
        EXPECT_EQ(pixels[i * 4 + 3], 255);
    }
}

TEST(Texture, BindSelectsTheUnitAndLeavesItActive)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    Texture* texture = Texture::load(folder.writePpm("b.ppm", 3, 2, threeByTwo));
    ASSERT_NE(texture, nullptr);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);

    texture->bind(5);
    EXPECT_EQ(activeUnit(), 5);
    EXPECT_EQ(boundTexture2D(), static_cast<GLint>(texture->id));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(boundTexture2D(), 0) << "other units are left alone";
    glActiveTexture(GL_TEXTURE0);
}

TEST(Texture, DeleteAllFreesEveryTextureAndEmptiesTheCache)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    // Keep what other tests of this process cached; only our own entries go.
    std::map<std::string, Texture*> others;
    others.swap(textureCache);

    Texture* texture = Texture::load(folder.writePpm("d.ppm", 3, 2, threeByTwo));
    ASSERT_NE(texture, nullptr);
    GLuint id = texture->id;
    Texture::deleteAll();
    EXPECT_TRUE(textureCache.empty());
    EXPECT_FALSE(glIsTexture(id));

    textureCache.swap(others);
}

// Images decoded ahead on other threads load exactly as the others do: the same lines in the
// order of the loads (not of the decoding), the same failures, the same pixels; a path decoded
// ahead but never loaded is dropped without a trace.
TEST(Texture, DecodingAheadChangesNeitherTheLinesNorThePixels)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        std::vector<Rgb> pixels = threeByTwo;
        pixels[0].r = static_cast<uint8_t>(i);
        paths.push_back(folder.writePpm("image" + std::to_string(i) + ".ppm", 3, 2, pixels));
    }
    const std::string missing = folder.file("missing.png");
    const std::string broken = folder.write("broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const std::string unclaimed = folder.writePpm("unclaimed.ppm", 3, 2, threeByTwo);
    std::vector<std::string> queued = paths;
    queued.insert(queued.begin() + 5, missing);
    queued.insert(queued.begin() + 2, broken);
    queued.push_back(unclaimed);
    Texture::decodeAhead(queued);
    // Asking twice, or again while the first ones decode, queues nothing twice.
    Texture::decodeAhead(queued);

    const size_t before = textureCache.size();
    std::vector<std::string> expected;
    std::vector<std::string> loadOrder = {paths[11], missing, paths[0], broken};
    loadOrder.insert(loadOrder.end(), paths.begin() + 1, paths.begin() + 11);
    LogCapture log;
    size_t count = before;
    for (const std::string& path : loadOrder) {
        Texture* texture = Texture::load(path);
        expected.push_back("Loading Texture from: " + path);
        if (path == missing || path == broken) {
            EXPECT_EQ(texture, nullptr) << path;
            expected.push_back(path + " not found or unable to read!");
            continue;
        }
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_FALSE(texture->seeThrough);
        expected.push_back("all Textures im memory: " + std::to_string(++count));
        std::array<uint8_t, 3 * 2 * 4> pixels{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The image's top-left texel is the first of the second uploaded row.
        const size_t index = static_cast<size_t>(&path - &loadOrder[0]);
        const int number = path == paths[11] ? 11 : (index == 2 ? 0 : static_cast<int>(index) - 3);
        EXPECT_EQ(pixels[3 * 4], number) << path;
        EXPECT_EQ(pixels[3 * 4 + 3], 255);
    }
    Texture::dropDecodedAhead();
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(textureCache.count(unclaimed), 0u);

    // Dropped means forgotten: the path loads (and decodes) as usual afterwards.
    LogCapture later;
    ASSERT_NE(Texture::load(unclaimed), nullptr);
    EXPECT_EQ(later.lines().size(), 2u);
}
