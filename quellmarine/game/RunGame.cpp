#include "game/RunGame.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <ctime>
#include <initializer_list>
#include <sstream>

#include "engine/GpuLoader.h"
#include "engine/Log.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"
#include "engine/SceneRenderer.h"
#include "entities/AllSeeingEye.h"
#include "entities/Door.h"
#include "entities/Level.h"
#include "entities/PowerUp.h"
#include "fontRendering/OnScreenText.h"
#include "game/FirstPersonPlayer.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Input.h"
#include "game/PhysicsEngine.h"
#include "game/Settings.h"
#include "game/SettingsKeys.h"
#include "game/TestHook.h"
#include "game/Window.h"
#include "platform/Runtime.h"

namespace {

// Seconds since the previous frame, in whole milliseconds of the runtime clock (0 when frames
// come faster).
float measureFrameTime(GameState& state)
{
    const long now = runtime::clock();
    const float dt = static_cast<float>(now - state.previousClock) / 1000.0f;
    state.previousClock = now;
    return dt;
}

void reportFrameRate(GameState& state, float dt, unsigned int objectsInView)
{
    if (!showFps) {
        return;
    }
    state.accumulatedTime += dt;
    state.frameCount += 1;
    if (state.accumulatedTime > 1.0f) {
        std::ostringstream fps;
        fps << static_cast<float>(state.frameCount) / state.accumulatedTime << " FPS";
        logLine(fps.str());
        logLine(std::to_string(objectsInView) + " objects in viewfrustum");
        state.accumulatedTime = 0.0f;
        state.frameCount = 0;
    }
}

// Imports a model and uploads its parts, which join the list of all parts.
std::vector<ModelPart*> loadModel(GameState& state, const std::string& name, Model*& model)
{
    model = ModelImporter::importObj(name);
    std::vector<ModelPart*> parts = state.loader->loadModel(model);
    state.allParts.insert(state.allParts.end(), parts.begin(), parts.end());
    return parts;
}

void castShadows(Model* model)
{
    for (Material* material : model->materials) {
        material->castsShadow = 1;
    }
}

void reportModelWithoutMesh(const Model& model, const std::string& name)
{
    if (model.meshes.empty()) {
        logLine("Model " + name + " has no mesh!");
    }
}

// One press of R, once: held, it starts one round; tapped twice between two frames, two.
bool restartPressed()
{
    return takeKeyPress(GLFW_KEY_R);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The round takes these parts out of a model by name; a file without them ends start-up like a
// missing model rather than leaving the round to use parts that are not there.
void requireMeshes(const Model& model, const std::string& modelName, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        bool found = false;
        for (const ImportedMesh* mesh : model.meshes) {
            found = found || startsWith(mesh->name, name);
        }
        if (!found) {
            fatalError("Model " + modelName + " has no mesh named " + name + "!", -1);
        }
    }
}

// The round's entities from the level's spawn markers, in the model's order.
void spawnFromMarkers(GameState& state, glm::vec3& spawnPosition)
{
    for (const SpawnMarker* marker : state.levelModel->getSpawnMarkers()) {
        const std::string& name = marker->name;
        if (startsWith(name, "Spawn_Enemy")) {
            auto* enemy = new entities::AllSeeingEye(state.pyramidParts, marker->position, 0, 0, 0, 1);
            if (!state.enemyShape) {
                state.enemyShape = PhysicsEngine::createBoxShape(enemy->getBoundingBox());
            }
            enemy->shape = state.enemyShape;
            enemy->createRigidBody();
            state.physics->addRigidBody(enemy, collision::hostileEnemy, collision::hostileEnemyMask);
            state.world->enemies.push_back(enemy);
            state.world->addEntity(enemy);
            if (!state.world->convertedEnemyPart) {
                if (entities::Entity* pyramid = enemy->findChild("Pyramid")) {
                    state.world->convertedEnemyPart = new ModelPart(pyramid->part);
                    state.world->convertedEnemyPart->material->shadeless = 1;
                }
            }
        } else if (startsWith(name, "Spawn_Player")) {
            spawnPosition = marker->position;
        } else if (startsWith(name, "Spawn_GodMode")) {
            auto* powerUp = new entities::PowerUp(state.powerUpParts, marker->position, 0, 0, 0, 1);
            if (!state.powerUpShape) {
                state.powerUpShape = PhysicsEngine::createBoxShape(powerUp->getBoundingBox());
            }
            powerUp->shape = state.powerUpShape;
            powerUp->createRigidBody();
            state.physics->addRigidBody(powerUp, collision::powerUp, collision::powerUpMask);
            state.world->addEntity(powerUp);
        }
        // "Spawn_Ammo", "Spawn_HyperJump", "Spawn_Shield", "Spawn_RapidFire" and other names place nothing.
    }
}

}  // namespace

