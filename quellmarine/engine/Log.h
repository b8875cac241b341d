#pragma once
#include <string>

// Every console line of the game goes through here, so tests can capture it.
void logLine(const std::string& text);

// The text as it may be shown on the console: bytes from broken files (control characters, a
// NUL, bytes above 127) would garble or cut the line, so they are written as \xNN.
std::string escapedForConsole(const std::string& text);

// Ends the process at once with the given status after the console is flushed; no exit
// handler runs, so nothing half-released is touched on the way out.
[[noreturn]] void endProcess(int status);
