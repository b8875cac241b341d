// The phases of the game run one by one on a state the test prepared, in the hidden test window,
// with keys and clock under the test's control.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GpuLoader.h"
#include "engine/Model.h"
#include "engine/ModelPart.h"
#include "entities/AllSeeingEye.h"
#include "entities/PowerUp.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextRenderer.h"
#include "game/FirstPersonPlayer.h"
#include "game/GameWorld.h"
#include "game/PhysicsEngine.h"
#include "game/RunGame.h"
#include "game/Settings.h"
#include "platform/Runtime.h"
#include "quellmarine/entities/TestParts.h"
#include "quellmarine/support/FakeInput.h"
#include "quellmarine/support/SettingsSnapshot.h"
#include "quellmarine/support/TestWindow.h"
#include "support/LogCapture.h"

namespace {

using Lines = std::vector<std::string>;

long testClock = 0;

class RunGamePhases : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.ready()) << "no OpenGL context (is DISPLAY set?)";
        keyHeld.clear();
        testClock = 50000;
        runtime::setClockSource([] { return testClock; });
        // What start-up makes for the frames to draw over the scene.
        state_.loader = new GpuLoader;
        createHudRenderers(state_.hud, *state_.loader);
        createHudImages(state_.hud, *state_.loader);
        createHudTexts(state_.hud, *state_.loader, 10);
        setUpRound(state_);
    }
    void TearDown() override
    {
        runtime::setClockSource(nullptr);
        if (state_.hud.guiRenderer != nullptr) {
            releaseHudGl(state_.hud);
            state_.loader->cleanUp();
            deleteHudImages(state_.hud);
            deleteHud(state_.hud);
        }
        delete state_.loader;
    }

    // One frame of play that took `ms` milliseconds of the clock.
    FrameOutcome frame(long ms)
    {
        testClock += ms;
        return runFrame(state_);
    }

    SettingsSnapshot snapshot_;
    TestWindow window_;
    FakeInput input_;
    GameState state_;
};

TEST_F(RunGamePhases, WithShowFpsTheFrameRateIsPrintedOnceMoreThanASecondHasPassed)
{
    LogCapture log;
    input_.press(GLFW_KEY_F2);  // turned on in the first frame, which already counts
    EXPECT_EQ(frame(300), FrameOutcome::Playing);
    input_.release(GLFW_KEY_F2);
    frame(300);
    frame(300);
    EXPECT_EQ(log.text(), "") << "exactly 1 s is not more than a second";
    frame(100);
    EXPECT_EQ(log.text(), "");
    frame(300);
    EXPECT_EQ(log.lines(), (Lines{"3.84615 FPS", "0 objects in viewfrustum"}));
    EXPECT_EQ(state_.frameCount, 0);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
}

TEST_F(RunGamePhases, FramesWithinOneMillisecondGetNoTimeAndTheCountersStandStillWhileShowFpsIsOff)
{
    showFps = true;
    frame(0);
    frame(0);
    EXPECT_EQ(state_.frameCount, 2);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
    frame(250);
    showFps = false;
    frame(5000);
    frame(5000);
    EXPECT_EQ(state_.frameCount, 3);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.25f);
    // Turned on again, counting goes on from where it stood.
    showFps = true;
    LogCapture log;
    frame(800);
    EXPECT_EQ(log.lines(), (Lines{"3.80952 FPS", "0 objects in viewfrustum"}));  // 4 frames in 1.05 s
}

TEST_F(RunGamePhases, RoundSetUpRestartsTheFrameClockAndCounters)
{
    state_.frameCount = 7;
    state_.accumulatedTime = 0.5f;
    testClock = 90000;
    setUpRound(state_);
    EXPECT_EQ(state_.frameCount, 0);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
    EXPECT_EQ(state_.previousClock, 90000);
}

TEST_F(RunGamePhases, RDownEndsTheRoundAfterTheFrame)
{
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
    input_.press(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::RoundOver);
}

TEST_F(RunGamePhases, SettingsKeysAreReadDuringPlay)
{
    LogCapture log;
    input_.press(GLFW_KEY_F4);
    frame(16);
    frame(16);
    EXPECT_EQ(log.lines(), Lines{"textureSamplingQuality NEAREST"});
}

