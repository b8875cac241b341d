#pragma once
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/BoundingBox.h"

// An uploaded mesh: its vertex array and how many indices (or vertices) to draw.
struct GpuMesh {
    GpuMesh(uint32_t vao, int32_t count) : vao(vao), count(count) {}

    BoundingBox box;
    uint32_t vao = 0;
    int32_t count = 0;
};

// The textures of a textured part.
struct TextureSet {
    uint32_t normalMap = 0;
    uint32_t alphaMap = 0;
    uint8_t hasAlphaMap = 0;  // 1: alphaMap is the part's own, drawn two-sided and alpha-tested
    uint32_t diffuse = 0;
};

// Surface settings of one imported mesh.
struct Material {
    float reflectivity = 0.0f;
    float shineDamper = 1.0f;
    glm::vec3 colour{0.0f};
    uint8_t shadeless = 0;    // drawn at full brightness, unlit
    uint8_t castsShadow = 0;  // drawn into the shadow map
    std::string name;
};

// One drawable piece of a model; entities point to one and the renderers batch by it.
class ModelPart {
public:
    ModelPart() = default;
    // A copy with a material and texture set of its own that shares the source's mesh.
    explicit ModelPart(const ModelPart* source);
    ~ModelPart();
    ModelPart(const ModelPart&) = delete;
    ModelPart& operator=(const ModelPart&) = delete;

    Material* material = nullptr;
    TextureSet* textures = nullptr;  // null for an untextured part
    GpuMesh* mesh = nullptr;
    std::string name;
    const ModelPart* copiedFrom = nullptr;
};
