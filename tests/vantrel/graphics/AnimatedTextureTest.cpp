#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "graphics/AnimatedTextureTechnique.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

GLint boundTexture2D()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// An animation of n pages built by hand. With GL the page names are real texture
// names (owned by the animation); without, they are zeros that must not be deleted.
struct FakePages {
    FakePages(int n, bool withGl) : withGl(withGl)
    {
        animation.frameCount = n;
        animation.textures = new GLuint[n]();
        if (withGl) {
            glGenTextures(n, animation.textures);
        }
    }
    ~FakePages()
    {
        if (!withGl) {
            animation.frameCount = 0;
        }
    }
    GLint page(int i) const { return static_cast<GLint>(animation.textures[i]); }
    bool withGl;
    AnimatedTextureTechnique animation;
};

const std::vector<Rgb> threePages = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

}  // namespace

TEST(AnimatedTexture, ConstructorStartsAtZeroWithFourHundredthsPerPage)
{
    AnimatedTextureTechnique animation;
    EXPECT_TRUE(animation.path.empty());
    EXPECT_EQ(animation.textures, nullptr);
    EXPECT_EQ(animation.frameCount, 0);
    EXPECT_FLOAT_EQ(animation.frameDuration, 0.04f);
    EXPECT_EQ(animation.elapsed, 0.0f);
}

TEST(AnimatedTexture, UpdateWrapsElapsedIntoTheLoopAndSelectsThePage)
{
    struct Step {
        float dt;
        float elapsedAfter;
        int page;
    };
    struct Case {
        const char* what;
        int pages;
        float startElapsed;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"ten pages, one wrap", 10, 0.0f, {{0.1f, 0.1f, 2}, {0.35f, 0.05f, 1}}},
        {"a stall removes two loops", 10, 0.1f, {{1.0f, 0.3f, 7}}},
        {"one page wraps every 0.04 s", 1, 0.0f, {{0.05f, 0.01f, 0}, {0.035f, 0.005f, 0}}},
        {"a very long stall still ends inside the loop", 3, 0.0f, {{1.0e9f, -1.0f, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePages fake(c.pages, false);
        fake.animation.elapsed = c.startElapsed;
        float loop = static_cast<float>(c.pages) * 0.04f;
        for (const Step& step : c.steps) {
            fake.animation.update(step.dt);
            EXPECT_GE(fake.animation.elapsed, 0.0f);
            EXPECT_LT(fake.animation.elapsed, loop);
            if (step.page >= 0) {
                EXPECT_NEAR(fake.animation.elapsed, step.elapsedAfter, 1e-5f);
                EXPECT_EQ(fake.animation.currentPage(), step.page);
            }
        }
    }
}

TEST(AnimatedTexture, PageIndexStaysBelowThePageCountJustBeforeTheLoopEnds)
{
    REQUIRE_GL_CONTEXT();
    // With 25 pages the loop is 1.0 and the float just below it divides to exactly 25.
    FakePages fake(25, true);
    fake.animation.elapsed = std::nextafter(1.0f, 0.0f);
    ASSERT_GE(fake.animation.elapsed / fake.animation.frameDuration, 25.0f);
    EXPECT_EQ(fake.animation.currentPage(), 24);
    fake.animation.bind(0);
    EXPECT_EQ(boundTexture2D(), fake.page(24));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(AnimatedTexture, BindUsesTheUnitAndThePageOfTheElapsedTime)
{
    REQUIRE_GL_CONTEXT();
    FakePages fake(10, true);
    fake.animation.elapsed = 0.13f;
    fake.animation.bind(3);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE3);
    EXPECT_EQ(boundTexture2D(), fake.page(3));
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST(AnimatedTexture, GifPagesAreUploadedInOrderAndPlayedAtFourHundredthsEach)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.writePages("fire.gif", FIF_GIF, threePages);
    size_t before = animatedTextureCache.size();

    LogCapture log;
    AnimatedTextureTechnique* animation = AnimatedTextureTechnique::loadGif(path);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Start loading Animated Textures",
                               "all Animated Textures im memory: " + std::to_string(before + 1),
                           }));
    EXPECT_EQ(animation->path, path);
    ASSERT_EQ(animation->frameCount, 3);
    EXPECT_EQ(animatedTextureCache.at(path), animation);

    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(boundTexture2D(), static_cast<GLint>(animation->textures[2])) << "last page stays bound";

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        glBindTexture(GL_TEXTURE_2D, animation->textures[i]);
        GLint width = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, level1 = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(width, 4);
        EXPECT_EQ(level1, 2);
        EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
        EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);

        std::array<uint8_t, 4 * 4 * 4> pixels{};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(pixels[0], threePages[i].r);
        EXPECT_EQ(pixels[1], threePages[i].g);
        EXPECT_EQ(pixels[2], threePages[i].b);
        EXPECT_EQ(pixels[3], 255);
    }

    // At 0.05 s a frame elapsed runs 0.05, 0.10, 0.15 - 0.12 = 0.03, 0.08.
    const std::vector<int> sequence = {1, 2, 0, 2};
    animation->elapsed = 0.0f;
    for (size_t step = 0; step < sequence.size(); ++step) {
        SCOPED_TRACE(step);
        animation->update(0.05f);
        animation->bind(0);
        EXPECT_EQ(boundTexture2D(), static_cast<GLint>(animation->textures[sequence[step]]));
    }

    // The second request is the same object, announced but not loaded again.
    LogCapture again;
    EXPECT_EQ(AnimatedTextureTechnique::loadGif(path), animation);
    EXPECT_EQ(again.lines(), (std::vector<std::string>{
                                 "Start loading Animated Textures",
                                 "Animated Texture already in memory. Get copy.",
                             }));
    EXPECT_EQ(animatedTextureCache.size(), before + 1);
}

