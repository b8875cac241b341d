#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/Camera.h"
#include "game/SceneObject.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "support/GlContext.h"
#include "vantrel/render/RenderFixtures.h"

#include <functional>

namespace {

void expectVecNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance, const std::string& what = "")
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << what << " [" << c << "][" << r << "]";
        }
    }
}

glm::mat4 rotationXYZ(float x, float y, float z)
{
    glm::mat4 m(1.0f);
    m = glm::rotate(m, glm::radians(x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(z), glm::vec3(0, 0, 1));
    return m;
}

TEST(SceneObjectTest, ConstructionDefaults)
{
    SceneObject pot;
    EXPECT_EQ(pot.model, glm::mat4(1.0f));
    EXPECT_TRUE(pot.name.empty());
    EXPECT_TRUE(pot.meshes.empty());
    EXPECT_EQ(pot.body, nullptr);
    EXPECT_FALSE(pot.pickable);
    EXPECT_FALSE(pot.held);

    SceneObject named(nullptr, "ape2");
    EXPECT_EQ(named.name, "ape2");
    EXPECT_EQ(named.model, glm::mat4(1.0f));
}

TEST(SceneObjectTest, PositionAndTranslation)
{
    SceneObject object;
    object.setPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(object.getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));

    // translate moves along the object's own axes: after a quarter turn about y, its x is world -z.
    object.setRotation(0.0f, 90.0f, 0.0f);
    object.translate(glm::vec3(1.0f, 0.5f, 0.0f));
    expectVecNear(object.getPosition(), {1.0f, 2.5f, 2.0f}, 1e-5f);
}

TEST(SceneObjectTest, SetRotationKeepsPositionAndReplacesEarlierRotation)
{
    SceneObject object;
    object.setRotation(10.0f, 20.0f, 30.0f);
    object.scale(glm::vec3(2.0f));
    object.setPosition(1.0f, 2.0f, 3.0f);
    object.setRotation(90.0f, 0.0f, 0.0f);

    glm::mat4 expected = rotationXYZ(90.0f, 0.0f, 0.0f);
    expected[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
    expectMatNear(object.model, expected, 1e-6f);
}

TEST(SceneObjectTest, SingleAxisRotationsAndMatrixKeepPosition)
{
    SceneObject object;
    object.setPosition(4.0f, 5.0f, 6.0f);

    object.setRotationX(30.0f);
    glm::mat4 expected = rotationXYZ(30.0f, 0.0f, 0.0f);
    expected[3] = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
    expectMatNear(object.model, expected, 1e-6f, "x");

    object.setRotationY(30.0f);
    expected = rotationXYZ(0.0f, 30.0f, 0.0f);
    expected[3] = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
    expectMatNear(object.model, expected, 1e-6f, "y");

    object.setRotationZ(30.0f);
    expected = rotationXYZ(0.0f, 0.0f, 30.0f);
    expected[3] = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
    expectMatNear(object.model, expected, 1e-6f, "z");

    object.setRotationMatrix(glm::translate(rotationXYZ(0.0f, 45.0f, 0.0f), glm::vec3(9.0f)));
    expected = rotationXYZ(0.0f, 45.0f, 0.0f);
    expected[3] = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
    expectMatNear(object.model, expected, 1e-6f, "matrix");
}

TEST(SceneObjectTest, LocalAndWorldRotationAndScale)
{
    const glm::vec3 axis(0.0f, 1.0f, 0.0f);
    SceneObject local;
    local.setPosition(1.0f, 0.0f, 0.0f);
    local.rotate(90.0f, axis);
    // A local turn spins the object where it stands.
    expectVecNear(local.getPosition(), {1.0f, 0.0f, 0.0f}, 1e-6f, "local");

    SceneObject world;
    world.setPosition(1.0f, 0.0f, 0.0f);
    world.rotateWorld(90.0f, axis);
    // A world turn swings it about the world's origin.
    expectVecNear(world.getPosition(), {0.0f, 0.0f, -1.0f}, 1e-6f, "world");

    SceneObject scaled;
    scaled.setPosition(1.0f, 2.0f, 3.0f);
    scaled.scale(glm::vec3(2.0f, 3.0f, 4.0f));
    expectVecNear(glm::vec3(scaled.model * glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)), {3.0f, 5.0f, 7.0f}, 1e-6f);
}

