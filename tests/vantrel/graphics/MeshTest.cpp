#include <GL/glew.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <assimp/scene.h>

#include "FiniteVertices.h"
#include "ObjMaterialLibraries.h"
#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

// One quad (two triangles after triangulation) spanning x -1..1, y 0..6, z -2..2.
const char* quadObj =
    "mtllib quad.mtl\n"
    "o quad\n"
    "v -1 0 -2\n"
    "v 1 0 -2\n"
    "v 1 6 2\n"
    "v -1 6 2\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 1 1\n"
    "vt 0 1\n"
    "usemtl painted\n"
    "f 1/1 2/2 3/3 4/4\n";

const char* quadMtl =
    "newmtl painted\n"
    "Kd 0.2 0.4 0.6\n"
    "Ka 0.1 0.15 0.2\n"
    "Ks 0.5 0.55 0.6\n"
    "Ns 32\n"
    "d 0.5\n"
    "map_Kd colour.ppm\n"
    "map_bump bump.ppm\n";

const std::vector<Rgb> tinyImage = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};

std::string writeQuadModel(const TempFolder& folder, const std::string& dir)
{
    folder.write(dir + "/quad.mtl", quadMtl);
    folder.writePpm(dir + "/colour.ppm", 2, 2, tinyImage);
    folder.writePpm(dir + "/bump.ppm", 2, 2, tinyImage);
    return folder.write(dir + "/quad.obj", quadObj);
}

// Keeps the meshes that other tests of this process cached out of the way while a
// test empties the cache, and puts them back afterwards.
class SetAsideMeshCache {
public:
    SetAsideMeshCache() { others_.swap(meshCache); }
    ~SetAsideMeshCache()
    {
        Mesh::clearCache();
        meshCache.swap(others_);
    }

private:
    std::vector<Mesh*> others_;
};

template <typename T>
std::vector<T> readBuffer(GLenum target, GLuint buffer)
{
    glBindBuffer(target, buffer);
    GLint bytes = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &bytes);
    std::vector<T> data(static_cast<size_t>(bytes) / sizeof(T));
    glGetBufferSubData(target, 0, bytes, data.data());
    return data;
}

GLint attribute(GLuint index, GLenum what)
{
    GLint value = 0;
    glGetVertexAttribiv(index, what, &value);
    return value;
}

}  // namespace

TEST(Mesh, NewMeshIsEmpty)
{
    Mesh mesh;
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.indexBuffer + mesh.positionBuffer + mesh.normalBuffer + mesh.uvBuffer + mesh.tangentBuffer +
                  mesh.bitangentBuffer,
              0u);
    EXPECT_TRUE(mesh.path.empty());
    EXPECT_EQ(mesh.faceCount, 0u);
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.color, glm::vec4(0.0f));
    EXPECT_EQ(mesh.ambientColor, glm::vec4(0.0f));
    EXPECT_EQ(mesh.specularColor, glm::vec4(0.0f));
    EXPECT_EQ(mesh.shininess, 0.0f);
    EXPECT_EQ(mesh.colorTexture, nullptr);
    EXPECT_EQ(mesh.bumpTexture, nullptr);
    EXPECT_EQ(mesh.animatedTexture, nullptr);
    EXPECT_EQ(mesh.getBoundingCenter(), glm::vec3(0.0f));
    EXPECT_EQ(mesh.getBoundingRadius(), 0.0f);
}

