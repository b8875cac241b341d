#pragma once
#include <map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "shaders/GeometryPassShader.h"

class ModelPart;
namespace entities {
class Entity;
}

// Entities batched by the part they draw, in the order of the parts' addresses.
using EntityBatches = std::map<ModelPart*, std::vector<entities::Entity*>>;

// Writes every batched entity into the bound G-buffer with its material and textures.
class GeometryPassRenderer {
public:
    // Sets the program's projection and shadow distance once.
    GeometryPassRenderer(shaders::GeometryPassShader* shader, const glm::mat4& projection);

    // The geometry program must be current and its view set.
    void render(const EntityBatches& batches, const glm::mat4& toShadowMapSpace);
    void prepareTexturedPart(const ModelPart* part);
    void prepareUntexturedPart(const ModelPart* part);

    shaders::GeometryPassShader* shader;
    // Where the view is seen from: the batches are drawn nearest first.
    glm::vec3 viewer{0.0f};
};
