#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "TestParts.h"
#include "engine/ModelPart.h"
#include "entities/Entity.h"

using entities::Entity;

namespace {

glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
    }
}

// A bare Bullet world, enough to step bodies made by hand.
struct World {
    btDbvtBroadphase broadphase;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    World() { world.setGravity(btVector3(0, -20, 0)); }
};

// A body of the entity's own motion state: dynamic with a mass, kinematic without.
void giveBody(Entity& entity, btCollisionShape* shape, float mass)
{
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        shape->calculateLocalInertia(mass, inertia);
    }
    entity.shape = shape;
    entity.body = new btRigidBody(mass, entity.motionState, shape, inertia);
    if (mass == 0) {
        entity.kinematic = true;
        entity.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    }
}

class EntityTest : public ::testing::Test {
protected:
    TestParts parts;
};

}  // namespace

TEST_F(EntityTest, RootOfAModelHasOneChildPerPartAndTheUnionBox)
{
    std::vector<ModelPart*> list = {parts.make("Wall_stone", {-1, 0, 0}, {0, 1, 1}),
                                    parts.make("Door1_wood", {2, -3, 0}, {3, 0, 1}),
                                    parts.make("Floor_tiles", {0, 0, -5}, {1, 1, 0})};
    Entity root(list, glm::vec3(1, 2, 3), 10, 20, 30, 2.0f, false);
    ASSERT_EQ(root.children.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        Entity* child = root.children[i];
        EXPECT_EQ(child->name, list[i]->name);
        EXPECT_EQ(child->part, list[i]);
        EXPECT_EQ(child->parent, &root);
        EXPECT_EQ(child->scale, 1.0f);
        EXPECT_EQ(child->rotX + child->rotY + child->rotZ, 0.0f);
        EXPECT_EQ(child->box.min, list[i]->mesh->box.min);
        EXPECT_EQ(child->box.size, list[i]->mesh->box.size);
    }
    EXPECT_EQ(root.part, nullptr);
    EXPECT_EQ(root.name, "");
    EXPECT_EQ(root.scale, 2.0f);
    EXPECT_EQ(root.rotY, 20.0f);
    EXPECT_EQ(root.box.min, glm::vec3(-1, -3, -5));
    EXPECT_EQ(root.box.max, glm::vec3(3, 1, 1));
    EXPECT_EQ(root.box.size, glm::vec3(4, 4, 6));
    btTransform transform;
    root.motionState->getWorldTransform(transform);
    expectVecNear(toGlm(transform.getOrigin()), glm::vec3(1, 2, 3), 0.0f, "motion state origin");
}

TEST_F(EntityTest, FindChildMatchesNamePrefixes)
{
    Entity empty;
    EXPECT_EQ(empty.findChild("Door"), nullptr);
    Entity root({parts.make("Door1_a", {0, 0, 0}, {1, 1, 1}), parts.make("Door2_a", {0, 0, 0}, {1, 1, 1}),
                 parts.make("Door1_b", {0, 0, 0}, {1, 1, 1})},
                glm::vec3(0), 0, 0, 0, 1, false);
    EXPECT_EQ(root.findChild("Door1"), root.children[0]);
    EXPECT_EQ(root.findChild("Door2_a"), root.children[1]);
    EXPECT_EQ(root.findChild("Door2_ab"), nullptr);
    EXPECT_EQ(root.findChild("door1"), nullptr);
    EXPECT_EQ(root.findChild("Gear"), nullptr);
    EXPECT_EQ(root.findChild(""), root.children[0]);
}

TEST_F(EntityTest, RemoveChildKeepsTheOrderAndShrinksTheBox)
{
    Entity root({parts.make("A", {0, 0, 0}, {1, 1, 1}), parts.make("B", {-5, -5, -5}, {5, 5, 5}),
                 parts.make("C", {2, 2, 2}, {3, 3, 3})},
                glm::vec3(0), 0, 0, 0, 1, false);
    Entity* a = root.children[0];
    Entity* b = root.children[1];
    Entity* c = root.children[2];
    Entity stranger;
    root.removeChild(&stranger);
    EXPECT_EQ(root.children.size(), 3u);
    root.removeChild(b);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0], a);
    EXPECT_EQ(root.children[1], c);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(root.box.min, glm::vec3(0, 0, 0));
    EXPECT_EQ(root.box.max, glm::vec3(3, 3, 3));
    EXPECT_EQ(root.box.size, glm::vec3(3, 3, 3));
    delete b;
}

