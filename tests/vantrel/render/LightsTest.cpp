#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "render/Lights.h"

namespace {

struct RadiusCase {
    const char* light;
    glm::vec3 color;
    float linear;
    float quadratic;
    float radius;
};

// The level's three lights: the fire and the two player lights.
const RadiusCase kLevelLights[] = {
    {"fire", {1.0f, 1.0f, 0.75f}, 0.0f, 0.3f, 12.935738f},
    {"player 1", {0.0f, 0.0f, 5.0f}, 0.0f, 0.1f, 50.49752f},
    {"player 2", {3.0f, 0.0f, 0.0f}, 0.0f, 0.1f, 39.064049f},
};

TEST(PointLightTest, RadiusOfTheLevelLights)
{
    for (const RadiusCase& c : kLevelLights) {
        PointLight light(glm::vec3(0.0f), c.color, c.linear, c.quadratic);
        EXPECT_FLOAT_EQ(light.radius, c.radius) << c.light;
        EXPECT_EQ(light.color, c.color) << c.light;
        EXPECT_EQ(light.linear, c.linear) << c.light;
        EXPECT_EQ(light.quadratic, c.quadratic) << c.light;
    }
}

TEST(PointLightTest, RadiusDependsOnBrightestComponentOnly)
{
    PointLight red(glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 0.0f), 0.0f, 0.1f);
    PointLight white(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(3.0f, 3.0f, 3.0f), 0.0f, 0.1f);
    EXPECT_EQ(red.radius, white.radius);
    EXPECT_EQ(white.position, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST(PointLightTest, RadiusIsWhereTheAttenuatedLightFallsToTheThreshold)
{
    PointLight light(glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 0.5f), 0.7f, 0.2f);
    const float r = light.radius;
    const float intensity = 2.0f / (1.0f + 0.7f * r + 0.2f * r * r);
    EXPECT_NEAR(intensity, 5.0f / 256.0f, 1e-5f);
}

TEST(PointLightTest, DegenerateAttenuationGivesAFiniteRadius)
{
    // No quadratic term: the linear root.
    PointLight linearOnly(glm::vec3(0.0f), glm::vec3(1.0f), 0.5f, 0.0f);
    EXPECT_NEAR(linearOnly.radius, (51.2f - 1.0f) / 0.5f, 1e-3f);

    // Too dim ever to reach the threshold: no volume at all.
    PointLight dim(glm::vec3(0.0f), glm::vec3(0.01f), 0.0f, 0.1f);
    EXPECT_EQ(dim.radius, 0.0f);

    PointLight dimLinear(glm::vec3(0.0f), glm::vec3(0.01f), 0.0f, 0.0f);
    EXPECT_EQ(dimLinear.radius, 0.0f);

    PointLight constant(glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(constant.radius));
    EXPECT_GT(constant.radius, 1e30f);
}

TEST(LightCameraTest, ConstructionDefaults)
{
    LightCamera camera(glm::vec3(0.0f, 20.0f, 10.0f), glm::vec3(0.0f));
    EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.getPosition(), glm::vec3(0.0f, 20.0f, 10.0f));
    EXPECT_EQ(camera.target, glm::vec3(0.0f));
    EXPECT_EQ(camera.getDirection(), glm::vec3(0.0f, -20.0f, -10.0f));
    EXPECT_EQ(camera.fov, 70.0f);
    EXPECT_EQ(camera.aspect, 1.3333334f);
    EXPECT_EQ(camera.nearPlane, 0.01f);
    EXPECT_EQ(camera.farPlane, 400.0f);
}

TEST(LightCameraTest, ViewMapsPositionToOriginAndTargetOntoNegativeZ)
{
    LightCamera camera(glm::vec3(0.0f, 20.0f, 10.0f), glm::vec3(0.0f));
    const glm::mat4 view = camera.getViewMatrix();

    const glm::vec4 eye = view * glm::vec4(0.0f, 20.0f, 10.0f, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);

    const glm::vec4 target = view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -std::sqrt(500.0f), 1e-4f);

    // Right-handed with world up: the world's +x stays to the right.
    const glm::vec4 right = view * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
}

TEST(LightCameraTest, ProjectionIsTheRightHandedPerspective)
{
    LightCamera camera(glm::vec3(0.0f, 20.0f, 10.0f), glm::vec3(0.0f));
    const glm::mat4 p = camera.getProjectionMatrix();
    const float t = std::tan(70.0f * 3.14159265f / 180.0f / 2.0f);
    EXPECT_NEAR(p[0][0], 1.0f / (1.3333334f * t), 1e-5f);
    EXPECT_NEAR(p[1][1], 1.0f / t, 1e-5f);
    EXPECT_NEAR(p[2][2], -(400.0f + 0.01f) / (400.0f - 0.01f), 1e-6f);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[3][2], -2.0f * 400.0f * 0.01f / (400.0f - 0.01f), 1e-6f);
    EXPECT_EQ(p[3][3], 0.0f);
    EXPECT_EQ(p[0][1], 0.0f);

    camera.setPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_NEAR(camera.getProjectionMatrix()[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(camera.getProjectionMatrix()[0][0], 0.5f, 1e-6f);
}

TEST(LightCameraTest, MoveKeepsTargetAndRecomputesDirection)
{
    LightCamera camera(glm::vec3(0.0f, 20.0f, 10.0f), glm::vec3(0.0f));
    camera.move(glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.getPosition(), glm::vec3(1.0f, 20.0f, 10.0f));
    EXPECT_EQ(camera.getDirection(), glm::vec3(-1.0f, -20.0f, -10.0f));
    EXPECT_EQ(camera.target, glm::vec3(0.0f));
}

} // namespace
