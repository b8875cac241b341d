#include "engine/DrawOrder.h"

#include <algorithm>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/ModelPart.h"
#include "entities/Entity.h"

float distanceToDrawnBox(const entities::Entity& entity, const glm::vec3& point)
{
    if (entity.part == nullptr || entity.part->mesh == nullptr) {
        return std::numeric_limits<float>::max();
    }
    const BoundingBox box = BoundingBox::transformed(entity.part->mesh->box, entity.modelMatrix);
    if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z)) {
        return std::numeric_limits<float>::max();
    }
    return glm::length(point - glm::clamp(point, box.min, box.max));
}

std::vector<const EntityBatches::value_type*> batchesNearestFirst(const EntityBatches& batches,
                                                                  const glm::vec3& viewer)
{
    std::vector<std::pair<float, const EntityBatches::value_type*>> keyed;
    keyed.reserve(batches.size());
    for (const auto& batch : batches) {
        float nearest = std::numeric_limits<float>::max();
        for (const entities::Entity* entity : batch.second) {
            nearest = std::min(nearest, distanceToDrawnBox(*entity, viewer));
        }
        keyed.emplace_back(nearest, &batch);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const EntityBatches::value_type*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& entry : keyed) {
        ordered.push_back(entry.second);
    }
    return ordered;
}
