#include "engine/BoundingBox.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>

BoundingBox BoundingBox::transformed(const BoundingBox& box, const glm::mat4& matrix)
{
    BoundingBox result;
    for (int i = 0; i < 8; ++i) {
        glm::vec4 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                         (i & 4) ? box.max.z : box.min.z, 1.0f);
        glm::vec3 moved(matrix * corner);
        result.min = glm::min(result.min, moved);
        result.max = glm::max(result.max, moved);
    }
    result.size = result.max - result.min;
    return result;
}