TEST(Mesh, ImportReadsGeometryBoundsAndMaterial)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = writeQuadModel(folder, "models");
    size_t cached = meshCache.size();

    LogCapture log;
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    Mesh* mesh = meshes[0];
    EXPECT_EQ(meshCache.size(), cached + 1);
    EXPECT_EQ(meshCache.back(), mesh);
    EXPECT_EQ(mesh->path, path);
    EXPECT_EQ(mesh->faceCount, 2u);
    EXPECT_EQ(mesh->vertexCount, 4u);

    // Bounds: centre of the box, radius = half its diagonal, so the sphere holds the corners.
    EXPECT_EQ(mesh->getBoundingCenter(), glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(mesh->getBoundingRadius(), std::sqrt(2.0f * 2.0f + 6.0f * 6.0f + 4.0f * 4.0f) / 2.0f);

    // Opacity overrides the alpha of all three colours.
    EXPECT_EQ(mesh->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(mesh->ambientColor, glm::vec4(0.1f, 0.15f, 0.2f, 0.5f));
    EXPECT_EQ(mesh->specularColor, glm::vec4(0.5f, 0.55f, 0.6f, 0.5f));
    EXPECT_FLOAT_EQ(mesh->shininess, 32.0f);

    // Texture keys: the model's folder (ending in "/"), another "/", then the stored name.
    std::string colourKey = folder.file("models/") + "/colour.ppm";
    std::string bumpKey = folder.file("models/") + "/bump.ppm";
    ASSERT_NE(mesh->colorTexture, nullptr);
    ASSERT_NE(mesh->bumpTexture, nullptr);
    EXPECT_EQ(mesh->colorTexture->path, colourKey);
    EXPECT_EQ(mesh->bumpTexture->path, bumpKey);
    EXPECT_EQ(textureCache.at(colourKey), mesh->colorTexture);
    EXPECT_EQ(mesh->animatedTexture, nullptr);

    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Importing file from: " + path);
    EXPECT_EQ(lines[1], "Meshes: 1");
    EXPECT_EQ(lines[2].rfind("Materials: ", 0), 0u);
    EXPECT_EQ(lines[3], "Textures: 0");
    EXPECT_EQ(lines[4], "Name: quad");
    EXPECT_EQ(lines[5], "Faces: 2");
    EXPECT_EQ(lines[6], "Vertices: 4");
    EXPECT_EQ(lines[7], "Loading Textures for Mesh: GetTextureCount: 1");
    EXPECT_EQ(lines[8], "Loading Texture from: " + colourKey);
}

TEST(Mesh, VertexArrayHasOneBufferPerChannelOnAttributesZeroToFour)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::vector<Mesh*> meshes = Mesh::loadFromFile(writeQuadModel(folder, "m"));
    ASSERT_EQ(meshes.size(), 1u);
    Mesh* mesh = meshes[0];

    GLint boundArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    EXPECT_EQ(boundArray, static_cast<GLint>(mesh->vao)) << "the last imported vertex array stays bound";

    glBindVertexArray(mesh->vao);
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(elements, static_cast<GLint>(mesh->indexBuffer));

    struct Channel {
        GLuint index;
        GLuint buffer;
        GLint components;
    };
    const std::vector<Channel> channels = {
        {0, mesh->positionBuffer, 3}, {1, mesh->normalBuffer, 3},    {2, mesh->uvBuffer, 2},
        {3, mesh->tangentBuffer, 3},  {4, mesh->bitangentBuffer, 3},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.index);
        ASSERT_NE(c.buffer, 0u);
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(c.buffer));
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_SIZE), c.components);
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(attribute(c.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 0);
        EXPECT_EQ(readBuffer<float>(GL_ARRAY_BUFFER, c.buffer).size(),
                  static_cast<size_t>(mesh->vertexCount * c.components));
    }

    std::vector<uint32_t> indices = readBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
    EXPECT_EQ(indices.size(), mesh->faceCount * 3u);
    for (uint32_t index : indices) {
        EXPECT_LT(index, mesh->vertexCount);
    }

    // Texture coordinates arrive flipped in v (the importer is asked to flip them).
    std::vector<float> positions = readBuffer<float>(GL_ARRAY_BUFFER, mesh->positionBuffer);
    std::vector<float> uvs = readBuffer<float>(GL_ARRAY_BUFFER, mesh->uvBuffer);
    std::map<std::pair<float, float>, std::pair<float, float>> expected = {
        {{-1.0f, 0.0f}, {0.0f, 1.0f}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}},
        {{1.0f, 6.0f}, {1.0f, 0.0f}},
        {{-1.0f, 6.0f}, {0.0f, 0.0f}},
    };
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        SCOPED_TRACE(v);
        auto uv = expected.at({positions[v * 3], positions[v * 3 + 1]});
        EXPECT_FLOAT_EQ(uvs[v * 2], uv.first);
        EXPECT_FLOAT_EQ(uvs[v * 2 + 1], uv.second);
    }
    glBindVertexArray(0);
}

