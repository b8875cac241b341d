#include "graphics/Mesh.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <filesystem>
#include <memory>
#include <sstream>

#include "CheckedModelFiles.h"
#include "ConsoleText.h"
#include "FileKind.h"
#include "ObjMaterialLibraries.h"
#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Log.h"
#include "graphics/Texture.h"
#include "graphics/WorkAhead.h"

std::vector<Mesh*>& meshCache = *new std::vector<Mesh*>();

namespace {

void deleteScene(ModelImport& imported)
{
    delete imported.scene;
    imported.scene = nullptr;
}

// Model files imported ahead, keyed by the import flags and the path. Never destroyed: workers
// may still be finishing when the process ends.
WorkAhead<ModelImport>& importsAhead = *new WorkAhead<ModelImport>(deleteScene);

std::string importKey(const std::string& path, unsigned int flags)
{
    return std::to_string(flags) + " " + path;
}

bool lacksNormalsOrTextureCoords(const aiScene& scene)
{
    for (unsigned int m = 0; m < scene.mNumMeshes; ++m) {
        if (!scene.mMeshes[m]->HasNormals() || !scene.mMeshes[m]->HasTextureCoords(0)) {
            return true;
        }
    }
    return false;
}

bool isObjFile(const std::string& path)
{
    std::string extension = path.size() < 4 ? std::string() : path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".obj";
}

// Read in one piece: every OBJ file is read again for its material libraries, large ones too.
std::string fileText(const std::string& path)
{
    return readWholeFile(path, kModelFileLimitBytes).text;
}

// No side effects but reading the file: this runs on the workers too. Faces on vertices that are
// not finite numbers or too far out are left out before the post-processing, which would spread
// them into the normals and tangents around them.
ModelImport importNow(const std::string& path, unsigned int flags)
{
    ModelImport imported;
    // The importer would read a folder as a model without meshes; a device, FIFO or a file it may
    // not read it must never be handed at all (the failure line names them).
    if (checkFile(path).refused()) {
        return imported;
    }
    Assimp::Importer importer;
    CheckedModelFiles* files = new CheckedModelFiles();
    importer.SetIOHandler(files);  // the importer's own from here
    const aiScene* read = importer.ReadFile(path, 0);
    if (!read) {
        // A missing file says all there is to say with the failure line.
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            imported.refusal = importer.GetErrorString();
        }
        return imported;
    }
    for (const auto& [library, reason] : files->refusals()) {
        if (library != path) {
            imported.refusedLibraries.emplace_back(library, reason);
        }
    }
    // The importer keeps the scene it read for its post-processing to change; so do we.
    aiScene& scene = *const_cast<aiScene*>(read);
    if (isObjFile(path)) {
        const std::string text = fileText(path);
        if (lacksNormalsOrTextureCoords(scene)) {
            imported.indexFault = findObjIndexOutsideLists(text);
        }
        imported.libraryLines = unusableMaterialLibraryLines(path, text);
    }
    imported.leftOut = dropFacesOnFaultyVertices(scene);
    if (flags == 0 || importer.ApplyPostProcessing(flags)) {
        imported.scene = importer.GetOrphanedScene();
    } else {
        imported.refusal = importer.GetErrorString();
    }
    return imported;
}

static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "positions are uploaded straight from the importer");

const unsigned int importFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                 aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_FlipUVs;

GLuint uploadAttribute(GLuint index, GLint components, const void* data, size_t bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}

void computeBounds(Mesh& mesh, const aiMesh& source)
{
    glm::vec3 minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    glm::vec3 maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned int i = 0; i < source.mNumVertices; ++i) {
        glm::vec3 p(source.mVertices[i].x, source.mVertices[i].y, source.mVertices[i].z);
        minimum = glm::min(minimum, p);
        maximum = glm::max(maximum, p);
    }
    mesh.boundingCenter = (minimum + maximum) / 2.0f;
    // Half the box's diagonal: the sphere must hold the box's corners, or a mesh whose corner
    // alone reaches into the view is culled.
    mesh.boundingRadius = glm::length(maximum - minimum) / 2.0f;
}

