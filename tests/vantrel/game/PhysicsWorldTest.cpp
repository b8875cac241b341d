#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/PhysicsWorld.h"
#include "graphics/Mesh.h"
#include "support/LogCapture.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

// The level's bodies in their order of creation.
const char* const levelNames[] = {"player1", "player2", "floor",    "ape",      "ape2",    "ape3",
                                  "capsule", "capsule2", "capsule3", "capsule4", "capsule5"};

bool* const allFlags[] = {
    &contactPlayer1Floor,    &contactPlayer2Floor,    &contactCapsulePlayer1,  &contactCapsulePlayer2,
    &contactCapsule2Player1, &contactCapsule2Player2, &contactCapsule3Player1, &contactCapsule3Player2,
    &contactCapsule4Player1, &contactCapsule4Player2, &contactCapsule5Player1, &contactCapsule5Player2,
    &contactApePlayer1,      &contactApePlayer2,      &contactApe2Player1,     &contactApe2Player2,
    &contactApe3Player1,     &contactApe3Player2,     &contactApeFloor,        &contactCapsuleFloor,
};

void clearGlobalContactState()
{
    for (bool* flag : allFlags) {
        *flag = false;
    }
    player1Camera->onFloor = false;
    player2Camera->onFloor = false;
}

// Owns a world and everything the game would leave to the process end: the bodies (normally
// owned by scene objects), their motion states and the shapes. The world goes first, since it
// still refers to its bodies.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearGlobalContactState();
        world = new PhysicsWorld();
    }

    void TearDown() override
    {
        std::vector<btRigidBody*> bodies = *world->bodies;
        delete world;
        for (btRigidBody* body : bodies) {
            delete body->getMotionState();
            delete body;
        }
        clearGlobalContactState();
    }

    btRigidBody* add(const std::string& name, glm::vec3 position, float mass,
                     btCollisionShape* shape = nullptr)
    {
        if (!shape) {
            shape = new btSphereShape(0.5f);
        }
        shapes.emplace_back(shape);
        return world->addRigidBody(&position, mass, shape, name);
    }

    // All eleven bodies, static and far apart, so no contact arises between them by itself.
    void addLevelBodies()
    {
        float x = 0;
        for (const char* name : levelNames) {
            add(name, glm::vec3(x, 0, 0), 0.0f);
            x += 100;
        }
    }

    PhysicsWorld* world = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
};

TEST_F(PhysicsWorldTest, NumbersBodiesInCreationOrderAndLogsEachNumber)
{
    LogCapture capture;
    for (const char* name : levelNames) {
        add(name, glm::vec3(0, 0, 0), 1.0f);
    }

    std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>: 0");
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(lines[i], std::string(42, '>') + ": " + std::to_string(i));
        btRigidBody* body = (*world->bodies)[i];
        EXPECT_EQ(bodyNumber(body), i);
        EXPECT_EQ(world->nameToIndex->at(levelNames[i]), i);
        EXPECT_EQ(world->indexToName->at(i), levelNames[i]);
        EXPECT_EQ(world->getBodyByIndex(i), body);
    }
    EXPECT_EQ(world->nextIndex, 11);
    EXPECT_EQ(world->getBodyByIndex(11), nullptr);
    EXPECT_EQ(world->getBodyByIndex(-1), nullptr);
}

TEST_F(PhysicsWorldTest, SecondBodyUnderAnExistingNameGetsANewNumberButTheMapKeepsTheFirst)
{
    add("ape", glm::vec3(0, 0, 0), 15.0f);
    btRigidBody* second = add("ape", glm::vec3(5, 0, 0), 15.0f);
    EXPECT_EQ(bodyNumber(second), 1);
    EXPECT_EQ(world->nameToIndex->at("ape"), 0);
    EXPECT_EQ(world->indexToName->at(1), "ape");
    EXPECT_EQ(world->getBodyByIndex(1), second);
}

