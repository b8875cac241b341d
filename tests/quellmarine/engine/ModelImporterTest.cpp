#include "engine/ModelImporter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <assimp/scene.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "ResFolder.h"
#include "engine/ModelPart.h"
#include "support/LogCapture.h"

namespace {

using ModelImporter::ImportFailure;
using ModelImporter::ImportResult;

// A level in small: two spawn markers, a door, a wall of two materials that share a colour
// texture, and a material whose texture lies outside res/.
const char* levelObj = R"(mtllib level.mtl
v 0 0 0
v 2 0 0
v 2 2 0
v 0 2 0
v 0 0 -1
v 4 0 -1
v 4 3 -1
vt 0.25 0.75
vt 1 0
vt 1 1
vn 0 0 1
o Spawn_Player
f 1 2 3 4
o Door1
usemtl Metal
f 5/1/1 6/2/1 7/3/1
o Wall
usemtl Stone
f 1/1/1 2/2/1 3/3/1
f 1/1/1 3/3/1 4/2/1
usemtl Grate
f 5/1/1 6/2/1 7/3/1
o Spawn_Enemy.001
f 5 6 7
o Hostile
usemtl Evil
f 1/1/1 2/2/1 3/3/1
)";

const char* levelMtl = R"(newmtl Metal
Kd 0.5 0.5 0.5
Ns 10
newmtl Stone
Ns 50
Ks 0.3 0.6 0.9
Kd 0.1 0.2 0.3
map_Kd wall.png
map_bump wall_n.png
newmtl Grate
Kd 1 1 1
map_Kd wall.png
map_d grate_a.png
newmtl Evil
map_Kd ../secret.png
map_bump /etc/passwd
)";

