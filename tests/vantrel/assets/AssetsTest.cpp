// The generated asset files: every file the game names is in the run folder and loads with the
// library the game reads it with; the images are authored the way the renderer draws them;
// the level geometry keeps the game's start points, water and bounds working; and the
// generator makes the same bytes on every run without touching unchanged files.
#include <GL/glew.h>

#include <FreeImage.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/TextOverlay.h"
#include "support/GlContext.h"

namespace fs = std::filesystem;

namespace {

const std::string runDir = VANTREL_RUN_DIR;

std::string inRunDir(const std::string& relative) { return runDir + "/" + relative; }

// The flags the game imports models with: for drawing, and for the floor's collision shape.
constexpr unsigned drawImportFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                     aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs;
constexpr unsigned collisionImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_GenSmoothNormals;
static_assert(drawImportFlags == 0x0080004Bu, "the drawing import flags");
static_assert(collisionImportFlags == 0x4Au, "the collision import flags");

enum class AssetKind { Model, Image, Animation, FontAtlas };

struct NamedAsset {
    std::string path;  // relative to the run folder, exactly as the game names it
    AssetKind kind;
};

// Every asset file the game loads by name.
std::vector<NamedAsset> namedAssets()
{
    std::vector<NamedAsset> assets = {
        {"Assets/bulletA.obj", AssetKind::Model},
        {"Assets/zardinjera.obj", AssetKind::Model},
        {"Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj", AssetKind::Model},
        {"Assets/monkey.obj", AssetKind::Model},
        {"Assets/capsule_lowpoly.obj", AssetKind::Model},
        {"Assets/capsule.obj", AssetKind::Model},
        {"Assets/fire_anim.gif", AssetKind::Animation},
        {"Assets/skybox/skybox_right.png", AssetKind::Image},
        {"Assets/skybox/skybox_left.png", AssetKind::Image},
        {"Assets/skybox/skybox_top.png", AssetKind::Image},
        {"Assets/skybox/skybox_bottom.png", AssetKind::Image},
        {"Assets/skybox/skybox_near.png", AssetKind::Image},
        {"Assets/skybox/skybox_far.png", AssetKind::Image},
        {"Assets/one.png", AssetKind::Image},
        {"Assets/two.png", AssetKind::Image},
        {"Assets/three.png", AssetKind::Image},
        {"Assets/four.png", AssetKind::Image},
        {"Assets/youwon.png", AssetKind::Image},
        {"Assets/youlost.png", AssetKind::Image},
        {"Assets/fadenkreuz.png", AssetKind::Image},
        {"Assets/waterNormals.png", AssetKind::Image},
        {"Assets/waterDuDv.png", AssetKind::Image},
        {"Assets/Flare.png", AssetKind::Image},
        {"Assets/letters.DDS", AssetKind::FontAtlas},
    };
    for (int k = 0; k <= 100; ++k) {
        assets.push_back({"Assets/" + std::to_string(k) + ".png", AssetKind::Image});
    }
    return assets;
}

const char* const skyFaces[6] = {"Assets/skybox/skybox_right.png", "Assets/skybox/skybox_left.png",
                                 "Assets/skybox/skybox_top.png",   "Assets/skybox/skybox_bottom.png",
                                 "Assets/skybox/skybox_near.png",  "Assets/skybox/skybox_far.png"};

// An image decoded as the game decodes it: type from the content, 32 bits per pixel, rows in
// the library's order (bottom row first, which is also the first row OpenGL receives).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    const uint8_t* pixel(int x, int y) const { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
    int red(int x, int y) const { return pixel(x, y)[FI_RGBA_RED]; }
    int green(int x, int y) const { return pixel(x, y)[FI_RGBA_GREEN]; }
    int blue(int x, int y) const { return pixel(x, y)[FI_RGBA_BLUE]; }
    int alpha(int x, int y) const { return pixel(x, y)[FI_RGBA_ALPHA]; }
};

bool copyBitmap(FIBITMAP* converted, DecodedImage& image)
{
    if (!converted) {
        return false;
    }
    image.width = static_cast<int>(FreeImage_GetWidth(converted));
    image.height = static_cast<int>(FreeImage_GetHeight(converted));
    image.bgra.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.bgra[static_cast<size_t>(y) * image.width * 4], FreeImage_GetScanLine(converted, y),
                    static_cast<size_t>(image.width) * 4);
    }
    return image.width > 0 && image.height > 0;
}

bool decodeImage(const std::string& path, DecodedImage& image)
{
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        return false;
    }
    FIBITMAP* decoded = FreeImage_Load(format, path.c_str(), 0);
    if (!decoded) {
        return false;
    }
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(decoded);
    FreeImage_Unload(decoded);
    bool ok = copyBitmap(converted, image);
    if (converted) {
        FreeImage_Unload(converted);
    }
    return ok;
}

DecodedImage decodeOrFail(const std::string& relative)
{
    DecodedImage image;
    EXPECT_TRUE(decodeImage(inRunDir(relative), image)) << relative;
    return image;
}

