#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"
#include "game/PhysicsEngine.h"
#include "quellmarine/engine/ResFolder.h"

namespace {

// A flat square of two triangles at height y, 4 wide, as the importer expands it (no shared corners).
ImportedMesh* square(const std::string& name, float y)
{
    std::vector<float> positions = {-2, y, -2, -2, y, 2, 2, y, 2, -2, y, -2, 2, y, 2, 2, y, -2};
    std::vector<float> none;
    std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
    auto* mesh = new ImportedMesh(positions, std::vector<float>(12, 0.0f), positions, positions, indices, BoundingBox());
    mesh->name = name;
    return mesh;
}

Model* modelOf(const std::vector<ImportedMesh*>& meshes)
{
    std::vector<Material*> materials;
    for (size_t i = 0; i < meshes.size(); ++i) {
        materials.push_back(new Material());
    }
    return new Model(meshes, {}, {}, {}, materials, {});
}

// Where a ray straight down from (x, 10, z) first meets the shape; below −100 when it misses.
float groundBelow(btCollisionShape* shape, float x, float z)
{
    PhysicsEngine physics;
    btDefaultMotionState state;
    btRigidBody body(0.0f, &state, shape, btVector3(0, 0, 0));
    physics.world->addRigidBody(&body, collision::level, collision::levelMask);
    btVector3 from(x, 10, z);
    btVector3 to(x, -100, z);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    ray.m_collisionFilterGroup = collision::groundRay;
    ray.m_collisionFilterMask = collision::groundRayMask;
    physics.world->rayTest(from, to, ray);
    physics.world->removeRigidBody(&body);
    return ray.hasHit() ? ray.m_hitPointWorld.y() : -1000.0f;
}

}  // namespace

TEST(TriangleMeshShape, TakesTheMeshesWhoseNamesContainAName)
{
    Model* model = modelOf({square("Door1_metal", 3), square("Room_Floor_stone", 0), square("Crate_wood", 1)});
    btCollisionShape* shape = PhysicsEngine::createTriangleMeshShape(*model, {"Wall", "Ceiling", "Floor"});
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
    EXPECT_EQ(static_cast<btTriangleMesh*>(mesh->getMeshInterface())->getNumTriangles(), 2);
    EXPECT_NEAR(groundBelow(shape, 0.5f, 0.5f), 0.0f, 1e-4f) << "the floor, not the door above it";
    PhysicsEngine::deleteShape(shape);

    shape = PhysicsEngine::createTriangleMeshShape(*model, {});
    EXPECT_NEAR(groundBelow(shape, 0.5f, 0.5f), 3.0f, 1e-4f) << "every mesh without names";
    PhysicsEngine::deleteShape(shape);
    delete model;
}

// Bullet cannot build its tree over no triangles; such a level is reported and ends start-up like a missing
// model: the line, a wait for the console (standard input is closed here), exit status −1.
TEST(TriangleMeshShape, ModelWithoutCollisionMeshesEndsStartUpWithItsLine)
{
    for (Model* model : {modelOf({square("Door1_metal", 3)}), modelOf({})}) {
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "r", stdin);
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the death test reads standard error
                PhysicsEngine::createTriangleMeshShape(*model, {"Wall", "Ceiling", "Floor"});
            },
            ::testing::ExitedWithCode(255), "^Model has no mesh named Wall, Ceiling or Floor to collide with!\n");
        delete model;
    }
}

TEST(TriangleMeshShape, TheGamesLevelHasFloorUnderTheSpawn)
{
    ModelImporter::ImportResult level = ModelImporter::readObj("res/level.obj");
    ASSERT_NE(level.model, nullptr) << level.message;
    btCollisionShape* shape = PhysicsEngine::createTriangleMeshShape(*level.model, {"Wall", "Ceiling", "Floor"});
    EXPECT_NEAR(groundBelow(shape, 12.0f, -29.0f), 0.0f, 1e-3f);
    PhysicsEngine::deleteShape(shape);
    delete level.model;
}

// A floor corner that is no number leaves a hole of its faces, not a shape without bounds.
TEST(TriangleMeshShape, AFloorWithAVertexThatIsNotFiniteStillHoldsUp)
{
    ResFolder res;
    res.write("floor.obj", "v -2 0 -2\nv -2 0 2\nv 2 0 2\nv 2 0 -2\nv 0 inf 0\nvt 0 0\nvn 0 1 0\n"
                           "o Floor\nf 1/1/1 2/1/1 3/1/1 4/1/1\nf 1/1/1 5/1/1 2/1/1\n");
    ModelImporter::ImportResult result = ModelImporter::readObj("res/floor.obj");
    ASSERT_NE(result.model, nullptr) << result.message;
    btCollisionShape* shape = PhysicsEngine::createTriangleMeshShape(*result.model, {"Floor"});
    auto* triangles = static_cast<btTriangleMesh*>(static_cast<btBvhTriangleMeshShape*>(shape)->getMeshInterface());
    EXPECT_EQ(triangles->getNumTriangles(), 2) << "the square's two";
    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(low[axis]) && std::isfinite(high[axis])) << "axis " << axis;
    }
    EXPECT_NEAR(low.x(), -2.0f, 0.1f);
    EXPECT_NEAR(high.x(), 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(groundBelow(shape, 1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(groundBelow(shape, -1.0f, -1.5f), 0.0f);
    PhysicsEngine::deleteShape(shape);
    delete result.model;
}
