#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/SceneObject.h"
#include "graphics/Shader.h"
#include "render/Billboard.h"
#include "render/Lights.h"
#include "render/Skybox.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "../render/RenderFixtures.h"

namespace {

// A level built for a world releases what it built and leaves the world empty behind it.
void destroyLevel(Level* level, PhysicsWorld* world)
{
    delete level;
    EXPECT_TRUE(world->bodies->empty());
    EXPECT_EQ(world->dynamicsWorld->getNumCollisionObjects(), 0);
    EXPECT_EQ(world->rayWorld->getNumCollisionObjects(), 0);
    delete world;
    resetCameras();
}

// Level 1 as the game builds it: shader registry first, then the world, then the level.
class LevelOne : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        // Without its floor the level ends the process, so make a missing asset a plain failure.
        ASSERT_TRUE(std::filesystem::exists("Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj"))
            << "the generated assets are missing from the run folder";
        for (bool* flag : {&contactPlayer1Floor, &contactPlayer2Floor}) {
            *flag = false;
        }
        resetCameras();
        LogCapture capture;
        Shader::loadAll();
        world = new PhysicsWorld();
        level = new Level(world, 1);
        buildLog = capture.lines();
    }

    void TearDown() override
    {
        if (level) {
            destroyLevel(level, world);
        }
        Shader::deleteAll();
    }

    PhysicsWorld* world = nullptr;
    Level* level = nullptr;
    std::vector<std::string> buildLog;
};

struct BodyRow {
    const char* name;
    bool transparent;
    int listIndex;
    float mass;
    glm::vec3 start;
    float sphereRadius; // 0: the floor's triangle mesh
    bool pickable;
};

const BodyRow bodyTable[] = {
    {"player1", false, 0, 2, {5, 15, 10}, 0.5f, false},
    {"player2", false, 1, 2, {5, 15, -10}, 0.5f, false},
    {"floor", false, 3, 0, {0, 0, 0}, 0, false},
    {"ape", true, 0, 15, {0, 20, 0}, 1.0f, true},
    {"ape2", true, 1, 15, {-3, 20, 0}, 1.0f, true},
    {"ape3", true, 2, 15, {3, 20, 0}, 1.0f, true},
    {"capsule", false, 4, 5, {10, 10, 10}, 0.4f, true},
    {"capsule2", false, 5, 5, {-10, 10, 10}, 0.4f, true},
    {"capsule3", false, 6, 5, {10, 10, -10}, 0.4f, true},
    {"capsule4", false, 7, 5, {-10, 10, -10}, 0.4f, true},
    {"capsule5", false, 8, 5, {5, 10, 5}, 0.4f, true},
};

