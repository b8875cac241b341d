// Lasers against what they are fired at, with the game's own sizes: the laser and the eye as the models
// in res/ give them, the walls of the level model, the player's capsule, and the frame times a slow
// machine gives the game.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "Arena.h"
#include "assetgen/quellmarine/LevelLayout.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"

namespace {

namespace layout = assetgen::quellmarine;

struct NamedBox {
    std::string name;
    BoundingBox box;
};

// The parts of res/<name>.obj with their boxes; nothing is uploaded.
std::vector<NamedBox> partsOf(const std::string& name)
{
    ModelImporter::ImportResult result = ModelImporter::readObj("res/" + name + ".obj");
    EXPECT_NE(result.model, nullptr) << result.message;
    std::vector<NamedBox> parts;
    if (result.model) {
        for (const ImportedMesh* mesh : result.model->meshes) {
            parts.push_back({mesh->name, mesh->box});
        }
        delete result.model;
    }
    return parts;
}

// An arena whose lasers and eyes have the sizes of the game's models, as the game makes their shapes.
class GameSizedArena : public Arena {
public:
    GameSizedArena()
    {
        static const std::vector<NamedBox> laser = partsOf("laser");
        static const std::vector<NamedBox> eye = partsOf("pyramid");
        if (laser.empty() || eye.empty()) {
            return;
        }
        laserShape = track(PhysicsEngine::createBoxShape(laser.front().box));
        laserParts = {parts.make(laser.front().name, laser.front().box.min, laser.front().box.max)};
        for (const NamedBox& part : eye) {
            eyeParts.push_back(parts.make(part.name, part.box.min, part.box.max));
        }
    }

    bool ready() const { return !eyeParts.empty(); }

    entities::AllSeeingEye* gameEye(const glm::vec3& position)
    {
        auto* eye = new entities::AllSeeingEye(eyeParts, position, 0, 0, 0, 1);
        return add(eye, collision::hostileEnemy, collision::hostileEnemyMask);
    }

    // The level's walls, ceilings and floors as the game makes their shape.
    void gameLevel()
    {
        ModelImporter::ImportResult result = ModelImporter::readObj("res/level.obj");
        ASSERT_NE(result.model, nullptr) << result.message;
        auto* level = new entities::Entity();
        level->shape = track(PhysicsEngine::createTriangleMeshShape(*result.model, {"Wall", "Ceiling", "Floor"}));
        delete result.model;
        level->body = new btRigidBody(0.0f, level->motionState, level->shape, btVector3(0, 0, 0));
        physics.addRigidBody(level, collision::level, collision::levelMask);
        entities.push_back(level);
    }

    // Frames of dt until the laser is removed or a second is up; every frame the eye walks, the player
    // stands and the laser keeps its velocity, as the game world does it, then the physics steps and the
    // rules run.
    bool flyUntilRemoved(entities::Laser* laser, float dt, entities::AllSeeingEye* eye = nullptr)
    {
        for (float time = 0.0f; time < 1.0f && !laser->removed; time += dt) {
            frame(dt, eye);
            laser->update(dt);
            step(dt);
        }
        return laser->removed;
    }

    void frame(float dt, entities::AllSeeingEye* eye)
    {
        if (eye) {
            eye->update(dt);
        }
        if (player) {
            player->update(dt);
        }
    }

    void drop(entities::Laser* laser)
    {
        physics.removeRigidBody(laser);
        release(laser);
        delete laser;
    }

    std::vector<ModelPart*> eyeParts;
};

// Frame times from a smooth 60 frames a second down to the 5 frames a second at which the physics
// stops catching up.
const float frameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.083f, 0.11f, 0.2f};

// The unit direction at the azimuth (degrees from -z towards +x) that falls by the given degrees.
glm::vec3 heading(float azimuth, float fall = 0.0f)
{
    float a = glm::radians(azimuth);
    float f = glm::radians(fall);
    return glm::vec3(std::sin(a) * std::cos(f), -std::sin(f), -std::cos(a) * std::cos(f));
}

// Level shots and shots falling at 30 degrees, as from above.
const float falls[] = {0.0f, 30.0f};

std::string missed(const std::vector<float>& angles)
{
    std::ostringstream text;
    for (float angle : angles) {
        text << ' ' << angle;
    }
    return text.str();
}

}  // namespace

// Plays one shot for every frame time, fall and azimuth (72 of them, 5 degrees apart), each in an arena of
// its own; `lands` fires it along the direction and tells whether it did what it must. What failed is
// reported for each frame time and fall.
template <typename Shot> void everyShot(const char* landed, Shot lands)
{
    for (float dt : frameTimes) {
        for (float fall : falls) {
            std::vector<float> misses;
            for (int k = 0; k < 72; ++k) {
                const float azimuth = 5.0f * k;
                GameSizedArena arena;
                ASSERT_TRUE(arena.ready());
                if (!lands(arena, dt, heading(azimuth, fall))) {
                    misses.push_back(azimuth);
                }
            }
            EXPECT_TRUE(misses.empty()) << "dt " << dt << ", falling " << fall << ": " << 72 - misses.size()
                                        << "/72 " << landed << "; not at" << missed(misses);
        }
    }
}