// The pages of a multi-page file as the game's animation loader reads them.
std::vector<DecodedImage> decodePages(const std::string& path)
{
    std::vector<DecodedImage> pages;
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), FALSE, TRUE, FALSE, 0);
    if (!multi) {
        return pages;
    }
    int count = FreeImage_GetPageCount(multi);
    for (int i = 0; i < count; ++i) {
        FIBITMAP* page = FreeImage_LockPage(multi, i);
        FIBITMAP* converted = page ? FreeImage_ConvertTo32Bits(page) : nullptr;
        if (page) {
            FreeImage_UnlockPage(multi, page, FALSE);
        }
        DecodedImage image;
        copyBitmap(converted, image);
        if (converted) {
            FreeImage_Unload(converted);
        }
        pages.push_back(std::move(image));
    }
    FreeImage_CloseMultiBitmap(multi, 0);
    return pages;
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t littleEndian32(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// ----------------------------------------------------------------------------------------------
// Every named file exists and loads with the library that reads it.

class NamedAssetTest : public ::testing::TestWithParam<NamedAsset> {};

TEST_P(NamedAssetTest, ExistsAndLoadsWithItsReader)
{
    const NamedAsset& asset = GetParam();
    std::string path = inRunDir(asset.path);
    ASSERT_TRUE(fs::is_regular_file(path)) << asset.path << " is missing from the run folder";
    switch (asset.kind) {
    case AssetKind::Image: {
        DecodedImage image;
        EXPECT_TRUE(decodeImage(path, image)) << asset.path;
        break;
    }
    case AssetKind::Model: {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, drawImportFlags);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        EXPECT_GT(scene->mNumMeshes, 0u);
        Assimp::Importer collisionImporter;
        EXPECT_NE(collisionImporter.ReadFile(path, collisionImportFlags), nullptr);
        break;
    }
    case AssetKind::Animation:
        EXPECT_GT(decodePages(path).size(), 1u) << "an animation needs more than one page";
        break;
    case AssetKind::FontAtlas: {
        std::vector<uint8_t> bytes = readBytes(path);
        DdsImage dds = parseDds(bytes.data(), bytes.size(), 16384);
        EXPECT_TRUE(dds.valid);
        EXPECT_FALSE(dds.levels.empty());
        break;
    }
    }
}

std::string assetTestName(const ::testing::TestParamInfo<NamedAsset>& info)
{
    std::string name = info.param.path.substr(std::string("Assets/").size());
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return "Assets_" + name;
}

INSTANTIATE_TEST_SUITE_P(EveryNamedFile, NamedAssetTest, ::testing::ValuesIn(namedAssets()), assetTestName);

// ----------------------------------------------------------------------------------------------
// Models.

struct ImportedModel {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    explicit ImportedModel(const std::string& relative, unsigned flags = drawImportFlags)
    {
        scene = importer.ReadFile(inRunDir(relative), flags);
    }
};

const char* const modelFiles[] = {"Assets/bulletA.obj", "Assets/zardinjera.obj",
                                  "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj", "Assets/monkey.obj",
                                  "Assets/capsule_lowpoly.obj", "Assets/capsule.obj"};

TEST(ModelAssetsTest, MeshesCarryEveryChannelTheGameUploadsAndTheirTexturesLoad)
{
    for (const char* file : modelFiles) {
        SCOPED_TRACE(file);
        ImportedModel model(file);
        ASSERT_NE(model.scene, nullptr);
        std::string path = file;
        std::string folder = path.substr(0, path.rfind('/') + 1);
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const aiMesh* mesh = model.scene->mMeshes[m];
            SCOPED_TRACE(mesh->mName.C_Str());
            EXPECT_TRUE(mesh->HasPositions());
            EXPECT_TRUE(mesh->HasNormals());
            EXPECT_TRUE(mesh->HasTextureCoords(0));
            EXPECT_TRUE(mesh->HasTangentsAndBitangents()) << "bump mapping needs tangents";
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u) << "every face is drawn as a triangle";
            }
            const aiMaterial* material = model.scene->mMaterials[mesh->mMaterialIndex];
            // The game asks the texture cache for folder + "/" + the stored name.
            for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_HEIGHT}) {
                aiString stored;
                if (material->GetTexture(type, 0, &stored) == AI_SUCCESS) {
                    DecodedImage image;
                    EXPECT_TRUE(decodeImage(inRunDir(folder + "/" + stored.C_Str()), image)) << stored.C_Str();
                }
            }
            aiString colour;
            aiColor4D diffuse;
            EXPECT_TRUE(material->GetTexture(aiTextureType_DIFFUSE, 0, &colour) == AI_SUCCESS ||
                        aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse) == AI_SUCCESS)
                << "a mesh needs a colour texture or a diffuse colour";
        }
    }
}

// Back faces are culled, so every triangle must be wound counter-clockwise seen from the side
// its normals point to.
TEST(ModelAssetsTest, TrianglesFaceTheWayTheirNormalsPoint)
{
    for (const char* file : modelFiles) {
        SCOPED_TRACE(file);
        ImportedModel model(file);
        ASSERT_NE(model.scene, nullptr);
        size_t total = 0, agreeing = 0;
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const aiMesh* mesh = model.scene->mMeshes[m];
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                aiVector3D a = mesh->mVertices[face.mIndices[0]], b = mesh->mVertices[face.mIndices[1]],
                           c = mesh->mVertices[face.mIndices[2]];
                aiVector3D wound = (b - a) ^ (c - a);
                if (wound.Length() < 1e-9f) {
                    continue;
                }
                aiVector3D stored = mesh->mNormals[face.mIndices[0]] + mesh->mNormals[face.mIndices[1]] +
                                    mesh->mNormals[face.mIndices[2]];
                ++total;
                if (wound * stored > 0) {
                    ++agreeing;
                }
            }
        }
        ASSERT_GT(total, 0u);
        EXPECT_GE(static_cast<double>(agreeing), 0.995 * static_cast<double>(total));
    }
}

struct ModelBounds {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{-std::numeric_limits<float>::max()};
    float farthest = 0;  // from the model's origin
};

