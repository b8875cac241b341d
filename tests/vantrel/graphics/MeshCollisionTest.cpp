#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "graphics/Mesh.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

// Three sub-meshes: a triangle at height 0, a quad at height 0 beside it (with a stray line
// segment, which is no triangle), and a triangle at height 5 above the first.
const char* const threeParts =
    "o first\n"
    "v 0 0 0\nv 1 0 0\nv 0 0 1\n"
    "f 1 2 3\n"
    "o second\n"
    "v 10 0 0\nv 11 0 0\nv 10 0 1\nv 11 0 1\n"
    "f 4 5 7 6\n"
    "l 4 7\n"
    "o third\n"
    "v 0 5 0\nv 1 5 0\nv 0 5 1\n"
    "f 8 9 10\n";

// A model made of line segments only: nothing to collide with.
const char* const linesOnly =
    "o wire\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    "l 1 2 3\n";

// Frees a triangle array made by the single-mesh loaders, which nothing else owns.
void deleteArray(btTriangleIndexVertexArray* array)
{
    IndexedMeshArray& parts = array->getIndexedMeshArray();
    for (int i = 0; i < parts.size(); ++i) {
        const btIndexedMesh& part = parts[i];
        delete[] reinterpret_cast<const int*>(part.m_triangleIndexBase);
        delete[] reinterpret_cast<const btVector3*>(part.m_vertexBase);
    }
    delete array;
}

// A private collision world holding one static object with the shape, for ray casts.
class ShapeProbe {
public:
    explicit ShapeProbe(btCollisionShape* shape)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_)
    {
        btGImpactCollisionAlgorithm::registerAlgorithm(&dispatcher_);
        object_.setCollisionShape(shape);
        world_.addCollisionObject(&object_);
        world_.updateAabbs();
    }
    ~ShapeProbe() { world_.removeCollisionObject(&object_); }

    // Height at which a vertical ray at (x, z) first meets the shape, from above; NaN if never.
    float heightAt(float x, float z)
    {
        btVector3 from(x, 50, z), to(x, -50, z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world_.rayTest(from, to, result);
        return result.hasHit() ? result.m_hitPointWorld.y() : std::nanf("");
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    btCollisionObject object_;
};

class MeshCollisionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }
    TempFolder folder;
};

TEST_F(MeshCollisionTest, JoinsAllSubMeshesIntoOneArrayAndOneShape)
{
    std::string path = folder.write("three.obj", threeParts);
    size_t arraysBefore = collisionMeshArrays->size();
    LogCapture capture;
    std::unique_ptr<btBvhTriangleMeshShape> shape(Mesh::loadCollisionShape(path));
    ASSERT_NE(shape, nullptr);

    std::vector<std::string> expectedLines = {
        "Importing file from: " + path,
        "Name: first", "Faces: 1", "Vertices: 3",
        "Name: second", "Faces: 3", "Vertices: 4",
        "Name: third", "Faces: 1", "Vertices: 3",
    };
    EXPECT_EQ(capture.lines(), expectedLines);

    ASSERT_EQ(collisionMeshArrays->size(), arraysBefore + 1);
    btTriangleIndexVertexArray* array = collisionMeshArrays->back();
    EXPECT_EQ(shape->getMeshInterface(), array);
    ASSERT_EQ(array->getNumSubParts(), 3);
    const IndexedMeshArray& parts = array->getIndexedMeshArray();
    EXPECT_EQ(parts[0].m_numTriangles, 1);
    EXPECT_EQ(parts[1].m_numTriangles, 2); // the line segment is left out
    EXPECT_EQ(parts[2].m_numTriangles, 1);
    for (int i = 0; i < parts.size(); ++i) {
        const btIndexedMesh& part = parts[i];
        EXPECT_EQ(part.m_triangleIndexStride, 12);
        EXPECT_EQ(part.m_vertexStride, 16);
        EXPECT_EQ(part.m_indexType, PHY_INTEGER);
    }
    EXPECT_TRUE(shape->usesQuantizedAabbCompression());

    ShapeProbe probe(shape.get());
    EXPECT_FLOAT_EQ(probe.heightAt(0.2f, 0.2f), 5.0f);  // third above first
    EXPECT_FLOAT_EQ(probe.heightAt(10.5f, 0.5f), 0.0f); // inside the quad
    EXPECT_FLOAT_EQ(probe.heightAt(10.9f, 0.9f), 0.0f); // its other triangle
    EXPECT_TRUE(std::isnan(probe.heightAt(0.8f, 0.8f))); // beside the hypotenuse
    EXPECT_TRUE(std::isnan(probe.heightAt(5.0f, 5.0f)));
}

TEST_F(MeshCollisionTest, EveryCallBuildsItsOwnArrayAndShape)
{
    std::string path = folder.write("three.obj", threeParts);
    size_t arraysBefore = collisionMeshArrays->size();
    LogCapture capture;
    std::unique_ptr<btBvhTriangleMeshShape> first(Mesh::loadCollisionShape(path));
    std::unique_ptr<btBvhTriangleMeshShape> second(Mesh::loadCollisionShape(path));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    ASSERT_EQ(collisionMeshArrays->size(), arraysBefore + 2);
    EXPECT_NE(first->getMeshInterface(), second->getMeshInterface());
    // No drawing import of the path ran in between, so nothing says "already loaded".
    EXPECT_EQ(capture.text().find("already loaded"), std::string::npos);
}