TEST(SceneObjectTest, InverseAndNormalMatrix)
{
    SceneObject object;
    object.setRotation(15.0f, 40.0f, -20.0f);
    object.scale(glm::vec3(1.0f, 3.0f, 0.5f));
    object.setPosition(-2.0f, 7.0f, 1.0f);

    expectMatNear(object.getInverseModel() * object.model, glm::mat4(1.0f), 1e-5f, "inverse");

    // Normals must stay perpendicular to surface tangents under a non-uniform scale.
    const glm::vec3 tangent(1.0f, 1.0f, 0.0f);
    const glm::vec3 normal(1.0f, -1.0f, 0.0f);
    const glm::vec3 worldTangent = glm::mat3(object.model) * tangent;
    const glm::vec3 worldNormal = object.getNormalMatrix() * normal;
    EXPECT_NEAR(glm::dot(worldTangent, worldNormal), 0.0f, 1e-4f);
    expectMatNear(glm::mat4(object.getNormalMatrix()),
        glm::mat4(glm::mat3(glm::transpose(glm::inverse(object.model)))), 1e-6f, "normal matrix");
}

TEST(SceneObjectTest, EulerAnglesReturnWhatSetRotationWasGiven)
{
    const glm::vec3 cases[] = {
        {0, 0, 0}, {90, 0, 0}, {0, 45, 0}, {0, 0, -30}, {30, 45, 60}, {-85, 10, 0},
        {-120, -60, 150}, {10, 89, -10}, {170, -80, 5},
    };
    for (const glm::vec3& angles : cases) {
        SceneObject object;
        object.setPosition(3.0f, -1.0f, 2.0f);
        object.setRotation(angles.x, angles.y, angles.z);
        const glm::vec3 read = object.getEulerAngles();
        expectVecNear(read, angles, 2e-3f, "angles " + std::to_string(angles.x) + "," +
                std::to_string(angles.y) + "," + std::to_string(angles.z));
    }

    // Outside y in (-90, 90) the same rotation has other angles, and at y = 90 only x + z is
    // defined; the angles read back must still rebuild the same rotation.
    const glm::vec3 ambiguous[] = {{20, 90, 35}, {-30, -90, 10}, {-85, 170, 0}, {40, -200, 0}};
    for (const glm::vec3& angles : ambiguous) {
        SceneObject object;
        object.setRotation(angles.x, angles.y, angles.z);
        const glm::vec3 read = object.getEulerAngles();
        expectMatNear(rotationXYZ(read.x, read.y, read.z), object.model, 1e-4f,
            "angles " + std::to_string(angles.x) + "," + std::to_string(angles.y));
    }
}

// A body with its own motion state and shape; the scene object under test owns only the body.
struct OwnedBody {
    explicit OwnedBody(btVector3 origin)
        : shape(0.5f)
    {
        btTransform start;
        start.setIdentity();
        start.setOrigin(origin);
        motionState = std::make_unique<btDefaultMotionState>(start);
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(2.0f, inertia);
        body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(2.0f, motionState.get(), &shape, inertia));
    }

    btSphereShape shape;
    std::unique_ptr<btDefaultMotionState> motionState;
    btRigidBody* body;
};

TEST(SceneObjectUpdateTest, FollowsTheMotionStateAndWakesTheBody)
{
    OwnedBody bodyParts(btVector3(1.0f, 2.0f, 3.0f));
    auto object = std::make_unique<SceneObject>(bodyParts.body, "capsule");

    // The motion state leads; the body's own transform is not what is drawn.
    btTransform drawn;
    drawn.setIdentity();
    drawn.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    drawn.setOrigin(btVector3(4.0f, 5.0f, 6.0f));
    bodyParts.motionState->setWorldTransform(drawn);
    bodyParts.body->setActivationState(ISLAND_SLEEPING);

    object->update(0.016f);
    EXPECT_TRUE(bodyParts.body->isActive());
    glm::mat4 expected = rotationXYZ(0.0f, 90.0f, 0.0f);
    expected[3] = glm::vec4(4.0f, 5.0f, 6.0f, 1.0f);
    expectMatNear(object->model, expected, 1e-6f);
    object.reset();
}