TEST_F(LevelOne, BuildsTheElevenBodiesInTheirNumberOrder)
{
    std::vector<std::string> numberLines;
    for (const std::string& line : buildLog) {
        if (line.rfind(std::string(42, '>'), 0) == 0) {
            numberLines.push_back(line);
        }
    }
    ASSERT_EQ(numberLines.size(), 11u);
    ASSERT_EQ(world->bodies->size(), 11u);
    ASSERT_EQ(level->opaqueObjects->size(), 9u);
    ASSERT_EQ(level->transparentObjects->size(), 3u);

    for (int number = 0; number < 11; ++number) {
        const BodyRow& row = bodyTable[number];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(numberLines[number], std::string(42, '>') + ": " + std::to_string(number));
        btRigidBody* body = (*world->bodies)[number];
        EXPECT_EQ(bodyNumber(body), number);
        EXPECT_EQ(world->indexToName->at(number), row.name);

        SceneObject* object = (row.transparent ? *level->transparentObjects : *level->opaqueObjects)[row.listIndex];
        EXPECT_EQ(object->name, row.name);
        EXPECT_EQ(object->body, body);
        EXPECT_EQ(object->pickable, row.pickable);
        EXPECT_FALSE(object->held);
        EXPECT_FALSE(object->meshes.empty());

        EXPECT_FLOAT_EQ(body->getInvMass(), row.mass == 0 ? 0.0f : 1.0f / row.mass);
        btTransform start;
        body->getMotionState()->getWorldTransform(start);
        EXPECT_EQ(start.getOrigin(), btVector3(row.start.x, row.start.y, row.start.z));
        if (row.sphereRadius > 0) {
            ASSERT_EQ(body->getCollisionShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
            EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(body->getCollisionShape())->getRadius(), row.sphereRadius);
        } else {
            EXPECT_EQ(body->getCollisionShape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
        }
    }
    // Every shape belongs to its body alone.
    for (int a = 0; a < 11; ++a) {
        for (int b = a + 1; b < 11; ++b) {
            EXPECT_NE((*world->bodies)[a]->getCollisionShape(), (*world->bodies)[b]->getCollisionShape());
        }
    }

    SceneObject* pot = (*level->opaqueObjects)[2];
    EXPECT_EQ(pot->body, nullptr);
    EXPECT_EQ(pot->name, "");
    EXPECT_FALSE(pot->pickable);
    EXPECT_FALSE(pot->meshes.empty());
    EXPECT_EQ(pot->getPosition(), glm::vec3(0, 2, 6));

    ASSERT_EQ(level->billboards->size(), 1u);
    EXPECT_EQ((*level->billboards)[0]->getPosition(), glm::vec3(0, 2.5f, 6));
    EXPECT_NE((*level->billboards)[0]->animation, nullptr);
    EXPECT_TRUE(level->extraObjects->empty());
    EXPECT_NE(level->skybox, nullptr);
    EXPECT_EQ(level->levelNumber, 1);
}

TEST_F(LevelOne, LightsCamerasAndPlayerBindings)
{
    ASSERT_EQ(level->pointLights->size(), 3u);
    const struct {
        glm::vec3 color;
        float quadratic;
        glm::vec3 position;
        float radius;
    } lights[] = {
        {{1, 1, 0.75f}, 0.3f, {0, 2.7f, 6}, 12.935738f},
        {{0, 0, 5}, 0.1f, {5, 16, 10}, 50.49752f},
        {{3, 0, 0}, 0.1f, {5, 16, -10}, 39.064049f},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PointLight* light = (*level->pointLights)[i];
        EXPECT_EQ(light->color, lights[i].color);
        EXPECT_EQ(light->linear, 0.0f);
        EXPECT_EQ(light->quadratic, lights[i].quadratic);
        EXPECT_NEAR(light->position.x, lights[i].position.x, 1e-6);
        EXPECT_NEAR(light->position.y, lights[i].position.y, 1e-6);
        EXPECT_NEAR(light->position.z, lights[i].position.z, 1e-6);
        EXPECT_FLOAT_EQ(light->radius, lights[i].radius);
    }

    ASSERT_EQ(level->lightCameras->size(), 1u);
    EXPECT_EQ((*level->lightCameras)[0]->getPosition(), glm::vec3(0, 20, 10));
    EXPECT_EQ((*level->lightCameras)[0]->target, glm::vec3(0, 0, 0));

    EXPECT_EQ(level->camera1, player1Camera);
    EXPECT_EQ(level->camera2, player2Camera);
    const struct {
        Camera* camera;
        const char* object;
        PointLight* light;
        glm::vec3 position;
        glm::vec3 angles;
    } cameras[] = {
        {player1Camera, "player1", (*level->pointLights)[1], {5, 15, 10}, {0, 0, 0}},
        {player2Camera, "player2", (*level->pointLights)[2], {5, 15, -10}, {0, 180, 0}},
    };
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(c.camera->physicsWorld, world);
        EXPECT_EQ(c.camera->playerObject, level->findObject(c.object));
        EXPECT_EQ(c.camera->light, c.light);
        EXPECT_EQ(c.camera->getPosition(), c.position);
        EXPECT_EQ(c.camera->getAngles(), c.angles);
    }
}

