#pragma once
#include <string>

// Every console line of the game goes through here, so tests can capture it.
void logLine(const std::string& text);

// Ends the process at once with the given status after the console is flushed; no exit
// handler runs, so nothing half-released is touched on the way out.
[[noreturn]] void endProcess(int status);
