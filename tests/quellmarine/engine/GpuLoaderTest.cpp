#include "engine/GpuLoader.h"

#include <FreeImage.h>
#include <GL/glew.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "ResFolder.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"
#include "game/Settings.h"
#include "support/GlContext.h"
#include "support/ImageBytes.h"
#include "support/LogCapture.h"

namespace {

struct Rgba {
    BYTE r, g, b, a;
};

// Writes res/<name> as an image of the given depth whose every pixel is `colour`; the
// bottom-left pixel, the first of the library's rows, is `first`.
void writeImage(const ResFolder& res, const std::string& name, FREE_IMAGE_FORMAT format, int bpp, int width, int height,
                Rgba colour, Rgba first)
{
    FIBITMAP* image = FreeImage_Allocate(width, height, bpp);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba c = x == 0 && y == 0 ? first : colour;
            RGBQUAD quad{c.b, c.g, c.r, c.a};
            FreeImage_SetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(y), &quad);
        }
    }
    std::string path = res.root() + "/res/" + name;
    EXPECT_TRUE(FreeImage_Save(format, image, path.c_str(), 0)) << path;
    FreeImage_Unload(image);
}

GLint levelParameter(GLuint texture, GLint level, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

struct TextureCase {
    const char* label;
    const char* file;
    bool greyscale;
    bool loads;
    GLint internalFormat;
    std::vector<int> firstTexel;  // as read back: RGBA bytes for colour, one byte for greyscale
};

class LoadTextureTest : public ::testing::TestWithParam<TextureCase> {};

TEST_P(LoadTextureTest, UploadsOrGivesZero)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    const TextureCase& c = GetParam();
    ResFolder res;
    // 24-bit: every pixel (10,20,30), the first (200,100,50); 32-bit: the first has alpha 128.
    writeImage(res, "colour24.png", FIF_PNG, 24, 4, 2, {10, 20, 30, 255}, {200, 100, 50, 255});
    writeImage(res, "colour32.png", FIF_PNG, 32, 4, 2, {10, 20, 30, 255}, {200, 100, 50, 128});
    writeImage(res, "grey.png", FIF_PNG, 24, 4, 2, {90, 90, 90, 255}, {100, 100, 100, 255});
    writeImage(res, "colour.tga", FIF_TARGA, 24, 4, 2, {10, 20, 30, 255}, {200, 100, 50, 255});
    // 16 bits of grey a pixel: no conversion to 32 bits exists for it.
    FIBITMAP* deep = FreeImage_AllocateT(FIT_UINT16, 4, 2);
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, deep, (res.root() + "/res/grey16.png").c_str(), 0));
    FreeImage_Unload(deep);
    res.write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01'));
    // A sound image cut in half, and one whose compressed pixels are overwritten behind its header.
    writeImage(res, "whole.png", FIF_PNG, 24, 64, 64, {10, 20, 30, 255}, {200, 100, 50, 255});
    const std::string whole = res.read("whole.png");
    ASSERT_GT(whole.size(), 100u);
    res.write("truncated.png", whole.substr(0, whole.size() / 2));
    res.write("corrupt.png", whole.substr(0, 41) + std::string(whole.size() - 41, '\x5a'));
    res.write("empty.png", "");
    res.write("notes.txt", "not an image at all\n");
    // Named as a GIF, a folder has its frames looked for before anything is decoded.
    ASSERT_TRUE(std::filesystem::create_directory(res.root() + "/res/folder.gif"));

    GpuLoader loader;
    LogCapture log;
    GLuint texture = loader.loadTexture(c.file, c.greyscale);
    if (!c.loads) {
        // A folder is there, so the line says why it cannot be read.
        const bool folder = std::filesystem::is_directory(res.root() + "/res/" + c.file);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"res/" + std::string(c.file) + " not found or unable to read" +
                                                        (folder ? ": it is a folder!" : "!")});
        EXPECT_EQ(texture, 0u);
        EXPECT_TRUE(loader.textures.empty());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return;
    }
    EXPECT_EQ(log.text(), "") << "a texture that loads is not reported";
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(loader.textures, std::vector<uint32_t>{texture});
    GLint active = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);

    EXPECT_EQ(levelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
    EXPECT_EQ(levelParameter(texture, 0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(texture, 0, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(levelParameter(texture, 1, GL_TEXTURE_WIDTH), 2) << "mipmaps are generated";
    EXPECT_EQ(levelParameter(texture, 1, GL_TEXTURE_HEIGHT), 1);

    std::vector<GLubyte> pixels(64, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, c.greyscale ? GL_ALPHA : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<int> first(pixels.begin(), pixels.begin() + static_cast<long>(c.firstTexel.size()));
    EXPECT_EQ(first, c.firstTexel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    loader.cleanUp();
}

INSTANTIATE_TEST_SUITE_P(Images, LoadTextureTest,
                         ::testing::Values(
                             // Colour pixels arrive in blue-green-red-alpha order, bottom row first.
                             TextureCase{"Colour24", "colour24.png", false, true, GL_RGBA, {50, 100, 200, 255}},
                             TextureCase{"Colour32", "colour32.png", false, true, GL_RGBA, {50, 100, 200, 128}},
                             TextureCase{"ByFileName", "colour.tga", false, true, GL_RGBA, {50, 100, 200, 255}},
                             TextureCase{"Greyscale", "grey.png", true, true, GL_ALPHA8, {100}},
                             TextureCase{"Colour32AsGreyscale", "colour32.png", true, true, GL_ALPHA8, {}},
                             TextureCase{"Grey16", "grey16.png", false, false, 0, {}},
                             TextureCase{"Missing", "missing.png", false, false, 0, {}},
                             TextureCase{"MissingGreyscale", "missing.png", true, false, 0, {}},
                             TextureCase{"Undecodable", "broken.png", false, false, 0, {}},
                             TextureCase{"UndecodableGreyscale", "broken.png", true, false, 0, {}},
                             TextureCase{"Truncated", "truncated.png", false, false, 0, {}},
                             TextureCase{"Corrupt", "corrupt.png", false, false, 0, {}},
                             TextureCase{"CorruptGreyscale", "corrupt.png", true, false, 0, {}},
                             TextureCase{"Empty", "empty.png", false, false, 0, {}},
                             TextureCase{"NotAnImage", "notes.txt", false, false, 0, {}},
                             TextureCase{"Folder", "", false, false, 0, {}},
                             TextureCase{"FolderNamedAsAGif", "folder.gif", false, false, 0, {}}),
                         [](const ::testing::TestParamInfo<TextureCase>& info) {
                             return std::string(info.param.label);
                         });

// The image library allocates what a header claims before it finds the pixels missing: a 68-byte
// PNG claiming 60000 x 60000 took 13 GB and 85 s. Such images are refused from their header, with
// the size they claim, in colour and greyscale alike; texture 0 as for an unreadable image.
TEST(GpuLoaderTest, ImagesClaimingMoreThanTheDriverHoldsAreRefusedFromTheirHeader)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const std::string max = std::to_string(maxSize);
    const uint32_t over = static_cast<uint32_t>(maxSize) + 1;
    const std::string limit = " pixels, more than a texture can hold (" + max + " a side)!";
    struct Case {
        const char* file;
        std::string bytes;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"pyramid_skin.png", pngClaiming(60000, 60000), "res/pyramid_skin.png claims 60000 x 60000" + limit},
        {"wide.png", pngClaiming(over, 1), "res/wide.png claims " + std::to_string(over) + " x 1" + limit},
        {"high.png", pngClaiming(1, over), "res/high.png claims 1 x " + std::to_string(over) + limit},
        // The type comes from the content: a GIF behind a .png name is read as a GIF.
        {"gif_screen.png", gifWithFrame(61550, 14178, 1, 1), "res/gif_screen.png claims 61550 x 14178" + limit},
        {"gif_frame.png", gifWithFrame(1, 1, 61550, 14178), "res/gif_frame.png claims 61550 x 14178" + limit},
        // Within the limit, but decoded on its own the frame would still take its own size.
        {"gif_spark.png", gifWithFrame(16, 8, 4000, 3000),
         "res/gif_spark.png claims a frame of 4000 x 3000 pixels, larger than its screen of 16 x 8!"},
        {"gif_wide.png", gifWithFrame(16, 8, 17, 8),
         "res/gif_wide.png claims a frame of 17 x 8 pixels, larger than its screen of 16 x 8!"},
    };
    ResFolder res;
    for (const Case& c : cases) {
        res.write(c.file, c.bytes);
    }
    GpuLoader loader;
    for (const Case& c : cases) {
        for (bool greyscale : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (greyscale ? " in greyscale" : " in colour"));
            LogCapture log;
            EXPECT_EQ(loader.loadTexture(c.file, greyscale), 0u);
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
        }
    }
    EXPECT_TRUE(loader.textures.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // At the limit, and with frames that fit their screen, images load as before.
    writeImage(res, "edge.png", FIF_PNG, 24, maxSize, 1, {10, 20, 30, 255}, {10, 20, 30, 255});
    res.write("gif_fits.png", gifWithFrame(2, 2, 1, 1));
    for (const char* file : {"edge.png", "gif_fits.png"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_NE(loader.loadTexture(file, false), 0u);
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(levelParameter(loader.textures.at(0), 0, GL_TEXTURE_WIDTH), maxSize);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    loader.cleanUp();
}

TEST(GpuLoaderTest, ResourcePathPutsTheNameUnderRes)
{
    EXPECT_EQ(resourcePath("level.obj"), "res/level.obj");
    EXPECT_EQ(resourcePath("Halo3.fnt"), "res/Halo3.fnt");
}

std::vector<float> bufferContents(GLenum target, GLuint buffer, size_t floats)
{
    std::vector<float> data(floats, -1.0f);
    glBindBuffer(target, buffer);
    glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), data.data());
    return data;
}

TEST(GpuLoaderTest, LoadMeshToVaoLaysOutTheFourAttributesAndTheIndices)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    // Two triangles: 3n = 6 corners.
    std::vector<float> positions{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1};
    std::vector<float> texCoords{0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1};
    std::vector<float> tangents(18, 0.5f);
    std::vector<float> normals(18, 0.25f);
    std::vector<uint32_t> indices{0, 1, 2, 3, 4, 5};
    BoundingBox box;
    box.min = glm::vec3(0.0f);
    box.max = glm::vec3(1.0f);
    box.size = glm::vec3(1.0f);

    GpuLoader loader;
    GpuMesh* mesh = loader.loadMeshToVao(positions, texCoords, tangents, normals, indices, box);
    EXPECT_EQ(mesh->count, 6);
    EXPECT_EQ(mesh->box.max, glm::vec3(1.0f));
    EXPECT_EQ(mesh->box.size, glm::vec3(1.0f));
    ASSERT_EQ(loader.vaos, std::vector<uint32_t>{mesh->vao});
    ASSERT_EQ(loader.vbos.size(), 5u) << "the index buffer and four attribute buffers";

    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the vertex array is unbound afterwards";
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    glBindVertexArray(mesh->vao);
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(static_cast<GLuint>(elements), loader.vbos[0]);
    std::vector<uint32_t> storedIndices(6, 99);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, 24, storedIndices.data());
    EXPECT_EQ(storedIndices, indices);

    const std::vector<float>* expected[] = {&positions, &texCoords, &normals, &tangents};
    const GLint components[] = {3, 2, 3, 3};
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        SCOPED_TRACE(attribute);
        GLint size = 0, type = 0, enabled = -1, normalised = -1, stride = -1, buffer = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(size, components[attribute]);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(enabled, 0) << "the renderers enable what they draw with";
        EXPECT_EQ(normalised, 0);
        EXPECT_EQ(stride, 0);
        EXPECT_EQ(static_cast<GLuint>(buffer), loader.vbos[attribute + 1]);
        EXPECT_EQ(bufferContents(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer), expected[attribute]->size()),
                  *expected[attribute]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    loader.cleanUp();
    delete mesh;
}

TEST(GpuLoaderTest, CreateVaoStaysBoundAndStoreAttributeUnbindsItsBuffer)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    GpuLoader loader;
    GLuint vao = loader.createVao();
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), vao);
    loader.storeAttribute(0, 2, {-1, 1, -1, -1, 1, 1, 1, -1});
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GLint size = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 2);
    ASSERT_EQ(loader.vbos.size(), 1u);
    EXPECT_EQ(bufferContents(GL_ARRAY_BUFFER, loader.vbos[0], 8), (std::vector<float>{-1, 1, -1, -1, 1, 1, 1, -1}));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    loader.cleanUp();
}

