#pragma once

class FirstPersonPlayer;
class GameWorld;

// For the whole-program tests only: with QUELLMARINE_TEST_HOOK_REPORT=1 in the environment, one line a frame
// with where the player is, its ammunition, how far each door stands from the origin along z, where the player
// looks, its lives, whether it flies, and where each enemy is and whose side it is on. Prints nothing otherwise.
void reportForTests(const FirstPersonPlayer& player, const GameWorld& world);

// For the whole-program tests only: with QUELLMARINE_TEST_HOOK_MAX_FRAME_TIME=<seconds> in the environment, a
// frame advances the game by at most that much. A laser moves its whole frame's way at once, so on a machine
// slow enough it would pass an enemy between two frames; a route played under load needs its hits to land.
// Returns the frame time unchanged otherwise.
float limitFrameTimeForTests(float dt);