TEST(Mesh, MeshWithoutTextureCoordinatesLeavesAttributesTwoToFourDisabled)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("plain.obj",
                                    "v 0 0 0\n"
                                    "v 1 0 0\n"
                                    "v 0 1 0\n"
                                    "f 1 2 3\n");
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    Mesh* mesh = meshes[0];
    EXPECT_NE(mesh->positionBuffer, 0u);
    EXPECT_NE(mesh->normalBuffer, 0u) << "smooth normals are generated";
    EXPECT_EQ(mesh->uvBuffer, 0u);
    EXPECT_EQ(mesh->tangentBuffer, 0u);
    EXPECT_EQ(mesh->bitangentBuffer, 0u);
    EXPECT_EQ(mesh->colorTexture, nullptr);
    EXPECT_EQ(mesh->bumpTexture, nullptr);

    glBindVertexArray(mesh->vao);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    for (GLuint index : {2u, 3u, 4u}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(attribute(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    }
    glBindVertexArray(0);
}

TEST(Mesh, SecondLoadOfAPathReturnsTheCachedMeshesWithOneLine)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("two.obj",
                                    "o first\n"
                                    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                    "f 1 2 3\n"
                                    "o second\n"
                                    "v 0 0 1\nv 1 0 1\nv 0 1 1\n"
                                    "f 4 5 6\n");
    std::vector<Mesh*> first = Mesh::loadFromFile(path);
    ASSERT_EQ(first.size(), 2u);
    size_t cached = meshCache.size();

    LogCapture log;
    std::vector<Mesh*> second = Mesh::loadFromFile(path);
    EXPECT_EQ(second, first);
    EXPECT_EQ(meshCache.size(), cached);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Mesh " + path + " already loaded! Returning cached instance"});
    for (Mesh* mesh : first) {
        EXPECT_EQ(std::count(meshCache.begin(), meshCache.end(), mesh), 1);
    }

    // Another spelling of the same file is another key and is imported again.
    LogCapture other;
    std::vector<Mesh*> respelled = Mesh::loadFromFile(folder.file("./two.obj"));
    ASSERT_EQ(respelled.size(), 2u);
    EXPECT_NE(respelled[0], first[0]);
    EXPECT_EQ(other.lines().at(0), "Importing file from: " + folder.file("./two.obj"));
}

TEST(Mesh, FilesThatDoNotImportGiveNoMeshesAndAreNotCached)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string missing = folder.file("missing.obj");
    size_t cached = meshCache.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        LogCapture log;
        EXPECT_TRUE(Mesh::loadFromFile(missing).empty());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "Importing file from: " + missing,
                                   "Could not import file from " + missing + "! Does it exist?",
                               }));
        EXPECT_EQ(meshCache.size(), cached);
    }

    // A file that imports but holds no sub-mesh: nothing to return, nothing to cache,
    // and the next request imports again.
    std::string empty = folder.write("comment-only.obj", "# nothing here but a comment\n");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        LogCapture log;
        EXPECT_TRUE(Mesh::loadFromFile(empty).empty());
        EXPECT_EQ(log.lines().at(0), "Importing file from: " + empty);
        EXPECT_EQ(meshCache.size(), cached);
    }
}

// The importer's own reason follows the failure line; a file that is not there needs none.
TEST(Mesh, FilesTheImporterRefusesAreNamedWithItsReason)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    const struct {
        const char* name;
        std::string obj;
        std::string reason;
    } rows[] = {
        {"corner-zero.obj", triangle + "f 0/0/0 2/1/1 3/1/1\n", "OBJ: Invalid face index."},
        {"far-back.obj", triangle + "f -99999/1/1 2/1/1 3/1/1\n", "OBJ: vertex index out of range"},
        {"letters.obj", triangle + "f a/b/c d e\n", "OBJ: Invalid face index."},
        // Vertices that are no numbers are not read, so the faces count past them.
        {"no-numbers.obj", "v abc def ghi\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "OBJ: vertex index out of range"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.write(row.name, row.obj);
        const size_t cached = meshCache.size();
        LogCapture log;
        EXPECT_TRUE(Mesh::loadFromFile(path).empty());
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Importing file from: " + path,
                                                         "Could not import file from " + path + "! Does it exist?",
                                                         row.reason}));
        EXPECT_EQ(meshCache.size(), cached);
    }
}

