#pragma once
#include <glm/glm.hpp>

class PhysicsWorld;
class PointLight;
class SceneObject;

// One player's first-person view, its frustum for culling, and the per-player state that the
// physics world, the level and the players share through it.
class Camera {
public:
    explicit Camera(int playerNumber);
    ~Camera();

    void setProjection(float fov, float aspect, float near, float far);
    void updatePlaneSizes();
    void setViewport(float x, float y, float width, float height);
    void applyViewport() const;

    void setPosition(float x, float y, float z);
    void setPosition(glm::vec3 position);
    glm::vec3 getPosition() const;
    void offsetPosition(glm::vec3 offset);

    void setAngles(float pitch, float yaw, float roll);
    void setAngles(glm::vec3 angles);
    glm::vec3 getAngles() const;
    void offsetAngles(glm::vec3 axis, float amount);
    void normalizeAngles();

    glm::mat4 getProjection() const;
    glm::mat4 getOrientation() const;
    glm::mat4 getView() const;
    glm::vec3 getForward() const;
    glm::vec3 getRight() const;
    glm::vec3 getUp() const;
    void lookAt(glm::vec3 target);

    void setPlane(glm::vec3 normal, glm::vec3 point, int index);
    float distanceToPlane(glm::vec3 point, int index) const;
    void updateFrustum();
    bool sphereInFrustum(glm::vec3 centre, float radius) const;

    // Moves the player's light one step along its circle around the camera.
    void orbitLight(float dt);

    float near;
    float far;
    float fov;
    float aspect;
    int playerNumber;
    bool onFloor;
    int jumpCounter;
    SceneObject* playerObject;
    PhysicsWorld* physicsWorld;
    PointLight* light;
    glm::mat4 projection;
    glm::vec3 position;
    glm::vec3 angles; // pitch, yaw, roll in degrees
    glm::vec4 viewport;
    float nearHeight;
    float nearWidth;
    float farHeight;
    float farWidth;
    float tanHalfFov;
    glm::vec3 planeNormals[6]; // near, far, top, bottom, left, right; pointing inwards
    float planeDistances[6];
    float orbitAngle;
};

extern Camera* player1Camera;
extern Camera* player2Camera;