void startUp(GameState& state)
{
    state.configuration = readConfigurationFile();

    runtime::srand(randomSeedForTests(static_cast<unsigned int>(std::time(nullptr))));

    initWindow();
    // Once the window has a width the driver can draw (initWindow keeps the initial one otherwise).
    mouseSensitivity = 70.0f / static_cast<float>(screenWidth);
    glfwSetWindowTitle(window, "Quellmarine");
    // Only the context knows how large a shadow map may be.
    checkShadowMapSize(state.configuration, largestShadowMapSize(currentDriverLimits()));

    // Loader and physics.
    state.loader = new GpuLoader();
    state.physics = new PhysicsEngine();
    state.world = new GameWorld();

    // Every part without maps of its own samples these, so they come before any model.
    defaultNormalMap = state.loader->loadTexture("DefaultNormalMap.png", false);
    defaultAlphaMap = state.loader->loadTexture("DefaultAlphaMap.png", true);

    // Before the scene renderer is built.
    shadowMapSize = state.configuration.shadowMapSize;
    shadowDistance = state.configuration.shadowDistance;

    // "laser" model, laserShape and laserParts.
    {
        state.laserModel = ModelImporter::importObj("laser");
        if (state.laserModel->meshes.empty()) {
            // Every laser's shape is the box of the first part.
            fatalError("Model laser has no mesh!", -1);
        }
        for (Material* material : state.laserModel->materials) {
            material->shadeless = 1;
            material->colour = glm::vec3(1.0f, 0.0f, 0.0f);
        }
        std::vector<ModelPart*> parts = state.loader->loadModel(state.laserModel);
        state.allParts.insert(state.allParts.end(), parts.begin(), parts.end());
        laserShape = PhysicsEngine::createBoxShape(parts.front()->mesh->box);
        laserParts = parts;
    }

    // "level" model, its triangle-mesh shape and the two door shapes.
    state.levelParts = loadModel(state, "level", state.levelModel);
    requireMeshes(*state.levelModel, "level", {"Door1", "Door2", "Gear1", "Gear2"});
    state.levelShape = PhysicsEngine::createTriangleMeshShape(*state.levelModel, {"Wall", "Ceiling", "Floor"});
    state.door1Shape = PhysicsEngine::createBoxShape(state.levelModel->findMesh("Door1")->box);
    state.door2Shape = PhysicsEngine::createBoxShape(state.levelModel->findMesh("Door2")->box);
    castShadows(state.levelModel);

    enemyAccuracy = state.configuration.enemyAccuracy;

    // "pyramid" and "powerup_godmode" models. Without a mesh the enemies and power-ups still take
    // their places and act, only unseen: the line says why.
    state.pyramidParts = loadModel(state, "pyramid", state.pyramidModel);
    reportModelWithoutMesh(*state.pyramidModel, "pyramid");
    castShadows(state.pyramidModel);
    state.powerUpParts = loadModel(state, "powerup_godmode", state.powerUpModel);
    reportModelWithoutMesh(*state.powerUpModel, "powerup_godmode");

    // The player and its body.
    state.player = new FirstPersonPlayer(0.0f, 180.0f, 0.0f, state.physics);
    state.playerShape = PhysicsEngine::createCapsuleShape(1.0f, 0.5f);
    state.player->shape = state.playerShape;
    state.player->createRigidBody();
    state.physics->world->addRigidBody(state.player->body, collision::player, collision::playerMask);

    // Scene renderer (with configuration.minLight and configuration.lightFactor), GUI renderer,
    // text renderer.
    state.sceneRenderer =
        new SceneRenderer(state.player, state.loader, state.configuration.minLight, state.configuration.lightFactor);
    createHudRenderers(state.hud, *state.loader);

    // The two lights: a red spot light over the hall, which alone casts shadows, and a white
    // light high above everything without a cone. The shadow pass is aimed once, from the first.
    state.lights.emplace_back(glm::vec3(27.89843f, 17.9f, -34.0728f), glm::vec3(1.0f, 0.0f, 0.0f),
                              glm::vec3(1.0f, 0.005f, 0.001f), 45.0f, glm::normalize(glm::vec3(-1.0f, -1.0f, 1.0f)));
    state.lights.emplace_back(glm::vec3(0.0f, 50.0f, 0.0f), glm::vec3(1.0f, 1.0f, 1.0f), glm::vec3(1.0f, 0.01f, 0.005f),
                              180.0f, glm::vec3(0.0f, 0.0f, 1.0f));
    state.sceneRenderer->shadowPass->update(state.lights[0]);

    // HUD textures and images.
    createHudImages(state.hud, *state.loader);

    // Font and ammunition text.
    createHudTexts(state.hud, *state.loader, state.player->getAmmo());
}