struct BodyKind {
    const char* name;
    float mass;
    float linearDamping;
    float angularDamping;
    float restitution;
    bool hasInertia;
};

TEST_F(PhysicsWorldTest, NameSelectsDampingRestitutionAndInertia)
{
    const BodyKind kinds[] = {
        {"player1", 2, 0.1f, 0, 0, true},    {"player2", 2, 0.1f, 0, 0, true},
        {"floor", 0, 0, 0, 1.0f, false},     {"floor", 3, 0, 0, 1.0f, false},
        {"ape", 15, 0.5f, 0.5f, 0.1f, true}, {"ape2", 15, 0.5f, 0.5f, 0.1f, true},
        {"ape3", 15, 0.5f, 0.5f, 0.1f, true}, {"capsule", 5, 0.5f, 0.5f, 0.2f, true},
        {"capsule2", 5, 0.5f, 0.5f, 0.2f, true}, {"capsule3", 5, 0.5f, 0.5f, 0.2f, true},
        {"capsule4", 5, 0.5f, 0.5f, 0.2f, true}, {"capsule5", 5, 0.5f, 0.5f, 0.2f, true},
        {"Ape", 15, 0, 0, 0, true},          {"pot", 0, 0, 0, 0, false},
        {"player1 ", 2, 0, 0, 0, true},
    };
    for (const BodyKind& kind : kinds) {
        SCOPED_TRACE(std::string("'") + kind.name + "' mass " + std::to_string(kind.mass));
        btRigidBody* body = add(kind.name, glm::vec3(1, 2, 3), kind.mass);
        EXPECT_FLOAT_EQ(body->getLinearDamping(), kind.linearDamping);
        EXPECT_FLOAT_EQ(body->getAngularDamping(), kind.angularDamping);
        EXPECT_FLOAT_EQ(body->getRestitution(), kind.restitution);
        EXPECT_FLOAT_EQ(body->getFriction(), 0.5f);
        EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
        EXPECT_EQ(body->isStaticObject(), kind.mass == 0);
        EXPECT_EQ(body->getInvInertiaDiagLocal().length2() > 0, kind.hasInertia);
        btTransform start;
        body->getMotionState()->getWorldTransform(start);
        EXPECT_EQ(start.getOrigin(), btVector3(1, 2, 3));
        EXPECT_EQ(start.getBasis(), btMatrix3x3::getIdentity());
    }
}

TEST_F(PhysicsWorldTest, EveryBodyIsInBothWorlds)
{
    btRigidBody* moving = add("ape", glm::vec3(0, 5, 0), 15.0f);
    btRigidBody* fixed = add("floor", glm::vec3(0, 0, 0), 0.0f);
    ASSERT_EQ(world->dynamicsWorld->getNumCollisionObjects(), 2);
    ASSERT_EQ(world->rayWorld->getNumCollisionObjects(), 2);
    EXPECT_EQ(world->dynamicsWorld->getCollisionObjectArray()[0], moving);
    EXPECT_EQ(world->dynamicsWorld->getCollisionObjectArray()[1], fixed);
    EXPECT_EQ(world->rayWorld->getCollisionObjectArray()[0], moving);
    EXPECT_EQ(world->rayWorld->getCollisionObjectArray()[1], fixed);
    EXPECT_EQ(world->rayWorld->getBroadphase(), world->dynamicsWorld->getBroadphase());
    EXPECT_EQ(world->rayWorld->getDispatcher(), world->dynamicsWorld->getDispatcher());
    // The ray world files every body under group 1, visible to all rays.
    EXPECT_EQ(moving->getBroadphaseHandle()->m_collisionFilterGroup, 1);
    EXPECT_EQ(moving->getBroadphaseHandle()->m_collisionFilterMask, -1);
    EXPECT_EQ(world->dynamicsWorld->getGravity(), btVector3(0, -10, 0));
}