// R or Escape, whichever comes, ends the end screen; until then it draws frames and reads no
// settings key. The key comes once the game has asked for it that often (R is pressed, Escape down).
class KeyAfterQueries : public FakeInput {
public:
    KeyAfterQueries(int key, int queries) : key_(key), queries_(queries) {}
    bool keyDown(int key) override { return key == key_ && ++asked_ > queries_; }
    int keyPresses(int key) override { return key == key_ && ++asked_ > queries_ ? 1 : 0; }

private:
    int key_;
    int queries_;
    int asked_ = 0;
};

TEST_F(RunGamePhases, EndScreenWaitsForRToPlayTheNextRound)
{
    setInputSource(nullptr);
    KeyAfterQueries input(GLFW_KEY_R, 20);
    EXPECT_TRUE(runEndScreen(state_));
    EXPECT_TRUE(keyHeld.empty()) << "no settings key is read on the end screen";
}

TEST_F(RunGamePhases, EndScreenWaitsForEscapeToShutDown)
{
    setInputSource(nullptr);
    KeyAfterQueries input(GLFW_KEY_ESCAPE, 20);
    EXPECT_FALSE(runEndScreen(state_));
}

TEST_F(RunGamePhases, RStillDownFromPlayLeavesTheEndScreenAtOnce)
{
    input_.press(GLFW_KEY_R);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    EXPECT_TRUE(runEndScreen(state_));
}

// A round built from a small level of the test's own: hand-made parts and a level model that holds
// nothing but the spawn markers a test places. Physics, world, player and shapes are made the way
// start-up makes them.
class RoundSetUp : public RunGamePhases {
protected:
    struct Marker {
        const char* name;
        glm::vec3 position;
    };

    void SetUp() override
    {
        RunGamePhases::SetUp();  // HUD and clock; its round had no world to build
        if (HasFatalFailure()) {
            return;
        }
        savedLaserShape_ = laserShape;
        savedLaserParts_ = laserParts;
        laserShape = PhysicsEngine::createBoxShape(box({-0.05f, -0.05f, -0.5f}, {0.05f, 0.05f, 0.5f}));
        laserParts = {part("Laser_red", {-0.05f, -0.05f, -0.5f}, {0.05f, 0.05f, 0.5f}, laserLook_)};

        state_.physics = new PhysicsEngine;
        state_.world = new GameWorld;
        state_.levelModel = new Model({}, {}, {}, {}, {}, {});
        state_.levelParts = {part("Floor_Stone", {-40, -1, -40}, {40, 0, 40}, levelLook_),
                             part("Door1_Metal", {9, 0, -1}, {10, 3, 1}, levelLook_),
                             part("Gear1_Metal", {9, 3, -1}, {10, 4, 0}, levelLook_),
                             part("Door2_Metal", {-10, 0, -1}, {-9, 3, 1}, levelLook_),
                             part("Gear2_Metal", {-10, 3, -1}, {-9, 4, 0}, levelLook_)};
        // The first part only contains the name; converted enemies take the look of the part
        // whose name begins with it.
        state_.pyramidParts = {part("Base_Pyramid_Stone", {-0.5f, -0.5f, -0.5f}, {0.5f, -0.3f, 0.5f}, pyramidLook_),
                               part("Pyramid_Body_Gold", {-0.4f, -0.3f, -0.4f}, {0.4f, 0.5f, 0.4f}, pyramidLook_)};
        state_.powerUpParts = {part("PowerUp_GodMode", {-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f}, powerUpLook_)};
        state_.levelShape = PhysicsEngine::createBoxShape(box({-40, -1, -40}, {40, 0, 40}));
        state_.door1Shape = PhysicsEngine::createBoxShape(state_.levelParts[1]->mesh->box);
        state_.door2Shape = PhysicsEngine::createBoxShape(state_.levelParts[3]->mesh->box);

        state_.player = new FirstPersonPlayer(0.0f, 180.0f, 0.0f, state_.physics);
        state_.playerShape = PhysicsEngine::createCapsuleShape(1.0f, 0.5f);
        state_.player->shape = state_.playerShape;
        state_.player->createRigidBody();
        state_.physics->world->addRigidBody(state_.player->body, collision::player, collision::playerMask);
    }
    void TearDown() override
    {
        setInputSource(&input_);  // a test's own input source may have replaced it
        if (state_.world) {
            state_.world->clear(*state_.physics);
        }
        if (state_.player) {
            state_.physics->removePlayer(state_.player);
            delete state_.player;
        }
        for (btCollisionShape* shape : {state_.levelShape, state_.door1Shape, state_.door2Shape, state_.enemyShape,
                                        state_.powerUpShape, state_.playerShape}) {
            PhysicsEngine::deleteShape(shape);
        }
        if (state_.world) {
            PhysicsEngine::deleteShape(laserShape);
            laserShape = savedLaserShape_;
            laserParts = savedLaserParts_;
        }
        delete state_.world;  // with the converted-enemy part
        delete state_.physics;
        delete state_.levelModel;
        RunGamePhases::TearDown();
    }

