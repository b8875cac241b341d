#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "game/Camera.h"
#include "render/Lights.h"
#include "support/GlContext.h"

namespace {

void expectVecNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(CameraTest, StartsZeroed)
{
    Camera camera(2);
    EXPECT_EQ(camera.playerNumber, 2);
    EXPECT_EQ(camera.near, 0.0f);
    EXPECT_EQ(camera.far, 0.0f);
    EXPECT_EQ(camera.fov, 0.0f);
    EXPECT_EQ(camera.aspect, 0.0f);
    EXPECT_FALSE(camera.onFloor);
    EXPECT_EQ(camera.jumpCounter, 0);
    EXPECT_EQ(camera.playerObject, nullptr);
    EXPECT_EQ(camera.physicsWorld, nullptr);
    EXPECT_EQ(camera.light, nullptr);
    EXPECT_EQ(camera.projection, glm::mat4(1.0f));
    EXPECT_EQ(camera.position, glm::vec3(0.0f));
    EXPECT_EQ(camera.angles, glm::vec3(0.0f));
    EXPECT_EQ(camera.viewport, glm::vec4(0.0f));
    EXPECT_EQ(camera.nearHeight, 0.0f);
    EXPECT_EQ(camera.nearWidth, 0.0f);
    EXPECT_EQ(camera.farHeight, 0.0f);
    EXPECT_EQ(camera.farWidth, 0.0f);
    EXPECT_EQ(camera.tanHalfFov, 0.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(camera.planeNormals[i], glm::vec3(0.0f));
        EXPECT_EQ(camera.planeDistances[i], 0.0f);
    }
    EXPECT_EQ(camera.orbitAngle, 0.0f);
}

TEST(CameraTest, GlobalCamerasExistBeforeMain)
{
    ASSERT_NE(player1Camera, nullptr);
    ASSERT_NE(player2Camera, nullptr);
    EXPECT_EQ(player1Camera->playerNumber, 1);
    EXPECT_EQ(player2Camera->playerNumber, 2);
}

TEST(CameraTest, ProjectionAndPlaneSizes)
{
    Camera camera(1);
    camera.setProjection(70.0f, 0.6666667f, 0.01f, 100.0f);
    EXPECT_EQ(camera.fov, 70.0f);
    EXPECT_EQ(camera.aspect, 0.6666667f);
    EXPECT_EQ(camera.near, 0.01f);
    EXPECT_EQ(camera.far, 100.0f);

    const float t = static_cast<float>(std::tan(70.0 * 0.017453292519943295 * 0.5));
    EXPECT_EQ(camera.tanHalfFov, t);
    EXPECT_EQ(camera.nearHeight, 0.01f * t);
    EXPECT_EQ(camera.nearWidth, 0.01f * t * 0.6666667f);
    EXPECT_EQ(camera.farHeight, 100.0f * t);
    EXPECT_EQ(camera.farWidth, 100.0f * t * 0.6666667f);

    const glm::mat4 p = camera.getProjection();
    EXPECT_NEAR(p[1][1], 1.0f / t, 1e-4f);
    EXPECT_NEAR(p[0][0], 1.0f / (t * 0.6666667f), 1e-4f);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[2][2], -(100.0f + 0.01f) / (100.0f - 0.01f), 1e-6f);
}

struct AngleCase {
    glm::vec3 start;
    glm::vec3 axis;
    float amount;
    glm::vec3 expected;
};

TEST(CameraTest, OffsetAnglesNormalises)
{
    const AngleCase cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 100.0f, {85, 0, 0}},      // pitch clamped
        {{0, 0, 0}, {1, 0, 0}, -100.0f, {-85, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, 370.0f, {10, 0, 0}},      // fmod first, then inside the clamp
        {{0, 0, 0}, {1, 0, 0}, -370.0f, {-10, 0, 0}},    // fmod keeps the sign
        {{0, 0, 0}, {0, 1, 0}, -10.0f, {0, 350, 0}},
        {{0, 0, 0}, {0, 1, 0}, 370.0f, {0, 10, 0}},
        {{0, 0, 0}, {0, 1, 0}, 360.0f, {0, 360, 0}},     // exactly 360 stays
        {{0, 0, 0}, {0, 1, 0}, 800.0f, {0, 440, 0}},     // one correction only
        {{0, 0, 0}, {0, 1, 0}, -400.0f, {0, -40, 0}},
        {{0, 0, 0}, {0, 0, 1}, 500.0f, {0, 0, 500}},     // roll untouched
        {{0, 180, 0}, {0, 1, 0}, 200.0f, {0, 20, 0}},
    };
    for (const AngleCase& c : cases) {
        Camera camera(1);
        camera.setAngles(c.start.x, c.start.y, c.start.z);
        camera.offsetAngles(c.axis, c.amount);
        expectVecNear(camera.getAngles(), c.expected, 1e-3f);
    }
}

