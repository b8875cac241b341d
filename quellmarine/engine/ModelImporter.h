#pragma once
#include <string>
#include <vector>

#include "engine/Model.h"

struct aiScene;
namespace Assimp {
class IOSystem;
}

// Wavefront OBJ models with their material libraries, read through Assimp.
namespace ModelImporter {

// Why a read gave no model.
enum class ImportFailure {
    None,
    Unreadable,  // no scene: missing file or one the importer rejects
    BadMesh,     // a drawn mesh lacks data the game needs, or has faces that are no triangles
};

struct ImportResult {
    Model* model = nullptr;  // the caller's; null on failure
    ImportFailure failure = ImportFailure::None;
    std::string message;  // the console line for the failure
    // Console lines that say more, with or without a model: faces left out for vertices that are
    // not finite numbers or too far out, a material library the importer could not read whole and
    // its reasons, or the folder a missing model was looked for in.
    std::vector<std::string> details;
};

// Reads the model at `path` and builds it. Nothing is printed but the lines for refused texture
// names, and nothing ends the program: a failure comes back with its line. `files` stands in for
// the file system when given (it stays the caller's).
ImportResult readObj(const std::string& path, Assimp::IOSystem* files = nullptr);

// Builds the model from a scene the importer read from `path` (named in the failure lines).
ImportResult buildModel(const aiScene& scene, const std::string& path);

// The game's import of res/<name>.obj. A file that cannot be read prints its line, waits for a
// key in the console and ends the program with -1; a broken mesh prints its line and ends it
// with -1 at once. The detail lines are printed after the failure's line, or before the model
// is handed back.
Model* importObj(const std::string& name);

// Whether a texture name from a material library stays inside res/: no absolute path, no ".."
// step, and nothing that resolves (through links) outside the folder.
bool staysInResources(const std::string& name);

// Why a texture name is not sure to stay inside res/, to follow the name in a console line ("is
// outside res/", or that it cannot be resolved and the system's reason); empty when it stays.
std::string resourceNameRefusal(const std::string& name);

}  // namespace ModelImporter
