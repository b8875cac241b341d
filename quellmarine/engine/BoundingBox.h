#pragma once
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// An axis-aligned box; a new box is empty: min at the largest float, max at the lowest.
struct BoundingBox {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
    glm::vec3 size{0.0f};

    // The box that encloses the eight corners of `box` after `matrix` (no division by w).
    static BoundingBox transformed(const BoundingBox& box, const glm::mat4& matrix);
};