TEST(CameraTest, SetAnglesStoresWithoutNormalising)
{
    Camera camera(1);
    camera.setAngles(100.0f, -30.0f, 7.0f);
    EXPECT_EQ(camera.getAngles(), glm::vec3(100.0f, -30.0f, 7.0f));
}

TEST(CameraTest, DefaultLooksAlongNegativeZ)
{
    Camera camera(1);
    expectVecNear(camera.getForward(), {0, 0, -1}, 1e-6f);
    expectVecNear(camera.getRight(), {1, 0, 0}, 1e-6f);
    expectVecNear(camera.getUp(), {0, 1, 0}, 1e-6f);
}

TEST(CameraTest, ForwardAndRightFollowYawAndPitch)
{
    Camera camera(1);
    camera.setAngles(0.0f, 90.0f, 0.0f);
    expectVecNear(camera.getForward(), {1, 0, 0}, 1e-5f, "yaw 90");
    expectVecNear(camera.getRight(), {0, 0, 1}, 1e-5f, "yaw 90");

    camera.setAngles(0.0f, 180.0f, 0.0f);
    expectVecNear(camera.getForward(), {0, 0, 1}, 1e-5f, "yaw 180");

    // A positive pitch looks down, and the forward vector tilts with it.
    camera.setAngles(30.0f, 0.0f, 0.0f);
    expectVecNear(camera.getForward(), {0, -0.5f, -std::sqrt(3.0f) / 2.0f}, 1e-5f, "pitch 30");
    expectVecNear(camera.getRight(), {1, 0, 0}, 1e-5f, "pitch 30");
}

TEST(CameraTest, ViewMovesPositionToOriginAndForwardOntoNegativeZ)
{
    Camera camera(1);
    camera.setPosition(3.0f, -2.0f, 7.0f);
    camera.setAngles(20.0f, 135.0f, 0.0f);
    const glm::mat4 view = camera.getView();
    expectVecNear(glm::vec3(view * glm::vec4(3.0f, -2.0f, 7.0f, 1.0f)), {0, 0, 0}, 1e-5f);
    const glm::vec3 ahead = camera.getPosition() + 4.0f * camera.getForward();
    expectVecNear(glm::vec3(view * glm::vec4(ahead, 1.0f)), {0, 0, -4}, 1e-4f);
}

TEST(CameraTest, PositionHelpers)
{
    Camera camera(1);
    camera.setPosition(1.0f, 2.0f, 3.0f);
    camera.offsetPosition(glm::vec3(0.5f, -1.0f, 2.0f));
    EXPECT_EQ(camera.getPosition(), glm::vec3(1.5f, 1.0f, 5.0f));
}

TEST(CameraTest, LookAtTurnsTowardTheTarget)
{
    const glm::vec3 eye(2.0f, 1.0f, -3.0f);
    const std::vector<glm::vec3> targets = {
        {2, 1, -10}, {10, 1, -3}, {-5, 1, -3}, {2, 1, 5}, {4, 0, 0}, {-1, 3, -7}, {0, -2, 1},
    };
    for (const glm::vec3& target : targets) {
        Camera camera(1);
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.lookAt(target);
        expectVecNear(camera.getForward(), glm::normalize(target - eye), 1e-5f);
        const glm::vec3 a = camera.getAngles();
        EXPECT_GE(a.y, 0.0f);
        EXPECT_LE(a.y, 360.0f);
    }
}

TEST(CameraTest, OrbitLightCirclesThePlayer)
{
    Camera camera(1);
    PointLight light(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 5.0f), 0.0f, 0.1f);
    camera.light = &light;
    camera.setPosition(1.0f, 2.0f, 3.0f);

    camera.orbitLight(0.1f);
    expectVecNear(light.position, {4.5f, 3.5f, 3.0f}, 1e-6f);
    EXPECT_FLOAT_EQ(camera.orbitAngle, 0.3f);

    camera.orbitLight(0.1f);
    expectVecNear(light.position, {1.0f + 3.5f * std::cos(0.3f), 3.5f, 3.0f + 3.5f * std::sin(0.3f)}, 1e-5f);

    // Past a full turn the angle starts again at 0, but this step still uses the old angle.
    camera.orbitAngle = 6.2f;
    camera.orbitLight(0.1f);
    expectVecNear(light.position, {1.0f + 3.5f * std::cos(6.2f), 3.5f, 3.0f + 3.5f * std::sin(6.2f)}, 1e-5f);
    EXPECT_EQ(camera.orbitAngle, 0.0f);
}

