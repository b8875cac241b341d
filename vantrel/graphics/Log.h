#pragma once
#include <string>

// Every console line of the game goes through these two, so tests can capture them.
void logInfo(std::string text);
void logError(std::string text);