TEST_F(EntityTest, AddChildWidensOnlyMinAndMaxAndRecomputeTakesTheWholeSubtree)
{
    Entity root;
    Entity* leaf = new Entity(parts.make("Leaf", {1, 1, 1}, {2, 2, 2}), glm::vec3(0), 0, 0, 0, 1, false);
    Entity* grandchild = new Entity(parts.make("Deep", {-4, 0, 0}, {0, 1, 1}), glm::vec3(0), 0, 0, 0, 1, false);
    root.addChild(leaf);
    EXPECT_EQ(root.box.min, glm::vec3(1, 1, 1));
    EXPECT_EQ(root.box.max, glm::vec3(2, 2, 2));
    EXPECT_EQ(root.box.size, glm::vec3(0, 0, 0));
    leaf->addChild(grandchild);  // a grandchild widens its parent's box only
    EXPECT_EQ(root.box.min, glm::vec3(1, 1, 1));
    root.recomputeBoundingBox();
    EXPECT_EQ(root.box.min, glm::vec3(-4, 0, 0));
    EXPECT_EQ(root.box.max, glm::vec3(2, 2, 2));
    EXPECT_EQ(root.box.size, glm::vec3(6, 2, 2));
}

TEST_F(EntityTest, RecomputeWithoutPartsLeavesTheEmptyBox)
{
    Entity root;
    root.addChild(new Entity());
    root.recomputeBoundingBox();
    EXPECT_EQ(root.box.min, glm::vec3(std::numeric_limits<float>::max()));
    EXPECT_EQ(root.box.max, glm::vec3(-std::numeric_limits<float>::max()));
    EXPECT_TRUE(std::isinf(root.box.size.x) && root.box.size.x < 0);
}

TEST_F(EntityTest, CollectDescendantsIsBreadthFirst)
{
    Entity root;
    Entity* a = new Entity();
    Entity* b = new Entity();
    Entity* c = new Entity();
    Entity* d = new Entity();
    root.addChild(a);
    root.addChild(b);
    a->addChild(c);
    b->addChild(d);
    std::vector<Entity*> out;
    root.collectDescendants(out);
    EXPECT_EQ(out, (std::vector<Entity*>{a, b, c, d}));
}

TEST_F(EntityTest, UpdateTransformBuildsTheModelMatrixDownTheTree)
{
    // Box centre (1, 0, 0) is the pivot: the root turns about it, then moves to its origin.
    Entity root(std::vector<ModelPart*>{parts.make("Block", {0, -1, -1}, {2, 1, 1})}, glm::vec3(10, 0, 0), 0, 90, 0, 1,
                false);
    glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
    root.updateTransform(parent);
    expectVecNear(glm::vec3(root.modelMatrix * glm::vec4(1, 0, 0, 1)), glm::vec3(11, 5, 0), 1e-5f, "pivot");
    expectVecNear(glm::vec3(root.modelMatrix * glm::vec4(2, 0, 0, 1)), glm::vec3(11, 5, -1), 1e-5f, "far end");
    // The child sits at its own origin with its own pivot and no turn: it takes the parent's matrix.
    Entity* child = root.children[0];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(child->modelMatrix[c][r], root.modelMatrix[c][r], 1e-5f);
        }
    }
    BoundingBox world = root.getWorldBoundingBox();
    expectVecNear(world.min, glm::vec3(10, 4, -1), 1e-5f, "world min");
    expectVecNear(world.max, glm::vec3(12, 6, 1), 1e-5f, "world max");
    EXPECT_EQ(root.getBoundingBox().min, glm::vec3(0, -1, -1)) << "the box itself stays in model coordinates";
    EXPECT_FALSE(root.transformBaked);
}

TEST_F(EntityTest, StaticEntityBakesOnce)
{
    Entity root(std::vector<ModelPart*>{parts.make("Wall", {0, 0, 0}, {1, 1, 1})}, glm::vec3(3, 0, 0), 0, 0, 0, 1,
                true);
    root.updateTransform(glm::mat4(1.0f));
    EXPECT_TRUE(root.transformBaked);
    EXPECT_TRUE(root.children[0]->transformBaked);
    glm::mat4 baked = root.modelMatrix;
    EXPECT_EQ(root.box.min, glm::vec3(3, 0, 0));
    EXPECT_EQ(root.getWorldBoundingBox().max, glm::vec3(4, 1, 1)) << "a baked box is already in the world";
    root.updateTransform(glm::translate(glm::mat4(1.0f), glm::vec3(100, 0, 0)));
    EXPECT_EQ(root.modelMatrix, baked);
    EXPECT_EQ(root.box.min, glm::vec3(3, 0, 0));
    EXPECT_EQ(root.children[0]->modelMatrix, baked);
    EXPECT_EQ(root.children[0]->box.min, glm::vec3(3, 0, 0));
}