TEST(SceneObjectUpdateTest, FallenObjectIsPutBackAboveTheLevel)
{
    OwnedBody bodyParts(btVector3(2.0f, -80.5f, 3.0f));
    auto ape = std::make_unique<SceneObject>(bodyParts.body, "ape");
    const btQuaternion turn(btVector3(1, 0, 0), 0.3f);
    bodyParts.body->getWorldTransform().setRotation(turn);
    bodyParts.body->setLinearVelocity(btVector3(1.0f, -30.0f, 0.5f));

    ape->update(0.016f);
    // Only the body moves back; the drawn object still shows where the motion state was.
    EXPECT_FLOAT_EQ(ape->getPosition().y, -80.5f);
    const btTransform& now = bodyParts.body->getWorldTransform();
    EXPECT_EQ(now.getOrigin(), btVector3(10.0f, 10.0f, 10.0f));
    EXPECT_NEAR(now.getRotation().angleShortestPath(turn), 0.0f, 1e-5f);
    EXPECT_EQ(bodyParts.body->getLinearVelocity(), btVector3(1.0f, -30.0f, 0.5f));
    btTransform motion;
    bodyParts.motionState->getWorldTransform(motion);
    EXPECT_FLOAT_EQ(motion.getOrigin().y(), -80.5f);

    // Once the motion state has taken the new transform (as a physics step does), the object follows.
    bodyParts.motionState->setWorldTransform(now);
    ape->update(0.016f);
    expectVecNear(ape->getPosition(), {10.0f, 10.0f, 10.0f}, 1e-6f);
    ape.reset();
}

TEST(SceneObjectUpdateTest, ExactlyMinusEightyIsNotYetFallen)
{
    OwnedBody bodyParts(btVector3(0.0f, -80.0f, 0.0f));
    auto object = std::make_unique<SceneObject>(bodyParts.body, "capsule3");
    object->update(0.016f);
    EXPECT_EQ(bodyParts.body->getWorldTransform().getOrigin(), btVector3(0.0f, -80.0f, 0.0f));
    object.reset();
}

TEST(SceneObjectUpdateTest, PlayersAreNeitherFollowedNorPutBack)
{
    for (const char* name : {"player1", "player2"}) {
        OwnedBody bodyParts(btVector3(0.0f, -100.0f, 0.0f));
        auto player = std::make_unique<SceneObject>(bodyParts.body, name);
        player->setPosition(0.0f, -100.0f, 0.0f);
        bodyParts.body->setActivationState(ISLAND_SLEEPING);
        player->update(0.016f);
        EXPECT_TRUE(bodyParts.body->isActive()) << name;
        EXPECT_EQ(bodyParts.body->getWorldTransform().getOrigin(), btVector3(0.0f, -100.0f, 0.0f)) << name;
        EXPECT_EQ(player->getPosition(), glm::vec3(0.0f, -100.0f, 0.0f)) << name;
        player.reset();
    }
}

TEST(SceneObjectUpdateTest, ObjectWithoutBodyStaysWhereItWasPut)
{
    SceneObject pot;
    pot.translate(glm::vec3(0.0f, -200.0f, 6.0f));
    const glm::mat4 before = pot.model;
    pot.update(0.016f);
    EXPECT_EQ(pot.model, before);
}