// Counts the fixed steps the dynamics world takes.
void countStep(btDynamicsWorld* dynamicsWorld, btScalar)
{
    ++*static_cast<int*>(dynamicsWorld->getWorldUserInfo());
}

struct StepCase {
    const char* label;
    std::vector<float> frames;
    std::vector<int> steppingFrames; // 1-based
};

TEST_F(PhysicsWorldTest, GatheredTimeStepsOnlyOnceMoreThanOneSixtiethHasGathered)
{
    const float sixtieth = 1.0f / 60.0f;
    const float hundredTwentieth = 1.0f / 120.0f;
    const StepCase cases[] = {
        {"frames of 1/60", {sixtieth, sixtieth, sixtieth, sixtieth, sixtieth, sixtieth}, {2, 4, 6}},
        {"frames of 1/120", std::vector<float>(7, hundredTwentieth), {3, 6}},
        {"one long frame", {0.5f}, {1}},
        {"just above", {0.0166667f, 0.0166667f}, {1, 2}},
        {"nothing", {0.0f, 0.0f, 0.01f}, {}},
    };
    addLevelBodies();
    int steps = 0;
    world->dynamicsWorld->setInternalTickCallback(countStep, &steps);
    for (const StepCase& stepCase : cases) {
        SCOPED_TRACE(stepCase.label);
        world->stepAccumulator = 0.0f;
        std::vector<int> stepped;
        for (size_t frame = 0; frame < stepCase.frames.size(); ++frame) {
            int before = steps;
            world->step(stepCase.frames[frame]);
            ASSERT_LE(steps - before, 1);
            if (steps > before) {
                stepped.push_back(static_cast<int>(frame) + 1);
                EXPECT_EQ(world->stepAccumulator, 0.0f);
            }
        }
        EXPECT_EQ(stepped, stepCase.steppingFrames);
    }
}

TEST_F(PhysicsWorldTest, OneLongFrameAdvancesTheSimulationByOneFixedStep)
{
    btRigidBody* ape = add("ape", glm::vec3(0, 50, 0), 15.0f);
    addLevelBodies();
    world->step(0.5f);
    // From rest, one step of 1/60 s under gravity 10; a second step would double it.
    EXPECT_NEAR(ape->getLinearVelocity().y(), -10.0f / 60.0f, 1e-5);
}

TEST_F(PhysicsWorldTest, ScanAdvancesTheFloorTimerByTheSteppingFrameOnly)
{
    addLevelBodies();
    const float frame = 1.0f / 120.0f;
    world->step(frame);
    world->step(frame);
    EXPECT_EQ(world->floorFlagTimer, 0.0f);
    world->step(frame);
    EXPECT_EQ(world->floorFlagTimer, frame);
    EXPECT_TRUE(world->indicesCached);
}

// A hand-made contact between two bodies, as the dispatcher would hold it after a step.
class ConstructedContact {
public:
    ConstructedContact(PhysicsWorld* world, btRigidBody* a, btRigidBody* b, float distance)
        : dispatcher_(world->dispatcher), manifold_(dispatcher_->getNewManifold(a, b))
    {
        btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), distance);
        manifold_->addManifoldPoint(point);
    }
    ~ConstructedContact() { dispatcher_->releaseManifold(manifold_); }
    ConstructedContact(const ConstructedContact&) = delete;
    ConstructedContact& operator=(const ConstructedContact&) = delete;

private:
    btDispatcher* dispatcher_;
    btPersistentManifold* manifold_;
};

struct PairCase {
    bool* flag;
    const char* first;
    const char* second;
};