TEST_F(LevelOne, FindsObjectsByExactName)
{
    EXPECT_EQ(level->findObject("ape2"), (*level->transparentObjects)[1]);
    EXPECT_EQ(level->findObject("floor"), (*level->opaqueObjects)[3]);
    EXPECT_EQ(level->findObject("capsule5"), (*level->opaqueObjects)[8]);
    EXPECT_EQ(level->findObject("Ape2"), nullptr);
    EXPECT_EQ(level->findObject("ape4"), nullptr);
    EXPECT_EQ(level->findObject("ape2 "), nullptr);
    // The pot is the only object without a name.
    EXPECT_EQ(level->findObject(""), (*level->opaqueObjects)[2]);
}

TEST_F(LevelOne, AfterOneUpdateObjectsFollowTheirBodies)
{
    // Until then the constructor's own placements hold; they ignore the body's start.
    EXPECT_EQ(level->findObject("ape")->getPosition(), glm::vec3(2, 3.5f, 0));
    EXPECT_EQ(level->findObject("capsule")->getPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(level->findObject("floor")->getPosition(), glm::vec3(0, -0.5f, 0));

    level->update(0.016f);

    for (const BodyRow& row : bodyTable) {
        SCOPED_TRACE(row.name);
        SceneObject* object = level->findObject(row.name);
        bool player = std::string(row.name).rfind("player", 0) == 0;
        // The players' objects are moved by the players, not by the level.
        EXPECT_EQ(object->getPosition(), player ? glm::vec3(0, 0, 0) : row.start);
    }
    EXPECT_EQ((*level->opaqueObjects)[2]->getPosition(), glm::vec3(0, 2, 6));
}

TEST_F(LevelOne, ThreeSimulatedSecondsKeepEveryBodyInsideTheWallsAndLandBothPlayers)
{
    // The generated level's buildings have their inner faces at x and z = +-32.
    const float wall = 32.0f;
    const float dt = 0.02f; // every frame steps once
    for (int frame = 0; frame < 180; ++frame) {
        level->update(dt);
        world->step(dt);
    }
    for (int number = 0; number < 11; ++number) {
        SCOPED_TRACE(bodyTable[number].name);
        btVector3 p = (*world->bodies)[number]->getWorldTransform().getOrigin();
        EXPECT_GT(p.y(), -20.0f);
        EXPECT_LT(std::fabs(p.x()), wall);
        EXPECT_LT(std::fabs(p.z()), wall);
    }
    EXPECT_TRUE(player1Camera->onFloor);
    EXPECT_TRUE(player2Camera->onFloor);
}

TEST_F(LevelOne, DeletingItLeavesAWorldThatStillSteps)
{
    for (int frame = 0; frame < 10; ++frame) {
        level->update(0.02f);
        world->step(0.02f);
    }
    delete level;
    level = nullptr;
    EXPECT_EQ(player1Camera->playerObject, nullptr);
    EXPECT_EQ(player2Camera->light, nullptr);
    EXPECT_TRUE(world->bodies->empty());
    EXPECT_EQ(world->dynamicsWorld->getNumCollisionObjects(), 0);
    EXPECT_EQ(world->rayWorld->getNumCollisionObjects(), 0);
    world->step(0.02f);
    delete world;
    resetCameras();
}

TEST(Level, AnyOtherNumberHoldsOnlyEmptyLists)
{
    for (int number : {0, 2, -1}) {
        SCOPED_TRACE(number);
        PhysicsWorld* world = new PhysicsWorld();
        Level* level = new Level(world, number);
        EXPECT_EQ(level->levelNumber, number);
        for (size_t size : {level->pointLights->size(), level->lightCameras->size(),
                            level->opaqueObjects->size(), level->transparentObjects->size(),
                            level->billboards->size(), level->extraObjects->size()}) {
            EXPECT_EQ(size, 0u);
        }
        EXPECT_EQ(level->skybox, nullptr);
        EXPECT_EQ(level->camera1, nullptr);
        EXPECT_EQ(level->camera2, nullptr);
        EXPECT_TRUE(world->bodies->empty());
        EXPECT_EQ(level->findObject(""), nullptr);
        level->update(0.1f);
        destroyLevel(level, world);
    }
}

} // namespace