ModelBounds boundsOf(const char* file)
{
    ImportedModel model(file);
    ModelBounds bounds;
    EXPECT_NE(model.scene, nullptr) << file;
    if (!model.scene) {
        return bounds;
    }
    for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
        const aiMesh* mesh = model.scene->mMeshes[m];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            glm::vec3 p(mesh->mVertices[v].x, mesh->mVertices[v].y, mesh->mVertices[v].z);
            bounds.low = glm::min(bounds.low, p);
            bounds.high = glm::max(bounds.high, p);
            bounds.farthest = std::max(bounds.farthest, glm::length(p));
        }
    }
    return bounds;
}

// The bodies are spheres (players 0.5, apes 1, capsules 0.4) and the models are drawn at the
// sphere's centre, so each model must match its sphere.
TEST(ModelAssetsTest, ModelsFitTheSpheresTheyAreSimulatedAs)
{
    ModelBounds player = boundsOf("Assets/bulletA.obj");
    EXPECT_NEAR(player.low.y, -0.5f, 0.02f) << "a resting player's body stands on the bottom of its sphere";
    EXPECT_LE(player.farthest, 1.0f);

    ModelBounds ape = boundsOf("Assets/monkey.obj");
    EXPECT_LE(ape.farthest, 1.15f);
    EXPECT_GE(ape.farthest, 0.8f);
    EXPECT_GT(ape.high.z, -ape.low.z) << "the face looks along +z";

    for (const char* capsule : {"Assets/capsule_lowpoly.obj", "Assets/capsule.obj"}) {
        SCOPED_TRACE(capsule);
        ModelBounds bounds = boundsOf(capsule);
        EXPECT_LE(bounds.farthest, 0.46f);
        EXPECT_GE(bounds.farthest, 0.3f);
    }

    ModelBounds pot = boundsOf("Assets/zardinjera.obj");
    EXPECT_NEAR(pot.low.y, 0.0f, 0.01f) << "the pot stands where it is put";
    EXPECT_LT(pot.high.y, 0.5f) << "the fire (from 0.5 below to 0.5 above its centre) rises out of the pot";
}

// Colour at the texture coordinate OpenGL would sample: t counts from the first uploaded row,
// which is the image library's bottom row.
void sampleAt(const DecodedImage& image, float u, float t, int rgb[3])
{
    u -= std::floor(u);
    t -= std::floor(t);
    int x = std::min(image.width - 1, static_cast<int>(u * image.width));
    int y = std::min(image.height - 1, static_cast<int>(t * image.height));
    rgb[0] = image.red(x, y);
    rgb[1] = image.green(x, y);
    rgb[2] = image.blue(x, y);
}

DecodedImage colourTextureOf(const ImportedModel& model, const aiMesh* mesh, const std::string& folder)
{
    aiString stored;
    DecodedImage image;
    EXPECT_EQ(model.scene->mMaterials[mesh->mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &stored),
              AI_SUCCESS);
    EXPECT_TRUE(decodeImage(inRunDir(folder + "/" + stored.C_Str()), image));
    return image;
}

// The import flips v and the upload keeps the bottom row first: textures must still land the
// right way up. The pill's coloured cap is its upper half.
TEST(ModelAssetsTest, TexturesLandTheRightWayUpAfterTheImportFlipAndTheUpload)
{
    ImportedModel capsule("Assets/capsule_lowpoly.obj");
    ASSERT_NE(capsule.scene, nullptr);
    const aiMesh* mesh = capsule.scene->mMeshes[0];
    DecodedImage texture = colourTextureOf(capsule, mesh, "Assets/");
    ASSERT_GT(texture.width, 0);
    int top = 0, bottom = 0;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        float y = mesh->mVertices[v].y;
        if (std::fabs(y) < 0.1f) {
            continue;
        }
        int rgb[3];
        sampleAt(texture, mesh->mTextureCoords[0][v].x, mesh->mTextureCoords[0][v].y, rgb);
        bool red = rgb[0] > rgb[1] + 80;
        if (y > 0) {
            EXPECT_TRUE(red) << "cap vertex at y " << y;
            ++top;
        } else {
            EXPECT_FALSE(red) << "body vertex at y " << y;
            ++bottom;
        }
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);

    // The monkey's pupils look forward: the front-most point of each eye samples the dark pupil.
    ImportedModel monkey("Assets/monkey.obj");
    ASSERT_NE(monkey.scene, nullptr);
    const aiMesh* eyes = nullptr;
    for (unsigned m = 0; m < monkey.scene->mNumMeshes; ++m) {
        aiString name;
        monkey.scene->mMaterials[monkey.scene->mMeshes[m]->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
        if (std::string(name.C_Str()) == "ape_eye") {
            eyes = monkey.scene->mMeshes[m];
        }
    }
    ASSERT_NE(eyes, nullptr);
    DecodedImage eyeTexture = colourTextureOf(monkey, eyes, "Assets/");
    ASSERT_GT(eyeTexture.width, 0);
    for (int side = -1; side <= 1; side += 2) {
        int front = -1;
        for (unsigned v = 0; v < eyes->mNumVertices; ++v) {
            if (eyes->mVertices[v].x * side > 0 && (front < 0 || eyes->mVertices[v].z > eyes->mVertices[front].z)) {
                front = static_cast<int>(v);
            }
        }
        ASSERT_GE(front, 0);
        int rgb[3];
        sampleAt(eyeTexture, eyes->mTextureCoords[0][front].x, eyes->mTextureCoords[0][front].y, rgb);
        EXPECT_LT(rgb[0] + rgb[1] + rgb[2], 150) << "pupil of the eye on side " << side;
    }
}

