#include "engine/ModelImporter.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/Logger.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <glm/common.hpp>

#include "ConsoleText.h"
#include "CheckedModelFiles.h"
#include "FileKind.h"
#include "FiniteVertices.h"
#include "ObjIndices.h"
#include "ObjMaterialLibraries.h"
#include "engine/Log.h"
#include "engine/ModelPart.h"
#include "engine/ResourcePath.h"
#include "platform/Runtime.h"

namespace ModelImporter {
namespace {

// Tangent space, joined vertices, triangles, and meshes split by primitive type (0x800B). Normals
// are not generated and texture coordinates are not flipped.
const unsigned int importFlags =
    aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_SortByPType;

std::string text(const aiString& value)
{
    return std::string(value.C_Str());
}

SpawnMarker* makeMarker(const aiMesh& mesh, const std::string& name)
{
    SpawnMarker* marker = new SpawnMarker();
    marker->name = name;
    if (mesh.HasPositions()) {
        const float share = 1.0f / static_cast<float>(mesh.mNumVertices);
        for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
            marker->position.x += mesh.mVertices[i].x * share;
            marker->position.y += mesh.mVertices[i].y * share;
            marker->position.z += mesh.mVertices[i].z * share;
        }
    }
    return marker;
}

std::string noNormalsLine(const std::string& path)
{
    return "Mesh " + path + " has no normals!";
}

std::string noTextureCoordsLine(const std::string& path)
{
    return "Mesh " + path + " has no texture coords!";
}

// The line for a drawn mesh the game cannot use, or "" when it is fine. Besides the three checks
// of the game, a mesh without tangents is refused like one without normals (the vertex arrays
// need all four attributes), and so is one with a face of fewer than three corners or a corner
// past the vertices: every corner of three is read.
std::string checkMesh(const aiMesh& mesh, const std::string& path)
{
    if (!mesh.HasNormals()) {
        return noNormalsLine(path);
    }
    if (!mesh.HasTextureCoords(0)) {
        return noTextureCoordsLine(path);
    }
    if (!mesh.HasPositions()) {
        return "Mesh " + path + " has no positions!";
    }
    if (!mesh.mTangents) {
        return "Mesh " + path + " has no tangents!";
    }
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        bool triangle = face.mNumIndices >= 3;
        for (unsigned int c = 0; triangle && c < 3; ++c) {
            triangle = face.mIndices[c] < mesh.mNumVertices;
        }
        if (!triangle) {
            return "Mesh " + path + " has faces that are not triangles!";
        }
    }
    return "";
}

ImportedMesh* expandMesh(const aiMesh& mesh)
{
    const size_t corners = static_cast<size_t>(mesh.mNumFaces) * 3;
    std::vector<float> positions, texCoords, tangents, normals;
    std::vector<uint32_t> indices;
    positions.reserve(corners * 3);
    texCoords.reserve(corners * 2);
    tangents.reserve(corners * 3);
    normals.reserve(corners * 3);
    indices.reserve(corners);
    BoundingBox box;
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        for (unsigned int c = 0; c < 3; ++c) {
            const unsigned int k = mesh.mFaces[f].mIndices[c];
            const aiVector3D& p = mesh.mVertices[k];
            positions.insert(positions.end(), {p.x, p.y, p.z});
            texCoords.insert(texCoords.end(), {mesh.mTextureCoords[0][k].x, mesh.mTextureCoords[0][k].y});
            normals.insert(normals.end(), {mesh.mNormals[k].x, mesh.mNormals[k].y, mesh.mNormals[k].z});
            tangents.insert(tangents.end(), {mesh.mTangents[k].x, mesh.mTangents[k].y, mesh.mTangents[k].z});
            indices.push_back(static_cast<uint32_t>(3 * f + c));
            box.min = glm::min(box.min, glm::vec3(p.x, p.y, p.z));
            box.max = glm::max(box.max, glm::vec3(p.x, p.y, p.z));
        }
    }
    box.size = box.max - box.min;
    return new ImportedMesh(positions, texCoords, tangents, normals, indices, box);
}

