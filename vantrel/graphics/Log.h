#pragma once
#include <string>

// Every console line of the game goes through these two, so tests can capture them.
void logInfo(std::string text);
void logError(std::string text);

// Ends the process at once with the given status, after the console is flushed. Nothing is
// released and no exit handler runs: the caches still own objects of a GL context that is
// about to vanish, and releasing them half-way would be worse than not at all.
[[noreturn]] void endProcess(int code);