// ----------------------------------------------------------------------------------------------
// The level's floor model.

struct Triangle {
    glm::vec3 a, b, c;
};

// The floor's triangles as the collision shape sees them, with a column grid for downward rays.
class FloorGeometry {
public:
    FloorGeometry()
    {
        ImportedModel model("Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj", collisionImportFlags);
        if (!model.scene) {
            return;
        }
        for (unsigned m = 0; m < model.scene->mNumMeshes; ++m) {
            const aiMesh* mesh = model.scene->mMeshes[m];
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices != 3) {
                    continue;
                }
                auto vertex = [&](unsigned k) {
                    const aiVector3D& p = mesh->mVertices[face.mIndices[k]];
                    return glm::vec3(p.x, p.y, p.z);
                };
                triangles.push_back({vertex(0), vertex(1), vertex(2)});
            }
        }
        for (size_t i = 0; i < triangles.size(); ++i) {
            const Triangle& t = triangles[i];
            float x0 = std::min({t.a.x, t.b.x, t.c.x}), x1 = std::max({t.a.x, t.b.x, t.c.x});
            float z0 = std::min({t.a.z, t.b.z, t.c.z}), z1 = std::max({t.a.z, t.b.z, t.c.z});
            for (int cx = cellOf(x0); cx <= cellOf(x1); ++cx) {
                for (int cz = cellOf(z0); cz <= cellOf(z1); ++cz) {
                    columns[{cx, cz}].push_back(i);
                }
            }
        }
    }

    std::vector<Triangle> triangles;

    // The highest surface below `fromY` straight under (x, z), with its normal; false if none.
    bool surfaceBelow(float x, float fromY, float z, float& y, glm::vec3& normal) const
    {
        auto column = columns.find({cellOf(x), cellOf(z)});
        if (column == columns.end()) {
            return false;
        }
        bool found = false;
        for (size_t i : column->second) {
            float distance;
            if (intersect(triangles[i], glm::vec3(x, fromY, z), glm::vec3(0, -1, 0), distance) &&
                (!found || fromY - distance > y)) {
                found = true;
                y = fromY - distance;
                const Triangle& t = triangles[i];
                normal = glm::normalize(glm::cross(t.b - t.a, t.c - t.a));
                if (normal.y < 0) {
                    normal = -normal;
                }
            }
        }
        return found;
    }

    bool anythingAlong(glm::vec3 origin, glm::vec3 direction, float maxDistance) const
    {
        for (const Triangle& t : triangles) {
            float distance;
            if (intersect(t, origin, direction, distance) && distance <= maxDistance) {
                return true;
            }
        }
        return false;
    }

private:
    static int cellOf(float v) { return static_cast<int>(std::floor(v / 2.0f)); }

    // Both sides count: a wall stops a body whichever way it faces.
    static bool intersect(const Triangle& t, glm::vec3 origin, glm::vec3 direction, float& distance)
    {
        glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
        glm::vec3 p = glm::cross(direction, e2);
        float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-9f) {
            return false;
        }
        float inv = 1.0f / det;
        glm::vec3 s = origin - t.a;
        float u = glm::dot(s, p) * inv;
        if (u < -1e-5f || u > 1 + 1e-5f) {
            return false;
        }
        glm::vec3 q = glm::cross(s, e1);
        float v = glm::dot(direction, q) * inv;
        if (v < -1e-5f || u + v > 1 + 1e-5f) {
            return false;
        }
        distance = glm::dot(e2, q) * inv;
        return distance > 1e-4f;
    }

    std::map<std::pair<int, int>, std::vector<size_t>> columns;
};

const FloorGeometry& floorGeometry()
{
    static FloorGeometry geometry;
    return geometry;
}

TEST(LevelGeometryTest, FloorLiesWithinTheCollisionShapesBounds)
{
    const FloorGeometry& floor = floorGeometry();
    ASSERT_FALSE(floor.triangles.empty());
    for (const Triangle& t : floor.triangles) {
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_GT(p[axis], -1000.0f);
                ASSERT_LT(p[axis], 1000.0f);
            }
        }
    }
}

struct StartPoint {
    const char* what;
    glm::vec3 position;
};

// Where the level puts bodies, and where an object that fell out of the level comes back.
const StartPoint startPoints[] = {
    {"player1", {5, 15, 10}},        {"player2", {5, 15, -10}},      {"ape", {0, 20, 0}},
    {"ape2", {-3, 20, 0}},           {"ape3", {3, 20, 0}},           {"capsule", {10, 10, 10}},
    {"capsule2", {-10, 10, 10}},     {"capsule3", {10, 10, -10}},    {"capsule4", {-10, 10, -10}},
    {"capsule5", {5, 10, 5}},        {"respawn", {10, 10, 10}},
};

TEST(LevelGeometryTest, EveryStartPointFallsOntoFloorInsideTheWalls)
{
    const FloorGeometry& floor = floorGeometry();
    for (const StartPoint& start : startPoints) {
        SCOPED_TRACE(start.what);
        float y = 0;
        glm::vec3 normal;
        ASSERT_TRUE(floor.surfaceBelow(start.position.x, start.position.y, start.position.z, y, normal))
            << "nothing below the start point";
        EXPECT_GT(y, -20.0f) << "a player below -20 has lost";
        EXPECT_GT(normal.y, 0.9f) << "lands on level floor";
        glm::vec3 standing(start.position.x, y + 1.0f, start.position.z);
        for (int k = 0; k < 16; ++k) {
            float angle = k * 3.14159265f / 8;
            glm::vec3 direction(std::cos(angle), 0, std::sin(angle));
            EXPECT_TRUE(floor.anythingAlong(standing, direction, 100.0f))
                << "no wall in direction " << k * 22.5f << " degrees";
        }
    }
}

