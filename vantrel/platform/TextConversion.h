#pragma once
#include <string>

// The game keeps its user-facing texts as Windows-1252 bytes. They are turned into characters
// by an explicit table, never through the locale, so "ß" and "ü" come out the same everywhere.
// Conversion ends at the first NUL byte, as the text is treated as a C string.
std::wstring toWideString(const std::string& text);

// Encodings the X11 side needs for window names and core-font drawing.
std::string toUtf8(const std::wstring& text);
// Characters beyond U+00FF become `replacement`.
std::string toLatin1(const std::wstring& text, char replacement = '?');