// The position of the material's first texture of the type in `names`, added there when new;
// -1 when the material has none or names one that is not sure to stay inside res/.
int32_t textureIndex(const aiMaterial& material, aiTextureType type, std::vector<std::string>& names)
{
    aiString file;
    if (material.GetTexture(type, 0, &file) != AI_SUCCESS) {
        return -1;
    }
    const std::string name = text(file);
    const std::string refusal = resourceNameRefusal(name);
    if (!refusal.empty()) {
        logLine("Texture " + escapedForConsole(name) + " " + refusal + ", ignored!");
        return -1;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int32_t>(i);
        }
    }
    names.push_back(name);
    return static_cast<int32_t>(names.size() - 1);
}

// Collects the importer's warnings and errors while one read lasts: the only place where it
// says why a material library gave nothing, since a model without its materials still reads.
class ImportReports : public Assimp::Logger {
public:
    explicit ImportReports(std::vector<std::string>& reports) : reports_(reports) {}
    bool attachStream(Assimp::LogStream*, unsigned int) override { return false; }
    bool detachStream(Assimp::LogStream*, unsigned int) override { return false; }

private:
    void OnVerboseDebug(const char*) override {}
    void OnDebug(const char*) override {}
    void OnInfo(const char*) override {}
    void OnWarn(const char* message) override { reports_.push_back(message); }
    void OnError(const char* message) override { reports_.push_back(message); }

    std::vector<std::string>& reports_;
};

// The importer's logger is process-wide; ours is in place only for one read.
class ReportsDuringRead {
public:
    explicit ReportsDuringRead(std::vector<std::string>& reports)
    {
        Assimp::DefaultLogger::set(new ImportReports(reports));
    }
    ~ReportsDuringRead() { Assimp::DefaultLogger::kill(); }
    ReportsDuringRead(const ReportsDuringRead&) = delete;
    ReportsDuringRead& operator=(const ReportsDuringRead&) = delete;
};

// Hands the importer's file requests on and notes every other file than the model it asks for:
// the material libraries. It can also refuse them, which tells whether a library is what the
// importer could not read.
class LibraryWatch : public Assimp::IOSystem {
public:
    LibraryWatch(Assimp::IOSystem& files, const std::string& modelPath, bool librariesReadable)
        : files_(files), modelPath_(modelPath), librariesReadable_(librariesReadable)
    {
    }

    bool Exists(const char* path) const override
    {
        return (isModel(path) || librariesReadable_) && files_.Exists(path);
    }
    char getOsSeparator() const override { return files_.getOsSeparator(); }
    Assimp::IOStream* Open(const char* path, const char* mode) override
    {
        if (!isModel(path)) {
            const std::string library(path ? path : "");
            if (std::find(libraries_.begin(), libraries_.end(), library) == libraries_.end()) {
                libraries_.push_back(library);
            }
            if (!librariesReadable_) {
                return nullptr;
            }
        }
        return files_.Open(path, mode);
    }
    void Close(Assimp::IOStream* stream) override { files_.Close(stream); }
    bool ComparePaths(const char* one, const char* second) const override { return files_.ComparePaths(one, second); }

    // In the order the importer first asked for them, whether it found them or not.
    const std::vector<std::string>& libraries() const { return libraries_; }

private:
    bool isModel(const char* path) const { return path && modelPath_ == path; }

    Assimp::IOSystem& files_;
    const std::string modelPath_;
    const bool librariesReadable_;
    std::vector<std::string> libraries_;
};

// One of the importer's reasons as a console line: without the line break it may end in, and
// with the bytes from the file that it may quote shown as the console can show them.
std::string reasonLine(const std::string& reason)
{
    return escapedForConsole(reason.substr(0, reason.find_last_not_of("\r\n") + 1));
}

// The reports that concern the material library: its file, its materials, its lines.
bool aboutMaterials(const std::string& report)
{
    std::string lower(report);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("material") != std::string::npos || lower.find("mtl") != std::string::npos ||
           lower.find("illumination") != std::string::npos;
}

