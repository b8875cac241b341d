#pragma once
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class FirstPersonPlayer;

// Degrees to radians, with the factor the game has always used.
constexpr float degreesToRadians = 0.017453292f;

// matrix = matrix × T(position + pivot) × Rx(rotX) × Ry(rotY) × Rz(rotZ) × T(−pivot) × S(scale): scaled about
// the origin, turned about the pivot, then moved to the position. Angles in degrees.
void buildModelMatrix(glm::mat4& matrix, const glm::vec3& position, float rotX, float rotY, float rotZ, float scale,
                      const glm::vec3& pivot);

// matrix = matrix × R(start rotation, x then y then z) × R(pitch, pitchAxis) × R(yaw, yawAxis) × R(roll, rollAxis)
// × T(−origin), with the player's angles and the origin of its body.
void buildViewMatrix(glm::mat4& matrix, const FirstPersonPlayer& player, const glm::vec3& pitchAxis,
                     const glm::vec3& yawAxis, const glm::vec3& rollAxis);

// The rotation R that turns the unit vector b into the unit vector a: R × b = a.
glm::mat3 rotationBetween(const glm::vec3& a, const glm::vec3& b);

// Two angles in radians (about x, then about y) of rotationBetween(a, b): with a the forward axis, Rx(first) ×
// Ry(second) turns a into b.
glm::vec2 anglesBetween(const glm::vec3& a, const glm::vec3& b);

// matrix = matrix × T(position, 0) × S(scale, 1).
void buildGuiMatrix(const glm::vec2& position, const glm::vec2& scale, glm::mat4& matrix);
