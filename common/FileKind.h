#pragma once
#include <string>

// Whether the path names a folder (links followed). A folder opens for reading like a file and
// then reads as nothing or fails, which readers would blame on the file's content; they ask
// first and name it.
bool isFolder(const std::string& path);