TEST(LevelGeometryTest, PotStandsOnThePlatform)
{
    float y = 0;
    glm::vec3 normal;
    ASSERT_TRUE(floorGeometry().surfaceBelow(0, 10, 6, y, normal));
    EXPECT_NEAR(y, 2.0f, 0.01f);
}

// The water is a square of +-20 at y = 0: no level floor may coincide with it there (the two
// would fight for the same depth), and part of the floor must lie below, so the water shows.
TEST(LevelGeometryTest, FloorAvoidsTheWaterPlaneAndHasABasinBelowIt)
{
    const FloorGeometry& floor = floorGeometry();
    int below = 0, above = 0;
    for (float x = -19.75f; x < 20; x += 0.5f) {
        for (float z = -19.75f; z < 20; z += 0.5f) {
            float y = 0;
            glm::vec3 normal;
            ASSERT_TRUE(floor.surfaceBelow(x, 100, z, y, normal)) << x << ", " << z;
            // A slope into the basin crosses the plane along a line; level floor must not lie there.
            if (std::fabs(y) <= 0.05f) {
                EXPECT_LT(normal.y, 0.95f) << "level floor at the water plane at " << x << ", " << z;
            }
            if (y < -1) {
                ++below;
            } else if (y > 0) {
                ++above;
            }
        }
    }
    EXPECT_GT(below, 50) << "a basin below the water plane";
    EXPECT_GT(above, 50);
    for (const Triangle& t : floor.triangles) {
        bool flatAtWater = std::fabs(t.a.y) < 0.01f && std::fabs(t.b.y) < 0.01f && std::fabs(t.c.y) < 0.01f;
        glm::vec3 centre = (t.a + t.b + t.c) / 3.0f;
        EXPECT_FALSE(flatAtWater && std::fabs(centre.x) < 20 && std::fabs(centre.z) < 20)
            << "triangle in the water plane near " << centre.x << ", " << centre.z;
    }
}

// ----------------------------------------------------------------------------------------------
// Head-up display images.

int opaqueCount(const DecodedImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            count += image.alpha(x, y) > 0 ? 1 : 0;
        }
    }
    return count;
}

// The crosshair's rectangle runs from (-0.2, -0.6) to (0.3, 0.2) of the half, so the view
// centre lies 0.4 of its width from the left and 0.75 of its height from the bottom.
TEST(HudAssetsTest, CrosshairMarksTheViewCentre)
{
    DecodedImage image = decodeOrFail("Assets/fadenkreuz.png");
    ASSERT_GT(image.width, 0);
    double sumX = 0, sumY = 0, weight = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            sumX += (x + 0.5) * image.alpha(x, y);
            sumY += (y + 0.5) * image.alpha(x, y);
            weight += image.alpha(x, y);
        }
    }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumX / weight, 0.4 * image.width, 2.0);
    EXPECT_NEAR(sumY / weight, 0.75 * image.height, 2.0) << "rows count from the bottom";
    EXPECT_GT(image.alpha(static_cast<int>(0.4 * image.width), static_cast<int>(0.75 * image.height)), 200);
    EXPECT_EQ(image.alpha(0, 0), 0);
    EXPECT_EQ(image.alpha(image.width - 1, image.height - 1), 0);
}

// The charge layers are drawn into one rectangle, highest first, and a layer cannot show where
// an earlier one drew: so no two layers may cover the same pixel, and they stack upward.
TEST(HudAssetsTest, GaugeLayersStackUpwardWithoutOverlapping)
{
    const char* layers[4] = {"Assets/one.png", "Assets/two.png", "Assets/three.png", "Assets/four.png"};
    std::vector<DecodedImage> images;
    for (const char* layer : layers) {
        images.push_back(decodeOrFail(layer));
        ASSERT_GT(images.back().width, 0);
        ASSERT_EQ(images.back().width, images.front().width);
        ASSERT_EQ(images.back().height, images.front().height);
        EXPECT_GT(opaqueCount(images.back()), 100) << layer;
    }
    double previousCentre = -1;
    for (int i = 0; i < 4; ++i) {
        double sumY = 0, count = 0;
        for (int y = 0; y < images[i].height; ++y) {
            for (int x = 0; x < images[i].width; ++x) {
                if (images[i].alpha(x, y) == 0) {
                    continue;
                }
                for (int j = i + 1; j < 4; ++j) {
                    ASSERT_EQ(images[j].alpha(x, y), 0) << layers[i] << " and " << layers[j] << " overlap at " << x
                                                        << ", " << y;
                }
                // The frame of the lowest layer spans the whole bar; count the inner part only.
                if (x > images[i].width / 4 && x < images[i].width * 3 / 4) {
                    sumY += y;
                    ++count;
                }
            }
        }
        ASSERT_GT(count, 0);
        EXPECT_GT(sumY / count, previousCentre) << layers[i] << " sits above the layer before it";
        previousCentre = sumY / count;
    }
}

TEST(HudAssetsTest, ResultOverlaysCoverTheWholeHalf)
{
    DecodedImage won = decodeOrFail("Assets/youwon.png"), lost = decodeOrFail("Assets/youlost.png");
    ASSERT_GT(won.width, 0);
    ASSERT_EQ(won.width, lost.width);
    ASSERT_EQ(won.height, lost.height);
    EXPECT_EQ(opaqueCount(won), won.width * won.height);
    EXPECT_EQ(opaqueCount(lost), lost.width * lost.height);
    EXPECT_NE(won.bgra, lost.bgra);
}