// The importer reads a "library" that is the model, or any file without a material, and says
// nothing: the model comes out untextured all the same.
TEST(Mesh, AMaterialLibraryThatIsTheModelOrDefinesNoMaterialIsNamed)
{
    REQUIRE_GL_CONTEXT();
    SetAsideMeshCache aside;
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    folder.write("notes.txt", "# some notes\nKd 1 1 1\n");
    folder.write("quad.mtl", quadMtl);
    const std::string body = std::string(quadObj).substr(std::string(quadObj).find('\n') + 1);
    const struct {
        const char* name;
        std::string library;
        std::string problem;  // empty: no line
    } rows[] = {
        {"itself.obj", "itself.obj", "itself.obj is the model itself"},
        {"dotted.obj", "./dotted.obj", "./dotted.obj is the model itself"},
        {"notes.obj", "notes.txt", "notes.txt defines no material (no newmtl line)"},
        {"good.obj", "quad.mtl", ""},
        {"missing.obj", "absent.mtl", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.write(row.name, "mtllib " + row.library + "\n" + body);
        LogCapture log;
        ASSERT_EQ(Mesh::loadFromFile(path).size(), 1u);
        const std::string line =
            "Could not use the material library of " + path + ": " + folder.file(row.problem) + "!";
        std::vector<std::string> named;
        for (const std::string& logged : log.lines()) {
            if (logged.rfind("Could not use the material library", 0) == 0) {
                named.push_back(logged);
            }
        }
        EXPECT_EQ(named, row.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
    }
}

TEST(Mesh, LineElementsAreNotDrawnAsTriangles)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("lines.obj",
                                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                    "f 1 2 3\n"
                                    "l 3 4\n"
                                    "l 1 2 4\n"
                                    "p 4\n");
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_FALSE(meshes.empty());
    uint32_t triangles = 0;
    for (Mesh* mesh : meshes) {
        std::vector<uint32_t> indices = readBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
        EXPECT_EQ(indices.size(), mesh->faceCount * 3u);
        for (uint32_t index : indices) {
            EXPECT_LT(index, mesh->vertexCount);
        }
        triangles += mesh->faceCount;
    }
    EXPECT_EQ(triangles, 1u);
}

TEST(Mesh, ModelPathWithoutFolderGivesTexturePathsFromTheRoot)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    writeQuadModel(folder, "here");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.file("here").c_str()), 0);

    LogCapture log;
    std::vector<Mesh*> meshes = Mesh::loadFromFile("quad.obj");
    ASSERT_EQ(chdir(previous), 0);

    ASSERT_EQ(meshes.size(), 1u);
    std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Loading Texture from: /colour.ppm"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Loading Texture from: /bump.ppm"), lines.end());
    EXPECT_EQ(meshes[0]->colorTexture, nullptr);
    EXPECT_EQ(meshes[0]->bumpTexture, nullptr);
}

TEST(Mesh, ClearCacheDestroysEveryMeshAndTheNextLoadImportsAgain)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    SetAsideMeshCache aside;
    std::string path = writeQuadModel(folder, "c");
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    GLuint vao = meshes[0]->vao;
    GLuint positions = meshes[0]->positionBuffer;

    Mesh::clearCache();
    EXPECT_TRUE(meshCache.empty());
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsBuffer(positions));

    LogCapture log;
    EXPECT_EQ(Mesh::loadFromFile(path).size(), 1u);
    EXPECT_EQ(log.lines().at(0), "Importing file from: " + path);
    EXPECT_EQ(meshCache.size(), 1u);
}

TEST(Mesh, RemoveFromCacheDropsEveryOccurrenceButKeepsTheMesh)
{
    REQUIRE_GL_CONTEXT();
    SetAsideMeshCache aside;
    Mesh* a = new Mesh();
    Mesh* b = new Mesh();
    Mesh* c = new Mesh();
    meshCache = {a, b, a, c, a};
    Mesh::removeFromCache(a);
    EXPECT_EQ(meshCache, (std::vector<Mesh*>{b, c}));
    EXPECT_EQ(a->faceCount, 0u);  // still alive: the caller owns it now
    delete a;
}

