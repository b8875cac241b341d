#pragma once
#include <string>

// Every console line of the game goes through here, so tests can capture it.
void logLine(const std::string& text);

// The text as it may be shown on the console: bytes from broken files would garble or cut the
// line, so every byte that is a control character (a NUL, the C1 controls) or no part of a valid
// UTF-8 character is written as \xNN. Printable text, in any language, stays as it is.
std::string escapedForConsole(const std::string& text);

// Ends the process at once with the given status after the console is flushed; no exit
// handler runs, so nothing half-released is touched on the way out.
[[noreturn]] void endProcess(int status);
