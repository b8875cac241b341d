// A model as the game loads it for collision shapes (all sub-meshes in one tree, or the first
// one alone): an OBJ file, and after its first zero byte the material library it may name.
// Every index our code hands to Bullet must name one of its sub-mesh's vertices, and every vertex
// must be a finite number inside the floor's collision tree (no farther out than the models may reach).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "FiniteVertices.h"
#include "graphics/Mesh.h"

namespace {

std::string folder;

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// The triangle arrays and buffers behind a collision shape, which the level frees in the game.
void deleteShape(btConcaveShape* shape, btStridingMeshInterface* meshInterface)
{
    auto* array = static_cast<btTriangleIndexVertexArray*>(meshInterface);
    IndexedMeshArray& parts = array->getIndexedMeshArray();
    for (int i = 0; i < parts.size(); ++i) {
        const btIndexedMesh& part = parts[i];
        const int* indices = reinterpret_cast<const int*>(part.m_triangleIndexBase);
        for (int t = 0; t < part.m_numTriangles * 3; ++t) {
            check(indices[t] >= 0 && indices[t] < part.m_numVertices, "collision index outside its sub-mesh");
        }
        const btVector3* vertices = reinterpret_cast<const btVector3*>(part.m_vertexBase);
        for (int v = 0; v < part.m_numVertices; ++v) {
            for (int axis = 0; axis < 3; ++axis) {
                check(std::fabs(vertices[v][axis]) <= farthestVertexCoordinate,
                      "collision vertex is not a finite number or too far out");
            }
        }
        delete[] indices;
        delete[] vertices;
    }
    delete shape;
    delete array;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/fuzz-collision-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit([] {
        std::remove((folder + "/model.obj").c_str());
        std::remove((folder + "/model.mtl").c_str());
        rmdir(folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t objBytes = split ? static_cast<size_t>(split - data) : size;
    writeFile(folder + "/model.obj", data, objBytes);
    writeFile(folder + "/model.mtl", split ? split + 1 : data, split ? size - objBytes - 1 : 0);
    const std::string path = folder + "/model.obj";

    if (btBvhTriangleMeshShape* shape = Mesh::loadCollisionShape(path)) {
        btStridingMeshInterface* meshInterface = shape->getMeshInterface();
        collisionMeshArrays->pop_back();
        deleteShape(shape, meshInterface);
    }
    if (btGImpactMeshShape* shape = Mesh::loadGImpactCollisionShape(path)) {
        deleteShape(shape, shape->getMeshInterface());
    }
    return 0;
}