ImportedMesh* triangleMesh(const std::string& name, int32_t materialIndex, int32_t diffuse, int32_t normal,
                           int32_t alpha, int triangles)
{
    size_t corners = static_cast<size_t>(triangles) * 3;
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < corners; ++i) {
        indices.push_back(i);
    }
    BoundingBox box;
    box.min = glm::vec3(-1.0f);
    box.max = glm::vec3(static_cast<float>(triangles));
    box.size = box.max - box.min;
    ImportedMesh* mesh =
        new ImportedMesh(std::vector<float>(corners * 3, 0.0f), std::vector<float>(corners * 2, 0.0f),
                         std::vector<float>(corners * 3, 0.0f), std::vector<float>(corners * 3, 0.0f), indices, box);
    mesh->name = name;
    mesh->materialIndex = materialIndex;
    mesh->diffuseIndex = diffuse;
    mesh->normalIndex = normal;
    mesh->alphaIndex = alpha;
    return mesh;
}

// Restores the two default maps the loader reads.
class DefaultMaps {
public:
    DefaultMaps(uint32_t normal, uint32_t alpha) : normal_(defaultNormalMap), alpha_(defaultAlphaMap)
    {
        defaultNormalMap = normal;
        defaultAlphaMap = alpha;
    }
    ~DefaultMaps()
    {
        defaultNormalMap = normal_;
        defaultAlphaMap = alpha_;
    }

private:
    uint32_t normal_;
    uint32_t alpha_;
};