TEST(ModelImporterTest, ImportsMarkersMeshesMaterialsAndTextureNames)
{
    ResFolder res;
    res.write("level.obj", levelObj);
    res.write("level.mtl", levelMtl);

    LogCapture log;
    Model* model = ModelImporter::importObj("level");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Texture ../secret.png is outside res/, ignored!",
                                                     "Texture /etc/passwd is outside res/, ignored!"}));

    ASSERT_EQ(model->getSpawnMarkers().size(), 2u);
    EXPECT_EQ(model->spawnMarkers[0]->name, "Spawn_Player");
    EXPECT_EQ(model->spawnMarkers[0]->position, glm::vec3(1.0f, 1.0f, 0.0f)) << "the mean of its four corners";
    EXPECT_EQ(model->spawnMarkers[1]->name, "Spawn_Enemy.001");
    EXPECT_NEAR(model->spawnMarkers[1]->position.x, 8.0f / 3.0f, 1e-6);
    EXPECT_NEAR(model->spawnMarkers[1]->position.y, 1.0f, 1e-6);
    EXPECT_NEAR(model->spawnMarkers[1]->position.z, -1.0f, 1e-6);

    struct Expected {
        std::string name;
        size_t triangles;
        int32_t diffuse, normal, alpha;
        float shineDamper, reflectivity;
        glm::vec3 colour;
    };
    const std::vector<Expected> expected{
        {"Door1_Metal", 1, -1, -1, -1, 10.0f, 0.0f, glm::vec3(0.5f)},
        {"Wall_Stone", 2, 0, 0, -1, 50.0f, 0.6f, glm::vec3(0.1f, 0.2f, 0.3f)},
        {"Wall_Grate", 1, 0, -1, 0, -1.0f, 0.0f, glm::vec3(1.0f)},
        {"Hostile_Evil", 1, -1, -1, -1, -1.0f, 0.0f, glm::vec3(0.6f)},  // the library's own Kd
    };
    ASSERT_EQ(model->meshes.size(), expected.size());
    ASSERT_EQ(model->materials.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ImportedMesh& mesh = *model->meshes[i];
        const Material& material = *model->materials[i];
        EXPECT_EQ(mesh.name, expected[i].name);
        EXPECT_EQ(mesh.materialIndex, static_cast<int32_t>(i));
        EXPECT_EQ(mesh.diffuseIndex, expected[i].diffuse);
        EXPECT_EQ(mesh.normalIndex, expected[i].normal);
        EXPECT_EQ(mesh.alphaIndex, expected[i].alpha);
        const size_t corners = expected[i].triangles * 3;
        EXPECT_EQ(mesh.positions.size(), corners * 3);
        EXPECT_EQ(mesh.texCoords.size(), corners * 2);
        EXPECT_EQ(mesh.normals.size(), corners * 3);
        EXPECT_EQ(mesh.tangents.size(), corners * 3);
        ASSERT_EQ(mesh.indices.size(), corners);
        for (uint32_t k = 0; k < corners; ++k) {
            EXPECT_EQ(mesh.indices[k], k);
        }
        EXPECT_EQ(material.name, expected[i].name.substr(expected[i].name.find('_') + 1));
        if (expected[i].shineDamper >= 0.0f) {
            EXPECT_FLOAT_EQ(material.shineDamper, expected[i].shineDamper);
        }
        EXPECT_FLOAT_EQ(material.reflectivity, expected[i].reflectivity);
        EXPECT_FLOAT_EQ(material.colour.r, expected[i].colour.r);
        EXPECT_FLOAT_EQ(material.colour.g, expected[i].colour.g);
        EXPECT_FLOAT_EQ(material.colour.b, expected[i].colour.b);
        EXPECT_EQ(material.shadeless, 0);
        EXPECT_EQ(material.castsShadow, 0);
    }
    EXPECT_EQ(model->diffuseNames, std::vector<std::string>{"wall.png"}) << "one entry for the shared image";
    EXPECT_EQ(model->normalMapNames, std::vector<std::string>{"wall_n.png"});
    EXPECT_EQ(model->alphaMapNames, std::vector<std::string>{"grate_a.png"});

    // The door, corner by corner: position, texture coordinate as written (not flipped), normal.
    const ImportedMesh& door = *model->meshes[0];
    EXPECT_EQ(door.positions, (std::vector<float>{0, 0, -1, 4, 0, -1, 4, 3, -1}));
    EXPECT_EQ(door.texCoords, (std::vector<float>{0.25f, 0.75f, 1, 0, 1, 1}));
    EXPECT_EQ(door.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(door.tangents[k * 3 + 2], 0.0f, 1e-5) << "tangents lie in the face";
    }
    EXPECT_EQ(door.box.min, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(door.box.max, glm::vec3(4.0f, 3.0f, -1.0f));
    EXPECT_EQ(door.box.size, glm::vec3(4.0f, 3.0f, 0.0f));

    EXPECT_EQ(model->findMesh("Door1"), model->meshes[0]);
    EXPECT_EQ(model->findMesh("Wall"), model->meshes[1]) << "the first match";
    EXPECT_EQ(model->findMesh("Grate"), model->meshes[2]) << "anywhere in the name";
    EXPECT_EQ(model->findMesh("wall"), nullptr) << "case-sensitive";
    EXPECT_EQ(model->findMesh("Spawn"), nullptr) << "markers are no meshes";
    delete model;
}

TEST(ModelImporterTest, NodeWithTwoMaterialsGivesTwoMeshesAndBoxesCoverTheirCorners)
{
    ResFolder res;
    res.write("crate.obj", "mtllib crate.mtl\n"
                           "v -1 -2 -3\nv 5 0 0\nv 0 7 1\nvt 0 0\nvn 0 1 0\n"
                           "g Crate\nusemtl A\nf 1/1/1 2/1/1 3/1/1\nusemtl B\nf 3/1/1 2/1/1 1/1/1\n");
    res.write("crate.mtl", "newmtl A\nKd 1 0 0\nnewmtl B\nKd 0 1 0\n");
    Model* model = ModelImporter::importObj("crate");
    ASSERT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(model->meshes[0]->name, "Crate_A");
    EXPECT_EQ(model->meshes[1]->name, "Crate_B");
    EXPECT_EQ(model->materials[1]->colour, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const ImportedMesh* mesh : model->meshes) {
        EXPECT_EQ(mesh->box.min, glm::vec3(-1.0f, -2.0f, -3.0f));
        EXPECT_EQ(mesh->box.max, glm::vec3(5.0f, 7.0f, 1.0f));
        EXPECT_EQ(mesh->box.size, glm::vec3(6.0f, 9.0f, 4.0f));
    }
    EXPECT_TRUE(model->diffuseNames.empty());
    delete model;
}