// Mean colour of an image blended by its alpha over a plain background, as the game draws it.
std::array<double, 3> meanOver(const DecodedImage& image, const std::array<double, 3>& background)
{
    std::array<double, 3> sum = {0, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            double a = image.alpha(x, y) / 255.0;
            const int rgb[3] = {image.red(x, y), image.green(x, y), image.blue(x, y)};
            for (int c = 0; c < 3; ++c) {
                sum[c] += a * rgb[c] + (1 - a) * background[c];
            }
        }
    }
    for (double& c : sum) {
        c /= static_cast<double>(image.width) * image.height;
    }
    return sum;
}

TEST(HudAssetsTest, ResultOverlaysTurnTheSunlitLawnGoldOrRed)
{
    const std::array<double, 3> lawn = {90, 140, 50};
    std::array<double, 3> won = meanOver(decodeOrFail("Assets/youwon.png"), lawn);
    std::array<double, 3> lost = meanOver(decodeOrFail("Assets/youlost.png"), lawn);
    EXPECT_GT(won[0], won[2]) << "gold";
    EXPECT_GT(won[1], won[2]) << "gold";
    EXPECT_GT(lost[0], 2 * lost[1]) << "red";
    EXPECT_GT(won[1], 1.5 * lost[1]) << "the winner's half is the brighter one";
}

TEST(HudAssetsTest, HitPointNumbersAreOneSizeAndAllDifferent)
{
    std::set<std::vector<uint8_t>> seen;
    DecodedImage first = decodeOrFail("Assets/0.png");
    for (int k = 0; k <= 100; ++k) {
        DecodedImage image = decodeOrFail("Assets/" + std::to_string(k) + ".png");
        ASSERT_EQ(image.width, first.width) << k;
        ASSERT_EQ(image.height, first.height) << k;
        EXPECT_TRUE(seen.insert(image.bgra).second) << "the image of " << k << " repeats another";
    }
}

// ----------------------------------------------------------------------------------------------
// Sky box faces.

TEST(SkyboxAssetsTest, FacesAreSquareAndOfOneSize)
{
    DecodedImage first = decodeOrFail(skyFaces[0]);
    ASSERT_GT(first.width, 0);
    for (const char* face : skyFaces) {
        DecodedImage image = decodeOrFail(face);
        EXPECT_EQ(image.width, image.height) << face;
        EXPECT_EQ(image.width, first.width) << face;
    }
}

GLuint compileProgram(const char* vertexSource, const char* fragmentSource)
{
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        EXPECT_EQ(ok, GL_TRUE);
        return shader;
    };
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource), fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// Uploads the faces as the sky box does (bottom row first, never flipped) and samples the cube
// map in given directions: up must be sky, down ground, and so on all around the horizon.
TEST(SkyboxAssetsTest, SkyIsUpAfterTheBottomRowFirstUpload)
{
    REQUIRE_GL_CONTEXT();
    GLuint cube = 0;
    glGenTextures(1, &cube);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int i = 0; i < 6; ++i) {
        DecodedImage face = decodeOrFail(skyFaces[i]);
        ASSERT_GT(face.width, 0);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGB, face.width, face.height, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, face.bgra.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Directions: straight up, straight down, then 8 headings 30 degrees above and below.
    std::vector<glm::vec3> directions = {{0, 1, 0}, {0, -1, 0}};
    for (int k = 0; k < 8; ++k) {
        float heading = k * 3.14159265f / 4;
        directions.push_back({std::cos(heading), 0.58f, std::sin(heading)});
        directions.push_back({std::cos(heading), -0.58f, std::sin(heading)});
    }
    const int count = static_cast<int>(directions.size());
    const char* vertexSource = R"(#version 330 core
        void main() {
            vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
            gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
        })";
    const char* fragmentSource = R"(#version 330 core
        uniform samplerCube sky;
        uniform vec3 directions[18];
        out vec4 colour;
        void main() { colour = vec4(texture(sky, directions[int(gl_FragCoord.x)]).rgb, 1.0); })";
    GLuint program = compileProgram(vertexSource, fragmentSource);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "sky"), 0);
    glUniform3fv(glGetUniformLocation(program, "directions"), count, &directions[0].x);

    GLuint target = 0, framebuffer = 0, vao = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, count, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, count, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> pixels(static_cast<size_t>(count) * 4);
    glReadPixels(0, 0, count, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    auto isSky = [&](int i) {
        int r = pixels[i * 4], b = pixels[i * 4 + 2];
        return b > r + 30 && b > 150;  // a blue, bright colour
    };
    EXPECT_TRUE(isSky(0)) << "straight up";
    EXPECT_FALSE(isSky(1)) << "straight down";
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(isSky(2 + 2 * k)) << "above the horizon at heading " << k * 45;
        EXPECT_FALSE(isSky(3 + 2 * k)) << "below the horizon at heading " << k * 45;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &cube);
    glDeleteProgram(program);
}

// ----------------------------------------------------------------------------------------------
// The fire animation.

TEST(FireAnimationAssetTest, PagesAreWholeTransparentAroundTheFlameAndMove)
{
    std::vector<DecodedImage> pages = decodePages(inRunDir("Assets/fire_anim.gif"));
    ASSERT_GT(pages.size(), 1u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pages[i].width, pages[0].width) << "pages are delivered uncomposed, so each is whole";
        ASSERT_EQ(pages[i].height, pages[0].height);
        int opaque = opaqueCount(pages[i]);
        EXPECT_GT(opaque, pages[i].width * pages[i].height / 20) << "a flame";
        EXPECT_LT(opaque, pages[i].width * pages[i].height / 2) << "transparent around it";
        // The flame rises from the pot: the bottom rows are clear.
        for (int x = 0; x < pages[i].width; ++x) {
            EXPECT_EQ(pages[i].alpha(x, 0), 0);
        }
        if (i > 0) {
            EXPECT_NE(pages[i].bgra, pages[i - 1].bgra) << "consecutive pages differ";
        }
    }
}

