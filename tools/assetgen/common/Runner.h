#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Output.h"

namespace assetgen {

// The command line and the run that both games' generators share: parses
// "[--force] [--builtin-font] <folder>", skips the work when the folder already holds what this
// program and font would make, runs the groups side by side and writes the changed files.
// Groups that rasterise text must be one group: they share one font face. Returns the exit status.
int runGenerator(int argc, char** argv, const char* folderDescription,
                 const std::vector<std::function<void(OutputDir&)>>& groups);

}  // namespace assetgen
