#pragma once
#include <string>

// The text as it may be shown on the console: bytes from broken files (or a folder's name) would
// garble or cut the line, or be acted on by the terminal, so every byte that is a control
// character (a NUL, ESC, the C1 controls) or no part of a valid UTF-8 character is written as
// \xNN. Printable text, in any language, stays as it is.
std::string escapedForConsole(const std::string& text);