void setUpRound(GameState& state)
{
    state.previousClock = runtime::clock();
    state.frameCount = 0;
    state.accumulatedTime = 0.0f;

    // A state prepared without the world (the phases' own tests) has no round to build.
    if (!state.world) {
        return;
    }

    // Clear the world of the last round.
    state.world->clear(*state.physics);

    // Level entity; doors and gears taken from it.
    auto* level = new entities::Level(state.levelParts, glm::vec3(0.0f), 0, 0, 0, 1);
    level->shape = state.levelShape;
    level->createRigidBody();
    state.physics->addRigidBody(level, collision::level, collision::levelMask);
    state.world->addEntity(level);
    entities::Entity* moving[4] = {level->findChild("Door1"), level->findChild("Door2"), level->findChild("Gear1"),
                                   level->findChild("Gear2")};
    for (entities::Entity* part : moving) {
        part->isStatic = false;
        part->parent->removeChild(part);
    }
    auto* door1 = new entities::Door(moving[0], moving[2], true);
    auto* door2 = new entities::Door(moving[1], moving[3], false);
    door1->shape = state.door1Shape;
    door2->shape = state.door2Shape;
    door1->createRigidBody();
    door2->createRigidBody();
    state.physics->addRigidBody(door1, collision::level, collision::levelMask);
    state.physics->addRigidBody(door2, collision::level, collision::levelMask);
    state.world->addEntity(door1);
    state.world->addEntity(door2);

    // Entities from the level's spawn markers.
    glm::vec3 spawnPosition(0.0f);
    spawnFromMarkers(state, spawnPosition);

    // Player reset at the spawn position. The events so far come in first: at start-up the
    // pointer's move into the disabled cursor mode, after R the mouse's moves since the last
    // frame; the reset takes the pointer from there, so none of them turns the new round's view.
    pollInputInSync();
    state.player->spawnPosition = spawnPosition;
    state.player->reset();

    // Ammunition text rebuilt.
    setAmmunitionText(state.hud, state.player->getAmmo());
    reportRoundForTests();
}

FrameOutcome runFrame(GameState& state)
{
    // Lives image.
    if (state.player) {
        selectLivesImage(state.hud, state.player->getLives());
    }

    SettingsKeys::update();

    const float dt = frameTimeForTests(measureFrameTime(state));

    // Player update (Escape ends the game here).
    if (state.player) {
        state.player->update(dt);
    }

    // World update (ends the frame here when no hostile enemy is left); ammunition text; physics
    // step; contact rules; removal of dead entities.
    if (state.world && state.player) {
        if (state.world->update(*state.player, *state.physics, dt, state.ammunitionChanged)) {
            // R is not read here (the end screen reads it after a poll of its own) and so must not
            // be forgotten; but the settings keys and G read above must not carry a press made in the
            // end screen's first gap past that screen's first forget.
            disregardKeyReadsOfThisFrame();
            return FrameOutcome::RoundOver;
        }
        if (state.ammunitionChanged) {
            setAmmunitionText(state.hud, state.player->getAmmo());
        }
        state.physics->stepSimulation(dt);
        state.physics->applyContactRules();
        state.world->removeDeadEntities(*state.physics);
        reportForTests(*state.player, *state.world);
    }

    // Shadow pass and scene; the scene renderer tells how many root entities passed the
    // view-frustum test.
    unsigned int objectsInView = 0;
    if (state.sceneRenderer && state.world) {
        state.sceneRenderer->renderShadowMap(state.world->entities);
        objectsInView = static_cast<unsigned int>(state.sceneRenderer->render(state.lights, state.world->entities));
    }

    reportFrameRate(state, dt, objectsInView);

    // GUI and texts.
    drawHud(state.hud);

    endFrame();

    // R is read even in a frame that took the last life, so that its press is not lost.
    const bool restart = restartPressed();
    forgetUnreadKeyPresses();
    if ((state.player && state.player->dead) || restart) {
        state.restartRequested = restart;
        return FrameOutcome::RoundOver;
    }
    return FrameOutcome::Playing;
}