// The library as the line names it. The importer looks for every library in the model's folder,
// an absolute name too ("/dev/zero" in "res/" is res/dev/zero): such a name is shown as the model
// gives it, with where it was looked for.
std::string shownLibrary(const std::string& library, const std::string& modelPath)
{
    const std::string folder = objMaterialLibraryPath(modelPath, "");
    if (!folder.empty() && library.compare(0, folder.size() + 1, folder + "/") == 0) {
        return escapedForConsole(library.substr(folder.size())) + ", looked for in the model's folder as " +
               shownLibraryPath(library);
    }
    return shownLibraryPath(library);
}

// A library line, then the importer's reasons, each once and shown as the console can show it.
// For a library the importer was refused (a folder, device or FIFO in its place, one it may not
// read) it can only say that reading failed; the line says why instead.
std::vector<std::string> libraryLines(const std::string& library, const std::string& modelPath,
                                      const std::vector<std::string>& reasons, const std::string& refusal)
{
    const std::string shown = shownLibrary(library, modelPath);
    if (!refusal.empty()) {
        return {"Couldn't read material library " + shown + ": " + refusal + "!"};
    }
    std::vector<std::string> lines{"Couldn't read material library " + shown + "!"};
    for (const std::string& reason : reasons) {
        const std::string line = reasonLine(reason);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A read with our logger and file watch in place. The scene, if any, lives as long as `importer`.
// Faces on vertices that are not finite numbers or too far out are left out before the
// post-processing, which would spread them into the normals and tangents around them.
const aiScene* watchedRead(Assimp::Importer& importer, LibraryWatch& watch, const std::string& path,
                           std::vector<std::string>& reports, LeftOutFaces* leftOut = nullptr)
{
    ReportsDuringRead during(reports);
    importer.SetIOHandler(&watch);
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene) {
        // The importer keeps the scene it read for its post-processing to change; so do we.
        const LeftOutFaces left = dropFacesOnFaultyVertices(*const_cast<aiScene*>(scene));
        if (leftOut) {
            *leftOut = left;
        }
        scene = importer.ApplyPostProcessing(importFlags);
    }
    importer.SetIOHandler(nullptr);  // hands it back instead of deleting it
    return scene;
}

// One line for each reason faces were left out for.
std::vector<std::string> leftOutLines(const std::string& path, const LeftOutFaces& left)
{
    std::vector<std::string> lines;
    const auto line = [&](unsigned faces, const std::string& why) {
        if (faces != 0) {
            lines.push_back("Mesh " + path + " has vertices " + why + ", " + std::to_string(faces) +
                            (faces == 1 ? " face" : " faces") + " left out!");
        }
    };
    line(left.notFinite, "that are not finite numbers");
    line(left.tooFar, tooFarOut());
    return lines;
}

// The whole file as the importer's file system gives it; empty when it cannot be read.
std::string readWhole(Assimp::IOSystem& files, const std::string& path)
{
    Assimp::IOStream* stream = files.Open(path.c_str(), "rb");
    if (!stream) {
        return std::string();
    }
    std::string text(stream->FileSize(), '\0');
    text.resize(text.empty() ? 0 : stream->Read(&text[0], 1, text.size()));
    files.Close(stream);
    return text;
}

// The library check through a file system that stands in for the disk: a path names the same
// file as another when both read alike once their doubled slashes and "./" steps are gone.
LibraryFiles libraryFilesOf(Assimp::IOSystem& files)
{
    LibraryFiles through;
    through.read = [&files](const std::string& path, std::string& text) {
        if (!files.Exists(path.c_str())) {
            return false;
        }
        text = readWhole(files, path);
        return true;
    };
    through.same = [](const std::string& one, const std::string& other) {
        const auto plain = [](const std::string& path) {
            std::string shown = shownLibraryPath(path);
            for (size_t at = shown.find("/./"); at != std::string::npos; at = shown.find("/./")) {
                shown.erase(at, 2);
            }
            return shown.compare(0, 2, "./") == 0 ? shown.substr(2) : shown;
        };
        return plain(one) == plain(other);
    };
    return through;
}

}  // namespace

