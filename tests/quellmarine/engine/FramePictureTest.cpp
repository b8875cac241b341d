// The picture of a fixed scene from a fixed view, pass by pass, against reference pictures kept in
// tests/quellmarine/engine/pictures/: the shadow map's depth, the G-buffer targets the lighting
// reads, the lit scene and its bright part, both blur targets and the frame on the screen. The renderer's speed work must leave
// every one of them as it was: the same pixels, or, where only rounding differs, no channel of an
// 8-bit picture off by more than 2 of 255 and no float off by more than a thousandth.
//
// The scene is made here, textures included, so that the pictures depend on the renderer and its
// shaders only, not on the importer or the image loader.
//
// QUELLMARINE_WRITE_PICTURES=1 in the environment writes the references from the current renderer
// instead of comparing (pictures/ in the source tree); the test then passes. A failing comparison
// writes what it saw beside the run folder, in picture-diffs/, under the reference's name.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixtures.h"
#include "engine/Light.h"

namespace {

const std::string kPictureFolder = std::string(QUELLMARINE_SOURCE_DIR) + "/../tests/quellmarine/engine/pictures/";

// One picture: width x height pixels of `channels` values each, bottom row first (as GL reads),
// either 8-bit values (kept as 0..255) or floats.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    bool floats = false;
    std::vector<float> values;

    float at(int x, int y, int c) const { return values[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

Picture readTarget(GLuint framebuffer, int attachment, int width, int height, int channels, bool floats)
{
    Picture picture{width, height, channels, floats, {}};
    picture.values.resize(static_cast<size_t>(width) * height * channels);
    const GLenum format = channels == 4 ? GL_RGBA : channels == 3 ? GL_RGB : GL_RED;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(framebuffer == 0 ? GL_BACK : static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + attachment));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (floats) {
        glReadPixels(0, 0, width, height, format, GL_FLOAT, picture.values.data());
    } else {
        std::vector<uint8_t> bytes(picture.values.size());
        glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, bytes.data());
        std::copy(bytes.begin(), bytes.end(), picture.values.begin());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return picture;
}

// 8-bit pictures as binary PPM (top row first, as viewers expect); floats as PFM (bottom row first,
// little-endian, "PF" for three channels and "Pf" for one).
bool writePicture(const std::string& path, const Picture& picture)
{
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    if (picture.floats) {
        out << (picture.channels == 3 ? "PF" : "Pf") << "\n" << picture.width << " " << picture.height << "\n-1.0\n";
        out.write(reinterpret_cast<const char*>(picture.values.data()),
                  static_cast<std::streamsize>(picture.values.size() * sizeof(float)));
    } else {
        out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
        for (int y = picture.height - 1; y >= 0; --y) {
            for (int x = 0; x < picture.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    out.put(static_cast<char>(static_cast<uint8_t>(picture.at(x, y, c))));
                }
            }
        }
    }
    return static_cast<bool>(out);
}

bool readPicture(const std::string& path, bool floats, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    double scale = 0.0;
    if (!(in >> magic >> picture.width >> picture.height >> scale) || picture.width <= 0 || picture.height <= 0 ||
        picture.width > 4096 || picture.height > 4096) {
        return false;
    }
    in.get();
    picture.floats = floats;
    picture.channels = magic == "Pf" ? 1 : 3;
    const size_t count = static_cast<size_t>(picture.width) * picture.height * picture.channels;
    picture.values.assign(count, 0.0f);
    if (floats) {
        if (magic != "PF" && magic != "Pf") {
            return false;
        }
        in.read(reinterpret_cast<char*>(picture.values.data()), static_cast<std::streamsize>(count * sizeof(float)));
        return static_cast<bool>(in);
    }
    if (magic != "P6" || scale != 255.0) {
        return false;
    }
    std::vector<char> bytes(count);
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    if (!in) {
        return false;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width * 3; ++x) {
            picture.values[static_cast<size_t>(picture.height - 1 - y) * picture.width * 3 + x] =
                static_cast<uint8_t>(bytes[static_cast<size_t>(y) * picture.width * 3 + x]);
        }
    }
    return true;
}

// A square texture of the given size with mip-maps, its texels made by `texel` (x, y) -> RGBA.
template <typename Texel>
GLuint makeTexture(int size, Texel texel)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::array<uint8_t, 4> rgba = texel(x, y);
            std::copy(rgba.begin(), rgba.end(), pixels.begin() + (static_cast<size_t>(y) * size + x) * 4);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