TEST(ModelImporterTest, TextureNamesMustStayInsideRes)
{
    ResFolder res;
    std::filesystem::create_directories(res.root() + "/outside");
    std::filesystem::create_directory_symlink(res.root() + "/outside", res.root() + "/res/link");
    std::filesystem::create_directories(res.root() + "/res/textures");
    std::filesystem::create_directory_symlink(res.root() + "/res/textures", res.root() + "/res/inner");
    struct Case {
        const char* name;
        bool allowed;
    };
    for (const Case& c :
         {Case{"wall.png", true}, Case{"textures/wall.png", true}, Case{"a..b.png", true}, Case{"./wall.png", true},
          Case{"inner/wall.png", true}, Case{"new/folder/x.png", true}, Case{"../secret.png", false}, Case{"..", false},
          Case{"textures/../../x.png", false}, Case{"textures/../wall.png", false}, Case{"..\\x.png", false},
          Case{"/etc/passwd", false}, Case{"\\x.png", false}, Case{"link/x.png", false}, Case{"link", false}}) {
        EXPECT_EQ(ModelImporter::staysInResources(c.name), c.allowed) << c.name;
    }
}

// The reason a refused name is given: outside res/, or the system's reason why it cannot be
// followed to its end, which says nothing of where it leads.
TEST(ModelImporterTest, ARefusedTextureNameIsGivenItsReason)
{
    ResFolder res;
    std::filesystem::create_symlink("loop.png", res.root() + "/res/loop.png");
    std::filesystem::create_symlink("ping.png", res.root() + "/res/pong.png");
    std::filesystem::create_symlink("pong.png", res.root() + "/res/ping.png");
    std::ofstream(res.root() + "/outside.png") << "image";
    std::filesystem::create_symlink(res.root() + "/outside.png", res.root() + "/res/away.png");
    const std::string loops = "cannot be resolved: " + std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    struct Case {
        const char* name;
        std::string refusal;
    };
    for (const Case& c : {Case{"wall.png", ""}, Case{"missing.png", ""}, Case{"../secret.png", "is outside res/"},
                          Case{"/etc/passwd", "is outside res/"}, Case{"away.png", "is outside res/"},
                          Case{"loop.png", loops}, Case{"ping.png", loops}, Case{"loop.png/x.png", loops}}) {
        EXPECT_EQ(ModelImporter::resourceNameRefusal(c.name), c.refusal) << c.name;
    }

    // As the game says it: the name as the library gives it, then why.
    res.write("eye.obj", "mtllib eye.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no Eye\nusemtl Eye\n"
                         "f 1/1/1 2/1/1 3/1/1\n");
    res.write("eye.mtl", "newmtl Eye\nmap_Kd loop.png\n");
    LogCapture log;
    Model* model = ModelImporter::importObj("eye");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Texture loop.png " + loops + ", ignored!"});
    EXPECT_EQ(model->meshes[0]->diffuseIndex, -1);
    delete model;
}

// Runs `body` in a child process with standard input closed and returns its exit status and
// what it wrote to standard output.
struct ChildResult {
    int status = -1;
    std::string output;
};

ChildResult runInChild(const std::function<void()>& body)
{
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    std::cout.flush();
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        body();
        std::_Exit(99);
    }
    close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

TEST(ModelImporterTest, MissingModelPrintsWaitsAndExitsWithMinusOne)
{
    ResFolder res;
    ChildResult child = runInChild([] { ModelImporter::importObj("laser"); });
    EXPECT_EQ(child.status, 255);
    // Where it looked: a game started from another folder misses every file.
    EXPECT_EQ(child.output, "Couldn't load model res/laser.obj!\n(working directory: " +
                                std::filesystem::canonical(res.root()).string() +
                                ")\nPress any key to continue . . . \n");
}

TEST(ModelImporterTest, MeshWithoutNormalsExitsAtOnceWithoutWaiting)
{
    ResFolder res;
    res.write("flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\no Flat\nf 1/1 2/1 3/1\n");
    ChildResult child = runInChild([] { ModelImporter::importObj("flat"); });
    EXPECT_EQ(child.status, 255);
    EXPECT_EQ(child.output, "Mesh res/flat.obj has no normals!\n");
}

