#include "game/TestHook.h"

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

void reportForTests(const FirstPersonPlayer& player, const GameWorld& world)
{
    static const bool enabled = [] {
        const char* value = std::getenv("QUELLMARINE_TEST_HOOK_REPORT");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled) {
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
    std::snprintf(line, sizeof line, " look %.3f %.3f %.3f lives %d flying %d", player.forward.x, player.forward.y,
                  player.forward.z, int(player.lives), player.walkMode ? 0 : 1);
    text += line;
    for (const entities::AllSeeingEye* enemy : world.enemies) {
        const glm::vec3 position = enemy->getPosition();
        std::snprintf(line, sizeof line, " enemy %.3f %.3f %.3f %s", position.x, position.y, position.z,
                      enemy->converted ? "converted" : "hostile");
        text += line;
    }
    logLine(text);
}

float limitFrameTimeForTests(float dt)
{
    static const float limit = [] {
        const char* value = std::getenv("QUELLMARINE_TEST_HOOK_MAX_FRAME_TIME");
        char* end = nullptr;
        const float seconds = value ? std::strtof(value, &end) : 0.0f;
        return value && end != value && *end == '\0' && seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
    }();
    return limit > 0.0f && dt > limit ? limit : dt;
}
