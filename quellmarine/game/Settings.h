#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

struct GLFWwindow;
class btCollisionShape;
class ModelPart;

// Process-wide settings and shared values: one instance each, alive before main runs.

// From res/config.txt.
constexpr int32_t initialScreenWidth = 1024;
constexpr int32_t initialScreenHeight = 768;
extern int32_t screenWidth;
extern int32_t screenHeight;
extern bool fullscreen;
extern int32_t shadowMapSize;
extern float shadowDistance;
extern float enemyAccuracy;
// Degrees of turn per pixel of mouse movement; 70 / screenWidth once the window's size is known.
extern float mouseSensitivity;

// Switched at run time by the settings keys.
extern bool showFps;
extern bool wireframe;
extern uint32_t textureFilter;
extern uint32_t mipmapFilter;
extern bool frustumCullingOff;
extern bool transparencyOff;
extern bool normalMapping;
extern bool freezeEnemies;

// The player's own state between frames.
extern bool playerAirborne;
extern float shootInterval;

extern GLFWwindow* window;
// Per settings key: its action fired and the key has not been seen released since. The presses
// themselves are counted by the input layer (game/Input.h).
extern std::map<int, bool> keyHeld;

// Loaded at start-up before any model is uploaded.
extern uint32_t defaultNormalMap;
extern uint32_t defaultAlphaMap;

// The laser's collision shape and parts, made at start-up and read by every new laser.
extern btCollisionShape* laserShape;
extern std::vector<ModelPart*> laserParts;

// The direction a model faces before it is turned.
extern const glm::vec3 forwardAxis;
