#include "game/RunGame.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <ctime>
#include <sstream>

#include "engine/Log.h"
#include "game/Input.h"
#include "game/Settings.h"
#include "game/SettingsKeys.h"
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

}  // namespace

void startUp(GameState& state)
{
    state.configuration = readConfigurationFile();
    mouseSensitivity = 70.0f / static_cast<float>(screenWidth);

    runtime::srand(static_cast<unsigned int>(std::time(nullptr)));

    initWindow();
    glfwSetWindowTitle(window, "Quellmarine");
    // Only the context knows how large a texture may be.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    checkShadowMapSize(state.configuration, maxTextureSize);

    // Loader and physics.

    // Default normal and alpha maps.

    // Before the scene renderer is built.
    shadowMapSize = state.configuration.shadowMapSize;
    shadowDistance = state.configuration.shadowDistance;

    // "laser" model, laserShape and laserParts.

    // "level" model, its triangle-mesh shape and the two door shapes.

    enemyAccuracy = state.configuration.enemyAccuracy;

    // "pyramid" and "powerup_godmode" models.

    // The player and its body.

    // Scene renderer (with configuration.minLight and configuration.lightFactor), GUI renderer,
    // text renderer.

    // The two lights; the shadow pass is aimed once from the first.

    // HUD textures and images.

    // Font and ammunition text.
}

void setUpRound(GameState& state)
{
    state.previousClock = runtime::clock();
    state.frameCount = 0;
    state.accumulatedTime = 0.0f;

    // Clear the world of the last round.

    // Level entity; doors and gears taken from it.

    // Entities from the level's spawn markers.

    // Player reset at the spawn position.

    // Ammunition text rebuilt.
}

FrameOutcome runFrame(GameState& state)
{
    // Lives image.

    SettingsKeys::update();

    const float dt = measureFrameTime(state);

    // Player update. Until the player exists, this stands in for its Escape key: the game ends
    // at once with status 0. Remove it with the player's arrival.
    if (isKeyDown(GLFW_KEY_ESCAPE)) {
        endProcess(0);
    }

    // World update (ends the frame here when no hostile enemy is left); ammunition text; physics
    // step; contact rules; removal of dead entities.

    // Shadow pass and scene; the scene renderer tells how many root entities passed the
    // view-frustum test.
    unsigned int objectsInView = 0;

    reportFrameRate(state, dt, objectsInView);

    // GUI and texts.

    endFrame();

    // The player's death also ends the round.
    if (isKeyDown(GLFW_KEY_R)) {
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
    (void)state;
    // End text ("GAME OVER" or "YOU WIN") made and shown.

    while (!isKeyDown(GLFW_KEY_ESCAPE) && !isKeyDown(GLFW_KEY_R)) {
        // Scene (no update, no shadow pass), GUI and texts.
        endFrame();
    }

    // End text removed and deleted.

    return !isKeyDown(GLFW_KEY_ESCAPE);
}

void shutDown(GameState& state)
{
    (void)state;
    // Ammunition text removed; text, GUI and scene renderers and the loader cleaned up; models,
    // collision shapes, player (off the physics world), parts, the entities left in the world
    // and the HUD images deleted. The texts, font and renderers are released here too: after
    // shutdownWindow no context is left to release their GL objects in.

    shutdownWindow();
    runtime::pause();

    // The world, physics and loader.
}

void runGame()
{
    GameState state;
    startUp(state);
    for (;;) {
        setUpRound(state);
        // A close request during play goes straight to the shutdown; the end screen would
        // not notice it.
        if (!playRound(state) || !runEndScreen(state)) {
            break;
        }
    }
    shutDown(state);
}