TEST(Mesh, SetAnimatedTextureUsesTheSharedAnimation)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string gif = folder.writePages("mesh-anim.gif", FIF_GIF, {{9, 9, 9}, {8, 8, 8}});
    Mesh mesh;
    mesh.setAnimatedTexture(gif);
    ASSERT_NE(mesh.animatedTexture, nullptr);
    EXPECT_EQ(mesh.animatedTexture->frameCount, 2);
    EXPECT_EQ(AnimatedTextureTechnique::loadGif(gif), mesh.animatedTexture);
}

// A model imported ahead on another thread loads with the same lines and the same meshes as one
// imported on the spot, a missing one fails the same way when its load comes, and a model
// imported for collision is not taken for drawing (the imports differ in their steps).
TEST(Mesh, ImportingAheadChangesNeitherTheLinesNorTheMeshes)
{
    REQUIRE_GL_CONTEXT();
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    SetAsideMeshCache aside;
    const std::string ahead = writeQuadModel(folder, "ahead");
    const std::string onTheSpot = writeQuadModel(folder, "spot");
    const std::string missing = folder.file("missing.obj");
    const std::string collisionOnly = writeQuadModel(folder, "collision");
    Mesh::importAhead({missing, ahead});
    Mesh::importAheadForCollision({collisionOnly});

    LogCapture spotLog;
    std::vector<Mesh*> spot = Mesh::loadFromFile(onTheSpot);
    std::vector<std::string> expected = spotLog.lines();
    for (std::string& line : expected) {
        for (size_t at = line.find("/spot/"); at != std::string::npos; at = line.find("/spot/")) {
            line.replace(at, 6, "/ahead/");
        }
    }
    // The texture count goes on from the first load's two textures.
    for (std::string& line : expected) {
        const std::string count = "all Textures im memory: ";
        if (line.rfind(count, 0) == 0) {
            line = count + std::to_string(std::stoi(line.substr(count.size())) + 2);
        }
    }
    LogCapture aheadLog;
    std::vector<Mesh*> loaded = Mesh::loadFromFile(ahead);
    EXPECT_EQ(aheadLog.lines(), expected);
    ASSERT_EQ(loaded.size(), spot.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i]->faceCount, spot[i]->faceCount);
        EXPECT_EQ(loaded[i]->vertexCount, spot[i]->vertexCount);
        EXPECT_EQ(loaded[i]->getBoundingRadius(), spot[i]->getBoundingRadius());
    }

    LogCapture missingLog;
    EXPECT_TRUE(Mesh::loadFromFile(missing).empty());
    EXPECT_EQ(missingLog.lines(), (std::vector<std::string>{
                                      "Importing file from: " + missing,
                                      "Could not import file from " + missing + "! Does it exist?",
                                  }));

    // Drawing needs tangents that the collision import leaves out: it imports on its own.
    LogCapture collisionLog;
    std::vector<Mesh*> drawn = Mesh::loadFromFile(collisionOnly);
    ASSERT_EQ(drawn.size(), spot.size());
    EXPECT_NE(drawn[0]->tangentBuffer, 0u);
    Mesh::dropImportedAhead();
}

