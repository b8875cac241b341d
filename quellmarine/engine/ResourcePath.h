#pragma once
#include <string>

// Where the game's own files live: "res/" + name, relative to the working directory. The name
// is taken as it is; callers that hand on names from outside files check them first.
std::string resourcePath(const std::string& name);
