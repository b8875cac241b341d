#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "FiniteVertices.h"
#include "ObjIndices.h"

class Shader;
class Texture;
struct aiScene;
class AnimatedTextureTechnique;
class btBvhTriangleMeshShape;
class btGImpactMeshShape;
class btTriangleIndexVertexArray;

// A model file as the importer read it, and what the import found wrong in it and got round.
struct ModelImport {
    aiScene* scene = nullptr;     // taken over from the importer; null when the file cannot be read
    LeftOutFaces leftOut;         // faces left out for vertices not finite or too far out
    ObjIndexFault indexFault;     // why a sub-mesh of an OBJ file came without texture coordinates or normals
    // The importer's own words for a file that is there but gave no scene; empty otherwise.
    std::string refusal;
    // Lines for the material libraries of an OBJ file that are the model itself or define no
    // material: the importer reads them without a word and the model comes out untextured.
    std::vector<std::string> libraryLines;
    // Material libraries the importer was refused (a device, a FIFO, a file it may not read...),
    // each with its reason; the model reads without them.
    std::vector<std::pair<std::string, std::string>> refusedLibraries;
};

// The lines for faces left out of the model at `path`, when there are any: one for each reason.
void logLeftOutFaces(const std::string& path, const LeftOutFaces& left);

// One imported sub-mesh, ready to draw: vertex array with one buffer per channel
// (attributes 0 position, 1 normal, 2 uv, 3 tangent, 4 bitangent), index buffer,
// bounding sphere and material. Meshes made by loadFromFile belong to meshCache.
class Mesh {
public:
    GLuint vao;
    GLuint indexBuffer;
    GLuint positionBuffer;
    GLuint normalBuffer;
    GLuint uvBuffer;
    GLuint tangentBuffer;
    GLuint bitangentBuffer;
    std::string path;
    uint32_t faceCount;  // triangles in indexBuffer
    uint32_t vertexCount;
    glm::vec4 color;
    glm::vec4 ambientColor;
    glm::vec4 specularColor;
    float shininess;
    Texture* colorTexture;                      // owned by the texture cache
    Texture* bumpTexture;                       // owned by the texture cache
    AnimatedTextureTechnique* animatedTexture;  // owned by the animation cache
    glm::vec3 boundingCenter;
    float boundingRadius;

    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // One mesh per sub-mesh of the file; cached by the exact path string.
    static std::vector<Mesh*> loadFromFile(std::string path);
    static void clearCache();
    static void removeFromCache(Mesh* mesh);
    // Starts importing these model files on worker threads, as loadFromFile and the collision
    // loaders would; they then take the imported scene and only log and upload. Console lines
    // and GL calls stay where and in the order they were.
    static void importAhead(const std::vector<std::string>& paths);
    static void importAheadForCollision(const std::vector<std::string>& paths);
    static void importAheadWith(const std::vector<std::string>& paths, unsigned int flags);
    // Waits for the workers and frees every scene imported ahead and never used.
    static void dropImportedAhead();
    // The file imported with these flags (ahead, or now); its scene is null when it cannot be read.
    // A folder is not read: the importer would make a scene of no mesh of it.
    static ModelImport importScene(const std::string& path, unsigned int flags);
    // The console line for a file importScene gave no scene for.
    static std::string importFailureLine(const std::string& path);
    // That line, then the importer's reason when it gave one.
    static void logImportFailure(const std::string& path, const ModelImport& imported);
    void setAnimatedTexture(std::string path);

    glm::vec3 getBoundingCenter() const;
    float getBoundingRadius() const;

    // The shader's program must be the one in use; the filters apply to the colour
    // (or animation) texture on unit 0.
    void draw(Shader* shader, GLint magFilter, GLint minFilter);
    void drawGeometry(Shader* shader);
    // Whether a shadow drawn with this mesh's colour texture may have holes (texels less than half
    // opaque, which the shadow program cuts out).
    bool mayCutOut() const;

    // Collision shapes read straight from a model file (implemented in MeshCollision.cpp).
    static btBvhTriangleMeshShape* loadCollisionShape(std::string path);
    static btGImpactMeshShape* loadGImpactCollisionShape(std::string path);
    static btBvhTriangleMeshShape* loadSingleMeshCollisionShape(std::string path);
};

// Every mesh made by Mesh::loadFromFile, in order of creation; owns them.
extern std::vector<Mesh*>& meshCache;
// Triangle arrays that the floor's collision shapes read in place; defined in MeshCollision.cpp.
extern std::vector<btTriangleIndexVertexArray*>* collisionMeshArrays;