// A bolt aimed at the centre of a walking eye converts it, whatever the frame time and whichever face it
// meets: the hit counts in the sub-step that found it, even when the solver has parted the two by the
// end of the frame.
TEST(LaserHits, ShotAtAWalkingEyesCentreHitsAtEveryFrameTime)
{
    everyShot("hit", [](GameSizedArena& arena, float dt, const glm::vec3& direction) {
        arena.floor(layout::floorY);
        entities::AllSeeingEye* eye = arena.gameEye({0, 1.0f, 0});
        // One way for every shot, so the shots meet its faces at every angle; no new way during the flight.
        eye->walkDirection = glm::vec3(1, 0, 0);
        eye->wanderTimer = 0.0f;
        for (int i = 0; i < 3; ++i) {
            arena.frame(dt, eye);
            arena.step(dt);
        }
        entities::Laser* laser = arena.laser(eye->getPosition() - 10.0f * direction, direction, false, 100.0f);
        return arena.flyUntilRemoved(laser, dt, eye) && eye->hitByPlayerLaser;
    });
}

// A hostile bolt aimed at the standing player costs exactly one life, whatever the frame time.
TEST(LaserHits, HostileShotAtThePlayerCostsOneLifeAtEveryFrameTime)
{
    everyShot("cost one life", [](GameSizedArena& arena, float dt, const glm::vec3& direction) {
        arena.floor(layout::floorY);
        FirstPersonPlayer& player = arena.makePlayer({0, layout::playerSpawn.y, 0});
        for (int i = 0; i < 3; ++i) {
            arena.frame(dt, nullptr);
            arena.step(dt);
        }
        const btVector3& origin = player.body->getWorldTransform().getOrigin();
        glm::vec3 centre(origin.x(), origin.y(), origin.z());
        entities::Laser* laser = arena.laser(centre - 10.0f * direction, direction, true, 50.0f);
        // The removed bolt stays in the world until the end of its frame: it must not hurt again.
        return arena.flyUntilRemoved(laser, dt) && player.lives == 2;
    });
}

// Bolts of both sides fired across the reactor hall at its south wall, its crates and a pillar stop there.
TEST(LaserHits, NoLaserPassesALevelWallAtAnyFrameTime)
{
    struct Side {
        const char* name;
        bool hostile;
        float speed;
    };
    for (Side side : {Side{"player's", false, 100.0f}, Side{"hostile", true, 50.0f}}) {
        for (float dt : frameTimes) {
            GameSizedArena arena;
            ASSERT_TRUE(arena.ready());
            arena.gameLevel();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            const glm::vec3 muzzle(19.0f, layout::playerSpawn.y, -31.0f);
            std::vector<float> passed;
            for (int k = 0; k < 33; ++k) {
                float angle = -80.0f + 5.0f * k;
                entities::Laser* laser = arena.laser(muzzle, heading(angle), side.hostile, side.speed);
                if (!arena.flyUntilRemoved(laser, dt)) {
                    passed.push_back(angle);
                }
                arena.drop(laser);
            }
            EXPECT_TRUE(passed.empty()) << side.name << " lasers, dt " << dt << ": " << passed.size()
                                        << "/33 passed the wall at" << missed(passed);
        }
    }
}

// The box the physics gives a bolt lies along its flight in every direction, also those with a sideways
// and a +z part, for which the drawn angles taken as a body's yaw, pitch and roll would turn it far off.
TEST(LaserBody, LongAxisLiesAlongTheFlight)
{
    GameSizedArena arena;
    ASSERT_TRUE(arena.ready());
    glm::vec3 size = laserParts.front()->mesh->box.size;
    btVector3 longAxis(0, 0, 0);
    longAxis[size.x > size.y && size.x > size.z ? 0 : size.y > size.z ? 1 : 2] = 1;
    const glm::vec3 directions[] = {
        {0.6f, 0, 0.8f},
        {-0.6f, 0, 0.8f},
        {1, 0, 0},
        {0, 0, -1},
        {0, 0, 1},
        {0, 1, 0},
        {0, -1, 0},
        {0.48f, 0.6f, 0.64f},
        {-0.36f, -0.48f, 0.8f},
        {0.8f, 0.36f, -0.48f},
        {0.28f, -0.96f, 0},
        {-0.6f, 0.64f, -0.48f},
    };
    for (const glm::vec3& direction : directions) {
        entities::Laser* laser = arena.laser({0, 5, 0}, glm::normalize(direction), false, 100.0f);
        laser->update(1.0f / 60.0f);
        btVector3 velocity = laser->body->getLinearVelocity().normalized();
        btVector3 along = laser->body->getWorldTransform().getBasis() * longAxis;
        float offFlight =
            glm::degrees(std::atan2(float(along.cross(velocity).length()), std::fabs(float(along.dot(velocity)))));
        EXPECT_LT(offFlight, 0.01f) << direction.x << " " << direction.y << " " << direction.z;
    }
}

// A bolt that passes 1.4 from a standing eye's centre stays out of its reach (half its width plus half
// the bolt's thickness, 0.97, along its faces; 1.34 across its corners) and flies on.
TEST(LaserBody, BoltPassingBesideAnEyeMissesIt)
{
    std::vector<float> hits;
    for (int k = 0; k < 24; ++k) {
        float angle = 15.0f * k;
        GameSizedArena arena;
        ASSERT_TRUE(arena.ready());
        arena.floor(layout::floorY);
        entities::AllSeeingEye* eye = arena.gameEye({0, 1.0f, 0});
        arena.step(1.0f / 60.0f);
        glm::vec3 direction = heading(angle);
        glm::vec3 beside = 1.4f * glm::normalize(glm::cross(direction, glm::vec3(0, 1, 0)));
        entities::Laser* laser = arena.laser(eye->getPosition() - 10.0f * direction + beside, direction, false, 100.0f);
        if (arena.flyUntilRemoved(laser, 1.0f / 60.0f) || eye->hitByPlayerLaser) {
            hits.push_back(angle);
        }
    }
    EXPECT_TRUE(hits.empty()) << hits.size() << "/24 hit at" << missed(hits);
}