TEST(GpuLoaderTest, LoadModelMakesOnePartPerMeshWithItsMaterialAndTextures)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    ResFolder res;
    writeImage(res, "wall.png", FIF_PNG, 24, 4, 2, {10, 20, 30, 255}, {10, 20, 30, 255});
    writeImage(res, "wall_n.png", FIF_PNG, 24, 4, 2, {128, 128, 255, 255}, {128, 128, 255, 255});
    writeImage(res, "grate_a.png", FIF_PNG, 24, 4, 2, {255, 255, 255, 255}, {0, 0, 0, 255});

    GpuLoader loader;
    DefaultMaps defaults(loader.loadTexture("wall_n.png", false), loader.loadTexture("grate_a.png", true));
    ASSERT_NE(defaultNormalMap, 0u);
    ASSERT_NE(defaultAlphaMap, 0u);

    std::vector<Material*> materials;
    for (const char* name : {"Stone", "Grate", "Glass", "Metal"}) {
        materials.push_back(new Material());
        materials.back()->name = name;
    }
    std::vector<ImportedMesh*> meshes{
        triangleMesh("Wall_Stone", 0, 0, 0, -1, 2),   // diffuse and normal map
        triangleMesh("Grate_Grate", 1, 0, -1, 0, 1),  // diffuse and alpha map, same diffuse image
        triangleMesh("Glass_Glass", 2, -1, 0, 0, 3),  // maps but no diffuse: untextured
        triangleMesh("Pipe_Metal", 3, -1, -1, -1, 1),
        triangleMesh("Floor_Metal", 3, 1, -1, -1, 1),  // a diffuse image that is missing
    };
    Model model(meshes, {"wall.png", "gone.png"}, {"wall_n.png"}, {"grate_a.png"}, materials, {});

    size_t texturesBefore = loader.textures.size();
    std::vector<ModelPart*> parts = loader.loadModel(&model);
    ASSERT_EQ(parts.size(), 5u);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i]->name, meshes[i]->name);
        EXPECT_EQ(parts[i]->material, materials[static_cast<size_t>(meshes[i]->materialIndex)]);
        EXPECT_EQ(parts[i]->copiedFrom, nullptr);
        ASSERT_NE(parts[i]->mesh, nullptr);
        EXPECT_EQ(parts[i]->mesh->vao, loader.vaos[i]);
        EXPECT_EQ(parts[i]->mesh->count, static_cast<int32_t>(meshes[i]->indices.size()));
        EXPECT_EQ(parts[i]->mesh->box.max, meshes[i]->box.max);
        EXPECT_EQ(parts[i]->mesh->box.size, meshes[i]->box.size);
    }
    EXPECT_EQ(parts[0]->mesh->count, 6);
    EXPECT_EQ(parts[2]->mesh->count, 9);

    const TextureSet* wall = parts[0]->textures;
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->diffuse, 0u);
    EXPECT_NE(wall->normalMap, 0u);
    EXPECT_NE(wall->normalMap, defaultNormalMap) << "its own normal map, loaded anew";
    EXPECT_EQ(wall->alphaMap, defaultAlphaMap);
    EXPECT_EQ(wall->hasAlphaMap, 0);

    const TextureSet* grate = parts[1]->textures;
    ASSERT_NE(grate, nullptr);
    EXPECT_NE(grate->diffuse, 0u);
    EXPECT_NE(grate->diffuse, wall->diffuse) << "textures are not shared between parts";
    EXPECT_EQ(grate->normalMap, defaultNormalMap);
    EXPECT_NE(grate->alphaMap, defaultAlphaMap);
    EXPECT_EQ(grate->hasAlphaMap, 1);
    EXPECT_EQ(levelParameter(grate->alphaMap, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8) << "alpha maps are greyscale";
    EXPECT_EQ(levelParameter(grate->diffuse, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);

    EXPECT_EQ(parts[2]->textures, nullptr) << "no diffuse texture, no texture set";
    EXPECT_EQ(parts[3]->textures, nullptr);
    ASSERT_NE(parts[4]->textures, nullptr) << "a missing image still makes a textured part";
    EXPECT_EQ(parts[4]->textures->diffuse, 0u);
    EXPECT_EQ(parts[4]->textures->normalMap, defaultNormalMap);

    // wall, wall_n, wall again, grate_a: the glass's maps are never loaded, the missing file adds none.
    EXPECT_EQ(loader.textures.size() - texturesBefore, 4u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    loader.cleanUp();
    for (ModelPart* part : parts) {
        delete part;
    }
}

TEST(GpuLoaderTest, CleanUpDeletesEveryRecordedName)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    ResFolder res;
    writeImage(res, "wall.png", FIF_PNG, 24, 4, 2, {10, 20, 30, 255}, {10, 20, 30, 255});
    GpuLoader loader;
    DefaultMaps defaults(loader.loadTexture("wall.png", false), loader.loadTexture("wall.png", true));
    std::vector<Material*> materials{new Material(), new Material()};
    Model model({triangleMesh("A_a", 0, 0, -1, -1, 1), triangleMesh("B_b", 1, -1, -1, -1, 2)}, {"wall.png"}, {}, {},
                materials, {});
    std::vector<ModelPart*> parts = loader.loadModel(&model);
    loader.createVao();
    loader.storeAttribute(0, 2, {0, 0, 1, 1});
    glBindVertexArray(0);

    // Two meshes of five buffers each, the quad's buffer; two default maps and one diffuse.
    ASSERT_EQ(loader.vaos.size(), 3u);
    ASSERT_EQ(loader.vbos.size(), 11u);
    ASSERT_EQ(loader.textures.size(), 3u);
    for (uint32_t vao : loader.vaos) {
        EXPECT_TRUE(glIsVertexArray(vao));
    }
    for (uint32_t vbo : loader.vbos) {
        EXPECT_TRUE(glIsBuffer(vbo));
    }
    for (uint32_t texture : loader.textures) {
        EXPECT_TRUE(glIsTexture(texture));
    }

    std::vector<uint32_t> vaos = loader.vaos, vbos = loader.vbos, textures = loader.textures;
    loader.cleanUp();
    EXPECT_EQ(loader.vaos, vaos) << "the lists keep their contents";
    EXPECT_EQ(loader.vbos, vbos);
    EXPECT_EQ(loader.textures, textures);
    for (uint32_t vao : vaos) {
        EXPECT_FALSE(glIsVertexArray(vao)) << vao;
    }
    for (uint32_t vbo : vbos) {
        EXPECT_FALSE(glIsBuffer(vbo)) << vbo;
    }
    for (uint32_t texture : textures) {
        EXPECT_FALSE(glIsTexture(texture)) << texture;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (ModelPart* part : parts) {
        delete part;
    }
}

// The game's own models, as the run folder holds them: each imports and uploads, and every
// texture a part names is found.
TEST(GpuLoaderTest, GameModelsImportAndUpload)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    GpuLoader loader;
    DefaultMaps defaults(loader.loadTexture("DefaultNormalMap.png", false),
                         loader.loadTexture("DefaultAlphaMap.png", true));
    ASSERT_NE(defaultNormalMap, 0u);
    ASSERT_NE(defaultAlphaMap, 0u);
    for (const char* name : {"laser", "level", "pyramid", "powerup_godmode"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Model* model = ModelImporter::importObj(name);
        EXPECT_EQ(log.text(), "");
        ASSERT_FALSE(model->meshes.empty());
        std::vector<ModelPart*> parts = loader.loadModel(model);
        ASSERT_EQ(parts.size(), model->meshes.size());
        for (ModelPart* part : parts) {
            if (part->textures) {
                EXPECT_NE(part->textures->diffuse, 0u) << part->name;
                EXPECT_NE(part->textures->normalMap, 0u) << part->name;
            }
            delete part;
        }
        if (std::string(name) == "level") {
            EXPECT_NE(model->findMesh("Door1"), nullptr);
            EXPECT_NE(model->findMesh("Door2"), nullptr);
            EXPECT_FALSE(model->getSpawnMarkers().empty());
        }
        delete model;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    loader.cleanUp();
}

}  // namespace