    static BoundingBox box(const glm::vec3& min, const glm::vec3& max)
    {
        BoundingBox result;
        result.min = min;
        result.max = max;
        result.size = max - min;
        return result;
    }

    ModelPart* part(const std::string& name, const glm::vec3& min, const glm::vec3& max, Material& material)
    {
        ModelPart* made = parts_.make(name, min, max);
        made->material = &material;
        return made;
    }

    // The level model's markers, in this order, for the next round set-up.
    void placeMarkers(const std::vector<Marker>& markers)
    {
        for (SpawnMarker* marker : state_.levelModel->spawnMarkers) {
            delete marker;
        }
        state_.levelModel->spawnMarkers.clear();
        for (const Marker& marker : markers) {
            auto* placed = new SpawnMarker;
            placed->name = marker.name;
            placed->position = marker.position;
            state_.levelModel->spawnMarkers.push_back(placed);
        }
    }

    std::vector<entities::PowerUp*> powerUps() const
    {
        std::vector<entities::PowerUp*> found;
        for (entities::Entity* entity : state_.world->entities) {
            if (auto* powerUp = dynamic_cast<entities::PowerUp*>(entity)) {
                found.push_back(powerUp);
            }
        }
        return found;
    }

    static std::string text(const glm::vec3& v)
    {
        std::ostringstream out;
        out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
        return out.str();
    }

    std::string playerPosition() const
    {
        const btVector3& origin = state_.player->body->getWorldTransform().getOrigin();
        return text({origin.x(), origin.y(), origin.z()});
    }

    // How often the text is listed among the shown texts of its font.
    static int timesShown(const fontRendering::OnScreenText* shown)
    {
        int count = 0;
        for (const auto& fontTexts : fontRendering::TextRenderer::shownTexts) {
            for (const fontRendering::OnScreenText* listed : fontTexts.second) {
                count += listed == shown;
            }
        }
        return count;
    }

    TestParts parts_;
    Material levelLook_, pyramidLook_, powerUpLook_, laserLook_;
    btCollisionShape* savedLaserShape_ = nullptr;
    std::vector<ModelPart*> savedLaserParts_;
};