struct PictureCase {
    const char* name;
    int width;
    int height;
    bool gBuffer;  // also the shadow map and the G-buffer targets
    bool moreLights;  // four lights instead of the game's two
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

class FramePicture : public rendertest::SceneRendererTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        savedNormalMap = defaultNormalMap;
        savedAlphaMap = defaultAlphaMap;
        // The fixture's renderer is the fixture's size: this case draws with its own.
        renderer->cleanUp();
        renderer.reset();
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
        shadowMapSize = 256;
        glViewport(0, 0, screenWidth, screenHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        renderer = std::make_unique<SceneRenderer>(nullptr, &loader, 0.1f, 1.0f);
    }

    void TearDown() override
    {
        for (GLuint texture : texturesMade) {
            glDeleteTextures(1, &texture);
        }
        defaultNormalMap = savedNormalMap;
        defaultAlphaMap = savedAlphaMap;
        SceneRendererTest::TearDown();
    }

    GLuint texture(GLuint name)
    {
        texturesMade.push_back(name);
        return name;
    }

    ModelPart* texturedSquare(float h, GLuint diffuse, GLuint normalMap, GLuint alphaMap, float reflectivity,
                              float shineDamper)
    {
        ModelPart* part = keep(rendertest::makeSquarePart(loader, h, glm::vec3(0.0f), false, true));
        part->textures = new TextureSet();
        part->textures->diffuse = diffuse;
        part->textures->normalMap = normalMap;
        part->textures->alphaMap = alphaMap;
        part->textures->hasAlphaMap = alphaMap != defaultAlphaMap ? 1 : 0;
        part->material->reflectivity = reflectivity;
        part->material->shineDamper = shineDamper;
        return part;
    }

    entities::Entity* placeTurned(ModelPart* part, const glm::vec3& position, const glm::vec3& degrees, float scale)
    {
        auto* entity = new entities::Entity(std::vector<ModelPart*>{part}, position, degrees.x, degrees.y, degrees.z,
                                            scale, false);
        entitiesMade.push_back(entity);
        return entity;
    }

    // A textured, normal-mapped floor; a plain back wall; a two-sided fence with holes, seen from its
    // back; a shiny textured box in front of the wall; a glowing shadeless sign; a spot light that
    // casts the shadows and a blue point light.
    std::vector<entities::Entity*> buildScene()
    {
        defaultAlphaMap = texture(makeTexture(4, [](int, int) { return std::array<uint8_t, 4>{255, 255, 255, 255}; }));
        defaultNormalMap = texture(makeTexture(4, [](int, int) { return std::array<uint8_t, 4>{255, 128, 128, 255}; }));
        // Colour textures hold blue, green, red, as the loader leaves them.
        const GLuint checker = texture(makeTexture(64, [](int x, int y) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            return dark ? std::array<uint8_t, 4>{60, 90, 140, 255} : std::array<uint8_t, 4>{200, 210, 230, 255};
        }));
        const GLuint bumps = texture(makeTexture(64, [](int x, int y) {
            // Normals (stored blue, green, red) leaning across rounded ridges along x.
            const float lean = 0.6f * std::sin(static_cast<float>(x) * 0.4f) * std::cos(static_cast<float>(y) * 0.2f);
            const glm::vec3 n = glm::normalize(glm::vec3(lean, 0.3f * lean, 1.0f));
            const auto byte = [](float v) { return static_cast<uint8_t>(std::lround((v * 0.5f + 0.5f) * 255.0f)); };
            return std::array<uint8_t, 4>{byte(n.z), byte(n.y), byte(n.x), 255};
        }));
        const GLuint planks = texture(makeTexture(32, [](int x, int y) {
            const uint8_t grain = static_cast<uint8_t>(90 + (x * 7 + y * 3) % 40);
            return std::array<uint8_t, 4>{40, grain, static_cast<uint8_t>(grain + 60), 255};
        }));
        const GLuint holes = texture(makeTexture(32, [](int x, int y) {
            const bool hole = (x / 4) % 2 == 1 && (y / 4) % 3 != 0;
            return std::array<uint8_t, 4>{255, 255, 255, static_cast<uint8_t>(hole ? 0 : 255)};
        }));
        const GLuint metal = texture(makeTexture(16, [](int x, int y) {
            return std::array<uint8_t, 4>{static_cast<uint8_t>(150 + 5 * x), 160, static_cast<uint8_t>(170 + 3 * y), 255};
        }));

        ModelPart* floor = texturedSquare(6.0f, checker, bumps, defaultAlphaMap, 0.4f, 8.0f);
        ModelPart* wall = keep(rendertest::makeSquarePart(loader, 6.0f, glm::vec3(0.7f, 0.72f, 0.8f), false, true));
        ModelPart* fence = texturedSquare(1.2f, planks, defaultNormalMap, holes, 0.0f, 1.0f);
        ModelPart* box = texturedSquare(0.6f, metal, defaultNormalMap, defaultAlphaMap, 1.0f, 4.0f);
        ModelPart* sign = keep(rendertest::makeSquarePart(loader, 0.4f, glm::vec3(1.0f, 0.35f, 0.1f), true, false));

