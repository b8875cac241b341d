#include "game/TestHook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "entities/AllSeeingEye.h"
#include "entities/Door.h"
#include "game/FirstPersonPlayer.h"
#include "game/GameWorld.h"
#include "game/Settings.h"

namespace {

// A positive, finite number of seconds from the environment, or 0.
float secondsFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    char* end = nullptr;
    const float seconds = value ? std::strtof(value, &end) : 0.0f;
    return value && end != value && *end == '\0' && seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

bool reportsEnabled()
{
    static const bool enabled = [] {
        const char* value = std::getenv("QUELLMARINE_TEST_HOOK_REPORT");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

}  // namespace

void reportForTests(const FirstPersonPlayer& player, const GameWorld& world)
{
    if (!reportsEnabled()) {
        return;
    }
    const btVector3& p = player.body->getWorldTransform().getOrigin();
    char line[256];
    std::snprintf(line, sizeof line, "test hook: player %.3f %.3f %.3f ammo %d", p.x(), p.y(), p.z(),
                  int(player.ammo));
    std::string text = line;
    int doorNumber = 0;
    for (const entities::Entity* entity : world.entities) {
        if (dynamic_cast<const entities::Door*>(entity)) {
            std::snprintf(line, sizeof line, " door%d %.3f", ++doorNumber, entity->getPosition().z);
            text += line;
        }
    }
    std::snprintf(line, sizeof line, " look %.3f %.3f %.3f lives %d flying %d wireframe %d", player.forward.x,
                  player.forward.y, player.forward.z, int(player.lives), player.walkMode ? 0 : 1, wireframe ? 1 : 0);
    text += line;
    for (const entities::AllSeeingEye* enemy : world.enemies) {
        const glm::vec3 position = enemy->getPosition();
        std::snprintf(line, sizeof line, " enemy %.3f %.3f %.3f %s", position.x, position.y, position.z,
                      enemy->converted ? "converted" : "hostile");
        text += line;
    }
    logLine(text);
}

void reportRoundForTests()
{
    static long round = 0;
    if (reportsEnabled()) {
        logLine("test hook: round " + std::to_string(++round));
    }
}

float frameTimeForTests(float measured)
{
    static const float fixed = secondsFromEnvironment("QUELLMARINE_TEST_HOOK_FRAME_TIME");
    return fixed > 0.0f ? fixed : measured;
}

unsigned int randomSeedForTests(unsigned int seed)
{
    const char* value = std::getenv("QUELLMARINE_TEST_HOOK_SEED");
    if (!value || *value < '0' || *value > '9') {
        return seed;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(value, &end, 10);
    if (*end != '\0' || errno != 0 || number > 0xffffffffull) {
        return seed;
    }
    return static_cast<unsigned int>(number);
}

bool stepForTests()
{
    static int fifo = [] {
        const char* path = std::getenv("QUELLMARINE_TEST_HOOK_STEP");
        return path && *path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    }();
    static long step = 0;
    if (fifo < 0) {
        return false;
    }
    logLine("test hook: step " + std::to_string(++step));
    char byte = 0;
    ssize_t got;
    while ((got = ::read(fifo, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) {
        ::close(fifo);
        fifo = -1;
        return false;
    }
    return true;
}
