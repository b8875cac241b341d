#pragma once
#include <cstdint>

#include <vector>

#include "engine/Light.h"
#include "game/Config.h"
#include "game/Hud.h"

class btCollisionShape;
class FirstPersonPlayer;
class GameWorld;
class GpuLoader;
class Model;
class ModelPart;
class PhysicsEngine;
class SceneRenderer;

// Everything the game makes at start-up and keeps for the whole run, and the few values the
// frames carry from one to the next. runGame owns the one instance; each area keeps its members
// in its own section.
struct GameState {
    // What res/config.txt said beyond the window (handed on during start-up).
    Configuration configuration;

    // Frame clock: the millisecond reading of the previous frame.
    long previousClock = 0;
    // Once-a-second frame-rate output while showFps is on; both restart with each round.
    int32_t frameCount = 0;
    float accumulatedTime = 0.0f;
    // Set by the world update when the player's ammunition changed this frame.
    bool ammunitionChanged = false;
    // R was pressed in the frame that ended the round: its end screen goes straight on to the next.
    bool restartRequested = false;

    // Loading: loader, models, part lists, collision shapes.
    GpuLoader* loader = nullptr;
    Model* laserModel = nullptr;
    Model* levelModel = nullptr;
    Model* pyramidModel = nullptr;
    Model* powerUpModel = nullptr;
    std::vector<ModelPart*> levelParts;
    std::vector<ModelPart*> pyramidParts;
    std::vector<ModelPart*> powerUpParts;
    std::vector<ModelPart*> allParts;
    btCollisionShape* levelShape = nullptr;
    btCollisionShape* door1Shape = nullptr;
    btCollisionShape* door2Shape = nullptr;
    btCollisionShape* enemyShape = nullptr;    // made by the first enemy, kept across rounds
    btCollisionShape* powerUpShape = nullptr;  // likewise by the first power-up
    btCollisionShape* playerShape = nullptr;

    // Physics and the game world.
    PhysicsEngine* physics = nullptr;
    GameWorld* world = nullptr;

    // The player.
    FirstPersonPlayer* player = nullptr;

    // Renderers and lights.
    SceneRenderer* sceneRenderer = nullptr;
    std::vector<Light> lights;

    // HUD images, font and texts.
    Hud hud;
};

// The phases of the game, in the order runGame goes through them. Each is a function of its own
// so that tests can run one phase, or one frame, on a state they prepared.

// Configuration, random seed, window, and everything that lives for the whole run.
void startUp(GameState& state);
// Clears the last round and builds the next from the level's spawn markers.
void setUpRound(GameState& state);

enum class FrameOutcome { Playing, RoundOver };
// One frame of play; the frame time comes from the runtime clock. RoundOver when the player
// died, no hostile enemy is left, or R was pressed (once per press: R held since the last time it
// counted does not end another round).
FrameOutcome runFrame(GameState& state);
// Frames until the round is over (true) or the window is asked to close (false).
bool playRound(GameState& state);

// Shows the end of the round until R (true: next round) or Escape or a close request of the window
// (false: shut down). R pressed in the frame that ended the round goes on to the next at once;
// otherwise each frame of the end screen is drawn and its events read before the keys are looked
// at, and R counts only when pressed anew.
bool runEndScreen(GameState& state);

// Every GL object of the run, and everything else but the world, physics and loader objects:
// after the window is gone no context is left to release GL objects in.
void releaseWhileContextExists(GameState& state);
// Releases every GL object while the context still exists, closes the window, waits for a key
// in the console, then releases the rest.
void shutDown(GameState& state);

// The whole game: start-up, rounds, end screens and shutdown.
void runGame();