void readMaterial(Mesh& mesh, const aiMaterial* material, const std::string& folder)
{
    aiColor4D colour;
    if (aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &colour) == AI_SUCCESS) {
        mesh.color = glm::vec4(colour.r, colour.g, colour.b, 1.0f);
    }
    if (aiGetMaterialColor(material, AI_MATKEY_COLOR_AMBIENT, &colour) == AI_SUCCESS) {
        mesh.ambientColor = glm::vec4(colour.r, colour.g, colour.b, 1.0f);
    }
    if (aiGetMaterialColor(material, AI_MATKEY_COLOR_SPECULAR, &colour) == AI_SUCCESS) {
        mesh.specularColor = glm::vec4(colour.r, colour.g, colour.b, 1.0f);
    }
    float value = 0.0f;
    unsigned int count = 1;
    mesh.shininess = aiGetMaterialFloatArray(material, AI_MATKEY_SHININESS, &value, &count) == AI_SUCCESS
                         ? value
                         : 0.0f;
    count = 1;
    if (aiGetMaterialFloatArray(material, AI_MATKEY_OPACITY, &value, &count) == AI_SUCCESS) {
        mesh.color.a = value;
        mesh.ambientColor.a = value;
        mesh.specularColor.a = value;
    }
    // The folder already ends in "/"; the extra one is part of the cache key on purpose,
    // so every user of a model's textures asks the cache with the same string.
    aiString texturePath;
    if (aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &texturePath) == AI_SUCCESS) {
        mesh.colorTexture = Texture::load(folder + "/" + texturePath.C_Str());
    }
    if (aiGetMaterialTexture(material, aiTextureType_HEIGHT, 0, &texturePath) == AI_SUCCESS) {
        mesh.bumpTexture = Texture::load(folder + "/" + texturePath.C_Str());
    }
}

Mesh* uploadSubMesh(const aiScene& scene, const aiMesh& source, const std::string& path, const std::string& folder)
{
    logInfo("Name: " + std::string(source.mName.C_Str()));
    logInfo("Faces: " + std::to_string(source.mNumFaces));
    logInfo("Vertices: " + std::to_string(source.mNumVertices));

    Mesh* mesh = new Mesh();
    mesh->path = path;
    mesh->vertexCount = source.mNumVertices;

    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);

    // Triangulation leaves points and lines as they are; only real triangles are drawn,
    // so the index buffer never holds indices a face does not have.
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(source.mNumFaces) * 3);
    for (unsigned int f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices < 3) {
            continue;
        }
        indices.insert(indices.end(), face.mIndices, face.mIndices + 3);
    }
    mesh->faceCount = static_cast<uint32_t>(indices.size() / 3);
    glGenBuffers(1, &mesh->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    size_t vertices = source.mNumVertices;
    if (source.HasPositions()) {
        mesh->positionBuffer = uploadAttribute(0, 3, source.mVertices, vertices * 12);
        computeBounds(*mesh, source);
    }
    if (source.HasNormals()) {
        mesh->normalBuffer = uploadAttribute(1, 3, source.mNormals, vertices * 12);
    }
    if (source.HasTextureCoords(0)) {
        std::vector<float> uvs;
        uvs.reserve(vertices * 2);
        for (size_t i = 0; i < vertices; ++i) {
            uvs.push_back(source.mTextureCoords[0][i].x);
            uvs.push_back(source.mTextureCoords[0][i].y);
        }
        mesh->uvBuffer = uploadAttribute(2, 2, uvs.data(), vertices * 8);
    }
    if (source.HasTangentsAndBitangents()) {
        mesh->tangentBuffer = uploadAttribute(3, 3, source.mTangents, vertices * 12);
        mesh->bitangentBuffer = uploadAttribute(4, 3, source.mBitangents, vertices * 12);
    }

    const aiMaterial* material =
        source.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[source.mMaterialIndex] : nullptr;
    if (material) {
        logInfo("Loading Textures for Mesh: GetTextureCount: " +
                std::to_string(aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE)));
        readMaterial(*mesh, material, folder);
    }
    return mesh;
}

}  // namespace

Mesh::Mesh()
    : vao(0),
      indexBuffer(0),
      positionBuffer(0),
      normalBuffer(0),
      uvBuffer(0),
      tangentBuffer(0),
      bitangentBuffer(0),
      faceCount(0),
      vertexCount(0),
      color(0.0f),
      ambientColor(0.0f),
      specularColor(0.0f),
      shininess(0.0f),
      colorTexture(nullptr),
      bumpTexture(nullptr),
      animatedTexture(nullptr),
      boundingCenter(0.0f),
      boundingRadius(0.0f)
{
}

Mesh::~Mesh()
{
    // Name 0 owns nothing; skipping it also lets a mesh that never reached the GPU be
    // destroyed without a context.
    for (GLuint* buffer : {&indexBuffer, &positionBuffer, &normalBuffer, &uvBuffer, &tangentBuffer, &bitangentBuffer}) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
        }
    }
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
    }
}

