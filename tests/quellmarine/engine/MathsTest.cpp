#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "../game/Arena.h"
#include "engine/Maths.h"

namespace {

constexpr float pi = 3.14159265f;

glm::vec3 apply(const glm::mat4& m, const glm::vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

std::string text(const glm::vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

TEST(Maths, ModelMatrixScalesAboutTheOriginTurnsAboutThePivotAndMoves)
{
    struct Case {
        glm::vec3 position;
        glm::vec3 angles;
        float scale;
        glm::vec3 pivot;
        glm::vec3 point;
        glm::vec3 expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {0, 0, 0}, 2, {0, 0, 0}, {1, 1, 1}, {3, 4, 5}},
        {{0, 0, 0}, {0, 90, 0}, 1, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 90, 0}, 1, {1, 0, 0}, {2, 0, 0}, {1, 0, -1}},
        // x first acts last: Rx(90) × Rz(90) takes (1, 0, 0) to (0, 1, 0), then to (0, 0, 1).
        {{0, 0, 0}, {90, 0, 90}, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        // Scaled about the origin, then turned about the pivot, then moved.
        {{10, 0, 0}, {0, 0, 180}, 3, {0, 1, 0}, {1, 0, 0}, {7, 2, 0}},
    };
    for (const Case& c : cases) {
        glm::mat4 m(1.0f);
        buildModelMatrix(m, c.position, c.angles.x, c.angles.y, c.angles.z, c.scale, c.pivot);
        expectNear(apply(m, c.point), c.expected, 1e-5f, "point " + text(c.point) + " angles " + text(c.angles));
    }
}

TEST(Maths, ModelMatrixMultipliesOntoTheGivenMatrix)
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
    buildModelMatrix(m, glm::vec3(1, 0, 0), 0, 0, 0, 1, glm::vec3(0));
    expectNear(apply(m, glm::vec3(0)), glm::vec3(1, 5, 0), 1e-6f, "origin");
}

TEST(Maths, GuiMatrixMovesAndScalesTheQuad)
{
    glm::mat4 m(1.0f);
    buildGuiMatrix(glm::vec2(0.5f, -0.5f), glm::vec2(0.25f, 0.25f), m);
    expectNear(apply(m, glm::vec3(1, 1, 0)), glm::vec3(0.75f, -0.25f, 0), 1e-6f, "corner (1, 1)");
    expectNear(apply(m, glm::vec3(-1, -1, 0)), glm::vec3(0.25f, -0.75f, 0), 1e-6f, "corner (-1, -1)");
}

// The view takes a point at the body's origin plus d to Rs × R(pitch) × R(yaw) × R(roll) × d, with Rs the start
// rotation about x, then y, then z; each turn about the axis it is given. Points chosen so that any other order,
// sign or axis lands elsewhere.
TEST(Maths, ViewMatrixTurnsInItsOrderAboutTheGivenAxesAroundTheBody)
{
    struct Case {
        const char* what;
        glm::vec3 start;
        glm::vec3 angles;  // pitch, yaw, roll
        glm::vec3 pitchAxis, yawAxis, rollAxis;
        glm::vec3 d, expected;
    };
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const std::vector<Case> cases = {
        {"start turn only", {0, 180, 0}, {0, 0, 0}, x, y, z, {0, 0, 1}, {0, 0, -1}},
        {"start x before z", {90, 0, 90}, {0, 0, 0}, x, y, z, {1, 0, 0}, {0, 0, 1}},
        {"pitch before yaw", {0, 180, 0}, {90, 90, 0}, x, y, z, {1, 0, 0}, {0, 1, 0}},
        {"roll acts first", {0, 0, 0}, {90, 0, 90}, x, y, z, {1, 0, 0}, {0, 0, 1}},
        {"pitch about the axis given", {0, 180, 0}, {90, 0, 0}, -x, y, z, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Arena arena;
        FirstPersonPlayer player(c.start.x, c.start.y, c.start.z, &arena.physics);
        player.shape = arena.track(PhysicsEngine::createCapsuleShape(1.0f, 0.5f));
        player.createRigidBody();
        player.spawnPosition = glm::vec3(1, 2, 3);
        player.reset();
        player.pitch = c.angles.x;
        player.yaw = c.angles.y;
        player.roll = c.angles.z;
        glm::mat4 m(1.0f);
        buildViewMatrix(m, player, c.pitchAxis, c.yawAxis, c.rollAxis);
        expectNear(apply(m, player.spawnPosition), glm::vec3(0), 1e-5f, std::string(c.what) + ": the eye");
        expectNear(apply(m, player.spawnPosition + c.d), c.expected, 1e-5f, c.what);
    }
}

TEST(Maths, RotationBetweenKnownPairs)
{
    const glm::mat3 identity(1.0f);
    // A quarter turn about y turns x into −z.
    glm::mat3 r = rotationBetween(glm::vec3(0, 0, -1), glm::vec3(1, 0, 0));
    glm::mat3 quarter = glm::mat3(glm::rotate(glm::mat4(1.0f), pi / 2, glm::vec3(0, 1, 0)));
    for (int c = 0; c < 3; ++c) {
        expectNear(r[c], quarter[c], 1e-6f, "column " + std::to_string(c));
    }
    glm::vec3 a = glm::normalize(glm::vec3(0.3f, -0.5f, 0.8f));
    for (int c = 0; c < 3; ++c) {
        expectNear(rotationBetween(a, a)[c], identity[c], 0.0f, "same vector");
        expectNear(rotationBetween(glm::vec3(0, 0, -1), glm::vec3(0, 0, 1))[c], -identity[c], 0.0f, "opposite");
    }
}

// Normalising rounds: a unit vector along +z may come out a hair short of 1, so its cross product with −z is
// zero although the two are not exact negatives. It still needs the half turn.
TEST(Maths, RotationBetweenNearlyOppositeAxisVectorsIsAHalfTurn)
{
    int notExactlyOpposite = 0;
    for (int n = 1; n <= 200; ++n) {
        glm::vec3 b = glm::normalize(glm::vec3(0, 0, float(n)));
        notExactlyOpposite += b.z != 1.0f;
        glm::vec3 a(0, 0, -1);
        expectNear(rotationBetween(a, b) * b, a, 1e-5f, "n = " + std::to_string(n));
        expectNear(rotationBetween(b, a) * a, b, 1e-5f, "reversed, n = " + std::to_string(n));
    }
    glm::vec3 b41 = glm::normalize(glm::vec3(0, 0, 41));
    EXPECT_NE(b41.z, 1.0f) << "the case the exact test misses";
    EXPECT_GT(notExactlyOpposite, 0);
}

TEST(Maths, RotationBetweenTurnsTheSecondVectorOntoTheFirst)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    std::normal_distribution<float> tiny(0.0f, 1.0f);
    auto randomUnit = [&] {
        glm::vec3 v;
        do {
            v = glm::vec3(component(random), component(random), component(random));
        } while (glm::length(v) < 0.1f);
        return glm::normalize(v);
    };
    struct Pair {
        glm::vec3 a, b;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 2000; ++i) {
        pairs.push_back({randomUnit(), randomUnit()});
    }
    // Nearly opposite and nearly parallel, down to differences below float resolution.
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 a = randomUnit();
        float scale = std::pow(10.0f, -float(1 + i % 9));
        glm::vec3 offset = scale * glm::vec3(tiny(random), tiny(random), tiny(random));
        pairs.push_back({a, glm::normalize(-a + offset)});
        pairs.push_back({a, glm::normalize(a + offset)});
    }
    const std::vector<glm::vec3> axes = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& a : axes) {
        for (const glm::vec3& b : axes) {
            pairs.push_back({a, b});
        }
        // Axis vectors against slightly tilted ones, with tilts that vanish in a float cross product.
        pairs.push_back({a, glm::normalize(-a + glm::vec3(1e-20f, 0, 0))});
        pairs.push_back({a, glm::normalize(-a + glm::vec3(0, 3e-8f, 1e-8f))});
    }
    for (const Pair& p : pairs) {
        glm::mat3 r = rotationBetween(p.a, p.b);
        expectNear(r * p.b, p.a, 1e-5f, "a " + text(p.a) + " b " + text(p.b));
        ASSERT_FALSE(HasFailure()) << "first failing pair";
    }
}