TEST_F(EntityTest, GetPositionComesFromTheBodyOrTheParent)
{
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    Entity root(std::vector<ModelPart*>{parts.make("Eye", {0, 0, 0}, {1, 1, 1})}, glm::vec3(4, 5, 6), 0, 0, 0, 1,
                false);
    EXPECT_EQ(root.getPosition(), glm::vec3(0)) << "no body, no parent";
    EXPECT_EQ(root.children[0]->getPosition(), glm::vec3(0));
    giveBody(root, &shape, 1.0f);
    EXPECT_EQ(root.getPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(root.children[0]->getPosition(), glm::vec3(4, 5, 6));
}

TEST_F(EntityTest, TranslateWithoutBodyMovesTheMotionState)
{
    Entity entity;
    entity.translate(1, 2, 3, 0.5f, true);
    btTransform transform;
    entity.motionState->getWorldTransform(transform);
    expectVecNear(toGlm(transform.getOrigin()), glm::vec3(0.5f, 1, 1.5f), 1e-6f, "origin");
}

TEST_F(EntityTest, TranslateSetsADynamicBodysVelocity)
{
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    Entity entity;
    giveBody(entity, &shape, 1000.0f);
    entity.body->setLinearVelocity(btVector3(9, -7, 9));
    entity.translate(1, 0, 3, 0.25f, false);
    expectVecNear(toGlm(entity.body->getLinearVelocity()), glm::vec3(1, -7, 3), 0.0f, "keeps falling");
    entity.translate(1, 2, 3, 0.25f, true);
    expectVecNear(toGlm(entity.body->getLinearVelocity()), glm::vec3(1, 2, 3), 0.0f, "vertical reset");
    expectVecNear(entity.getPosition(), glm::vec3(0), 0.0f, "the step moves it, not translate");
}

// Bullet takes a kinematic body's transform from its motion state at every step, so a move of the body alone
// would be undone by the next step.
TEST_F(EntityTest, KinematicBodyMovedByTranslateStaysWhereItWasPut)
{
    World w;
    btBoxShape shape(btVector3(0.5f, 1.0f, 0.1f));
    Entity door;
    giveBody(door, &shape, 0.0f);
    w.world.addRigidBody(door.body);
    for (int frame = 0; frame < 10; ++frame) {
        door.translate(0, 0, 0.9f, 0.1f, true);
        w.world.stepSimulation(0.1f, 5, 1.0f / 60.0f);
    }
    expectVecNear(door.getPosition(), glm::vec3(0, 0, 0.9f), 1e-5f, "body");
    door.updateTransform(glm::mat4(1.0f));
    expectVecNear(glm::vec3(door.modelMatrix[3]), glm::vec3(0, 0, 0.9f), 1e-5f, "drawn");
    w.world.removeRigidBody(door.body);
}

TEST_F(EntityTest, RotateTurnsAnglesAndTheOrientation)
{
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    struct Case {
        const char* what;
        float mass;  // < 0: no body
    };
    for (Case c : {Case{"no body", -1.0f}, Case{"dynamic", 1000.0f}, Case{"kinematic", 0.0f}}) {
        Entity entity;
        if (c.mass >= 0) {
            giveBody(entity, &shape, c.mass);
        }
        auto orientation = [&] {
            btTransform transform;
            if (c.mass > 0) {
                transform = entity.body->getWorldTransform();
            } else {
                entity.motionState->getWorldTransform(transform);
            }
            return transform.getBasis() * btVector3(1, 0, 0);
        };
        entity.rotate(0, 90, 0);
        EXPECT_EQ(entity.rotY, 90.0f) << c.what;
        expectVecNear(toGlm(orientation()), glm::vec3(0, 0, -1), 1e-5f, c.what);
        entity.rotate(0, 90, 0);
        EXPECT_EQ(entity.rotY, 180.0f) << c.what;
        expectVecNear(toGlm(orientation()), glm::vec3(-1, 0, 0), 1e-5f, c.what);
        entity.rotate(90, 0, 0);
        EXPECT_EQ(entity.rotX, 90.0f) << c.what;
    }
}

TEST(EntityOrientation, EulerAnglesBecomeBulletsYawPitchRoll)
{
    struct Case {
        glm::vec3 angles;
        btVector3 from, to;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // yaw about y
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // pitch about x
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll about z
        // yaw × pitch × roll: roll acts first.
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        btVector3 turned = quatRotate(entities::orientationOf(c.angles.x, c.angles.y, c.angles.z), c.from);
        expectVecNear(toGlm(turned), toGlm(c.to), 1e-6f, "turn");
    }
    // The components of the yaw-pitch-roll formula for an arbitrary triple.
    float yaw = 0.3f, pitch = -1.1f, roll = 2.0f;
    btQuaternion q = entities::orientationOf(pitch / 0.017453292f, yaw / 0.017453292f, roll / 0.017453292f);
    float h = yaw / 2, p = pitch / 2, r = roll / 2;
    EXPECT_NEAR(q.x(), std::cos(r) * std::sin(p) * std::cos(h) + std::sin(r) * std::cos(p) * std::sin(h), 1e-6f);
    EXPECT_NEAR(q.y(), std::cos(r) * std::cos(p) * std::sin(h) - std::sin(r) * std::sin(p) * std::cos(h), 1e-6f);
    EXPECT_NEAR(q.z(), std::sin(r) * std::cos(p) * std::cos(h) - std::cos(r) * std::sin(p) * std::sin(h), 1e-6f);
    EXPECT_NEAR(q.w(), std::cos(r) * std::cos(p) * std::cos(h) + std::sin(r) * std::sin(p) * std::sin(h), 1e-6f);
}
