#pragma once
#include <cstdint>
#include <map>

#include "game/Settings.h"

// Puts every setting that configuration and keys write back as it was, so tests that change
// them leave the process-wide state to the next test untouched.
class SettingsSnapshot {
public:
    SettingsSnapshot()
        : screenWidth_(screenWidth), screenHeight_(screenHeight), fullscreen_(fullscreen),
          shadowMapSize_(shadowMapSize), shadowDistance_(shadowDistance), enemyAccuracy_(enemyAccuracy),
          mouseSensitivity_(mouseSensitivity), showFps_(showFps), wireframe_(wireframe), textureFilter_(textureFilter),
          mipmapFilter_(mipmapFilter), frustumCullingOff_(frustumCullingOff), transparencyOff_(transparencyOff),
          normalMapping_(normalMapping), freezeEnemies_(freezeEnemies), keyHeld_(keyHeld)
    {}
    ~SettingsSnapshot()
    {
        screenWidth = screenWidth_;
        screenHeight = screenHeight_;
        fullscreen = fullscreen_;
        shadowMapSize = shadowMapSize_;
        shadowDistance = shadowDistance_;
        enemyAccuracy = enemyAccuracy_;
        mouseSensitivity = mouseSensitivity_;
        showFps = showFps_;
        wireframe = wireframe_;
        textureFilter = textureFilter_;
        mipmapFilter = mipmapFilter_;
        frustumCullingOff = frustumCullingOff_;
        transparencyOff = transparencyOff_;
        normalMapping = normalMapping_;
        freezeEnemies = freezeEnemies_;
        keyHeld = keyHeld_;
    }
    SettingsSnapshot(const SettingsSnapshot&) = delete;
    SettingsSnapshot& operator=(const SettingsSnapshot&) = delete;

private:
    int32_t screenWidth_, screenHeight_;
    bool fullscreen_;
    int32_t shadowMapSize_;
    float shadowDistance_, enemyAccuracy_, mouseSensitivity_;
    bool showFps_, wireframe_;
    uint32_t textureFilter_, mipmapFilter_;
    bool frustumCullingOff_, transparencyOff_, normalMapping_, freezeEnemies_;
    std::map<int, bool> keyHeld_;
};