struct FailureCase {
    const char* label;
    const char* obj;
    ImportFailure failure;
    const char* message;
    // The lines after the message: for a model the importer refuses, its own reason.
    std::vector<std::string> details = {};
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class ReadObjFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReadObjFailureTest, ReportsTheLineAndBuildsNoModel)
{
    const FailureCase& c = GetParam();
    ResFolder res;
    if (c.obj) {
        res.write("bad.obj", c.obj);
    }
    LogCapture log;
    ImportResult result = ModelImporter::readObj("res/bad.obj");
    EXPECT_EQ(result.model, nullptr);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.message, c.message);
    if (c.obj) {  // a missing model's detail is the working directory, checked with the import
        EXPECT_EQ(result.details, c.details);
    }
    EXPECT_EQ(log.text(), "") << "the caller prints the line";
    delete result.model;
}

INSTANTIATE_TEST_SUITE_P(
    Models, ReadObjFailureTest,
    ::testing::Values(
        FailureCase{"Missing", nullptr, ImportFailure::Unreadable, "Couldn't load model res/bad.obj!"},
        FailureCase{"NoNormals", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\no A\nf 1/1 2/1 3/1\n", ImportFailure::BadMesh,
                    "Mesh res/bad.obj has no normals!"},
        FailureCase{"NoTextureCoords", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\no A\nf 1//1 2//1 3//1\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj has no texture coords!"},
        // A good mesh first: what was built before the broken one is released again.
        FailureCase{"SecondMeshBroken",
                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 2/1/1 3/1/1\no B\nf 1 2 3\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj has no normals!"},
        // Lines that carry normals and texture coordinates get no tangents.
        FailureCase{"LinesWithNormals",
                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 2/1/1 3/1/1\nl 1/1 2/1\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj has no tangents!"},
        // The importer makes a two-corner face of this and still calls the mesh one of triangles.
        FailureCase{"FaceWithAnEmptyCorner", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 /1 3/1/1\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj has faces that are not triangles!"},
        FailureCase{"Points", "v 0 0 0\nv 1 0 0\nv 0 1 0\no A\np 1 2 3\n", ImportFailure::BadMesh,
                    "Mesh res/bad.obj has no normals!"},
        // One corner past a list costs the whole mesh that list, without a word from the importer:
        // the corner is named instead of the list the mesh lacks.
        FailureCase{"TextureCoordAndNormalPastTheLists",
                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 2/1/1 3/1/1\nf 1/1/1 2/1/1 3/9/9\n",
                    ImportFailure::BadMesh,
                    "Mesh res/bad.obj line 8: face corner 3/9/9 names texture coordinate 9 of 1 and normal 9 of 1!"},
        // Counted back from the last normal before the face, in a file with Windows line ends.
        FailureCase{"NormalCountedBackPastTheList",
                    "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\nvn 0 0 1\r\no A\r\nf 1/1/-1 2/1/-1 3/1/-2\r\n"
                    "vn 0 0 1\r\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj line 7: face corner 3/1/-2 names normal -2 of 1!"},
        FailureCase{"TextureCoordPastTheList", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 2/2/1 3/1/1\n",
                    ImportFailure::BadMesh, "Mesh res/bad.obj line 7: face corner 2/2/1 names texture coordinate 2 of 1!"},
        // Refused by the importer, which says why.
        FailureCase{"CornerZero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 0/0/0 2/1/1 3/1/1\n",
                    ImportFailure::Unreadable, "Couldn't load model res/bad.obj!", {"OBJ: Invalid face index."}},
        FailureCase{"CornerFarBack", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf -999/1/1 2/1/1 3/1/1\n",
                    ImportFailure::Unreadable, "Couldn't load model res/bad.obj!", {"OBJ: vertex index out of range"}},
        FailureCase{"TextureCoordWithOneNumber",
                    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 0.5\nvn 0 0 1\no A\nf 1/1/1 2/1/1 3/1/1\n",
                    ImportFailure::Unreadable, "Couldn't load model res/bad.obj!", {"OBJ: Invalid number of components"}},
        FailureCase{"CornersOfLetters", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf a/b/c d e\n",
                    ImportFailure::Unreadable, "Couldn't load model res/bad.obj!", {"OBJ: Invalid face index."}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// A model that names its material library, and what becomes of it when the library is whole,
// cut short, garbled or missing: the library is named with the importer's own reasons, whether
// the model still reads (without the library's materials) or not.
const char* const stoneModel = "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                               "o A\nusemtl Stone\nf 1/1/1 2/1/1 3/1/1\no B\nusemtl Metal\nf 1/1/1 2/1/1 3/1/1\n";
const char* const stoneAndMetal = "newmtl Stone\nKd 0.1 0.2 0.3\nmap_Kd stone.png\nnewmtl Metal\nKd 1 1 1\n";
const char* const libraryLine = "Couldn't read material library res/lib.mtl!";

struct LibraryCase {
    const char* label;
    const char* obj;
    const char* mtl;  // null: no library file
    bool modelRead;
    std::vector<std::string> details;
};

void PrintTo(const LibraryCase& c, std::ostream* os)
{
    *os << c.label;
}

class MaterialLibraryTest : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(MaterialLibraryTest, IsNamedWithTheImportersReasons)
{
    const LibraryCase& c = GetParam();
    ResFolder res;
    res.write("lib.obj", c.obj);
    if (c.mtl) {
        res.write("lib.mtl", c.mtl);
    }
    LogCapture log;
    ImportResult result = ModelImporter::readObj("res/lib.obj");
    EXPECT_EQ(result.model != nullptr, c.modelRead);
    if (c.modelRead) {
        EXPECT_EQ(result.failure, ImportFailure::None);
    } else {
        EXPECT_EQ(result.failure, ImportFailure::Unreadable);
        EXPECT_EQ(result.message, "Couldn't load model res/lib.obj!");
    }
    EXPECT_EQ(result.details, c.details);
    EXPECT_EQ(log.text(), "") << "the caller prints the lines";
    delete result.model;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, MaterialLibraryTest,
    ::testing::Values(
        LibraryCase{"Whole", stoneModel, stoneAndMetal, true, {}},
        LibraryCase{"NoneNamed", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nf 1/1/1 2/1/1 3/1/1\n", nullptr,
                    true, {}},
        // The importer's complaints about the model itself are not the library's.
        LibraryCase{"ComplaintAboutTheModelOnly",
                    "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nusemtl Stone\n"
                    "f 1/1/1 2/1/1 3/1/1/7\n",
                    stoneAndMetal, true, {}},
        // Cut at a material's end: the model reads, its second part without a material.
        LibraryCase{"CutBeforeAMaterial",
                    stoneModel,
                    "newmtl Stone\nKd 0.1 0.2 0.3\n",
                    true,
                    {libraryLine, "OBJ: failed to locate material Metal, creating new material"}},
        LibraryCase{"GarbledMaterialName",
                    stoneModel,
                    "newmtl St\x01one\nKd 0.1 0.2 0.3\nnewmtl Metal\n",
                    true,
                    {libraryLine, "OBJ: failed to locate material Stone, creating new material"}},
        LibraryCase{"Missing",
                    stoneModel,
                    nullptr,
                    true,
                    {libraryLine, "OBJ: Unable to locate material file lib.mtl",
                     "OBJ: Unable to locate fallback material file res/lib.mtl",
                     "OBJ: failed to locate material Stone, creating new material",
                     "OBJ: failed to locate material Metal, creating new material"}},
        // Cut inside a colour: the importer refuses the whole model, and says why.
        LibraryCase{"CutInsideANumber",
                    stoneModel,
                    "newmtl Stone\nKd 0.1 0.2",
                    false,
                    {libraryLine, "Cannot parse string \"\" as a real number: does not start with digit or decimal "
                                  "point followed by digit."}},
        // A model the importer refuses for a line of its own: the library is not blamed, the
        // importer's reason is the model's.
        LibraryCase{"ModelRefusedForItsOwnLine",
                    "mtllib lib.mtl\nvn 0 0 x\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\no A\nusemtl Stone\n"
                    "f 1/1/1 2/1/1 3/1/1\n",
                    stoneAndMetal, false, {"Cannot parse string \"x\" as a real number: does not start with digit or decimal "
                                           "point followed by digit."}},
        // Read as a library, the model defines nothing: its parts lose their materials.
        LibraryCase{"TheModelItself",
                    "mtllib lib.obj\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nusemtl Stone\n"
                    "f 1/1/1 2/1/1 3/1/1\n",
                    stoneAndMetal, true,
                    {"Could not use the material library of res/lib.obj: res/lib.obj is the model itself!"}},
        LibraryCase{"NoMaterialInIt",
                    stoneModel,
                    "# colours for later\nKd 1 1 1\n",
                    true,
                    {"Could not use the material library of res/lib.obj: res/lib.mtl defines no material (no newmtl "
                     "line)!",
                     libraryLine, "OBJ: failed to locate material Stone, creating new material",
                     "OBJ: failed to locate material Metal, creating new material"}},
        // The importer looks for every library in the model's folder, an absolute name too, and
        // then for the one named after the model.
        LibraryCase{"AbsoluteName",
                    "mtllib /dev/zero\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no A\nusemtl Stone\n"
                    "f 1/1/1 2/1/1 3/1/1\n",
                    nullptr, true,
                    {"Couldn't read material library /dev/zero, looked for in the model's folder as res/dev/zero!",
                     "OBJ: Unable to locate material file /dev/zero",
                     "OBJ: Unable to locate fallback material file res/lib.mtl",
                     "OBJ: failed to locate material Stone, creating new material"}}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.label); });

// The game's import prints the library's lines and goes on with the model.
TEST(ModelImporterTest, ImportPrintsTheLibrarysLinesAndHandsBackTheModel)
{
    ResFolder res;
    res.write("lib.obj", stoneModel);
    res.write("lib.mtl", "newmtl Stone\n");
    LogCapture log;
    Model* model = ModelImporter::importObj("lib");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{libraryLine, "OBJ: failed to locate material Metal, creating new material"}));
    delete model;
}

TEST(ModelImporterTest, ALibraryThatStopsTheImportIsNamedAfterTheModelsLine)
{
    ResFolder res;
    res.write("level.obj", stoneModel);
    res.write("lib.mtl", "newmtl Stone\nKs 0.2 0.");
    ChildResult child = runInChild([] { ModelImporter::importObj("level"); });
    EXPECT_EQ(child.status, 255);
    EXPECT_EQ(child.output, "Couldn't load model res/level.obj!\nCouldn't read material library res/lib.mtl!\n"
                            "Cannot parse string \"\" as a real number: does not start with digit or decimal point "
                            "followed by digit.\nPress any key to continue . . . \n");
}

// A scene built by hand, to set corner counts and stray corners exactly.
struct HandScene {
    HandScene(unsigned int corners, unsigned int badIndex)
    {
        scene.mRootNode = new aiNode("root");
        aiNode* child = new aiNode("Thing");
        scene.mRootNode->addChildren(1, &child);
        child->mNumMeshes = 1;
        child->mMeshes = new unsigned int[1]{0};
        aiMesh* mesh = new aiMesh();
        mesh->mNumVertices = 3;
        mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->mNormals = new aiVector3D[3]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->mTangents = new aiVector3D[3]{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
        mesh->mBitangents = new aiVector3D[3]{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        mesh->mTextureCoords[0] = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->mNumUVComponents[0] = 2;
        mesh->mNumFaces = 2;
        mesh->mFaces = new aiFace[2];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
        mesh->mFaces[1].mNumIndices = corners;
        mesh->mFaces[1].mIndices = new unsigned int[corners];
        for (unsigned int c = 0; c < corners; ++c) {
            mesh->mFaces[1].mIndices[c] = c == 1 ? badIndex : c % 3;
        }
        mesh->mMaterialIndex = 5;  // no such material: an unnamed one with defaults
        scene.mNumMeshes = 1;
        scene.mMeshes = new aiMesh* [1] { mesh };
    }

    aiScene scene;
};

TEST(ModelImporterTest, FacesWithFewerThanThreeCornersOrStrayCornersAreRefused)
{
    struct Case {
        unsigned int corners;
        unsigned int secondCorner;
        bool accepted;
    };
    for (const Case& c : {Case{3, 1, true}, Case{4, 1, true}, Case{2, 1, false}, Case{1, 1, false}, Case{0, 1, false},
                          Case{3, 3, false}, Case{3, 0xffffffffu, false}}) {
        SCOPED_TRACE(::testing::Message() << c.corners << " corners, second " << c.secondCorner);
        HandScene hand(c.corners, c.secondCorner);
        ImportResult result = ModelImporter::buildModel(hand.scene, "res/hand.obj");
        if (c.accepted) {
            ASSERT_NE(result.model, nullptr);
            ASSERT_EQ(result.model->meshes.size(), 1u);
            EXPECT_EQ(result.model->meshes[0]->name, "Thing_");
            EXPECT_EQ(result.model->meshes[0]->indices.size(), 6u) << "three corners of every face";
            EXPECT_EQ(result.model->materials[0]->shineDamper, 1.0f);
            EXPECT_EQ(result.model->meshes[0]->diffuseIndex, -1);
        } else {
            EXPECT_EQ(result.model, nullptr);
            EXPECT_EQ(result.failure, ImportFailure::BadMesh);
            EXPECT_EQ(result.message, "Mesh res/hand.obj has faces that are not triangles!");
        }
        delete result.model;
    }
}

TEST(ModelImporterTest, DrawnMeshWithoutTangentsIsRefusedLikeOneWithoutNormals)
{
    HandScene hand(3, 1);
    aiMesh* mesh = hand.scene.mMeshes[0];
    delete[] mesh->mTangents;
    mesh->mTangents = nullptr;
    ImportResult result = ModelImporter::buildModel(hand.scene, "res/hand.obj");
    EXPECT_EQ(result.model, nullptr);
    EXPECT_EQ(result.failure, ImportFailure::BadMesh);
    EXPECT_EQ(result.message, "Mesh res/hand.obj has no tangents!");

    // A marker needs none of it: only positions are read, and none give the origin.
    hand.scene.mRootNode->mChildren[0]->mName = aiString("Spawn_Thing");
    delete[] mesh->mVertices;
    mesh->mVertices = nullptr;
    result = ModelImporter::buildModel(hand.scene, "res/hand.obj");
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(result.model->spawnMarkers.size(), 1u);
    EXPECT_EQ(result.model->spawnMarkers[0]->position, glm::vec3(0.0f));
    EXPECT_TRUE(result.model->meshes.empty());
    delete result.model;
}

// Only the root's direct children are read: a mesh of the root itself and a grandchild's are not, not even
// markers among them.
TEST(ModelImporterTest, OnlyTheRootsDirectChildrenAreRead)
{
    HandScene hand(3, 1);
    hand.scene.mRootNode->mNumMeshes = 1;
    hand.scene.mRootNode->mMeshes = new unsigned int[1]{0};
    for (const char* name : {"Deeper", "Spawn_Deeper"}) {
        aiNode* grandchild = new aiNode(name);
        grandchild->mNumMeshes = 1;
        grandchild->mMeshes = new unsigned int[1]{0};
        hand.scene.mRootNode->mChildren[0]->addChildren(1, &grandchild);
    }
    ImportResult result = ModelImporter::buildModel(hand.scene, "res/hand.obj");
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(result.model->meshes.size(), 1u);
    EXPECT_EQ(result.model->meshes[0]->name, "Thing_");
    EXPECT_EQ(result.model->materials.size(), 1u);
    EXPECT_TRUE(result.model->spawnMarkers.empty());
    delete result.model;
}

TEST(ModelImporterTest, MeshWithoutFacesGivesEmptyArraysAndAnEmptyBox)
{
    HandScene hand(3, 1);
    aiMesh* mesh = hand.scene.mMeshes[0];
    mesh->mNumFaces = 0;
    ImportResult result = ModelImporter::buildModel(hand.scene, "res/hand.obj");
    ASSERT_NE(result.model, nullptr);
    const ImportedMesh& imported = *result.model->meshes[0];
    EXPECT_TRUE(imported.positions.empty());
    EXPECT_TRUE(imported.indices.empty());
    EXPECT_EQ(imported.box.min, glm::vec3(3.4028235e38f));
    EXPECT_EQ(imported.box.max, glm::vec3(-3.4028235e38f));
    delete result.model;
}

// A corner that is no number costs its faces, not the model: the rest keeps finite positions,
// normals, tangents and boxes, and a mesh with nothing left goes as one without faces would.
TEST(ModelImporterTest, FacesOnVerticesThatAreNotFiniteAreLeftOutAndNamed)
{
    ResFolder res;
    res.write("odd.obj",
              "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nv nan 1 1\nv 1 inf 1\nv 1 1 -inf\nvt 0 0\nvn 0 0 1\n"
              "o Wall\nf 1/1/1 2/1/1 3/1/1 4/1/1\nf 1/1/1 2/1/1 5/1/1\n"
              "o Broken\nf 5/1/1 6/1/1 7/1/1\nf 6/1/1 7/1/1 1/1/1\n");
    LogCapture log;
    ImportResult result = ModelImporter::readObj("res/odd.obj");
    ASSERT_NE(result.model, nullptr) << result.message;
    EXPECT_EQ(result.details,
              (std::vector<std::string>{"Mesh res/odd.obj has vertices that are not finite numbers, 3 faces left out!"}));
    ASSERT_EQ(result.model->meshes.size(), 1u);
    const ImportedMesh& wall = *result.model->meshes[0];
    EXPECT_EQ(wall.name, "Wall_DefaultMaterial");
    EXPECT_EQ(wall.indices.size(), 6u) << "the square's two triangles";
    for (const std::vector<float>* values : {&wall.positions, &wall.normals, &wall.tangents, &wall.texCoords}) {
        for (float value : *values) {
            EXPECT_TRUE(std::isfinite(value));
        }
    }
    EXPECT_EQ(wall.box.min, glm::vec3(0.0f));
    EXPECT_EQ(wall.box.max, glm::vec3(2.0f, 2.0f, 0.0f));
    EXPECT_EQ(log.text(), "") << "the caller prints the line";
    delete result.model;

    // The game prints it before it goes on with the model.
    LogCapture printed;
    Model* model = ModelImporter::importObj("odd");
    EXPECT_EQ(printed.lines(),
              (std::vector<std::string>{"Mesh res/odd.obj has vertices that are not finite numbers, 3 faces left out!"}));
    delete model;
}

// A corner too far out costs its faces as one that is no number does, each reason in its own line;
// the boxes, which become enemies' and doors' bodies, hold only what is left.
TEST(ModelImporterTest, FacesOnVerticesTooFarOutAreLeftOutAndNamed)
{
    ResFolder res;
    res.write("far.obj",
              "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nv 1e38 1e38 1e38\nv 0.5 -1e37 0.5\nv -2e20 2e20 1\n"
              "v 1000.001 0 0\nv nan 0 0\nvt 0 0\nvn 0 0 1\n"
              "o Wall\nf 1/1/1 2/1/1 3/1/1 4/1/1\nf 1/1/1 2/1/1 5/1/1\nf 6/1/1 2/1/1 3/1/1\n"
              "o Far\nf 7/1/1 8/1/1 1/1/1\nf 8/1/1 9/1/1 1/1/1\n"
              "o Spawn_Enemy1\nf 1/1/1 2/1/1 8/1/1\nf 2/1/1 3/1/1 4/1/1\n");
    const std::vector<std::string> lines = {
        "Mesh res/far.obj has vertices that are not finite numbers, 1 face left out!",
        "Mesh res/far.obj has vertices too far out (a coordinate outside -1000 to 1000), 4 faces left out!"};
    ImportResult result = ModelImporter::readObj("res/far.obj");
    ASSERT_NE(result.model, nullptr) << result.message;
    EXPECT_EQ(result.details, lines);
    ASSERT_EQ(result.model->meshes.size(), 1u);
    const ImportedMesh& wall = *result.model->meshes[0];
    EXPECT_EQ(wall.indices.size(), 6u) << "the square's two triangles";
    EXPECT_EQ(wall.box.min, glm::vec3(0.0f));
    EXPECT_EQ(wall.box.max, glm::vec3(2.0f, 2.0f, 0.0f));
    EXPECT_EQ(wall.box.size, glm::vec3(2.0f, 2.0f, 0.0f));
    ASSERT_EQ(result.model->spawnMarkers.size(), 1u);
    const glm::vec3 marker = result.model->spawnMarkers[0]->position;
    EXPECT_NEAR(marker.x, 4.0f / 3.0f, 1e-5f) << "the mean of the three corners the marker keeps";
    EXPECT_NEAR(marker.y, 4.0f / 3.0f, 1e-5f);
    EXPECT_EQ(marker.z, 0.0f);
    delete result.model;

    LogCapture printed;
    Model* model = ModelImporter::importObj("far");
    EXPECT_EQ(printed.lines(), lines);
    delete model;
}

}  // namespace
