#pragma once
#include <string>

// Where the game's own files live: "res/" + name, relative to the working directory. The name
// is taken as it is; callers that hand on names from outside files check them first.
std::string resourcePath(const std::string& name);

// "(working directory: <absolute folder>)": the line that follows a file that could not be
// opened, since a game started from another folder finds none of its files.
std::string workingDirectoryLine();
