#include "game/Settings.h"

int32_t screenWidth = initialScreenWidth;
int32_t screenHeight = initialScreenHeight;
bool fullscreen = false;
int32_t shadowMapSize = 4096;
float shadowDistance = 100.0f;
float enemyAccuracy = 1.0f;
float mouseSensitivity = 70.0f / 1024.0f;

bool showFps = false;
bool wireframe = false;
uint32_t textureFilter = 0x2601;  // GL_LINEAR
uint32_t mipmapFilter = 0x2703;   // GL_LINEAR_MIPMAP_LINEAR
bool frustumCullingOff = false;
bool transparencyOff = false;
bool normalMapping = true;
bool freezeEnemies = false;

bool playerAirborne = false;
float shootInterval = 0.3f;

GLFWwindow* window = nullptr;
std::map<int, bool> keyHeld;

uint32_t defaultNormalMap = 0;
uint32_t defaultAlphaMap = 0;

btCollisionShape* laserShape = nullptr;
std::vector<ModelPart*> laserParts;

const glm::vec3 forwardAxis(0.0f, 0.0f, -1.0f);
