#include "engine/ResourcePath.h"

#include <filesystem>

std::string resourcePath(const std::string& name)
{
    return "res/" + name;
}

std::string workingDirectoryLine()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return "(working directory: " + (error ? std::string("unknown") : folder.string()) + ")";
}
