// A model as the game loads it for drawing: an OBJ file and its material library (the input up
// to its first zero byte is the OBJ, the rest the MTL). What our code takes from the importer's
// result must stay inside it: every index it uploads names one of the sub-mesh's vertices. Every
// position it uploads is a finite number no farther out than the models may reach, and every
// bounding sphere over them is finite.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FiniteVertices.h"
#include "NullGl.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/fuzz-model-XXXXXX";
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
    nullgl::installNullGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t objBytes = split ? static_cast<size_t>(split - data) : size;
    writeFile(folder + "/model.obj", data, objBytes);
    writeFile(folder + "/model.mtl", split ? split + 1 : data, split ? size - objBytes - 1 : 0);
    const std::string path = folder + "/model.obj";

    nullgl::indexBuffers.clear();
    nullgl::positionBuffers.clear();
    std::vector<Mesh*> meshes = Mesh::loadFromFile(path);
    check(meshes.size() == nullgl::indexBuffers.size(), "not one index buffer per sub-mesh");
    for (size_t i = 0; i < meshes.size(); ++i) {
        check(meshes[i]->faceCount * 3 == nullgl::indexBuffers[i].size(), "face count differs from the index buffer");
        for (uint32_t index : nullgl::indexBuffers[i]) {
            check(index < meshes[i]->vertexCount, "drawn index outside its sub-mesh");
        }
        const glm::vec3 centre = meshes[i]->getBoundingCenter();
        check(std::isfinite(centre.x + centre.y + centre.z) && std::isfinite(meshes[i]->getBoundingRadius()),
              "bounding sphere is not a finite number");
    }
    for (const std::vector<float>& positions : nullgl::positionBuffers) {
        for (float coordinate : positions) {
            check(std::fabs(coordinate) <= farthestVertexCoordinate, "uploaded position is not a finite number or too far out");
        }
    }
    Mesh::clearCache();
    Texture::deleteAll();
    return 0;
}
