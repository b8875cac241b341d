#include "engine/Model.h"

#include "engine/ModelPart.h"

ImportedMesh::ImportedMesh(const std::vector<float>& positions, const std::vector<float>& texCoords,
                           const std::vector<float>& tangents, const std::vector<float>& normals,
                           const std::vector<uint32_t>& indices, const BoundingBox& box)
    : positions(positions), texCoords(texCoords), tangents(tangents), normals(normals), indices(indices), box(box)
{}

Model::Model(const std::vector<ImportedMesh*>& meshes, const std::vector<std::string>& diffuseNames,
             const std::vector<std::string>& normalMapNames, const std::vector<std::string>& alphaMapNames,
             const std::vector<Material*>& materials, const std::vector<SpawnMarker*>& spawnMarkers)
    : meshes(meshes), diffuseNames(diffuseNames), normalMapNames(normalMapNames), alphaMapNames(alphaMapNames),
      materials(materials), spawnMarkers(spawnMarkers)
{}

Model::~Model()
{
    for (ImportedMesh* mesh : meshes) {
        delete mesh;
    }
    for (SpawnMarker* marker : spawnMarkers) {
        delete marker;
    }
    for (Material* material : materials) {
        delete material;
    }
}

ImportedMesh* Model::findMesh(const std::string& text) const
{
    for (ImportedMesh* mesh : meshes) {
        if (mesh->name.find(text) != std::string::npos) {
            return mesh;
        }
    }
    return nullptr;
}
