// The game's own models with one vertex moved far out, as the game builds bodies from them: the
// faces on that vertex are left out and named, and the enemies and the player stand on the level.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Arena.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "quellmarine/engine/ResFolder.h"

namespace {

struct FarCase {
    const char* name;
    const char* model;    // pyramid or level
    int vertex;           // which "v" line of the file, from 1
    const char* written;  // in its place
    const char* line;     // what the import says of it
};

std::ostream& operator<<(std::ostream& out, const FarCase& c)
{
    return out << c.name;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text with its n-th line beginning "v " replaced; empty when it has fewer.
std::string withVertex(const std::string& text, int n, const std::string& written)
{
    std::istringstream in(text);
    std::string changed, line;
    int vertices = 0;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0 && ++vertices == n) {
            line = written;
        }
        changed += line + "\n";
    }
    return vertices >= n ? changed : std::string();
}

glm::vec3 markerPosition(const Model& model, const std::string& name)
{
    for (const SpawnMarker* marker : model.spawnMarkers) {
        if (marker->name == name) {
            return marker->position;
        }
    }
    ADD_FAILURE() << "no marker " << name;
    return glm::vec3(0.0f);
}

class GameModelWithAVertexFarOut : public ::testing::TestWithParam<FarCase> {};

}  // namespace

TEST_P(GameModelWithAVertexFarOut, IsNamedAndTheEnemyAndThePlayerStandOnTheLevel)
{
    const FarCase& c = GetParam();
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : {"level.obj", "level.mtl", "pyramid.obj", "pyramid.mtl"}) {
        files.emplace_back(name, readFile(std::string("res/") + name));
        ASSERT_FALSE(files.back().second.empty()) << "res/" << name << " in the run folder";
    }
    ResFolder res;
    for (auto& [name, text] : files) {
        if (name == std::string(c.model) + ".obj") {
            text = withVertex(text, c.vertex, c.written);
            ASSERT_FALSE(text.empty()) << name << " has fewer than " << c.vertex << " vertices";
        }
        res.write(name, text);
    }

    ModelImporter::ImportResult level = ModelImporter::readObj("res/level.obj");
    ModelImporter::ImportResult pyramid = ModelImporter::readObj("res/pyramid.obj");
    ASSERT_NE(level.model, nullptr) << level.message;
    ASSERT_NE(pyramid.model, nullptr) << pyramid.message;
    const std::vector<std::string>& named = std::string(c.model) == "level" ? level.details : pyramid.details;
    EXPECT_EQ(named, std::vector<std::string>{c.line});

    // The pyramid's box is the enemy's body, as if nothing had been moved: 1.8 wide and 2 high.
    ASSERT_EQ(pyramid.model->meshes.size(), 1u);
    const BoundingBox box = pyramid.model->meshes[0]->box;
    EXPECT_EQ(box.min, glm::vec3(-0.9f, -1.0f, -0.9f));
    EXPECT_EQ(box.max, glm::vec3(0.9f, 1.0f, 0.9f));

    Arena arena;
    auto* levelBody = new entities::Entity();
    levelBody->shape = arena.track(PhysicsEngine::createTriangleMeshShape(*level.model, {"Wall", "Ceiling", "Floor"}));
    btVector3 low, high;
    levelBody->shape->getAabb(btTransform::getIdentity(), low, high);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(std::fabs(low[axis]), 50.0f) << "axis " << axis;
        EXPECT_LT(std::fabs(high[axis]), 50.0f) << "axis " << axis;
    }
    levelBody->body = new btRigidBody(0.0f, levelBody->motionState, levelBody->shape, btVector3(0, 0, 0));
    arena.physics.addRigidBody(levelBody, collision::level, collision::levelMask);
    arena.entities.push_back(levelBody);

    const glm::vec3 enemyStart = markerPosition(*level.model, "Spawn_Enemy1");
    auto* enemy = arena.add(new entities::AllSeeingEye({arena.parts.make("Pyramid_eye", box.min, box.max)},
                                                       enemyStart, 0, 0, 0, 1),
                            collision::hostileEnemy, collision::hostileEnemyMask);
    btVector3 inertia;
    enemy->shape->calculateLocalInertia(1000.0f, inertia);
    EXPECT_TRUE(std::isfinite(inertia.x()) && std::isfinite(inertia.y()) && std::isfinite(inertia.z()));
    FirstPersonPlayer& player = arena.makePlayer(markerPosition(*level.model, "Spawn_Player"));

    // Two seconds: long enough to fall from where they start onto the floor, and through it.
    for (int frame = 0; frame < 120; ++frame) {
        arena.step(1.0f / 60.0f);
    }
    const btVector3 enemyAt = enemy->body->getWorldTransform().getOrigin();
    EXPECT_NEAR(enemyAt.y(), 1.0f, 0.05f) << "the box's bottom on the floor at 0";
    EXPECT_NEAR(enemyAt.x(), enemyStart.x, 0.05f);
    EXPECT_NEAR(enemyAt.z(), enemyStart.z, 0.05f);
    EXPECT_NEAR(player.body->getWorldTransform().getOrigin().y(), 1.0f, 0.05f);

    delete level.model;
    delete pyramid.model;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GameModelWithAVertexFarOut,
    ::testing::Values(
        FarCase{"PyramidFirstVertexAtTenToTheThirtyEight", "pyramid", 1, "v 1e38 1e38 1e38",
                "Mesh res/pyramid.obj has vertices too far out (a coordinate outside -1000 to 1000), 1 face left out!"},
        FarCase{"PyramidFirstVertexAtTenToTheTwentyFive", "pyramid", 1, "v 1e25 1e25 1e25",
                "Mesh res/pyramid.obj has vertices too far out (a coordinate outside -1000 to 1000), 1 face left out!"},
        FarCase{"PyramidThirdVertexFarBelow", "pyramid", 3, "v 0.5 -1e37 0.5",
                "Mesh res/pyramid.obj has vertices too far out (a coordinate outside -1000 to 1000), 1 face left out!"},
        // The first corner of the first wall: far out along the wall's own plane.
        FarCase{"LevelWallCornerFarUpAndAside", "level", 41, "v -2e20 2e20 1",
                "Mesh res/level.obj has vertices too far out (a coordinate outside -1000 to 1000), 2 faces left out!"},
        FarCase{"LevelWallCornerAtTenToTheThirtyEight", "level", 41, "v 1e38 1e38 1e38",
                "Mesh res/level.obj has vertices too far out (a coordinate outside -1000 to 1000), 2 faces left out!"}),
    [](const ::testing::TestParamInfo<FarCase>& info) { return info.param.name; });