const PairCase pairCases[] = {
    {&contactPlayer1Floor, "player1", "floor"},      {&contactPlayer2Floor, "player2", "floor"},
    {&contactCapsulePlayer1, "capsule", "player1"},  {&contactCapsulePlayer2, "capsule", "player2"},
    {&contactCapsule2Player1, "capsule2", "player1"}, {&contactCapsule2Player2, "capsule2", "player2"},
    {&contactCapsule3Player1, "capsule3", "player1"}, {&contactCapsule3Player2, "capsule3", "player2"},
    {&contactCapsule4Player1, "capsule4", "player1"}, {&contactCapsule4Player2, "capsule4", "player2"},
    {&contactCapsule5Player1, "capsule5", "player1"}, {&contactCapsule5Player2, "capsule5", "player2"},
    {&contactApePlayer1, "ape", "player1"},          {&contactApePlayer2, "ape", "player2"},
    {&contactApe2Player1, "ape2", "player1"},        {&contactApe2Player2, "ape2", "player2"},
    {&contactApe3Player1, "ape3", "player1"},        {&contactApe3Player2, "ape3", "player2"},
    {&contactApeFloor, "ape", "floor"},              {&contactCapsuleFloor, "capsule", "floor"},
};

TEST_F(PhysicsWorldTest, EachPairSetsExactlyItsOwnFlagInEitherOrder)
{
    addLevelBodies();
    auto body = [&](const char* name) {
        return world->getBodyByIndex(world->nameToIndex->at(name));
    };
    for (const PairCase& pair : pairCases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(pair.first) + " / " + pair.second + (swapped ? " swapped" : ""));
            btRigidBody* a = body(swapped ? pair.second : pair.first);
            btRigidBody* b = body(swapped ? pair.first : pair.second);
            clearGlobalContactState();
            {
                ConstructedContact contact(world, a, b, 0.04f);
                world->updateContacts(0.0f);
            }
            for (bool* flag : allFlags) {
                EXPECT_EQ(*flag, flag == pair.flag);
            }
            // The next scan without the contact clears every flag but the floor flags,
            // which wait for their hand-over.
            world->updateContacts(0.0f);
            for (bool* flag : allFlags) {
                bool floorFlag = flag == &contactPlayer1Floor || flag == &contactPlayer2Floor;
                EXPECT_EQ(*flag, floorFlag && flag == pair.flag);
            }
        }
    }
}