ImportResult buildModel(const aiScene& scene, const std::string& path)
{
    std::vector<ImportedMesh*> meshes;
    std::vector<const aiMaterial*> sceneMaterials;
    std::vector<SpawnMarker*> markers;
    ImportResult result;

    // Only the root's direct children: the root's own meshes and deeper nodes are not read.
    const aiNode* root = scene.mRootNode;
    for (unsigned int n = 0; root && n < root->mNumChildren && result.message.empty(); ++n) {
        const aiNode& child = *root->mChildren[n];
        const std::string childName = text(child.mName);
        for (unsigned int m = 0; m < child.mNumMeshes && result.message.empty(); ++m) {
            if (child.mMeshes[m] >= scene.mNumMeshes) {
                continue;
            }
            const aiMesh& mesh = *scene.mMeshes[child.mMeshes[m]];
            if (childName.compare(0, 6, "Spawn_") == 0) {
                markers.push_back(makeMarker(mesh, childName));
                continue;
            }
            result.message = checkMesh(mesh, path);
            if (!result.message.empty()) {
                break;
            }
            const aiMaterial* material =
                mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr;
            aiString materialName;
            if (material) {
                material->Get(AI_MATKEY_NAME, materialName);
            }
            ImportedMesh* imported = expandMesh(mesh);
            imported->name = childName + "_" + text(materialName);
            imported->materialIndex = static_cast<int32_t>(meshes.size());
            meshes.push_back(imported);
            sceneMaterials.push_back(material);
        }
    }
    if (!result.message.empty()) {
        for (ImportedMesh* mesh : meshes) {
            delete mesh;
        }
        for (SpawnMarker* marker : markers) {
            delete marker;
        }
        result.failure = ImportFailure::BadMesh;
        return result;
    }

    std::vector<std::string> diffuseNames, normalMapNames, alphaMapNames;
    std::vector<Material*> materials;
    for (size_t i = 0; i < meshes.size(); ++i) {
        Material* material = new Material();
        materials.push_back(material);
        const aiMaterial* source = sceneMaterials[i];
        if (!source) {
            continue;
        }
        meshes[i]->diffuseIndex = textureIndex(*source, aiTextureType_DIFFUSE, diffuseNames);
        meshes[i]->normalIndex = textureIndex(*source, aiTextureType_HEIGHT, normalMapNames);
        meshes[i]->alphaIndex = textureIndex(*source, aiTextureType_OPACITY, alphaMapNames);
        float shininess = 0.0f;
        if (source->Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS) {
            material->shineDamper = shininess;
        }
        aiColor4D specular(0.0f, 0.0f, 0.0f, 0.0f);
        if (source->Get(AI_MATKEY_COLOR_SPECULAR, specular) != AI_SUCCESS) {
            specular = aiColor4D(0.0f, 0.0f, 0.0f, 0.0f);
        }
        material->reflectivity = (specular.r + specular.g + specular.b) / 3.0f;
        aiColor4D diffuse(0.0f, 0.0f, 0.0f, 0.0f);
        if (source->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) != AI_SUCCESS) {
            diffuse = aiColor4D(0.0f, 0.0f, 0.0f, 0.0f);
        }
        material->colour = glm::vec3(diffuse.r, diffuse.g, diffuse.b);
        aiString name;
        if (source->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) {
            material->name = text(name);
        }
    }
    result.model = new Model(meshes, diffuseNames, normalMapNames, alphaMapNames, materials, markers);
    return result;
}

