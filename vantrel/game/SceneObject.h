#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

class btRigidBody;
class Camera;
class Mesh;
class Shader;

// One named drawable thing of the level: a model matrix, the cached meshes that draw it and,
// usually, the rigid body it follows.
class SceneObject {
public:
    SceneObject(btRigidBody* body, std::string name);
    SceneObject();
    // Virtual so that billboards and projectiles may be deleted through a SceneObject pointer.
    virtual ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void draw(Shader* program, int magFilter, int minFilter);
    void drawCulled(Shader* program, Camera* camera, int magFilter, int minFilter);
    void drawGeometry(Shader* program);

    glm::mat4 getInverseModel() const;
    glm::mat3 getNormalMatrix() const;
    glm::vec3 getPosition() const;
    void setPosition(float x, float y, float z);
    void translate(glm::vec3 offset);
    void setRotation(float x, float y, float z);
    void setRotationX(float angle);
    void setRotationY(float angle);
    void setRotationZ(float angle);
    void setRotationMatrix(const glm::mat4& rotation);
    void rotate(float angle, glm::vec3 axis);
    void rotateWorld(float angle, glm::vec3 axis);
    void scale(glm::vec3 factors);
    glm::vec3 getEulerAngles() const;

    // Follows the body; dt is not used.
    void update(float dt);

    glm::mat4 model;
    std::string name;
    std::vector<Mesh*> meshes; // owned by the mesh cache
    btRigidBody* body;         // owned
    bool pickable;
    bool held;
};

class Projectile : public SceneObject {
public:
    Projectile(glm::vec3 direction, float speed, btRigidBody* body, std::string name);
    ~Projectile() override;

    glm::vec3 nextStep() const;
    void setDirection(float x, float y, float z);
    void setSpeed(float speed);

    glm::vec3 direction;
    float speed;
    float gravity;
};
