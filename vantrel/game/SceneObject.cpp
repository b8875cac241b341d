#include "game/SceneObject.h"

#include <cmath>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/Camera.h"
#include "graphics/Mesh.h"

namespace {

const glm::vec3 kAxisX(1.0f, 0.0f, 0.0f);
const glm::vec3 kAxisY(0.0f, 1.0f, 0.0f);
const glm::vec3 kAxisZ(0.0f, 0.0f, 1.0f);

// Objects that fall off the level come back here, above its middle.
const float kRespawnHeightLimit = -80.0f;
const btVector3 kRespawnPoint(10.0f, 10.0f, 10.0f);

glm::mat4 rotation(float degrees, glm::vec3 axis)
{
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}

} // namespace

SceneObject::SceneObject(btRigidBody* body, std::string name)
    : model(1.0f)
    , name(std::move(name))
    , body(body)
    , pickable(false)
    , held(false)
{
}

SceneObject::SceneObject()
    : SceneObject(nullptr, std::string())
{
}

SceneObject::~SceneObject()
{
    delete body;
}

void SceneObject::draw(Shader* program, int magFilter, int minFilter)
{
    for (Mesh* mesh : meshes) {
        mesh->draw(program, magFilter, minFilter);
    }
}

void SceneObject::drawCulled(Shader* program, Camera* camera, int magFilter, int minFilter)
{
    for (Mesh* mesh : meshes) {
        const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->getBoundingCenter(), 1.0f));
        // The radius stays unscaled: the level never scales an object it culls.
        if (camera->sphereInFrustum(centre, mesh->getBoundingRadius())) {
            mesh->draw(program, magFilter, minFilter);
        }
    }
}

void SceneObject::drawGeometry(Shader* program)
{
    for (Mesh* mesh : meshes) {
        mesh->drawGeometry(program);
    }
}

glm::mat4 SceneObject::getInverseModel() const
{
    return glm::inverse(model);
}

glm::mat3 SceneObject::getNormalMatrix() const
{
    return glm::mat3(glm::transpose(glm::inverse(model)));
}

glm::vec3 SceneObject::getPosition() const
{
    return glm::vec3(model * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void SceneObject::setPosition(float x, float y, float z)
{
    model[3][0] = x;
    model[3][1] = y;
    model[3][2] = z;
}

void SceneObject::translate(glm::vec3 offset)
{
    model = glm::translate(model, offset);
}

void SceneObject::setRotation(float x, float y, float z)
{
    const glm::vec3 position = getPosition();
    model = rotation(x, kAxisX) * rotation(y, kAxisY) * rotation(z, kAxisZ);
    setPosition(position.x, position.y, position.z);
}

void SceneObject::setRotationX(float angle)
{
    setRotationMatrix(rotation(angle, kAxisX));
}

void SceneObject::setRotationY(float angle)
{
    setRotationMatrix(rotation(angle, kAxisY));
}

void SceneObject::setRotationZ(float angle)
{
    setRotationMatrix(rotation(angle, kAxisZ));
}

void SceneObject::setRotationMatrix(const glm::mat4& rotationMatrix)
{
    const glm::vec3 position = getPosition();
    model = rotationMatrix;
    setPosition(position.x, position.y, position.z);
}

void SceneObject::rotate(float angle, glm::vec3 axis)
{
    model = model * rotation(angle, axis);
}

void SceneObject::rotateWorld(float angle, glm::vec3 axis)
{
    model = rotation(angle, axis) * model;
}

void SceneObject::scale(glm::vec3 factors)
{
    model = glm::scale(model, factors);
}

glm::vec3 SceneObject::getEulerAngles() const
{
    // Inverts model = Rx(x) * Ry(y) * Rz(z); m[column][row]. The angles come back as given
    // while y lies within (-90, 90) and x, z within (-180, 180]; otherwise an equivalent set.
    // z is taken from elements that stay well defined at y = +-90, so gimbal lock is stable.
    const glm::mat4& m = model;
    const float x = std::atan2(-m[2][1], m[2][2]);
    const float c = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
    const float y = std::atan2(m[2][0], c);
    const float s1 = std::sin(x);
    const float c1 = std::cos(x);
    const float z = std::atan2(c1 * m[0][1] + s1 * m[0][2], c1 * m[1][1] + s1 * m[1][2]);
    return glm::degrees(glm::vec3(x, y, z));
}

void SceneObject::update(float /*dt*/)
{
    if (body == nullptr) {
        return;
    }
    body->activate();

    // The players place their own objects.
    if (name == "player1" || name == "player2") {
        return;
    }

    btTransform transform;
    if (body->getMotionState() != nullptr) {
        body->getMotionState()->getWorldTransform(transform);
    } else {
        transform = body->getWorldTransform();
    }
    btScalar matrix[16];
    transform.getOpenGLMatrix(matrix);
    for (int i = 0; i < 16; ++i) {
        glm::value_ptr(model)[i] = static_cast<float>(matrix[i]);
    }

    // Only the body is moved back; the model follows once the motion state has caught up.
    if (getPosition().y < kRespawnHeightLimit) {
        body->getWorldTransform().setOrigin(kRespawnPoint);
    }
}

Projectile::Projectile(glm::vec3 direction, float speed, btRigidBody* body, std::string name)
    : SceneObject()
    , direction(direction)
    , speed(speed)
    , gravity(9.81f)
{
    this->body = body;
    this->name = std::move(name);
}

Projectile::~Projectile() = default;

glm::vec3 Projectile::nextStep() const
{
    glm::vec3 step = direction * speed * 0.05f;
    step.y -= gravity * 0.2f;
    return step;
}

void Projectile::setDirection(float x, float y, float z)
{
    direction = glm::vec3(x, y, z);
}

void Projectile::setSpeed(float speed)
{
    this->speed = speed;
}