TEST(Maths, AnglesBetweenPointTheForwardAxisAlongTheDirection)
{
    glm::vec2 angles = anglesBetween(glm::vec3(0, 0, -1), glm::vec3(1, 0, 0));
    EXPECT_NEAR(angles.x, 0.0f, 1e-6f);
    EXPECT_NEAR(angles.y, -pi / 2, 1e-6f);
    angles = anglesBetween(glm::vec3(0, 0, -1), glm::vec3(0, 0, -1));
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_EQ(angles.y, 0.0f);

    // Rx(first) × Ry(second) turns the forward axis onto the direction, also straight back and nearly so.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    std::vector<glm::vec3> directions = {{0, 0, 1}, {0, 1, 0}, {0, -1, 0}, glm::normalize(glm::vec3(0, 0, 41))};
    for (int i = 0; i < 500; ++i) {
        directions.push_back(glm::normalize(glm::vec3(component(random), component(random), component(random))));
    }
    for (const glm::vec3& d : directions) {
        glm::vec2 a = anglesBetween(glm::vec3(0, 0, -1), d);
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), a.x, glm::vec3(1, 0, 0));
        m = glm::rotate(m, a.y, glm::vec3(0, 1, 0));
        expectNear(glm::vec3(m * glm::vec4(0, 0, -1, 0)), d, 1e-5f, "direction " + text(d));
    }
}