TEST(SceneObjectTest, ProjectileStepsAlongItsDirectionAndFalls)
{
    OwnedBody bodyParts(btVector3(0.0f, 0.0f, 0.0f));
    SceneObject* shot = new Projectile(glm::vec3(1.0f, 0.0f, -2.0f), 10.0f, bodyParts.body, "shot");
    auto* projectile = static_cast<Projectile*>(shot);
    EXPECT_EQ(projectile->name, "shot");
    EXPECT_EQ(projectile->body, bodyParts.body);
    EXPECT_FLOAT_EQ(projectile->gravity, 9.81f);
    expectVecNear(projectile->nextStep(), {0.5f, -1.962f, -1.0f}, 1e-5f);
    projectile->setDirection(0.0f, 1.0f, 0.0f);
    projectile->setSpeed(2.0f);
    expectVecNear(projectile->nextStep(), {0.0f, 0.1f - 1.962f, 0.0f}, 1e-5f);
    // Deleting through the base pointer releases the body once.
    delete shot;
}

// Meshes of 1, 2 and 4 triangles, so the primitive count tells which of them were drawn.
class SceneObjectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        program = std::make_unique<RegisteredProgram>("skyBoxShader",
            std::filesystem::absolute("Shader/skyBoxShader.vert").string(),
            std::filesystem::absolute("Shader/skyBoxShader.frag").string());
        ASSERT_TRUE(program->ok());

        const GLfloat corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const GLuint indices[12] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
        glGenBuffers(1, &positions);
        glBindBuffer(GL_ARRAY_BUFFER, positions);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glGenBuffers(1, &elements);
        const uint32_t triangles[3] = {1, 2, 4};
        for (uint32_t count : triangles) {
            auto mesh = std::make_unique<Mesh>();
            glGenVertexArrays(1, &mesh->vao);
            glBindVertexArray(mesh->vao);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            if (count == 1) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
            }
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindVertexArray(0);
            mesh->faceCount = count;
            meshes.push_back(std::move(mesh));
        }
    }

    void TearDown() override
    {
        meshes.clear();
        glDeleteBuffers(1, &positions);
        glDeleteBuffers(1, &elements);
    }

    GLuint countPrimitives(const std::function<void()>& drawing)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        Shader::get("skyBoxShader")->use();
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        drawing();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        Shader::get("skyBoxShader")->unuse();
        GLuint result = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &result);
        glDeleteQueries(1, &query);
        return result;
    }

    std::unique_ptr<RegisteredProgram> program;
    std::vector<std::unique_ptr<Mesh>> meshes;
    GLuint positions = 0;
    GLuint elements = 0;
};

TEST_F(SceneObjectDrawTest, DrawCulledSkipsMeshesOutsideTheFrustum)
{
    Camera camera(1);
    camera.setProjection(70.0f, 1.0f, 0.01f, 100.0f);
    camera.updateFrustum();

    SceneObject object;
    object.translate(glm::vec3(0.0f, 0.0f, -3.0f));
    // Bounding spheres in model space: in front, behind the camera, in front to the side.
    meshes[0]->boundingCenter = glm::vec3(0.0f, 0.0f, 0.0f);
    meshes[0]->boundingRadius = 1.0f;
    meshes[1]->boundingCenter = glm::vec3(0.0f, 0.0f, 8.0f);
    meshes[1]->boundingRadius = 1.0f;
    meshes[2]->boundingCenter = glm::vec3(2.0f, 0.0f, -5.0f);
    meshes[2]->boundingRadius = 1.0f;
    for (auto& mesh : meshes) {
        object.meshes.push_back(mesh.get());
    }
    Shader* shader = Shader::get("skyBoxShader");

    OffscreenTarget target(8, 8);
    EXPECT_EQ(countPrimitives([&] { object.draw(shader, GL_LINEAR, GL_LINEAR); }), 7u);
    EXPECT_EQ(countPrimitives([&] { object.drawGeometry(shader); }), 7u);
    EXPECT_EQ(countPrimitives([&] { object.drawCulled(shader, &camera, GL_LINEAR, GL_LINEAR); }), 5u);

    // Turned round, the camera sees only the mesh that was behind it.
    camera.setAngles(0.0f, 180.0f, 0.0f);
    camera.updateFrustum();
    EXPECT_EQ(countPrimitives([&] { object.drawCulled(shader, &camera, GL_LINEAR, GL_LINEAR); }), 2u);
}

} // namespace
