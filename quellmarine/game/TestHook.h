#pragma once

class FirstPersonPlayer;
class GameWorld;

// For the whole-program tests only: with QUELLMARINE_TEST_HOOK_REPORT=1 in the environment, one line a frame
// with where the player is, its ammunition and how far each door stands from the origin along z. Prints
// nothing otherwise.
void reportForTests(const FirstPersonPlayer& player, const GameWorld& world);