TEST(AnimatedTexture, EachLoaderOpensItsOwnFormat)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    using Loader = std::function<AnimatedTextureTechnique*(std::string)>;
    struct Case {
        const char* file;
        FREE_IMAGE_FORMAT format;
        Loader loader;
    };
    const std::vector<Case> cases = {
        {"a.gif", FIF_GIF, AnimatedTextureTechnique::loadGif},
        {"a.ico", FIF_ICO, AnimatedTextureTechnique::loadIco},
        {"a.tif", FIF_TIFF, AnimatedTextureTechnique::loadTiff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = folder.writePages(c.file, c.format, threePages, 16);
        EXPECT_EQ(c.loader(path)->frameCount, 3);
    }
    // The format code, not the content, picks the decoder: a GIF read as TIFF has no pages.
    std::string gif = folder.file("a.gif");
    std::string renamed = folder.file("gif-as-tiff");
    std::filesystem::copy_file(gif, renamed);
    EXPECT_EQ(AnimatedTextureTechnique::loadTiff(renamed)->frameCount, 0);
}

class UnreadableAnimation : public ::testing::TestWithParam<bool> {};

// A missing file, and one whose frame claims more than a texture holds (read like no file, before
// the reader allocates it).
TEST_P(UnreadableAnimation, GivesACachedAnimationWithoutPagesThatBindsNothing)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = GetParam() ? folder.write("fire_anim.gif", gifWithFrame(1, 1, 61550, 14178))
                                  : folder.file("fire_anim.gif");
    size_t before = animatedTextureCache.size();

    LogCapture log;
    AnimatedTextureTechnique* animation = AnimatedTextureTechnique::loadGif(path);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Start loading Animated Textures",
                               "all Animated Textures im memory: " + std::to_string(before + 1),
                           }));
    EXPECT_EQ(animation->frameCount, 0);
    EXPECT_EQ(animatedTextureCache.at(path), animation);

    GLuint other = 0;
    glGenTextures(1, &other);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, other);
    animation->update(0.5f);
    EXPECT_EQ(animation->currentPage(), -1);
    animation->bind(0);
    EXPECT_EQ(boundTexture2D(), 0);
    glDeleteTextures(1, &other);
}

INSTANTIATE_TEST_SUITE_P(FileMissingOrFrameTooLarge, UnreadableAnimation, ::testing::Bool());

// A file that opens but gives no page (a GIF cut short, a folder in the file's place) is named in
// one line; its animation is cached without pages like a missing file's.
TEST(AnimatedTexture, FileThatGivesNoPageIsNamed)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::ifstream in(folder.writePages("whole.gif", FIF_GIF, threePages), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 40u);
    const std::string cut = folder.write("cut.gif", whole.substr(0, whole.size() / 2));
    const std::string inPlaceOfAFile = folder.subfolder("folder.gif");

    const std::vector<std::pair<std::string, std::string>> rows = {
        {cut, cut + " not found or unable to read!"},
        {inPlaceOfAFile, inPlaceOfAFile + " is a folder, not a file!"},
    };
    for (const auto& [path, named] : rows) {
        SCOPED_TRACE(path);
        const size_t before = animatedTextureCache.size();
        LogCapture log;
        AnimatedTextureTechnique* animation = AnimatedTextureTechnique::loadGif(path);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "Start loading Animated Textures",
                                   named,
                                   "all Animated Textures im memory: " + std::to_string(before + 1),
                               }));
        EXPECT_EQ(animation->frameCount, 0);
        EXPECT_EQ(animatedTextureCache.at(path), animation);
    }
}

TEST(AnimatedTexture, UpdateAllAdvancesEveryCachedAnimationOnce)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::map<std::string, AnimatedTextureTechnique*> others;
    others.swap(animatedTextureCache);

    AnimatedTextureTechnique* a = AnimatedTextureTechnique::loadGif(folder.writePages("a.gif", FIF_GIF, threePages));
    AnimatedTextureTechnique* b = AnimatedTextureTechnique::loadGif(folder.writePages("b.gif", FIF_GIF, {{1, 2, 3}}));
    // Two users of one file share it, so it advances once, not once per user.
    AnimatedTextureTechnique* shared = AnimatedTextureTechnique::loadGif(folder.file("a.gif"));
    EXPECT_EQ(shared, a);

    AnimatedTextureTechnique::updateAll(0.05f);
    EXPECT_FLOAT_EQ(a->elapsed, 0.05f);
    EXPECT_NEAR(b->elapsed, 0.01f, 1e-6f);

    std::vector<GLuint> names(a->textures, a->textures + a->frameCount);
    AnimatedTextureTechnique::deleteAll();
    EXPECT_TRUE(animatedTextureCache.empty());
    for (GLuint name : names) {
        EXPECT_FALSE(glIsTexture(name));
    }
    animatedTextureCache.swap(others);
}