TEST_F(PhysicsWorldTest, OnlyPointsCloserThanFiveHundredthsCount)
{
    addLevelBodies();
    btRigidBody* ape = world->getBodyByIndex(3);
    btRigidBody* player2 = world->getBodyByIndex(1);
    const struct {
        float distance;
        bool counts;
    } cases[] = {{0.04f, true}, {0.0499f, true}, {0.05f, false}, {0.06f, false}, {-0.3f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        ConstructedContact contact(world, ape, player2, c.distance);
        world->updateContacts(0.0f);
        EXPECT_EQ(contactApePlayer2, c.counts);
    }
}

TEST_F(PhysicsWorldTest, FloorFlagReachesTheCameraOnlyAtTheNextHandOver)
{
    addLevelBodies();
    btRigidBody* player1 = world->getBodyByIndex(0);
    btRigidBody* floor = world->getBodyByIndex(2);
    {
        ConstructedContact contact(world, floor, player1, 0.0f);
        world->updateContacts(0.02f); // timer 0.02: no hand-over yet
    }
    EXPECT_TRUE(contactPlayer1Floor);
    EXPECT_FALSE(player1Camera->onFloor);

    world->updateContacts(0.01f); // timer 0.03: equal is not more
    EXPECT_TRUE(contactPlayer1Floor);
    EXPECT_FALSE(player1Camera->onFloor);

    world->updateContacts(0.005f); // hand-over: what earlier scans found
    EXPECT_TRUE(player1Camera->onFloor);
    EXPECT_FALSE(player2Camera->onFloor);
    EXPECT_FALSE(contactPlayer1Floor);
    EXPECT_EQ(world->floorFlagTimer, 0.0f);

    world->updateContacts(0.04f); // nothing found since the last hand-over
    EXPECT_FALSE(player1Camera->onFloor);
}

TEST_F(PhysicsWorldTest, MissingNameIsNeverTakenForBodyZero)
{
    LogCapture capture;
    add("floor", glm::vec3(0, 0, 0), 0.0f);
    add("ape", glm::vec3(0, 10, 0), 15.0f);
    btRigidBody* floor = world->getBodyByIndex(0);
    btRigidBody* ape = world->getBodyByIndex(1);
    {
        ConstructedContact contact(world, ape, floor, 0.0f);
        world->updateContacts(0.0f);
    }
    EXPECT_TRUE(contactApeFloor);
    EXPECT_FALSE(contactApePlayer1);
    EXPECT_FALSE(contactApePlayer2);
    EXPECT_EQ(world->player1Index, -1);
    EXPECT_EQ(world->floorIndex, 0);
    EXPECT_NE(capture.text().find("No physics body named player1"), std::string::npos);
}

TEST_F(PhysicsWorldTest, SphereDroppedOnTheFloorSetsItsOnFloorFlagAfterTheHandOver)
{
    add("player1", glm::vec3(-50, 0, 50), 0.0f);
    btRigidBody* player2 = add("player2", glm::vec3(0, 3, 0), 2.0f);
    add("floor", glm::vec3(0, -1, 0), 0.0f, new btBoxShape(btVector3(20, 1, 20)));
    float x = 100;
    for (const char* name : {"ape", "ape2", "ape3", "capsule", "capsule2", "capsule3", "capsule4", "capsule5"}) {
        add(name, glm::vec3(x, 0, 0), 0.0f);
        x += 100;
    }
    int frames = 0;
    while (!player2Camera->onFloor && frames < 300) {
        world->step(0.02f);
        ++frames;
    }
    EXPECT_TRUE(player2Camera->onFloor);
    EXPECT_FALSE(player1Camera->onFloor);
    EXPECT_FALSE(contactPlayer1Floor);
    EXPECT_NEAR(player2->getWorldTransform().getOrigin().y(), 0.5f, 0.1f);
    // A fall from 2.5 units takes about 0.7 s of simulated time: 35 steps.
    EXPECT_GT(frames, 30);
}

TEST_F(PhysicsWorldTest, PickUpRayFindsABodyWhereItHasMovedTo)
{
    btRigidBody* ape = add("ape", glm::vec3(0, 10, 0), 15.0f, new btSphereShape(1.0f));
    for (int i = 0; i < 60; ++i) {
        world->step(0.02f);
    }
    float y = ape->getWorldTransform().getOrigin().y();
    ASSERT_LT(y, 6.0f);

    btVector3 from(0, y, -5), to(0, y, 5);
    btCollisionWorld::ClosestRayResultCallback atNewPlace(from, to);
    world->rayWorld->rayTest(from, to, atNewPlace);
    ASSERT_TRUE(atNewPlace.hasHit());
    EXPECT_EQ(atNewPlace.m_collisionObject, ape);
    EXPECT_NEAR(atNewPlace.m_hitPointWorld.z(), -1.0f, 1e-3);

    btVector3 oldFrom(0, 10, -5), oldTo(0, 10, 5);
    btCollisionWorld::ClosestRayResultCallback atOldPlace(oldFrom, oldTo);
    world->rayWorld->rayTest(oldFrom, oldTo, atOldPlace);
    EXPECT_FALSE(atOldPlace.hasHit());
}

TEST_F(PhysicsWorldTest, RemovedBodyLeavesBothWorldsWhileTheOthersStay)
{
    addLevelBodies();
    btRigidBody* ape = world->getBodyByIndex(3);
    btRigidBody* capsule5 = world->getBodyByIndex(10);
    world->removeRigidBody(ape);
    world->removeRigidBody(ape); // a second time changes nothing
    ASSERT_EQ(world->bodies->size(), 10u);
    EXPECT_EQ(world->getBodyByIndex(3), nullptr);
    EXPECT_EQ(world->getBodyByIndex(10), capsule5);
    EXPECT_EQ(world->nameToIndex->at("ape"), 3);
    EXPECT_EQ(world->dynamicsWorld->getNumCollisionObjects(), 10);
    EXPECT_EQ(world->rayWorld->getNumCollisionObjects(), 10);
    for (btCollisionWorld* w : {static_cast<btCollisionWorld*>(world->dynamicsWorld), world->rayWorld}) {
        for (int i = 0; i < w->getNumCollisionObjects(); ++i) {
            EXPECT_NE(w->getCollisionObjectArray()[i], ape);
        }
    }
    // Rays still find the others and miss the removed one.
    auto hitAt = [&](float x) -> const btCollisionObject* {
        btVector3 from(x, 0, -5), to(x, 0, 5);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        world->rayWorld->rayTest(from, to, result);
        return result.m_collisionObject;
    };
    EXPECT_EQ(hitAt(300), nullptr);
    EXPECT_EQ(hitAt(1000), capsule5);
    world->step(0.02f);

    // The fixture deletes the bodies still in the world; this one is ours now.
    delete ape->getMotionState();
    delete ape;
}

} // namespace

