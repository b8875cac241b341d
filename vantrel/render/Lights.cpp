#include "render/Lights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Distance at which the attenuated brightest component falls to 5/256 of a unit, i.e. the
// positive root of quadratic*r^2 + linear*r + 1 = 256*m/5. The discriminant is summed in double
// from the m*51.2 term on, all else is single, so the level's lights get exactly their known radii.
float lightRadius(glm::vec3 color, float linear, float quadratic)
{
    const double constant = 1.0;
    const float brightest = std::max(std::max(color.r, color.g), color.b);
    const float linearSquared = linear * linear;
    const float quadrupleQuadratic = 4.0f * quadratic;

    if (!(quadratic > 0.0f)) {
        // Without a quadratic term the falloff is linear (or absent); solve that directly
        // instead of dividing by zero.
        const double excess = static_cast<double>(brightest) * 51.2 - constant;
        if (excess <= 0.0) {
            return 0.0f;
        }
        if (linear > 0.0f) {
            return static_cast<float>(excess / linear);
        }
        return std::numeric_limits<float>::max();
    }

    const float discriminant = static_cast<float>(
        linearSquared - quadrupleQuadratic * (constant - static_cast<double>(brightest) * 51.2));
    if (discriminant < 0.0f) {
        // Never bright enough to matter at any distance.
        return 0.0f;
    }
    const float radius = (-linear + std::sqrt(discriminant)) / (2.0f * quadratic);
    return std::max(radius, 0.0f);
}

} // namespace

PointLight::PointLight(glm::vec3 position, glm::vec3 color, float linear, float quadratic)
    : position(position)
    , color(color)
    , linear(linear)
    , quadratic(quadratic)
    , radius(lightRadius(color, linear, quadratic))
{
}

PointLight::~PointLight() = default;

LightCamera::LightCamera(glm::vec3 position, glm::vec3 target)
    : up(0.0f, 1.0f, 0.0f)
    , position(position)
    , direction(0.0f)
    , target(target)
    , fov(0.0f)
    , aspect(0.0f)
    , nearPlane(0.0f)
    , farPlane(0.0f)
    , projection(1.0f)
{
    setPerspective(70.0f, 1.3333334f, 0.01f, 400.0f);
    direction = target - position;
}

LightCamera::~LightCamera() = default;

glm::mat4 LightCamera::getViewMatrix() const
{
    return glm::lookAtRH(position, target, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 LightCamera::getPosition() const
{
    return position;
}

glm::vec3 LightCamera::getDirection() const
{
    return direction;
}

glm::mat4 LightCamera::getProjectionMatrix() const
{
    return projection;
}

void LightCamera::setPerspective(float fov, float aspect, float nearPlane, float farPlane)
{
    this->fov = fov;
    this->aspect = aspect;
    this->nearPlane = nearPlane;
    this->farPlane = farPlane;
    projection = glm::perspectiveRH_NO(fov * (3.14159265358979323846f / 180.0f), aspect, nearPlane, farPlane);
}

void LightCamera::move(glm::vec3 delta)
{
    position += delta;
    direction = target - position;
}
