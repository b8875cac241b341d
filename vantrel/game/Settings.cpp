#include "game/Settings.h"

int32_t windowWidth = 0;
int32_t windowHeight = 0;
NativeWindowHandle windowHandle = 0;
Game* currentGame = nullptr;

bool wireframeEnabled = false;
bool printFrameRate = false;
int32_t textureMagFilter = 9729;  // GL_LINEAR
int32_t textureMinFilter = 9987;  // GL_LINEAR_MIPMAP_LINEAR
bool frustumCullingEnabled = true;
bool transparencyEnabled = true;
bool gameOver = false;
bool player1MouseActive = false;
bool player2MouseActive = false;

int32_t pendingKey = 0;
int32_t pendingScancode = 0;
int32_t pendingAction = 0;
int32_t pendingMods = 0;
bool keyEventPending = false;
