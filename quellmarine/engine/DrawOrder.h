#pragma once
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/GeometryPassRenderer.h"

// The batches in the order to draw them: the batch with the entity nearest to `viewer` first. The
// depth test keeps the nearest surface whatever the order, but a fragment found hidden before it
// is shaded costs the software rasteriser next to nothing, so near surfaces drawn first spare the
// shading of what lies behind them. Batches at equal distance keep the map's order.
std::vector<const EntityBatches::value_type*> batchesNearestFirst(const EntityBatches& batches,
                                                                  const glm::vec3& viewer);

// How far `point` lies from the world box of what an entity draws (0 inside it).
float distanceToDrawnBox(const entities::Entity& entity, const glm::vec3& point);