// The page shown is elapsed / 0.04 truncated, with elapsed kept below pages x 0.04 in single
// precision; for some page counts the quotient just below the loop's end rounds up to the
// count itself, one past the last page.
TEST(FireAnimationAssetTest, PageCountCannotBeOverrunByThePageIndexRounding)
{
    std::vector<DecodedImage> pages = decodePages(inRunDir("Assets/fire_anim.gif"));
    ASSERT_GT(pages.size(), 1u);
    const int count = static_cast<int>(pages.size());
    const float duration = 0.04f;
    const float loop = static_cast<float>(count) * duration;
    float elapsed = std::nextafter(loop, 0.0f);
    for (int i = 0; i < 100000 && elapsed > 0; ++i) {
        ASSERT_LT(static_cast<int>(elapsed / duration), count) << "elapsed " << elapsed;
        elapsed = std::nextafter(elapsed, 0.0f);
    }
}

// ----------------------------------------------------------------------------------------------
// The DDS font atlas.

struct DdsHeader {
    uint32_t headerSize, height, width, linearSize, mipMapCount;
    std::string fourCC;
};

DdsHeader readDdsHeader(const std::vector<uint8_t>& bytes)
{
    DdsHeader h{};
    if (bytes.size() < 128) {
        return h;
    }
    h.headerSize = littleEndian32(bytes, 4);
    h.height = littleEndian32(bytes, 12);
    h.width = littleEndian32(bytes, 16);
    h.linearSize = littleEndian32(bytes, 20);
    h.mipMapCount = littleEndian32(bytes, 28);
    h.fourCC.assign(bytes.begin() + 84, bytes.begin() + 88);
    return h;
}