bool playRound(GameState& state)
{
    while (!windowShouldClose()) {
        if (runFrame(state) == FrameOutcome::RoundOver) {
            return true;
        }
    }
    return false;
}

bool runEndScreen(GameState& state)
{
    // End text ("GAME OVER" or "YOU WIN") made and shown.
    const bool playerDead = state.player != nullptr && state.player->dead;
    fontRendering::OnScreenText* endText = showEndText(state.hud, playerDead ? "GAME OVER" : "YOU WIN");

    bool restart = state.restartRequested;
    state.restartRequested = false;
    bool leave = false;
    // A round won in its first frame ends before that frame polls: the keys are looked at only
    // after a poll of the end screen's own, or an R still down from the round before would start
    // round after round without ever reading the window again.
    while (!restart && !leave) {
        // Scene (no update, no shadow pass), GUI and texts.
        if (state.sceneRenderer && state.world) {
            state.sceneRenderer->render(state.lights, state.world->entities);
        }
        drawHud(state.hud);
        endFrame();
        leave = isKeyDown(GLFW_KEY_ESCAPE) || windowShouldClose();
        restart = !leave && restartPressed();
        // The settings keys and G, pressed here, act neither here nor in the next round.
        forgetUnreadKeyPresses();
    }

    // End text removed and deleted.
    removeEndText(endText);

    return restart;
}

void releaseWhileContextExists(GameState& state)
{
    // Ammunition text removed; text, GUI and scene renderers and the loader cleaned up; models,
    // collision shapes, player (off the physics world), parts, the entities left in the world
    // and the HUD images deleted. The texts, font and renderers are released here too: after
    // shutdownWindow no context is left to release their GL objects in.
    releaseHudGl(state.hud);
    if (state.sceneRenderer) {
        state.sceneRenderer->cleanUp();
    }
    if (state.loader) {
        state.loader->cleanUp();
    }
    for (Model* model : {state.powerUpModel, state.pyramidModel, state.levelModel, state.laserModel}) {
        delete model;
    }
    if (state.player) {
        state.physics->removePlayer(state.player);
        delete state.player;
    }
    for (ModelPart* part : state.allParts) {
        delete part;
    }
    laserParts.clear();
    if (state.world) {
        for (entities::Entity* entity : state.world->entities) {
            state.physics->removeRigidBody(entity);
            delete entity;
        }
        state.world->entities.clear();
        state.world->enemies.clear();
    }
    deleteHudImages(state.hud);
    deleteHud(state.hud);
    // The shapes go last: no body that uses one is left. Each goes with the child shapes and triangles it
    // holds but Bullet does not free.
    for (btCollisionShape* shape : {state.door1Shape, state.door2Shape, state.powerUpShape, state.enemyShape,
                                    state.levelShape, laserShape, state.playerShape}) {
        PhysicsEngine::deleteShape(shape);
    }
    laserShape = nullptr;
    // Its render targets are GL objects too.
    delete state.sceneRenderer;
    state.sceneRenderer = nullptr;
}

void shutDown(GameState& state)
{
    releaseWhileContextExists(state);
    shutdownWindow();
    runtime::pause();

    // The world, physics and loader.
    delete state.world;
    delete state.physics;
    delete state.loader;
}

void runGame()
{
    GameState state;
    startUp(state);
    for (;;) {
        setUpRound(state);
        // A close request during play goes straight to the shutdown, one on the end screen
        // through it.
        if (!playRound(state) || !runEndScreen(state)) {
            break;
        }
    }
    shutDown(state);
}
