// OBJ model import, from Assimp's reading through our walk of its scene to the finished model.
// The input is a model file and its material library in one: everything before the first line
// "#==mtl==" is model.obj, everything after it is model.mtl. Both are served from memory.
#include <assimp/IOSystem.hpp>
#include <assimp/MemoryIOWrapper.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "ConsoleText.h"
#include "FiniteVertices.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"

namespace {

const std::string separator = "#==mtl==\n";

// The two files by their last path step, wherever the importer looks for them.
class MemoryFiles : public Assimp::IOSystem {
public:
    MemoryFiles(std::string obj, std::string mtl)
    {
        files_["model.obj"] = std::move(obj);
        files_["model.mtl"] = std::move(mtl);
    }

    bool Exists(const char* path) const override { return find(path) != nullptr; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode) override
    {
        const std::string* file = find(path);
        if (!file || std::string(mode).find_first_of("wa") != std::string::npos) {
            return nullptr;
        }
        return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(file->data()), file->size());
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    const std::string* find(const char* path) const
    {
        std::string name(path ? path : "");
        size_t slash = name.find_last_of("/\\");
        auto found = files_.find(slash == std::string::npos ? name : name.substr(slash + 1));
        return found == files_.end() ? nullptr : &found->second;
    }

    std::map<std::string, std::string> files_;
};

// Assimp 5.2.5 writes through a null pointer when a material library names a texture before its
// first "newmtl" (a fault of the library, not of our walk; the game's own libraries begin with
// "newmtl"). Such inputs are skipped so that the fuzzer goes on exploring. Either file may be read
// as a material library, so both are looked at, and more loosely than the library parses: any
// texture keyword anywhere before the first line that begins with "newmtl".
bool namesTextureBeforeFirstMaterial(const std::string& file)
{
    const size_t firstMaterial = file.compare(0, 6, "newmtl") == 0 ? 0 : file.find("\nnewmtl");
    for (const char* word : {"map_", "bump", "disp", "norm", "refl"}) {
        if (file.find(word) < firstMaterial) {
            return true;
        }
    }
    return false;
}

void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// What the upload and the physics rely on: every array matches the corner count, every index
// and name position is in range, every position is a finite number no farther out than the
// models may reach, and so every box.
void checkModel(const Model& model)
{
    require(model.materials.size() == model.meshes.size());
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        const ImportedMesh& mesh = *model.meshes[i];
        const size_t corners = mesh.indices.size();
        require(corners % 3 == 0);
        require(mesh.positions.size() == corners * 3);
        require(mesh.texCoords.size() == corners * 2);
        require(mesh.normals.size() == corners * 3);
        require(mesh.tangents.size() == corners * 3);
        for (size_t k = 0; k < corners; ++k) {
            require(mesh.indices[k] == k);
        }
        for (float coordinate : mesh.positions) {
            require(std::isfinite(coordinate) && std::fabs(coordinate) <= farthestVertexCoordinate);
        }
        require(mesh.materialIndex == static_cast<int32_t>(i));
        require(mesh.diffuseIndex < static_cast<int32_t>(model.diffuseNames.size()));
        require(mesh.normalIndex < static_cast<int32_t>(model.normalMapNames.size()));
        require(mesh.alphaIndex < static_cast<int32_t>(model.alphaMapNames.size()));
        require(model.findMesh(mesh.name) != nullptr);
    }
    for (const SpawnMarker* marker : model.spawnMarkers) {
        for (int axis = 0; axis < 3; ++axis) {
            require(std::fabs(marker->position[axis]) <= farthestVertexCoordinate);
        }
    }
    for (const auto* names : {&model.diffuseNames, &model.normalMapNames, &model.alphaMapNames}) {
        for (const std::string& name : *names) {
            require(ModelImporter::staysInResources(name));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The refusal lines for texture names would only flood the fuzzer's output.
    static const bool quiet = (std::cout.rdbuf(nullptr), true);
    (void)quiet;

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find(separator);
    const std::string obj = input.substr(0, cut);
    const std::string mtl = cut == std::string::npos ? std::string() : input.substr(cut + separator.size());
    if (namesTextureBeforeFirstMaterial(obj) || namesTextureBeforeFirstMaterial(mtl)) {
        return -1;  // not worth keeping in the corpus either
    }
    MemoryFiles files(obj, mtl);
    ModelImporter::ImportResult result = ModelImporter::readObj("model.obj", &files);
    // Detail lines reach the console: with a model, a line that names what was got round first (a
    // refused model's first is the importer's reason, in its own words), and no byte that would
    // garble any of them.
    if (result.model && !result.details.empty()) {
        require(result.details[0].rfind("Couldn't read material library ", 0) == 0 ||
                result.details[0].rfind("(working directory: ", 0) == 0 ||
                result.details[0].rfind("Could not use the material library of model.obj: ", 0) == 0 ||
                result.details[0].rfind("Mesh model.obj has vertices that are not finite numbers, ", 0) == 0 ||
                result.details[0].rfind("Mesh model.obj has vertices " + tooFarOut() + ", ", 0) == 0);
    }
    for (const std::string& line : result.details) {
        require(escapedForConsole(line) == line);
    }
    if (result.model) {
        require(result.failure == ModelImporter::ImportFailure::None);
        checkModel(*result.model);
        delete result.model;
    } else {
        require(result.failure != ModelImporter::ImportFailure::None && !result.message.empty());
    }
    return 0;
}
