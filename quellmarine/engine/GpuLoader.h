#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/BoundingBox.h"
#include "engine/ModelPart.h"
#include "engine/ResourcePath.h"

class Model;

// Makes every vertex array, buffer and texture of the game and remembers them, so that one
// clean-up at the end deletes them all.
class GpuLoader {
public:
    // A new vertex array, left bound.
    uint32_t createVao();
    // A new buffer with the floats for attribute `index` of the bound vertex array, `components`
    // floats a vertex. The attribute is not enabled: whoever draws enables what it reads.
    void storeAttribute(uint32_t index, int32_t components, const std::vector<float>& data);
    // A new element buffer of the bound vertex array; it stays bound to it.
    void bindIndexBuffer(const std::vector<uint32_t>& indices);
    // One vertex array with attributes 0 position, 1 texture coordinate, 2 normal, 3 tangent.
    GpuMesh* loadMeshToVao(const std::vector<float>& positions, const std::vector<float>& texCoords,
                           const std::vector<float>& tangents, const std::vector<float>& normals,
                           const std::vector<uint32_t>& indices, const BoundingBox& box);
    // One new part per mesh of the model, in its order. Reads defaultNormalMap and
    // defaultAlphaMap, so those must be loaded first.
    std::vector<ModelPart*> loadModel(const Model* model);
    // The texture of res/<name>, or 0 (with a console line naming the file) when the image cannot
    // be read or claims more than the driver's texture size. Greyscale images become a
    // single-channel GL_ALPHA8 texture; colour images keep the image library's blue-green-red
    // byte order and bottom-first rows. Leaves the texture bound to unit 0.
    uint32_t loadTexture(const std::string& name, bool greyscale);
    // Deletes every vertex array, buffer and texture made here.
    void cleanUp();

    std::vector<uint32_t> vaos;
    std::vector<uint32_t> vbos;
    std::vector<uint32_t> textures;
};