// A corner that is no number costs its faces, not the model: what is left draws with finite
// positions and normals and a bounding sphere that culls, and a sub-mesh with nothing left goes as
// one without faces would.
TEST(Mesh, FacesOnVerticesThatAreNotFiniteAreLeftOutAndNamed)
{
    REQUIRE_GL_CONTEXT();
    SetAsideMeshCache aside;
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("odd.obj",
                                    "o kept\n"
                                    "v -1 0 -2\nv 1 0 -2\nv 1 6 2\nv -1 6 2\nv nan 0 0\n"
                                    "f 1 2 3 4\nf 1 2 5\n"
                                    "o gone\n"
                                    "v 0 inf 0\nv 0 0 -inf\nv 1 1 1\n"
                                    "f 6 7 8\n");
    LogCapture log;
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh* mesh = meshes[0];
    EXPECT_EQ(mesh->faceCount, 2u);
    EXPECT_EQ(mesh->vertexCount, 4u);
    EXPECT_EQ(mesh->getBoundingCenter(), glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(mesh->getBoundingRadius(), std::sqrt(2.0f * 2.0f + 6.0f * 6.0f + 4.0f * 4.0f) / 2.0f);
    for (GLuint buffer : {mesh->positionBuffer, mesh->normalBuffer}) {
        std::vector<float> values = readBuffer<float>(GL_ARRAY_BUFFER, buffer);
        EXPECT_EQ(values.size(), 12u);
        for (float value : values) {
            EXPECT_TRUE(std::isfinite(value)) << "buffer " << buffer;
        }
    }
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Importing file from: " + path);
    EXPECT_EQ(lines[1], "Left out 2 faces of " + path + " whose vertices are not finite numbers!");
    EXPECT_EQ(lines[2], "Meshes: 1");

    // Nothing left at all: nothing to return or cache, as for a file without faces.
    std::string none = folder.write("none.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    size_t cached = meshCache.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        LogCapture again;
        EXPECT_TRUE(Mesh::loadFromFile(none).empty());
        EXPECT_EQ(again.lines(), (std::vector<std::string>{
                                     "Importing file from: " + none,
                                     "Left out 1 face of " + none + " whose vertices are not finite numbers!",
                                     "Meshes: 0", "Materials: 1", "Textures: 0"}));
        EXPECT_EQ(meshCache.size(), cached);
    }
}

// A corner too far out costs its faces as one that is no number does: the bounding sphere holds
// what is left, not the far corner, and each reason has its own line.
TEST(Mesh, FacesOnVerticesTooFarOutAreLeftOutAndNamed)
{
    REQUIRE_GL_CONTEXT();
    SetAsideMeshCache aside;
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("far.obj",
                                    "o kept\n"
                                    "v -1 0 -2\nv 1 0 -2\nv 1 6 2\nv -1 6 2\n"
                                    "v 1e38 1e38 1e38\nv 0.5 -1e37 0.5\nv 1000.001 0 0\nv nan 0 0\n"
                                    "f 1 2 3 4\nf 1 2 5\nf 3 4 6\nf 4 1 7\nf 5 6 8\n");
    LogCapture log;
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh* mesh = meshes[0];
    EXPECT_EQ(mesh->faceCount, 2u);
    EXPECT_EQ(mesh->vertexCount, 4u);
    EXPECT_EQ(mesh->getBoundingCenter(), glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_FLOAT_EQ(mesh->getBoundingRadius(), std::sqrt(2.0f * 2.0f + 6.0f * 6.0f + 4.0f * 4.0f) / 2.0f);
    for (float value : readBuffer<float>(GL_ARRAY_BUFFER, mesh->positionBuffer)) {
        EXPECT_LE(std::fabs(value), 6.0f);
    }
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Left out 1 face of " + path + " whose vertices are not finite numbers!");
    EXPECT_EQ(lines[2], "Left out 3 faces of " + path +
                            " whose vertices are too far out (a coordinate outside -1000 to 1000)!");
    EXPECT_EQ(lines[3], "Meshes: 1");
}

// The importer drops the texture coordinates of the whole sub-mesh for it, and says nothing.
TEST(Mesh, AFaceCornerPastTheFilesTextureCoordinatesIsNamed)
{
    REQUIRE_GL_CONTEXT();
    SetAsideMeshCache aside;
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    std::string path = folder.write("past.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/7/1\n");
    LogCapture log;
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->uvBuffer, 0u);
    EXPECT_NE(meshes[0]->normalBuffer, 0u);
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Could not use the texture coordinates of " + path +
                            ", line 6: face corner 3/7/1 names texture coordinate 7 of 1!");
}

