#pragma once
#include <cstdint>
#include <vector>

class Game;

// Process-wide window values, written once while the window is created.
extern int32_t windowWidth;
extern int32_t windowHeight;
// The X11 window id of the game window (0 until the window exists).
using NativeWindowHandle = unsigned long;
extern NativeWindowHandle windowHandle;
extern Game* currentGame;

// Process-wide switches and flags, written by the key handling and read by the renderer and players.
extern bool wireframeEnabled;
extern bool printFrameRate;
extern int32_t textureMagFilter;
extern int32_t textureMinFilter;
extern bool frustumCullingEnabled;
extern bool transparencyEnabled;
extern bool gameOver;
extern bool player1MouseActive;
extern bool player2MouseActive;

// The last key event of the current event poll; each event overwrites all of it.
extern int32_t pendingKey;
extern int32_t pendingScancode;
extern int32_t pendingAction;
extern int32_t pendingMods;
extern bool keyEventPending;
