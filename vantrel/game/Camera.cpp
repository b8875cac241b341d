#include "game/Camera.h"

#include <cmath>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/Lights.h"

Camera* player1Camera = new Camera(1);
Camera* player2Camera = new Camera(2);

Camera::Camera(int playerNumber)
    : near(0.0f)
    , far(0.0f)
    , fov(0.0f)
    , aspect(0.0f)
    , playerNumber(playerNumber)
    , onFloor(false)
    , jumpCounter(0)
    , playerObject(nullptr)
    , physicsWorld(nullptr)
    , light(nullptr)
    , projection(1.0f)
    , position(0.0f)
    , angles(0.0f)
    , viewport(0.0f)
    , nearHeight(0.0f)
    , nearWidth(0.0f)
    , farHeight(0.0f)
    , farWidth(0.0f)
    , tanHalfFov(0.0f)
    , planeNormals{}
    , planeDistances{}
    , orbitAngle(0.0f)
{
}

Camera::~Camera() = default;

void Camera::setProjection(float fov, float aspect, float near, float far)
{
    this->fov = fov;
    this->aspect = aspect;
    this->near = near;
    this->far = far;
    projection = glm::perspectiveRH_NO(glm::radians(fov), aspect, near, far);
    updatePlaneSizes();
}

void Camera::updatePlaneSizes()
{
    tanHalfFov = static_cast<float>(std::tan(static_cast<double>(fov) * 0.017453292519943295 * 0.5));
    nearHeight = near * tanHalfFov;
    nearWidth = nearHeight * aspect;
    farHeight = far * tanHalfFov;
    farWidth = farHeight * aspect;
}

void Camera::setViewport(float x, float y, float width, float height)
{
    viewport = glm::vec4(x, y, width, height);
}

void Camera::applyViewport() const
{
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
        static_cast<GLsizei>(viewport.z), static_cast<GLsizei>(viewport.w));
}

void Camera::setPosition(float x, float y, float z)
{
    position = glm::vec3(x, y, z);
}

void Camera::setPosition(glm::vec3 position)
{
    this->position = position;
}

glm::vec3 Camera::getPosition() const
{
    return position;
}

void Camera::offsetPosition(glm::vec3 offset)
{
    position += offset;
}

void Camera::setAngles(float pitch, float yaw, float roll)
{
    angles = glm::vec3(pitch, yaw, roll);
}

void Camera::setAngles(glm::vec3 angles)
{
    this->angles = angles;
}

glm::vec3 Camera::getAngles() const
{
    return angles;
}

void Camera::offsetAngles(glm::vec3 axis, float amount)
{
    angles += axis * amount;
    normalizeAngles();
}

void Camera::normalizeAngles()
{
    angles.x = std::fmod(angles.x, 360.0f);

    // One correction each way only: the mouse never turns a full circle in one step.
    if (angles.y < 0.0f) {
        angles.y += 360.0f;
    }
    if (angles.y > 360.0f) {
        angles.y -= 360.0f;
    }

    if (angles.x > 85.0f) {
        angles.x = 85.0f;
    }
    if (angles.x < -85.0f) {
        angles.x = -85.0f;
    }
}

glm::mat4 Camera::getProjection() const
{
    return projection;
}

glm::mat4 Camera::getOrientation() const
{
    glm::mat4 orientation(1.0f);
    orientation = glm::rotate(orientation, glm::radians(angles.x), glm::vec3(1.0f, 0.0f, 0.0f));
    orientation = glm::rotate(orientation, glm::radians(angles.y), glm::vec3(0.0f, 1.0f, 0.0f));
    orientation = glm::rotate(orientation, glm::radians(angles.z), glm::vec3(0.0f, 0.0f, 1.0f));
    return orientation;
}

glm::mat4 Camera::getView() const
{
    return getOrientation() * glm::translate(glm::mat4(1.0f), -position);
}

glm::vec3 Camera::getForward() const
{
    return glm::normalize(glm::vec3(glm::inverse(getOrientation()) * glm::vec4(0.0f, 0.0f, -1.0f, 1.0f)));
}

glm::vec3 Camera::getRight() const
{
    return glm::normalize(glm::vec3(glm::inverse(getOrientation()) * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));
}

glm::vec3 Camera::getUp() const
{
    return glm::normalize(glm::vec3(glm::inverse(getOrientation()) * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
}

void Camera::lookAt(glm::vec3 target)
{
    // The view direction of (pitch, yaw) is (cos p sin y, -sin p, -cos p cos y); solve it for
    // the direction from the camera to the target.
    const glm::vec3 toTarget = glm::normalize(target - position);
    angles.x = glm::degrees(std::asin(-toTarget.y));
    angles.y = glm::degrees(std::atan2(toTarget.x, -toTarget.z));
    normalizeAngles();
}

void Camera::setPlane(glm::vec3 normal, glm::vec3 point, int index)
{
    planeNormals[index] = glm::normalize(normal);
    planeDistances[index] = -glm::dot(planeNormals[index], point);
}

float Camera::distanceToPlane(glm::vec3 point, int index) const
{
    return glm::dot(planeNormals[index], point) + planeDistances[index];
}

void Camera::updateFrustum()
{
    const glm::vec3 p = position;
    const glm::vec3 Z = -getForward();
    const glm::vec3 X = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), Z));
    const glm::vec3 Y = glm::cross(Z, X);

    const glm::vec3 nc = p - Z * near;
    const glm::vec3 fc = p - Z * far;

    setPlane(-Z, nc, 0);
    setPlane(Z, fc, 1);

    glm::vec3 edgePoint = nc + Y * nearHeight;
    glm::vec3 a = glm::normalize(edgePoint - p);
    setPlane(glm::cross(a, X), edgePoint, 2);

    edgePoint = nc - Y * nearHeight;
    a = glm::normalize(edgePoint - p);
    setPlane(glm::cross(X, a), edgePoint, 3);

    edgePoint = nc - X * nearWidth;
    a = glm::normalize(edgePoint - p);
    setPlane(glm::cross(a, Y), edgePoint, 4);

    edgePoint = nc + X * nearWidth;
    a = glm::normalize(edgePoint - p);
    setPlane(glm::cross(Y, a), edgePoint, 5);
}

bool Camera::sphereInFrustum(glm::vec3 centre, float radius) const
{
    for (int i = 0; i < 6; ++i) {
        if (distanceToPlane(centre, i) < -radius) {
            return false;
        }
    }
    return true;
}

void Camera::orbitLight(float dt)
{
    const float a = orbitAngle;
    const glm::vec3 target(position.x + 3.5f * std::cos(a), position.y + 1.5f, position.z + 3.5f * std::sin(a));

    orbitAngle += 3.0f * dt;
    if (orbitAngle > 6.283185307179586) {
        orbitAngle = 0.0f;
    }

    if (light != nullptr) {
        light->position = glm::vec3(glm::translate(glm::mat4(1.0f), target) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
}