ImportResult readObj(const std::string& path, Assimp::IOSystem* files)
{
    // The importer reads a folder as a model without a mesh, which the game would blame on the
    // model's content; a device or FIFO it must never be handed at all.
    const FileCheck check = files ? FileCheck{FileKind::Regular, ""} : checkFile(path, kModelFileLimitBytes);
    if (check.refused()) {
        ImportResult refused;
        refused.failure = ImportFailure::Unreadable;
        refused.message = "Couldn't load model " + path + ": " + check.reason + "!";
        return refused;
    }
    CheckedModelFiles diskFiles;
    Assimp::IOSystem& source = files ? *files : diskFiles;
    Assimp::Importer importer;
    LibraryWatch watch(source, path, true);
    std::vector<std::string> reports;
    LeftOutFaces leftOut;
    const aiScene* scene = watchedRead(importer, watch, path, reports, &leftOut);

    ImportResult result;
    if (scene) {
        result = buildModel(*scene, path);
        // The importer drops a mesh's texture coordinates or normals for one corner that names
        // none of the file's, without a word: the file tells which corner.
        if (result.message == noNormalsLine(path) || result.message == noTextureCoordsLine(path)) {
            const ObjIndexFault fault = findObjIndexOutsideLists(readWhole(source, path));
            if (fault.found()) {
                result.message = "Mesh " + path + " " + describeObjIndexFault(fault) + "!";
            }
        }
        // The model reads without what its library lacks (untextured, or black where the
        // library's colour is missing), so the library is named even when the model is fine.
        std::vector<std::string> reasons;
        std::copy_if(reports.begin(), reports.end(), std::back_inserter(reasons), aboutMaterials);
        // A library that is the model itself, or no library at all, reads without a word.
        result.details = unusableMaterialLibraryLines(path, readWhole(source, path),
                                                      files ? libraryFilesOf(*files) : diskLibraryFiles());
        if (!reasons.empty() && !watch.libraries().empty()) {
            const std::string& library = watch.libraries().front();
            const std::vector<std::string> lines =
                libraryLines(library, path, reasons, files ? std::string() : diskFiles.refusal(library));
            result.details.insert(result.details.end(), lines.begin(), lines.end());
        }
        const std::vector<std::string> leftOutFaces = leftOutLines(path, leftOut);
        result.details.insert(result.details.begin(), leftOutFaces.begin(), leftOutFaces.end());
        return result;
    }

    result.failure = ImportFailure::Unreadable;
    result.message = "Couldn't load model " + path + "!";
    if (!source.Exists(path.c_str())) {
        // Started from another folder, every relative path misses.
        result.details.push_back(workingDirectoryLine());
    } else {
        // The library is to blame when the model reads without it; the importer's reason is the
        // one it gave with the library. Otherwise the reason is the model's own.
        const std::string reason = importer.GetErrorString();
        Assimp::Importer withoutLibraries;
        LibraryWatch refusing(source, path, false);
        std::vector<std::string> ignored;
        if (!watch.libraries().empty() && watchedRead(withoutLibraries, refusing, path, ignored)) {
            const std::string& library = watch.libraries().back();
            result.details =
                libraryLines(library, path, {reason}, files ? std::string() : diskFiles.refusal(library));
        } else if (!reason.empty()) {
            result.details.push_back(reasonLine(reason));
        }
    }
    return result;
}

Model* importObj(const std::string& name)
{
    const ImportResult result = readObj(resourcePath(name) + ".obj");
    if (result.model) {
        for (const std::string& line : result.details) {
            logLine(line);
        }
        return result.model;
    }
    logLine(result.message);
    for (const std::string& line : result.details) {
        logLine(line);
    }
    if (result.failure == ImportFailure::Unreadable) {
        runtime::pause();
    }
    endProcess(-1);
}

bool staysInResources(const std::string& name)
{
    return resourceNameRefusal(name).empty();
}

std::string resourceNameRefusal(const std::string& name)
{
    namespace fs = std::filesystem;
    const std::string outside = "is outside res/";
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) {
        return outside;
    }
    // A material library written elsewhere may separate folders with backslashes.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return outside;
        }
        start = end + 1;
    }
    // A path that cannot be followed to its end (a link that loops, say) may lead anywhere: the
    // system's reason says why.
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::path(resourcePath("")).parent_path(), error);
    if (error) {
        return "cannot be resolved, since res/ cannot be: " + escapedForConsole(error.message());
    }
    const fs::path resolved = fs::weakly_canonical(fs::path(resourcePath(name)), error);
    if (error) {
        return "cannot be resolved: " + escapedForConsole(error.message());
    }
    auto r = resolved.begin();
    for (const fs::path& step : base) {
        if (r == resolved.end() || *r != step) {
            return outside;
        }
        ++r;
    }
    return "";
}

}  // namespace ModelImporter