TEST_F(RoundSetUp, MarkersCountWhenTheirNameBeginsWithTheCaseSensitivePrefix)
{
    enum class Spawns { Enemy, PowerUp, Player, Nothing };
    struct Case {
        const char* name;
        Spawns spawns;
    };
    // A player marker comes before markers that place no player: the next round must not keep the
    // spawn position of the last.
    const Case cases[] = {
        {"Spawn_Enemy", Spawns::Enemy},
        {"Spawn_Enemy.001", Spawns::Enemy},
        {"spawn_enemy", Spawns::Nothing},
        {"spawn_Enemy", Spawns::Nothing},
        {"Spawn_enemy", Spawns::Nothing},
        {"Spawn_Ammo.Spawn_Enemy", Spawns::Nothing},
        {"Spawn_Player", Spawns::Player},
        {"Spawn_Player.002", Spawns::Player},
        {"spawn_Player", Spawns::Nothing},
        {"Spawn_Shield.Spawn_Player", Spawns::Nothing},
        {"Spawn_GodMode", Spawns::PowerUp},
        {"Spawn_GodMode.003", Spawns::PowerUp},
        {"spawn_GodMode", Spawns::Nothing},
        {"Spawn_RapidFire.Spawn_GodMode", Spawns::Nothing},
        {"Spawn_Ammo", Spawns::Nothing},
        {"Spawn_HyperJump", Spawns::Nothing},
        {"Spawn_Shield", Spawns::Nothing},
        {"Spawn_RapidFire", Spawns::Nothing},
        {"Spawn_", Spawns::Nothing},
    };
    const glm::vec3 where(6.0f, 2.0f, -3.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeMarkers({{c.name, where}});
        setUpRound(state_);
        EXPECT_EQ(state_.world->enemies.size(), c.spawns == Spawns::Enemy ? 1u : 0u);
        EXPECT_EQ(powerUps().size(), c.spawns == Spawns::PowerUp ? 1u : 0u);
        if (c.spawns == Spawns::Enemy && state_.world->enemies.size() == 1) {
            EXPECT_EQ(text(state_.world->enemies[0]->getPosition()), text(where));
        }
        if (c.spawns == Spawns::PowerUp && powerUps().size() == 1) {
            EXPECT_EQ(text(powerUps()[0]->getPosition()), text(where));
        }
        EXPECT_EQ(playerPosition(), text(c.spawns == Spawns::Player ? where : glm::vec3(0.0f)));
    }
}

TEST_F(RoundSetUp, EnemiesShareOneShapeAndTheFirstEnemyOfTheRunGivesTheShadelessConvertedLook)
{
    // A first round without enemies makes neither.
    placeMarkers({{"Spawn_GodMode", {1, 2, 1}}, {"Spawn_Player", {3, 2, -7}}});
    setUpRound(state_);
    EXPECT_EQ(state_.enemyShape, nullptr);
    EXPECT_EQ(state_.world->convertedEnemyPart, nullptr);
    EXPECT_EQ(playerPosition(), text({3, 2, -7}));

    placeMarkers({{"Spawn_Enemy.001", {5, 2, 5}}, {"spawn_enemy", {0, 2, 9}}, {"Spawn_Enemy", {-5, 2, 5}}});
    setUpRound(state_);
    EXPECT_EQ(playerPosition(), text({0, 0, 0})) << "no player marker this round";
    ASSERT_EQ(state_.world->enemies.size(), 2u);
    EXPECT_EQ(text(state_.world->enemies[0]->getPosition()), text({5, 2, 5}));
    EXPECT_EQ(text(state_.world->enemies[1]->getPosition()), text({-5, 2, 5}));
    btCollisionShape* const shared = state_.enemyShape;
    ASSERT_NE(shared, nullptr);
    for (entities::AllSeeingEye* enemy : state_.world->enemies) {
        EXPECT_EQ(enemy->shape, shared);
        EXPECT_EQ(enemy->body->getCollisionShape(), shared);
    }
    const ModelPart* look = state_.world->convertedEnemyPart;
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->copiedFrom, state_.pyramidParts[1]) << "the part whose name begins with \"Pyramid\"";
    ASSERT_NE(look->material, state_.pyramidParts[1]->material) << "a material of its own";
    EXPECT_EQ(int(look->material->shadeless), 1) << "converted enemies are drawn unlit";
    EXPECT_EQ(int(pyramidLook_.shadeless), 0) << "hostile enemies stay lit";

    // The next round's enemies neither make another shape nor another look.
    placeMarkers({{"Spawn_Enemy.002", {0, 2, -8}}});
    setUpRound(state_);
    ASSERT_EQ(state_.world->enemies.size(), 1u);
    EXPECT_EQ(state_.enemyShape, shared);
    EXPECT_EQ(state_.world->enemies[0]->shape, shared);
    EXPECT_EQ(state_.world->convertedEnemyPart, look);
}