std::vector<Mesh*> Mesh::loadFromFile(std::string path)
{
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

    std::vector<Mesh*> result;
    for (Mesh* mesh : meshCache) {
        if (mesh->path == path) {
            result.push_back(mesh);
        }
    }
    if (!result.empty()) {
        logInfo("Mesh " + path + " already loaded! Returning cached instance");
        return result;
    }

    logInfo("Importing file from: " + path);
    const ModelImport imported = importScene(path, importFlags);
    // Taken over from the importer and freed here once everything is on the GPU.
    std::unique_ptr<aiScene> scene(imported.scene);
    if (!scene) {
        logImportFailure(path, imported);
        return result;
    }
    logLeftOutFaces(path, imported.leftOut);
    // Only the drawing names these: the collision shape reads no material.
    for (const auto& [library, reason] : imported.refusedLibraries) {
        logError("Could not read material library " + escapedForConsole(library) + ": " + reason + "!");
    }
    for (const std::string& line : imported.libraryLines) {
        logError(line);
    }
    if (imported.indexFault.found()) {
        logError("Could not use the " + listsLostTo(imported.indexFault) + " of " + path + ", " +
                 describeObjIndexFault(imported.indexFault) + "!");
    }

    // The materials' images decode on other threads while the sub-meshes go up one by one, before
    // whatever else waits to be decoded.
    std::vector<std::string> images;
    for (unsigned int i = 0; i < scene->mNumMaterials; ++i) {
        aiString texturePath;
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_HEIGHT}) {
            if (aiGetMaterialTexture(scene->mMaterials[i], type, 0, &texturePath) == AI_SUCCESS) {
                images.push_back(folder + "/" + texturePath.C_Str());
            }
        }
    }
    Texture::decodeAhead(images, true);

    logInfo("Meshes: " + std::to_string(scene->mNumMeshes));
    logInfo("Materials: " + std::to_string(scene->mNumMaterials));
    logInfo("Textures: " + std::to_string(scene->mNumTextures));

    for (unsigned int i = 0; i < scene->mNumMeshes; ++i) {
        Mesh* mesh = uploadSubMesh(*scene, *scene->mMeshes[i], path, folder);
        result.push_back(mesh);
        meshCache.push_back(mesh);
    }
    return result;
}

void Mesh::importAhead(const std::vector<std::string>& paths)
{
    importAheadWith(paths, importFlags);
}

void Mesh::importAheadWith(const std::vector<std::string>& paths, unsigned int flags)
{
    for (const std::string& path : paths) {
        importsAhead.queue(importKey(path, flags), [path, flags] { return importNow(path, flags); });
    }
}

void Mesh::dropImportedAhead()
{
    importsAhead.drop();
}

ModelImport Mesh::importScene(const std::string& path, unsigned int flags)
{
    ModelImport imported;
    if (!importsAhead.take(importKey(path, flags), imported)) {
        imported = importNow(path, flags);
    }
    return imported;
}

void logLeftOutFaces(const std::string& path, const LeftOutFaces& left)
{
    const auto line = [&](unsigned faces, const std::string& why) {
        if (faces != 0) {
            logError("Left out " + std::to_string(faces) + (faces == 1 ? " face" : " faces") + " of " + path +
                     " whose vertices are " + why + "!");
        }
    };
    line(left.notFinite, "not finite numbers");
    line(left.tooFar, tooFarOut());
}

std::string Mesh::importFailureLine(const std::string& path)
{
    const FileCheck check = checkFile(path, kModelFileLimitBytes);
    if (check.refused()) {
        return "Could not import file from " + path + ": " + check.reason + "!";
    }
    return "Could not import file from " + path + "! Does it exist?";
}

void Mesh::logImportFailure(const std::string& path, const ModelImport& imported)
{
    logError(importFailureLine(path));
    if (!imported.refusal.empty()) {
        // A reason may end in a line break of its own, and holds bytes from the file.
        const std::string& reason = imported.refusal;
        logError(escapedForConsole(reason.substr(0, reason.find_last_not_of("\r\n") + 1)));
    }
}

void Mesh::clearCache()
{
    for (Mesh* mesh : meshCache) {
        delete mesh;
    }
    meshCache.clear();
}

void Mesh::removeFromCache(Mesh* mesh)
{
    meshCache.erase(std::remove(meshCache.begin(), meshCache.end(), mesh), meshCache.end());
}

void Mesh::setAnimatedTexture(std::string path)
{
    animatedTexture = AnimatedTextureTechnique::loadGif(path);
}

glm::vec3 Mesh::getBoundingCenter() const
{
    return boundingCenter;
}

float Mesh::getBoundingRadius() const
{
    return boundingRadius;
}