        std::vector<entities::Entity*> roots = {
            placeTurned(floor, {0.0f, 0.0f, -1.0f}, {-90.0f, 0.0f, 0.0f}, 1.0f),
            placeTurned(wall, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, 1.0f),
            // Turned away from the viewer: its back faces show, lit from the viewer's side.
            placeTurned(fence, {-2.2f, 1.2f, -1.5f}, {0.0f, 150.0f, 0.0f}, 1.0f),
            placeTurned(sign, {2.3f, 2.2f, -3.0f}, {0.0f, -20.0f, 0.0f}, 1.0f),
        };
        // The box: its front, two sides and top, in front of the wall and partly behind the fence.
        const glm::vec3 centre(0.6f, 0.6f, -2.2f);
        roots.push_back(placeTurned(box, centre + glm::vec3(0.0f, 0.0f, 0.6f), {0.0f, 0.0f, 0.0f}, 1.0f));
        roots.push_back(placeTurned(box, centre + glm::vec3(0.6f, 0.0f, 0.0f), {0.0f, 90.0f, 0.0f}, 1.0f));
        roots.push_back(placeTurned(box, centre + glm::vec3(-0.6f, 0.0f, 0.0f), {0.0f, -90.0f, 0.0f}, 1.0f));
        roots.push_back(placeTurned(box, centre + glm::vec3(0.0f, 0.6f, 0.0f), {-90.0f, 0.0f, 0.0f}, 1.0f));
        return roots;
    }

    // Two more point lights, a green one low on the right and a dim white one high in front.
    const std::vector<Light> extraLights = {
        Light(glm::vec3(2.5f, 0.6f, -1.0f), glm::vec3(0.2f, 0.8f, 0.3f), glm::vec3(1.0f, 0.2f, 0.1f), 180.0f,
              glm::vec3(0.0f, 0.0f, 1.0f)),
        Light(glm::vec3(0.0f, 3.0f, 2.0f), glm::vec3(0.25f), glm::vec3(1.0f, 0.05f, 0.01f), 180.0f,
              glm::vec3(0.0f, 0.0f, 1.0f))};
    const std::vector<Light> lights = {
        Light(glm::vec3(3.0f, 5.0f, 3.0f), glm::vec3(1.6f, 1.45f, 1.3f), glm::vec3(1.0f, 0.02f, 0.004f), 45.0f,
              glm::normalize(glm::vec3(-0.45f, -1.0f, -0.9f))),
        Light(glm::vec3(-2.0f, 1.8f, 0.5f), glm::vec3(0.3f, 0.45f, 1.0f), glm::vec3(1.0f, 0.1f, 0.05f), 180.0f,
              glm::vec3(0.0f, 0.0f, 1.0f))};
    GLuint savedNormalMap = 0;
    GLuint savedAlphaMap = 0;
    std::vector<GLuint> texturesMade;
};

struct Compared {
    int differing = 0;
    float largest = 0.0f;
    int firstX = -1;
    int firstY = -1;
};

Compared compare(const Picture& seen, const Picture& reference)
{
    Compared result;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            float largest = 0.0f;
            for (int c = 0; c < seen.channels; ++c) {
                const float a = seen.at(x, y, c);
                const float b = reference.at(x, y, c);
                const float difference = std::isnan(a) != std::isnan(b) ? 1e30f : std::isnan(a) ? 0.0f : std::fabs(a - b);
                largest = std::max(largest, difference);
            }
            if (largest > 0.0f) {
                if (result.differing == 0) {
                    result.firstX = x;
                    result.firstY = y;
                }
                ++result.differing;
                result.largest = std::max(result.largest, largest);
            }
        }
    }
    return result;
}