// Watches the end screen: answers R at once and notes the texts shown beside the ammunition.
class EndTextWatcher : public FakeInput {
public:
    explicit EndTextWatcher(const fontRendering::OnScreenText* ammunition) : ammunition_(ammunition) {}
    bool keyDown(int key) override
    {
        for (const auto& fontTexts : fontRendering::TextRenderer::shownTexts) {
            for (const fontRendering::OnScreenText* shown : fontTexts.second) {
                if (shown != ammunition_) {
                    seen.insert(shown->text);
                }
            }
        }
        return key == GLFW_KEY_R;
    }
    int keyPresses(int key) override { return key == GLFW_KEY_R ? 1 : 0; }

    std::set<std::string> seen;

private:
    const fontRendering::OnScreenText* ammunition_;
};

TEST_F(RoundSetUp, ALevelWithoutAnEnemyMarkerIsWonInTheFirstFrame)
{
    placeMarkers({{"spawn_Enemy", {0, 2, -6}}, {"Spawn_GodMode", {2, 1, 2}}, {"Spawn_Player", {0, 2, 0}}});
    setUpRound(state_);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    EXPECT_FALSE(state_.player->dead);
    {
        EndTextWatcher watcher(state_.hud.ammunitionText);
        EXPECT_TRUE(runEndScreen(state_));
        EXPECT_EQ(watcher.seen, std::set<std::string>{"YOU WIN"});
    }

    // The same level with an enemy is played on.
    setInputSource(&input_);
    placeMarkers({{"spawn_Enemy", {0, 2, -6}}, {"Spawn_Enemy", {0, 2, -20}}, {"Spawn_Player", {0, 2, 0}}});
    setUpRound(state_);
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
}

TEST_F(RoundSetUp, AfterRTheNextRoundShowsTenShotsAndThreeLives)
{
    ASSERT_NE(state_.hud.lives1Textures.diffuse, state_.hud.lives3Textures.diffuse) << "HUD images not loaded";
    placeMarkers({{"Spawn_Enemy", {0, 2, -30}}, {"Spawn_Player", {0, 2, 0}}});
    setUpRound(state_);
    fontRendering::OnScreenText* ammunition = state_.hud.ammunitionText;

    input_.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    for (int frames = 0; frames < 10 && state_.player->getAmmo() == 10; ++frames) {
        ASSERT_EQ(frame(100), FrameOutcome::Playing);
    }
    ASSERT_EQ(state_.player->getAmmo(), 9);
    ASSERT_EQ(ammunition->text, "9");
    input_.buttons.clear();
    state_.player->lives = 1;
    frame(16);
    ASSERT_EQ(state_.hud.livesImage->texture, state_.hud.lives1Textures.diffuse);

    input_.press(GLFW_KEY_R);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    ASSERT_TRUE(runEndScreen(state_));
    setUpRound(state_);
    EXPECT_EQ(ammunition->text, "10");
    EXPECT_EQ(ammunition->vertexCount, 12) << "the mesh of two digits, rebuilt";
    EXPECT_EQ(timesShown(ammunition), 1);

    input_.release(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
    EXPECT_EQ(state_.hud.livesImage->texture, state_.hud.lives3Textures.diffuse);
    EXPECT_EQ(ammunition->text, "10");
}

// A person at the end screen, pressing keys in the gaps between its frames: each frame asks for
// Escape first, and the presses of that frame's gap come then, after its poll. Installed before
// the round ends, the person waits for the end screen (the player asks for Escape during play too).
class EndScreenPresses : public FakeInput {
public:
    explicit EndScreenPresses(std::vector<std::vector<int>> gaps, bool onEndScreen = true)
        : onEndScreen(onEndScreen), gaps_(std::move(gaps))
    {
    }
    bool keyDown(int key) override
    {
        if (onEndScreen && key == GLFW_KEY_ESCAPE && next_ < gaps_.size()) {
            for (int pressed : gaps_[next_++]) {
                tap(pressed);
            }
        }
        return FakeInput::keyDown(key);
    }

    bool onEndScreen;

private:
    std::vector<std::vector<int>> gaps_;
    size_t next_ = 0;
};

// The end screen reads R and Escape only: the settings keys and G pressed there act neither there
// nor in the next round, while each press of R starts a round.
TEST_F(RoundSetUp, OnTheEndScreenOnlyRActsAndEachOfItsPressesStartsARound)
{
    placeMarkers({{"Spawn_Enemy", {0, 2, -30}}, {"Spawn_Player", {0, 2, 0}}});
    setUpRound(state_);
    const bool wireframeBefore = wireframe;
    LogCapture log;
    {
        EndScreenPresses person({{GLFW_KEY_F4, GLFW_KEY_G, GLFW_KEY_F3}, {GLFW_KEY_F5, GLFW_KEY_R, GLFW_KEY_R}});
        ASSERT_TRUE(runEndScreen(state_));
        setUpRound(state_);
        EXPECT_EQ(frame(16), FrameOutcome::RoundOver) << "the second R of the end screen";
        ASSERT_TRUE(runEndScreen(state_));
        setUpRound(state_);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(frame(16), FrameOutcome::Playing) << "frame " << i + 1 << " after the two R";
        }
    }
    setInputSource(&input_);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(wireframe, wireframeBefore);
    EXPECT_TRUE(state_.player->walkMode);
}