TEST(FontAtlasAssetTest, HeaderDescribesTheStoredLevels)
{
    std::vector<uint8_t> bytes = readBytes(inRunDir("Assets/letters.DDS"));
    ASSERT_GE(bytes.size(), 128u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DDS ");
    DdsHeader h = readDdsHeader(bytes);
    EXPECT_EQ(h.headerSize, 124u);
    ASSERT_TRUE(h.fourCC == "DXT1" || h.fourCC == "DXT3" || h.fourCC == "DXT5") << h.fourCC;
    uint32_t blockBytes = h.fourCC == "DXT1" ? 8 : 16;
    ASSERT_GT(h.width, 0u);
    EXPECT_EQ(h.width, h.height) << "16 x 16 square cells";
    EXPECT_EQ(h.width % 64, 0u) << "whole 4 x 4 blocks per cell";
    EXPECT_EQ(h.linearSize, ((h.width + 3) / 4) * ((h.height + 3) / 4) * blockBytes);
    uint32_t fullChain = 1;
    for (uint32_t size = std::max(h.width, h.height); size > 1; size /= 2) {
        ++fullChain;
    }
    EXPECT_EQ(h.mipMapCount, fullChain) << "every mip level down to 1 x 1 is stored";
    // The reader takes twice the linear size when there are mip levels; the file holds that much.
    uint64_t read = h.mipMapCount > 1 ? 2ull * h.linearSize : h.linearSize;
    EXPECT_GE(bytes.size(), 128 + read);
    uint64_t levels = 0;
    for (uint32_t level = 0, w = h.width, hh = h.height; level < h.mipMapCount; ++level) {
        levels += ((w + 3) / 4) * ((hh + 3) / 4) * blockBytes;
        w = std::max(1u, w / 2);
        hh = std::max(1u, hh / 2);
    }
    EXPECT_LE(levels, read);
}

// Largest alpha in a cell of the top level, from the DXT5 alpha blocks.
int cellAlpha(const std::vector<uint8_t>& bytes, const DdsHeader& h, int code)
{
    int cell = static_cast<int>(h.width / 16), blocksPerRow = static_cast<int>(h.width / 4);
    int best = 0;
    for (int by = (code / 16) * cell / 4; by < ((code / 16) + 1) * cell / 4; ++by) {
        for (int bx = (code % 16) * cell / 4; bx < ((code % 16) + 1) * cell / 4; ++bx) {
            const uint8_t* block = &bytes[128 + (static_cast<size_t>(by) * blocksPerRow + bx) * 16];
            int a0 = block[0], a1 = block[1];
            uint64_t bits = 0;
            for (int k = 0; k < 6; ++k) {
                bits |= static_cast<uint64_t>(block[2 + k]) << (8 * k);
            }
            for (int p = 0; p < 16; ++p) {
                int index = static_cast<int>((bits >> (3 * p)) & 7);
                int value;
                if (index == 0) {
                    value = a0;
                } else if (index == 1) {
                    value = a1;
                } else if (a0 > a1) {
                    value = ((8 - index) * a0 + (index - 1) * a1) / 7;
                } else {
                    value = index == 6 ? 0 : (index == 7 ? 255 : ((6 - index) * a0 + (index - 1) * a1) / 5);
                }
                best = std::max(best, value);
            }
        }
    }
    return best;
}

TEST(FontAtlasAssetTest, PrintableCharactersHaveGlyphsInTheirCells)
{
    std::vector<uint8_t> bytes = readBytes(inRunDir("Assets/letters.DDS"));
    DdsHeader h = readDdsHeader(bytes);
    ASSERT_EQ(h.fourCC, "DXT5");
    ASSERT_GE(bytes.size(), 128u + h.linearSize);
    for (int code = 33; code < 127; ++code) {
        EXPECT_GT(cellAlpha(bytes, h, code), 200) << "character " << static_cast<char>(code);
    }
    EXPECT_EQ(cellAlpha(bytes, h, ' '), 0);
    EXPECT_EQ(cellAlpha(bytes, h, 0), 0);
    EXPECT_EQ(cellAlpha(bytes, h, 200), 0);
}

TEST(FontAtlasAssetTest, LoadsThroughTheGamesReaderWithEveryLevel)
{
    REQUIRE_GL_CONTEXT();
    std::string path = inRunDir("Assets/letters.DDS");
    ASSERT_TRUE(fs::is_regular_file(path));  // a missing file would wait for the console
    std::vector<uint8_t> bytes = readBytes(path);
    DdsHeader h = readDdsHeader(bytes);
    GLuint texture = loadCompressedTexture(path);
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, compressed = 0, lastWidth = 0, lastHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(h.mipMapCount) - 1, GL_TEXTURE_WIDTH, &lastWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(h.mipMapCount) - 1, GL_TEXTURE_HEIGHT, &lastHeight);
    EXPECT_EQ(width, static_cast<GLint>(h.width));
    EXPECT_EQ(height, static_cast<GLint>(h.height));
    EXPECT_EQ(compressed, GL_TRUE);
    EXPECT_EQ(lastWidth, 1);
    EXPECT_EQ(lastHeight, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

// ----------------------------------------------------------------------------------------------
// The generator itself: same bytes every run, unchanged files left alone, lost files restored.

class AssetGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        generator = fs::path(runDir).parent_path().parent_path() / "tools" / "vantrel_assetgen";
        // The generator is built with the tests, as it makes the run folder's assets: a missing
        // one is a broken build, not a reason to pass.
        if (!fs::is_regular_file(generator)) {
            FAIL() << "the asset generator is part of this build, but there is none at " << generator;
        }
        folder = fs::temp_directory_path() / ("vantrel-assets-" + std::to_string(getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override
    {
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    int run(const std::string& options)
    {
        std::string command = "'" + generator.string() + "' " + options + " '" + folder.string() + "' >/dev/null";
        return std::system(command.c_str());
    }

    // Regular files under a folder, relative paths, leaving out hidden bookkeeping files.
    static std::map<std::string, fs::path> filesUnder(const fs::path& root)
    {
        std::map<std::string, fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string relative = fs::relative(entry.path(), root).string();
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                files[relative] = entry.path();
            }
        }
        return files;
    }

    std::map<std::string, fs::file_time_type> timestamps()
    {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& [relative, path] : filesUnder(folder)) {
            times[relative] = fs::last_write_time(path);
        }
        return times;
    }

    fs::path generator;
    fs::path folder;
};

TEST_F(AssetGeneratorTest, MakesTheSameBytesAsTheBuildAndTouchesOnlyWhatChanged)
{
    ASSERT_EQ(run(""), 0);
    auto made = filesUnder(folder);
    auto built = filesUnder(fs::path(runDir) / "Assets");
    ASSERT_FALSE(made.empty());
    for (const auto& [relative, path] : made) {
        ASSERT_TRUE(built.count(relative)) << relative;
        EXPECT_TRUE(readBytes(path.string()) == readBytes(built[relative].string())) << relative << " differs";
    }
    for (const NamedAsset& asset : namedAssets()) {
        EXPECT_TRUE(made.count(asset.path.substr(std::string("Assets/").size()))) << asset.path;
    }

    // A lost file and a damaged one come back; the run makes every file again, but writes only
    // those two.
    auto before = timestamps();
    fs::remove(folder / "42.png");
    { std::ofstream(folder / "monkey.obj", std::ios::trunc) << "damaged"; }
    ASSERT_EQ(run(""), 0);
    EXPECT_TRUE(readBytes((folder / "42.png").string()) == readBytes(built["42.png"].string()));
    EXPECT_TRUE(readBytes((folder / "monkey.obj").string()) == readBytes(built["monkey.obj"].string()));
    auto after = timestamps();
    for (const auto& [relative, time] : before) {
        if (relative != "42.png" && relative != "monkey.obj") {
            EXPECT_TRUE(after[relative] == time) << relative << " was rewritten";
        }
    }
}

// Without the TrueType font the generator draws its glyphs from a bitmap font of its own.
TEST_F(AssetGeneratorTest, MakesEveryFileWithTheBuiltInFontToo)
{
    ASSERT_EQ(run("--builtin-font"), 0);
    for (const NamedAsset& asset : namedAssets()) {
        EXPECT_TRUE(fs::is_regular_file(folder / asset.path.substr(std::string("Assets/").size()))) << asset.path;
    }
    std::vector<uint8_t> bytes = readBytes((folder / "letters.DDS").string());
    DdsHeader h = readDdsHeader(bytes);
    ASSERT_EQ(h.fourCC, "DXT5");
    ASSERT_GE(bytes.size(), 128u + h.linearSize);
    for (int code = 33; code < 127; ++code) {
        EXPECT_GT(cellAlpha(bytes, h, code), 200) << "character " << static_cast<char>(code);
    }
    DecodedImage number;
    EXPECT_TRUE(decodeImage((folder / "42.png").string(), number));
    EXPECT_GT(opaqueCount(number), 0);
}

}  // namespace
