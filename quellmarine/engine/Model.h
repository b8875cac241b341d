#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/BoundingBox.h"

struct Material;

// One imported mesh in main memory, every face corner a vertex of its own.
class ImportedMesh {
public:
    ImportedMesh(const std::vector<float>& positions, const std::vector<float>& texCoords,
                 const std::vector<float>& tangents, const std::vector<float>& normals,
                 const std::vector<uint32_t>& indices, const BoundingBox& box);

    int32_t materialIndex = -1;
    // Positions in the model's name lists; -1: the material has no such texture.
    int32_t diffuseIndex = -1;
    int32_t normalIndex = -1;
    int32_t alphaIndex = -1;
    std::string name;              // node name, "_", material name
    std::vector<float> positions;  // 3 a vertex
    std::vector<float> texCoords;  // 2 a vertex
    std::vector<float> tangents;   // 3 a vertex
    std::vector<float> normals;    // 3 a vertex
    std::vector<uint32_t> indices;
    BoundingBox box;
};

// A place in the level where something appears at the start of a round.
struct SpawnMarker {
    glm::vec3 position{0.0f};
    std::string name;  // the whole node name, e.g. "Spawn_Enemy.003"
};

// An imported model; owns its meshes, materials and markers. Parts uploaded from it point to its
// materials, so it is deleted only after them.
class Model {
public:
    Model(const std::vector<ImportedMesh*>& meshes, const std::vector<std::string>& diffuseNames,
          const std::vector<std::string>& normalMapNames, const std::vector<std::string>& alphaMapNames,
          const std::vector<Material*>& materials, const std::vector<SpawnMarker*>& spawnMarkers);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The first mesh whose name contains the text; null when none does.
    ImportedMesh* findMesh(const std::string& text) const;
    const std::vector<SpawnMarker*>& getSpawnMarkers() const { return spawnMarkers; }

    std::vector<ImportedMesh*> meshes;
    // Texture file names relative to res/, each once.
    std::vector<std::string> diffuseNames;
    std::vector<std::string> normalMapNames;
    std::vector<std::string> alphaMapNames;
    std::vector<Material*> materials;  // one a mesh, in mesh order
    std::vector<SpawnMarker*> spawnMarkers;
};
