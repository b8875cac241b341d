#include "graphics/Mesh.h"

#include <cstdint>
#include <memory>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "graphics/Log.h"

std::vector<btTriangleIndexVertexArray*>* collisionMeshArrays = new std::vector<btTriangleIndexVertexArray*>();

namespace {

// Fewer steps than the drawing import: only positions and triangles matter here.
const unsigned int collisionImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_GenSmoothNormals;

// The copy of one sub-mesh that Bullet reads in place; it lives as long as the shape.
struct CollisionBuffers {
    int* indices = nullptr;
    btVector3* vertices = nullptr;
    int triangleCount = 0;
    int vertexCount = 0;
};

void logSubMesh(const aiMesh* mesh)
{
    logInfo(std::string("Name: ") + mesh->mName.C_Str());
    logInfo("Faces: " + std::to_string(mesh->mNumFaces));
    logInfo("Vertices: " + std::to_string(mesh->mNumVertices));
}

// Points and lines survive triangulation; only real triangles go into the buffers.
// A sub-mesh without any triangle (or without positions) yields no buffers at all.
CollisionBuffers copySubMesh(const aiMesh* mesh)
{
    CollisionBuffers buffers;
    if (!mesh->HasPositions() || mesh->mNumVertices == 0) {
        return buffers;
    }
    int triangles = 0;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        if (mesh->mFaces[f].mNumIndices >= 3) {
            ++triangles;
        }
    }
    if (triangles == 0) {
        return buffers;
    }
    buffers.triangleCount = triangles;
    buffers.vertexCount = static_cast<int>(mesh->mNumVertices);
    buffers.indices = new int[static_cast<size_t>(triangles) * 3];
    int* out = buffers.indices;
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices < 3) {
            continue;
        }
        *out++ = static_cast<int>(face.mIndices[0]);
        *out++ = static_cast<int>(face.mIndices[1]);
        *out++ = static_cast<int>(face.mIndices[2]);
    }
    buffers.vertices = new btVector3[mesh->mNumVertices];
    for (unsigned int v = 0; v < mesh->mNumVertices; ++v) {
        const aiVector3D& p = mesh->mVertices[v];
        buffers.vertices[v] = btVector3(p.x, p.y, p.z);
    }
    return buffers;
}

btIndexedMesh indexedMeshOf(const CollisionBuffers& buffers)
{
    btIndexedMesh part;
    part.m_numTriangles = buffers.triangleCount;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(buffers.indices);
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = buffers.vertexCount;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(buffers.vertices);
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    return part;
}

btBvhTriangleMeshShape* bvhShapeOver(btTriangleIndexVertexArray* array)
{
    return new btBvhTriangleMeshShape(array, true, btVector3(-1000, -1000, -1000),
                                      btVector3(1000, 1000, 1000), true);
}

// Imports the file for collision use; null (after the failure line) when it cannot be read.
std::unique_ptr<aiScene> importCollisionScene(const std::string& path)
{
    for (Mesh* cached : meshCache) {
        if (cached->path == path) {
            logInfo("Mesh " + path + " already loaded! Returning cached instance");
            break;
        }
    }
    logInfo("Importing file from: " + path);
    const ModelImport imported = Mesh::importScene(path, collisionImportFlags);
    std::unique_ptr<aiScene> scene(imported.scene);
    if (!scene) {
        Mesh::logImportFailure(path, imported);
        return scene;
    }
    // Nothing here reads texture coordinates or normals, so only the faces left out are told.
    logLeftOutFaces(path, imported.leftOut);
    return scene;
}

void logNoTriangles(const std::string& path)
{
    logError("No triangles in " + path + " to build a collision shape from!");
}

// The first sub-mesh only, as one triangle array of its own.
btTriangleIndexVertexArray* firstSubMeshArray(const std::string& path)
{
    std::unique_ptr<aiScene> scene = importCollisionScene(path);
    if (!scene) {
        return nullptr;
    }
    if (scene->mNumMeshes == 0) {
        logNoTriangles(path);
        return nullptr;
    }
    const aiMesh* mesh = scene->mMeshes[0];
    logSubMesh(mesh);
    CollisionBuffers buffers = copySubMesh(mesh);
    if (buffers.triangleCount == 0) {
        logNoTriangles(path);
        return nullptr;
    }
    btTriangleIndexVertexArray* array = new btTriangleIndexVertexArray();
    array->addIndexedMesh(indexedMeshOf(buffers), PHY_INTEGER);
    return array;
}

} // namespace

btBvhTriangleMeshShape* Mesh::loadCollisionShape(std::string path)
{
    std::unique_ptr<aiScene> scene = importCollisionScene(path);
    if (!scene) {
        return nullptr;
    }

    // Sub-meshes without triangles are left out; the first one that has some starts a new array.
    btTriangleIndexVertexArray* array = nullptr;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        logSubMesh(mesh);
        CollisionBuffers buffers = copySubMesh(mesh);
        if (buffers.triangleCount == 0) {
            continue;
        }
        if (!array) {
            array = new btTriangleIndexVertexArray();
            array->addIndexedMesh(indexedMeshOf(buffers), PHY_INTEGER);
            collisionMeshArrays->push_back(array);
        } else {
            array->addIndexedMesh(indexedMeshOf(buffers), PHY_INTEGER);
        }
    }
    if (!array) {
        logNoTriangles(path);
        return nullptr;
    }
    return bvhShapeOver(array);
}

btBvhTriangleMeshShape* Mesh::loadSingleMeshCollisionShape(std::string path)
{
    btTriangleIndexVertexArray* array = firstSubMeshArray(path);
    return array ? bvhShapeOver(array) : nullptr;
}

btGImpactMeshShape* Mesh::loadGImpactCollisionShape(std::string path)
{
    btTriangleIndexVertexArray* array = firstSubMeshArray(path);
    if (!array) {
        return nullptr;
    }
    btGImpactMeshShape* shape = new btGImpactMeshShape(array);
    shape->updateBound();
    return shape;
}

void Mesh::importAheadForCollision(const std::vector<std::string>& paths)
{
    importAheadWith(paths, collisionImportFlags);
}
