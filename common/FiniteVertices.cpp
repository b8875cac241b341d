#include "FiniteVertices.h"

#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

VertexPosition judgePosition(const aiVector3D& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        return VertexPosition::NotFinite;
    }
    const auto far = [](float coordinate) { return std::fabs(coordinate) > farthestVertexCoordinate; };
    return far(position.x) || far(position.y) || far(position.z) ? VertexPosition::TooFar : VertexPosition::Usable;
}

std::string tooFarOut()
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", static_cast<double>(farthestVertexCoordinate));
    return std::string("too far out (a coordinate outside -") + limit + " to " + limit + ")";
}

namespace {

const unsigned int dropped = ~0u;

// Moves each kept element to its new place; a new place is never behind the old one, so one pass
// from the front does it. The array keeps its length (its owner frees it whole).
template <typename T>
void compact(T* values, const std::vector<unsigned int>& newIndex)
{
    if (!values) {
        return;
    }
    for (size_t v = 0; v < newIndex.size(); ++v) {
        if (newIndex[v] != dropped) {
            values[newIndex[v]] = values[v];
        }
    }
}

template <typename Mesh>
void compactChannels(Mesh& mesh, const std::vector<unsigned int>& newIndex, unsigned int kept)
{
    compact(mesh.mVertices, newIndex);
    compact(mesh.mNormals, newIndex);
    compact(mesh.mTangents, newIndex);
    compact(mesh.mBitangents, newIndex);
    for (aiColor4D* colours : mesh.mColors) {
        compact(colours, newIndex);
    }
    for (aiVector3D* coordinates : mesh.mTextureCoords) {
        compact(coordinates, newIndex);
    }
    mesh.mNumVertices = kept;
}

unsigned int primitiveType(unsigned int corners)
{
    switch (corners) {
    case 1:
        return aiPrimitiveType_POINT;
    case 2:
        return aiPrimitiveType_LINE;
    case 3:
        return aiPrimitiveType_TRIANGLE;
    default:
        return aiPrimitiveType_POLYGON;
    }
}

// The faces on faulty positions and the vertices no face keeps; adds the faces dropped to `left`.
// A face on both kinds of fault counts as one on a position that is not finite.
void repairMesh(aiMesh& mesh, LeftOutFaces& left)
{
    const unsigned int vertexCount = mesh.mNumVertices;
    if (!mesh.mVertices || vertexCount == 0) {
        return;
    }
    std::vector<VertexPosition> judged(vertexCount);
    bool any = false;
    for (unsigned int v = 0; v < vertexCount; ++v) {
        judged[v] = judgePosition(mesh.mVertices[v]);
        any = any || judged[v] != VertexPosition::Usable;
    }
    if (!any) {
        return;
    }

    // Faces are moved down by swapping, so that every index array stays owned by exactly one face
    // of the array, which is freed whole with the mesh.
    std::vector<bool> usedBefore(vertexCount, false), usedAfter(vertexCount, false);
    unsigned int keptFaces = 0;
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        VertexPosition worst = VertexPosition::Usable;
        for (unsigned int c = 0; c < face.mNumIndices; ++c) {
            const unsigned int k = face.mIndices[c];
            if (k < vertexCount) {
                usedBefore[k] = true;
                if (judged[k] == VertexPosition::NotFinite || worst == VertexPosition::Usable) {
                    worst = judged[k];
                }
            }
        }
        if (worst != VertexPosition::Usable) {
            ++(worst == VertexPosition::NotFinite ? left.notFinite : left.tooFar);
            continue;
        }
        for (unsigned int c = 0; c < face.mNumIndices; ++c) {
            if (face.mIndices[c] < vertexCount) {
                usedAfter[face.mIndices[c]] = true;
            }
        }
        if (keptFaces != f) {
            std::swap(mesh.mFaces[keptFaces].mNumIndices, face.mNumIndices);
            std::swap(mesh.mFaces[keptFaces].mIndices, face.mIndices);
        }
        ++keptFaces;
    }
    mesh.mNumFaces = keptFaces;

    // A vertex that no face used before stays (it is not ours to judge) unless its position has a
    // fault: the bounds over the vertices would take it in all the same.
    std::vector<unsigned int> newIndex(vertexCount, dropped);
    unsigned int keptVertices = 0;
    for (unsigned int v = 0; v < vertexCount; ++v) {
        if (judged[v] == VertexPosition::Usable && (usedAfter[v] || !usedBefore[v])) {
            newIndex[v] = keptVertices++;
        }
    }
    compactChannels(mesh, newIndex, keptVertices);
    for (unsigned int a = 0; a < mesh.mNumAnimMeshes; ++a) {
        if (mesh.mAnimMeshes[a] && mesh.mAnimMeshes[a]->mNumVertices == vertexCount) {
            compactChannels(*mesh.mAnimMeshes[a], newIndex, keptVertices);
        }
    }
    for (unsigned int b = 0; b < mesh.mNumBones; ++b) {
        aiBone& bone = *mesh.mBones[b];
        unsigned int keptWeights = 0;
        for (unsigned int w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight weight = bone.mWeights[w];
            if (weight.mVertexId < vertexCount && newIndex[weight.mVertexId] != dropped) {
                bone.mWeights[keptWeights++] = aiVertexWeight(newIndex[weight.mVertexId], weight.mWeight);
            }
        }
        bone.mNumWeights = keptWeights;
    }

    unsigned int types = 0;
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        aiFace& face = mesh.mFaces[f];
        for (unsigned int c = 0; c < face.mNumIndices; ++c) {
            if (face.mIndices[c] < vertexCount) {
                face.mIndices[c] = newIndex[face.mIndices[c]];
            }
        }
        types |= primitiveType(face.mNumIndices);
    }
    mesh.mPrimitiveTypes = types;
}

// Every node's list of meshes without the meshes that went, and with the others' new numbers.
void renumberMeshes(aiNode* node, const std::vector<unsigned int>& newIndex)
{
    if (!node) {
        return;
    }
    unsigned int kept = 0;
    for (unsigned int m = 0; m < node->mNumMeshes; ++m) {
        const unsigned int old = node->mMeshes[m];
        if (old >= newIndex.size()) {
            node->mMeshes[kept++] = old;  // names no mesh before or after: the reader judges it
        } else if (newIndex[old] != dropped) {
            node->mMeshes[kept++] = newIndex[old];
        }
    }
    node->mNumMeshes = kept;
    for (unsigned int c = 0; c < node->mNumChildren; ++c) {
        renumberMeshes(node->mChildren[c], newIndex);
    }
}

}  // namespace

LeftOutFaces dropFacesOnFaultyVertices(aiScene& scene)
{
    LeftOutFaces result;
    std::vector<unsigned int> newIndex(scene.mNumMeshes, dropped);
    unsigned int kept = 0;
    for (unsigned int m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh* mesh = scene.mMeshes[m];
        const unsigned int before = result.notFinite + result.tooFar;
        if (mesh) {
            repairMesh(*mesh, result);
        }
        if (result.notFinite + result.tooFar != before && mesh->mNumFaces == 0) {
            delete mesh;
            ++result.meshes;
            continue;
        }
        newIndex[m] = kept;
        scene.mMeshes[kept++] = mesh;
    }
    if (result.meshes != 0) {
        // The array keeps its length; the scene frees the first mNumMeshes meshes and the array.
        scene.mNumMeshes = kept;
        if (kept == 0) {
            delete[] scene.mMeshes;
            scene.mMeshes = nullptr;
        }
        renumberMeshes(scene.mRootNode, newIndex);
    }
    return result;
}
