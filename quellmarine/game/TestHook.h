#pragma once

class FirstPersonPlayer;
class GameWorld;

// Hooks for the whole-program tests. Each is read once from the environment, is off when its variable is unset
// (or holds something it cannot use), and then prints nothing and changes nothing.

// QUELLMARINE_TEST_HOOK_REPORT=1: one line a frame with where the player is, its ammunition, how far each door
// stands from the origin along z, where the player looks, its lives, whether it flies, whether the scene is drawn
// as wireframe, and where each enemy is and whose side it is on.
void reportForTests(const FirstPersonPlayer& player, const GameWorld& world);

// With the same variable: "test hook: round <n>" once each round is set up, n counting the rounds from 1. A round
// won in its first frame reports no frame, so only this line tells how many rounds were played.
void reportRoundForTests();

// The frame time the game goes on with, given the one it measured.
// QUELLMARINE_TEST_HOOK_FRAME_TIME=<seconds>: every frame advances the game by exactly that much, however long
// it took to draw. A test that feeds the same input at the same frames then plays the same game again, a number
// of frames is a known stretch of game time, and frames short enough keep a laser, which moves its whole frame's
// way at once, from passing an enemy between two frames on a machine however slow.
float frameTimeForTests(float measured);

// The seed of the runtime's random sequence, given the one the game would take (the calendar time).
// QUELLMARINE_TEST_HOOK_SEED=<unsigned number>: that seed instead, so that enemies wander and aim the same way
// in every run.
unsigned int randomSeedForTests(unsigned int seed);

// Called once a frame, after it is drawn and before its window events are read.
// QUELLMARINE_TEST_HOOK_STEP=<path of a FIFO>: the game prints "test hook: step <n>" (n counts every frame
// drawn, in play and on the end screen, from 1), then waits until the test writes one byte to the FIFO. True
// when it waited: the frame's events are then read in sync with the X server, so whatever input the test sent
// before that byte comes with them, and the test decides at which frame the game sees each input. A FIFO that
// cannot be opened, or whose writers have all gone, turns the hook off and the game runs on by itself.
bool stepForTests();
