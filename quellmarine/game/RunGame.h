#pragma once

// The whole game: start-up, rounds, frame loop, end screen and shutdown.
void runGame();
