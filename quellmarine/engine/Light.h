#pragma once
#include <glm/vec3.hpp>

// One light source in world space. A cone angle of 180 degrees means a light without a cone.
class Light {
public:
    Light(const glm::vec3& position, const glm::vec3& colour, const glm::vec3& attenuation, float coneAngle,
          const glm::vec3& coneDirection)
        : position(position), colour(colour), attenuation(attenuation), coneAngle(coneAngle),
          coneDirection(coneDirection)
    {}

    glm::vec3 position;
    glm::vec3 colour;
    glm::vec3 attenuation;  // constant, linear, quadratic
    float coneAngle;        // half-angle in degrees
    glm::vec3 coneDirection;
};
