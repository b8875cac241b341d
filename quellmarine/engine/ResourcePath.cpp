#include "engine/ResourcePath.h"

#include <filesystem>

#include "ConsoleText.h"

std::string resourcePath(const std::string& name)
{
    return "res/" + name;
}

std::string workingDirectoryLine()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    // A folder's name may hold any byte but "/" and NUL, escape sequences included.
    return "(working directory: " + (error ? std::string("unknown") : escapedForConsole(folder.string())) + ")";
}