namespace {

struct FarFloorCase {
    const char* name;
    const char* vertex;  // in place of the floor model's third vertex
};

std::ostream& operator<<(std::ostream& out, const FarFloorCase& c)
{
    return out << c.name;
}

// The level's floor with one vertex moved far out: without its faces on that vertex it stands as
// before. With them, the physics lost player 2's ground and the player fell out of the level.
class FloorWithAVertexFarOut : public PhysicsWorldTest, public ::testing::WithParamInterface<FarFloorCase> {};

}  // namespace

TEST_P(FloorWithAVertexFarOut, HoldsBothPlayersWhereTheyLand)
{
    const std::string model = "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj";
    std::ifstream in(model, std::ios::binary);
    ASSERT_TRUE(in) << model << " from " << std::filesystem::current_path();
    std::string changed, line;
    int vertices = 0;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0 && ++vertices == 3) {
            ASSERT_EQ(line, "v -31.00000 0.50000 -32.00000") << "a corner of the ground far from both players";
            line = GetParam().vertex;
        }
        changed += line + "\n";
    }
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.write("floor.obj", changed);

    LogCapture log;
    btCollisionShape* floor = Mesh::loadCollisionShape(path);
    ASSERT_NE(floor, nullptr);
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Left out 2 faces of " + path +
                            " whose vertices are too far out (a coordinate outside -1000 to 1000)!"),
              lines.end())
        << log.text();

    // As the level makes them: the players first, then the floor at the origin.
    btRigidBody* player1 = add("player1", glm::vec3(5, 15, 10), 2.0f);
    btRigidBody* player2 = add("player2", glm::vec3(5, 15, -10), 2.0f);
    add("floor", glm::vec3(0, 0, 0), 0.0f, floor);
    // Ten seconds of fixed steps: a fall from 15 to the ground takes under two.
    for (int step = 0; step < 600; ++step) {
        world->step(1.0f / 59.0f);
    }
    for (btRigidBody* player : {player1, player2}) {
        const btVector3 at = player->getWorldTransform().getOrigin();
        EXPECT_NEAR(at.y(), 1.0f, 0.05f) << "on the ground at 0.5, a sphere of radius 0.5";
        EXPECT_NEAR(at.x(), 5.0f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FloorWithAVertexFarOut,
                         ::testing::Values(FarFloorCase{"OfTenToTheThirtySeven", "v 1e37 0.5 1e37"},
                                           FarFloorCase{"OfTenToTheTen", "v 1e10 0.5 1e10"}),
                         [](const ::testing::TestParamInfo<FarFloorCase>& info) { return info.param.name; });