// However the round ended, the end screen is the same: the settings keys and G pressed in its
// first gap, together with R, act neither there nor in the next round. The frame that wins a round
// ends early, before the end of its frame; it read the settings keys and G all the same.
struct RoundEnding {
    const char* name;
    bool won;  // in its first frame, for want of an enemy; else lost, the player dead in that frame
};

void PrintTo(const RoundEnding& ending, std::ostream* out)
{
    *out << ending.name;
}

class EndedRound : public RoundSetUp, public ::testing::WithParamInterface<RoundEnding> {};

TEST_P(EndedRound, SettingsKeysAndGPressedWithROnTheFirstEndScreenGapDoNotActInTheNextRound)
{
    if (GetParam().won) {
        placeMarkers({{"Spawn_Player", {0, 2, 0}}});
    } else {
        placeMarkers({{"Spawn_Enemy", {0, 2, -30}}, {"Spawn_Player", {0, 2, 0}}});
    }
    setUpRound(state_);
    const bool wireframeBefore = wireframe;
    LogCapture log;
    {
        EndScreenPresses person({{GLFW_KEY_F4, GLFW_KEY_G, GLFW_KEY_F3, GLFW_KEY_R}}, false);
        state_.player->dead = !GetParam().won;
        ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
        ASSERT_EQ(log.text(), "") << "the settings keys acted before the round ended";
        person.onEndScreen = true;
        ASSERT_TRUE(runEndScreen(state_));
        // The next round has an enemy, so that it is played.
        placeMarkers({{"Spawn_Enemy", {0, 2, -30}}, {"Spawn_Player", {0, 2, 0}}});
        setUpRound(state_);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(frame(16), FrameOutcome::Playing) << "frame " << i + 1 << " of the next round";
        }
    }
    setInputSource(&input_);
    EXPECT_EQ(log.text(), "") << "F4 pressed on the end screen acted in the next round";
    EXPECT_EQ(wireframe, wireframeBefore) << "F3 pressed on the end screen acted in the next round";
    EXPECT_TRUE(state_.player->walkMode) << "G pressed on the end screen acted in the next round";
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, EndedRound,
    ::testing::Values(RoundEnding{"WonInItsFirstFrame", true}, RoundEnding{"Lost", false}),
    [](const ::testing::TestParamInfo<RoundEnding>& info) { return std::string(info.param.name); });

// Held, R has started its round: the round is played on until R is let go and pressed again.
TEST_F(RunGamePhases, RHeldStartsOneRoundNotOnePerFrame)
{
    input_.press(GLFW_KEY_R);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    ASSERT_TRUE(runEndScreen(state_));
    setUpRound(state_);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(16), FrameOutcome::Playing) << "frame " << i + 1 << " of the new round, R still down";
    }
    input_.release(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
    input_.press(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::RoundOver);
}

}  // namespace