TEST(CameraTest, OrbitLightWithoutLightOnlyAdvancesTheAngle)
{
    Camera camera(1);
    camera.orbitLight(0.5f);
    EXPECT_FLOAT_EQ(camera.orbitAngle, 1.5f);
}

// The frustum planes must agree with what the projection actually clips.
TEST(CameraFrustumTest, AgreesWithClipSpaceForRotatedCameras)
{
    const glm::vec3 angleSets[] = {
        {0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {30, 45, 0}, {-60, 300, 0}, {85, 10, 0}, {-20, 200, 0},
    };
    const glm::vec3 eye(5.0f, 15.0f, -10.0f);
    int inside = 0;
    int outside = 0;
    for (const glm::vec3& angles : angleSets) {
        Camera camera(1);
        camera.setProjection(70.0f, 0.6666667f, 0.01f, 100.0f);
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setAngles(angles.x, angles.y, angles.z);
        camera.updateFrustum();
        const glm::mat4 viewProjection = camera.getProjection() * camera.getView();

        for (float dx = -110.0f; dx <= 110.0f; dx += 7.3f) {
            for (float dy = -110.0f; dy <= 110.0f; dy += 7.9f) {
                for (float dz = -110.0f; dz <= 110.0f; dz += 6.7f) {
                    const glm::vec3 point = eye + glm::vec3(dx, dy, dz);
                    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
                    if (clip.w <= 0.0f) {
                        ++outside;
                        EXPECT_FALSE(camera.sphereInFrustum(point, 0.0f));
                        continue;
                    }
                    // Depth is judged on w (the distance along the view axis): z/w is far too
                    // compressed near the far plane to leave a margin for rounding.
                    const float sideExtent = std::max(std::abs(clip.x), std::abs(clip.y)) / clip.w;
                    const float depth = clip.w;
                    if (std::abs(sideExtent - 1.0f) < 0.01f || std::abs(depth - 100.0f) < 0.05f) {
                        continue; // too close to a plane for float rounding to decide
                    }
                    const bool expected = sideExtent < 1.0f && depth < 100.0f && std::abs(clip.z) <= clip.w;
                    expected ? ++inside : ++outside;
                    EXPECT_EQ(camera.sphereInFrustum(point, 0.0f), expected)
                        << "angles " << angles.x << "," << angles.y << " point " << point.x << ","
                        << point.y << "," << point.z;
                }
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST(CameraFrustumTest, DepthCases)
{
    Camera camera(1);
    camera.setProjection(70.0f, 0.6667f, 0.01f, 100.0f);
    camera.setAngles(0.0f, 90.0f, 0.0f);
    camera.setPosition(1.0f, 2.0f, 3.0f);
    camera.updateFrustum();
    const glm::vec3 forward = camera.getForward();
    const glm::vec3 eye = camera.getPosition();

    struct DepthCase {
        float distance;
        bool inside;
    };
    const DepthCase cases[] = {{2.0f, true}, {101.0f, true}, {102.0f, false}, {-2.0f, false}};
    for (const DepthCase& c : cases) {
        EXPECT_EQ(camera.sphereInFrustum(eye + forward * c.distance, 1.0f), c.inside) << c.distance;
    }
}

TEST(CameraFrustumTest, SphereTouchingAPlaneFromOutsideCountsAsInside)
{
    Camera camera(1);
    camera.setPlane(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), 0);
    for (int i = 1; i < 6; ++i) {
        camera.setPlane(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1000.0f, 0.0f), i);
    }
    EXPECT_EQ(camera.planeNormals[0], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(camera.planeDistances[0], -1.0f);
    EXPECT_EQ(camera.distanceToPlane(glm::vec3(0.0f, 0.0f, -1.0f), 0), -2.0f);
    EXPECT_TRUE(camera.sphereInFrustum(glm::vec3(0.0f, 0.0f, -1.0f), 2.0f));
    EXPECT_FALSE(camera.sphereInFrustum(glm::vec3(0.0f, 0.0f, -1.0f), 1.99f));
}

TEST(CameraGlTest, ApplyViewportTruncates)
{
    REQUIRE_GL_CONTEXT();
    Camera camera(2);
    camera.setViewport(511.5f, 0.0f, 511.5f, 768.9f);
    camera.applyViewport();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 511);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 511);
    EXPECT_EQ(viewport[3], 768);
}

} // namespace
