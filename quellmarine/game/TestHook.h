#pragma once

class FirstPersonPlayer;
class GameWorld;

// For the whole-program tests only: with QUELLMARINE_TEST_HOOK_REPORT=1 in the environment, one line a frame
// with where the player is, its ammunition, how far each door stands from the origin along z, where the player
// looks, its lives, whether it flies, and where each enemy is and whose side it is on. Prints nothing otherwise.
void reportForTests(const FirstPersonPlayer& player, const GameWorld& world);