TEST_P(FramePicture, EveryPassDrawsItsReferencePicture)
{
    const PictureCase& c = GetParam();
    const std::vector<entities::Entity*> roots = buildScene();
    std::vector<Light> frameLights = lights;
    if (c.moreLights) {
        frameLights.insert(frameLights.end(), extraLights.begin(), extraLights.end());
    }
    renderer->shadowPass->update(frameLights[0]);
    const glm::vec3 eye(0.4f, 1.7f, 4.5f);
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(-0.2f, 0.9f, -2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Twice, as frames follow each other in the game: the second starts from what the first left.
    for (int frame = 0; frame < 2; ++frame) {
        renderer->renderShadowMap(roots);
        renderer->renderFrom(view, eye, frameLights, roots);
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Named {
        std::string name;
        Picture picture;
    };
    const int w = c.width;
    const int h = c.height;
    std::vector<Named> pictures;
    if (c.gBuffer) {
        // The shadow pass's only product: the depth the lighting compares with.
        Picture depth{shadowMapSize, shadowMapSize, 1, true, {}};
        depth.values.resize(static_cast<size_t>(shadowMapSize) * shadowMapSize);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, renderer->shadowPass->target->framebuffer);
        glReadPixels(0, 0, shadowMapSize, shadowMapSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.values.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        pictures.push_back({"shadow-depth.pfm", depth});
        const GLuint g = renderer->gBuffer->framebuffer;
        // What the lighting reads back; attachment 1 (the normal the lights shade with) is judged by
        // the lit picture it gives.
        pictures.push_back({"gbuffer-position.pfm", readTarget(g, 0, w, h, 3, true)});
        pictures.push_back({"gbuffer-albedo.ppm", readTarget(g, 2, w, h, 3, false)});
        pictures.push_back({"gbuffer-surface-normal.pfm", readTarget(g, 5, w, h, 3, true)});
        pictures.push_back({"gbuffer-material.pfm", readTarget(g, 6, w, h, 3, true)});
        Picture shadow = readTarget(g, 7, w, h, 4, true);
        Picture coords{w, h, 3, true, {}};
        Picture fade{w, h, 1, true, {}};
        for (size_t i = 0; i < shadow.values.size(); i += 4) {
            coords.values.insert(coords.values.end(), shadow.values.begin() + i, shadow.values.begin() + i + 3);
            fade.values.push_back(shadow.values[i + 3]);
        }
        pictures.push_back({"gbuffer-shadow-coords.pfm", coords});
        pictures.push_back({"gbuffer-shadow-fade.pfm", fade});
    }
    pictures.push_back({"lit.ppm", readTarget(renderer->lightingOutput->framebuffer, 0, w, h, 3, false)});
    pictures.push_back({"bright.ppm", readTarget(renderer->lightingOutput->framebuffer, 1, w, h, 3, false)});
    pictures.push_back({"blur-a.ppm", readTarget(renderer->blurA->framebuffer, 0, w, h, 3, false)});
    pictures.push_back({"blur-b.ppm", readTarget(renderer->blurB->framebuffer, 0, w, h, 3, false)});
    pictures.push_back({"frame.ppm", readTarget(0, 0, w, h, 3, false)});

    const bool writing = std::getenv("QUELLMARINE_WRITE_PICTURES") != nullptr;
    for (const Named& named : pictures) {
        const std::string file = std::string(c.name) + "-" + named.name;
        if (writing) {
            std::filesystem::create_directories(kPictureFolder);
            ASSERT_TRUE(writePicture(kPictureFolder + file, named.picture)) << file;
            std::printf("wrote %s\n", (kPictureFolder + file).c_str());
            continue;
        }
        Picture reference;
        ASSERT_TRUE(readPicture(kPictureFolder + file, named.picture.floats, reference))
            << file << ": no reference (QUELLMARINE_WRITE_PICTURES=1 writes them)";
        ASSERT_EQ(reference.width, named.picture.width) << file;
        ASSERT_EQ(reference.height, named.picture.height) << file;
        ASSERT_EQ(reference.channels, named.picture.channels) << file;
        const Compared result = compare(named.picture, reference);
        // Rounding: 2 of 255 in an 8-bit picture; a thousandth (about a 16-bit float's step at 1) in floats.
        const float allowed = named.picture.floats ? 1e-3f : 2.0f;
        std::printf("%s: %s", file.c_str(), result.differing == 0 ? "identical\n" : "");
        if (result.differing > 0) {
            std::printf("%d of %d pixels differ, by at most %g\n", result.differing,
                        named.picture.width * named.picture.height,
                        static_cast<double>(result.largest));
        }
        if (result.largest > allowed) {
            std::filesystem::create_directories("picture-diffs");
            writePicture("picture-diffs/" + file, named.picture);
        }
        EXPECT_LE(result.largest, allowed)
            << file << ": " << result.differing << " pixels differ, the first at (" << result.firstX << ", "
            << result.firstY << ") from the bottom left; what was drawn is in picture-diffs/" << file;
    }
}

// One window whose size the blur's quarter-window step divides into whole texels, lit by the game's
// two lights; and one whose width and height it does not, lit by four.
INSTANTIATE_TEST_SUITE_P(FixedScene, FramePicture,
                         ::testing::Values(PictureCase{"w128h96", 128, 96, true, false},
                                           PictureCase{"w126h93", 126, 93, false, true}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

}  // namespace