namespace {

aiMesh* handMesh(const std::vector<aiVector3D>& positions, const std::vector<std::vector<unsigned int>>& faces)
{
    aiMesh* mesh = new aiMesh();
    const unsigned int count = static_cast<unsigned int>(positions.size());
    mesh->mNumVertices = count;
    mesh->mVertices = new aiVector3D[count];
    mesh->mNormals = new aiVector3D[count];
    mesh->mTextureCoords[1] = new aiVector3D[count];
    for (unsigned int v = 0; v < count; ++v) {
        mesh->mVertices[v] = positions[v];
        // Each channel tells which vertex it came from.
        mesh->mNormals[v] = aiVector3D(static_cast<float>(v), 0, 0);
        mesh->mTextureCoords[1][v] = aiVector3D(0, static_cast<float>(v), 0);
    }
    mesh->mNumFaces = static_cast<unsigned int>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned int>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned int[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE | aiPrimitiveType_LINE;
    return mesh;
}

}  // namespace

// What any format may carry along a vertex follows it, and the nodes follow the meshes that stay.
TEST(FaultyVertices, VerticesChannelsBonesAndNodesStayInStep)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    aiScene scene;
    aiMesh* whole = handMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // A face on both kinds of vertex counts as one on a vertex that is not finite.
    aiMesh* lost = handMesh({{nan, 0, 0}, {0, 0, 0}, {0, -1001, 0}}, {{0, 1, 2}, {0, 1}, {1, 2}});
    // Vertex 1 is not finite, vertex 4 no face uses; a line on a finite vertex stays.
    aiMesh* mixed = handMesh({{0, 0, 0}, {inf, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {2, 3}, {0, 2, 3}});
    mixed->mNumBones = 1;
    mixed->mBones = new aiBone*[1]{new aiBone()};
    mixed->mBones[0]->mNumWeights = 3;
    mixed->mBones[0]->mWeights = new aiVertexWeight[3]{{1, 0.5f}, {3, 0.25f}, {4, 0.75f}};
    mixed->mNumAnimMeshes = 1;
    mixed->mAnimMeshes = new aiAnimMesh*[1]{new aiAnimMesh()};
    mixed->mAnimMeshes[0]->mNumVertices = 5;
    mixed->mAnimMeshes[0]->mVertices = new aiVector3D[5]{{10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0}, {14, 0, 0}};
    scene.mNumMeshes = 3;
    scene.mMeshes = new aiMesh*[3]{whole, lost, mixed};
    scene.mRootNode = new aiNode("root");
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned int[1]{2};
    aiNode* child = new aiNode("child");
    child->mNumMeshes = 3;
    child->mMeshes = new unsigned int[3]{0, 1, 2};
    scene.mRootNode->addChildren(1, &child);

    const LeftOutFaces left = dropFacesOnFaultyVertices(scene);
    EXPECT_EQ(left.notFinite, 3u);
    EXPECT_EQ(left.tooFar, 1u);
    EXPECT_EQ(left.meshes, 1u);
    ASSERT_EQ(scene.mNumMeshes, 2u);
    EXPECT_EQ(scene.mMeshes[0], whole);
    EXPECT_EQ(scene.mMeshes[1], mixed);
    ASSERT_EQ(scene.mRootNode->mNumMeshes, 1u);
    EXPECT_EQ(scene.mRootNode->mMeshes[0], 1u);
    ASSERT_EQ(child->mNumMeshes, 2u);
    EXPECT_EQ(child->mMeshes[0], 0u);
    EXPECT_EQ(child->mMeshes[1], 1u);

    EXPECT_EQ(whole->mNumVertices, 3u);
    EXPECT_EQ(whole->mNumFaces, 1u);

    // Vertices 0, 2, 3 and 4 stay, as 0 to 3.
    ASSERT_EQ(mixed->mNumVertices, 4u);
    const std::vector<float> from = {0, 2, 3, 4};
    for (unsigned int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(mixed->mNormals[v].x, from[v]);
        EXPECT_EQ(mixed->mTextureCoords[1][v].y, from[v]);
        EXPECT_EQ(mixed->mAnimMeshes[0]->mVertices[v].x, 10 + from[v]);
    }
    EXPECT_EQ(mixed->mAnimMeshes[0]->mNumVertices, 4u);
    ASSERT_EQ(mixed->mNumFaces, 2u);
    EXPECT_EQ(std::vector<unsigned int>(mixed->mFaces[0].mIndices, mixed->mFaces[0].mIndices + 2),
              (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(std::vector<unsigned int>(mixed->mFaces[1].mIndices, mixed->mFaces[1].mIndices + 3),
              (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(mixed->mPrimitiveTypes, static_cast<unsigned int>(aiPrimitiveType_LINE | aiPrimitiveType_TRIANGLE));
    ASSERT_EQ(mixed->mBones[0]->mNumWeights, 2u);
    EXPECT_EQ(mixed->mBones[0]->mWeights[0].mVertexId, 2u);
    EXPECT_EQ(mixed->mBones[0]->mWeights[0].mWeight, 0.25f);
    EXPECT_EQ(mixed->mBones[0]->mWeights[1].mVertexId, 3u);
    EXPECT_EQ(mixed->mBones[0]->mWeights[1].mWeight, 0.75f);
}

namespace {

// Files from a table, for the library check without a disk.
LibraryFiles filesOf(const std::map<std::string, std::string>& files)
{
    LibraryFiles table;
    table.read = [files](const std::string& path, std::string& text) {
        const auto found = files.find(path);
        if (found == files.end()) {
            return false;
        }
        text = found->second;
        return true;
    };
    table.same = [](const std::string& one, const std::string& other) { return one == other; };
    return table;
}

}  // namespace

// Names as the importer takes them: only a line that begins with the keyword and a blank, the
// rest of the line after the blanks, trailing blanks and all.
TEST(ObjMaterialLibraries, NamesAreTheRestOfEachMtllibLine)
{
    EXPECT_EQ(objMaterialLibraryNames("mtllib a.mtl\nv 0 0 0\nmtllib\tb c.mtl  \r\n  mtllib indented.mtl\n"
                                      "mtllibx.mtl\nmtllib \n# mtllib comment.mtl\nmtllib last.mtl"),
              (std::vector<std::string>{"a.mtl", "b c.mtl  ", "last.mtl"}));
    EXPECT_EQ(objMaterialLibraryNames(""), std::vector<std::string>{});
    EXPECT_EQ(objMaterialLibraryNames("mtllib"), std::vector<std::string>{});
}

TEST(ObjMaterialLibraries, PathsAreJoinedToTheModelsFolderAndShownAsTheSystemReadsThem)
{
    EXPECT_EQ(objMaterialLibraryPath("res/pyramid.obj", "pyramid.mtl"), "res/pyramid.mtl");
    EXPECT_EQ(objMaterialLibraryPath("res/pyramid.obj", "/dev/zero"), "res//dev/zero");
    EXPECT_EQ(objMaterialLibraryPath("pyramid.obj", "pyramid.mtl"), "pyramid.mtl");
    EXPECT_EQ(shownLibraryPath("res//dev/zero"), "res/dev/zero");
    EXPECT_EQ(shownLibraryPath("res///a\x1b[2J.mtl"), "res/a\\x1b[2J.mtl");
}

TEST(ObjMaterialLibraries, AMaterialIsALineThatBeginsWithNewmtlAndABlank)
{
    const struct {
        const char* text;
        bool defines;
    } rows[] = {
        {"newmtl Stone\nKd 1 1 1\n", true},
        {"# notes\r\nnewmtl\tStone", true},
        {"Kd 1 1 1\n", false},
        {"  newmtl Stone\n", false},
        {"newmtlStone\nNEWMTL Stone\n# newmtl Stone\n", false},
        {"newmtl", false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(definesMaterial(row.text), row.defines) << row.text;
    }
}

TEST(ObjMaterialLibraries, LibrariesThatAreTheModelOrDefineNoMaterialGiveOneLineEach)
{
    const LibraryFiles files = filesOf({{"m/model.obj", "mtllib model.obj\n"},
                                        {"m/good.mtl", "newmtl Stone\n"},
                                        {"m/notes.txt", "Kd 1 1 1\n"},
                                        {"m/empty.mtl", ""}});
    const std::string start = "Could not use the material library of m/model.obj: ";
    EXPECT_EQ(unusableMaterialLibraryLines(
                  "m/model.obj", "mtllib good.mtl\nmtllib model.obj\nmtllib missing.mtl\nmtllib notes.txt\n"
                                 "mtllib empty.mtl\n", files),
              (std::vector<std::string>{start + "m/model.obj is the model itself!",
                                        start + "m/notes.txt defines no material (no newmtl line)!",
                                        start + "m/empty.mtl defines no material (no newmtl line)!"}));
    EXPECT_EQ(unusableMaterialLibraryLines("m/model.obj", "mtllib good.mtl\n", files), std::vector<std::string>{});
}