TEST_F(MeshCollisionTest, UnreadableModelsGiveNoShape)
{
    const struct {
        const char* label;
        std::string path;
        std::string line;
        std::string reason = "";  // the importer's, on the line after
    } cases[] = {
        {"missing", folder.file("absent.obj"),
         "Could not import file from " + folder.file("absent.obj") + "! Does it exist?"},
        {"lines only", folder.write("lines.obj", linesOnly),
         "No triangles in " + folder.file("lines.obj") + " to build a collision shape from!"},
        // Imported, a folder was a model of no triangles and blamed as one.
        {"a folder", folder.subfolder("folder.obj"),
         "Could not import file from " + folder.file("folder.obj") + ": it is a folder!"},
        {"refused", folder.write("refused.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 2 3\n"),
         "Could not import file from " + folder.file("refused.obj") + "! Does it exist?", "OBJ: Invalid face index."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        size_t arraysBefore = collisionMeshArrays->size();
        LogCapture capture;
        EXPECT_EQ(Mesh::loadCollisionShape(c.path), nullptr);
        EXPECT_EQ(Mesh::loadSingleMeshCollisionShape(c.path), nullptr);
        EXPECT_EQ(Mesh::loadGImpactCollisionShape(c.path), nullptr);
        EXPECT_EQ(collisionMeshArrays->size(), arraysBefore);
        std::vector<std::string> lines = capture.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Importing file from: " + c.path);
        if (c.reason.empty()) {
            EXPECT_EQ(lines.back(), c.line);
        } else {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[lines.size() - 2], c.line);
            EXPECT_EQ(lines.back(), c.reason);
        }
    }
}

TEST_F(MeshCollisionTest, SingleMeshVariantsTakeTheFirstSubMeshOnly)
{
    std::string path = folder.write("three.obj", threeParts);
    size_t arraysBefore = collisionMeshArrays->size();
    LogCapture capture;
    btBvhTriangleMeshShape* bvh = Mesh::loadSingleMeshCollisionShape(path);
    btGImpactMeshShape* gimpact = Mesh::loadGImpactCollisionShape(path);
    ASSERT_NE(bvh, nullptr);
    ASSERT_NE(gimpact, nullptr);
    EXPECT_EQ(collisionMeshArrays->size(), arraysBefore);
    std::vector<std::string> expectedOnce = {"Importing file from: " + path, "Name: first", "Faces: 1",
                                             "Vertices: 3"};
    std::vector<std::string> expected = expectedOnce;
    expected.insert(expected.end(), expectedOnce.begin(), expectedOnce.end());
    EXPECT_EQ(capture.lines(), expected);

    for (btCollisionShape* shape : {static_cast<btCollisionShape*>(bvh), static_cast<btCollisionShape*>(gimpact)}) {
        SCOPED_TRACE(shape->getName());
        ShapeProbe probe(shape);
        EXPECT_FLOAT_EQ(probe.heightAt(0.2f, 0.2f), 0.0f);
        EXPECT_TRUE(std::isnan(probe.heightAt(10.5f, 0.5f)));
    }
    btVector3 low, high;
    gimpact->getAabb(btTransform::getIdentity(), low, high);
    EXPECT_NEAR(high.x(), 1.0f, 0.1f);

    btTriangleIndexVertexArray* bvhArray = static_cast<btTriangleIndexVertexArray*>(bvh->getMeshInterface());
    btTriangleIndexVertexArray* gimpactArray = static_cast<btTriangleIndexVertexArray*>(gimpact->getMeshInterface());
    delete bvh;
    delete gimpact;
    deleteArray(bvhArray);
    deleteArray(gimpactArray);
}

TEST_F(MeshCollisionTest, SaysWhenTheDrawingImportHasTheSamePath)
{
    REQUIRE_GL_CONTEXT();
    std::string path = folder.write("three.obj", threeParts);
    std::vector<Mesh*> drawn = Mesh::loadFromFile(path);
    ASSERT_EQ(drawn.size(), 3u);
    {
        LogCapture capture;
        std::unique_ptr<btBvhTriangleMeshShape> shape(Mesh::loadCollisionShape(path));
        EXPECT_NE(shape, nullptr);
        std::vector<std::string> lines = capture.lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Mesh " + path + " already loaded! Returning cached instance");
        EXPECT_EQ(lines[1], "Importing file from: " + path);
    }
    for (Mesh* mesh : drawn) {
        Mesh::removeFromCache(mesh);
        delete mesh;
    }
}

} // namespace

// A corner that is no number leaves a hole of its faces, not a shape without bounds.
TEST_F(MeshCollisionTest, LeavesOutFacesOnVerticesThatAreNotFinite)
{
    std::string path = folder.write("odd.obj",
                                    "o ground\n"
                                    "v 0 0 0\nv 1 0 0\nv 0 0 1\nv 1 0 1\nv 0.5 -inf 0.5\n"
                                    "f 1 3 4 2\nf 1 2 5\n");
    LogCapture capture;
    std::unique_ptr<btBvhTriangleMeshShape> shape(Mesh::loadCollisionShape(path));
    ASSERT_NE(shape, nullptr);
    std::vector<std::string> lines = capture.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Left out 1 face of " + path + " whose vertices are not finite numbers!");

    btVector3 low, high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(low[axis]) && std::isfinite(high[axis])) << "axis " << axis;
    }
    EXPECT_LT(high.y() - low.y(), 1.0f);
    ShapeProbe probe(shape.get());
    EXPECT_FLOAT_EQ(probe.heightAt(0.25f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(probe.heightAt(0.75f, 0.5f), 0.0f);
}
