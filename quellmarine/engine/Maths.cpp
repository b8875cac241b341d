#include "engine/Maths.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/FirstPersonPlayer.h"

void buildModelMatrix(glm::mat4& matrix, const glm::vec3& position, float rotX, float rotY, float rotZ, float scale,
                      const glm::vec3& pivot)
{
    matrix = glm::translate(matrix, position + pivot);
    matrix = glm::rotate(matrix, rotX * degreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    matrix = glm::rotate(matrix, rotY * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    matrix = glm::rotate(matrix, rotZ * degreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    matrix = glm::translate(matrix, -pivot);
    matrix = glm::scale(matrix, glm::vec3(scale));
}

void buildViewMatrix(glm::mat4& matrix, const FirstPersonPlayer& player, const glm::vec3& pitchAxis,
                     const glm::vec3& yawAxis, const glm::vec3& rollAxis)
{
    const glm::vec3& start = player.startRotation;
    matrix = glm::rotate(matrix, start.x * degreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    matrix = glm::rotate(matrix, start.y * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    matrix = glm::rotate(matrix, start.z * degreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
    matrix = glm::rotate(matrix, player.pitch * degreesToRadians, pitchAxis);
    matrix = glm::rotate(matrix, player.yaw * degreesToRadians, yawAxis);
    matrix = glm::rotate(matrix, player.roll * degreesToRadians, rollAxis);
    const btVector3& origin = player.body->getWorldTransform().getOrigin();
    matrix = glm::translate(matrix, -glm::vec3(origin.x(), origin.y(), origin.z()));
}

namespace {

// [v]×, the matrix with [v]× × u = v × u (columns first).
glm::mat3 crossMatrix(const glm::vec3& v)
{
    return glm::mat3(0.0f, v.z, -v.y,  //
                     -v.z, 0.0f, v.x,  //
                     v.y, -v.x, 0.0f);
}

}  // namespace

glm::mat3 rotationBetween(const glm::vec3& a, const glm::vec3& b)
{
    // w = b × a in double: the products of floats are exact there, so even the tiny cross product of nearly
    // parallel or nearly opposite vectors keeps its true direction, which the axis below depends on.
    double wx = double(b.y) * a.z - double(b.z) * a.y;
    double wy = double(b.z) * a.x - double(b.x) * a.z;
    double wz = double(b.x) * a.y - double(b.y) * a.x;
    double length = std::sqrt(wx * wx + wy * wy + wz * wz);
    float c = glm::dot(a, b);
    if (length > 0.0) {
        // I + [w]× + [w]×² (1 − c) / |w|², with [w]×² / |w|² taken as [n]×² for the unit axis n = w / |w|.
        glm::mat3 k = crossMatrix(glm::vec3(float(wx), float(wy), float(wz)));
        glm::mat3 n = crossMatrix(glm::vec3(float(wx / length), float(wy / length), float(wz / length)));
        return glm::mat3(1.0f) + k + n * n * (1.0f - c);
    }
    // Parallel vectors. Opposite ones need the half turn, also when they are not exact negatives of each
    // other (normalising rounds, so a unit vector and the negated axis may differ in the last bit).
    if (c < 0.0f) {
        return -glm::mat3(1.0f);
    }
    return glm::mat3(1.0f);
}

glm::vec2 anglesBetween(const glm::vec3& a, const glm::vec3& b)
{
    glm::mat3 m = rotationBetween(a, b);
    float first = std::atan2(m[2][1], m[2][2]);
    float second = std::atan2(-m[2][0], std::sqrt(m[2][1] * m[2][1] + m[2][2] * m[2][2]));
    return glm::vec2(first, second);
}

void buildGuiMatrix(const glm::vec2& position, const glm::vec2& scale, glm::mat4& matrix)
{
    matrix = glm::translate(matrix, glm::vec3(position, 0.0f));
    matrix = glm::scale(matrix, glm::vec3(scale, 1.0f));
}
