#pragma once
#include <glm/glm.hpp>

// A coloured point light; its radius is fixed by the colour and attenuation it was built with.
class PointLight {
public:
    PointLight(glm::vec3 position, glm::vec3 color, float linear, float quadratic);
    ~PointLight();

    glm::vec3 position;
    glm::vec3 color;
    float linear;
    float quadratic;
    float radius;
};

// The shadow-casting light's eye: where it is and what it looks at.
class LightCamera {
public:
    LightCamera(glm::vec3 position, glm::vec3 target);
    ~LightCamera();

    glm::mat4 getViewMatrix() const;
    glm::vec3 getPosition() const;
    glm::vec3 getDirection() const;
    glm::mat4 getProjectionMatrix() const;
    void setPerspective(float fov, float aspect, float nearPlane, float farPlane);
    void move(glm::vec3 delta);

    glm::vec3 up;
    glm::vec3 position;
    glm::vec3 direction;
    glm::vec3 target;
    float fov;
    float aspect;
    float nearPlane;
    float farPlane;
    glm::mat4 projection;
};
