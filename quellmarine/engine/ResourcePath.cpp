#include "engine/ResourcePath.h"

std::string resourcePath(const std::string& name)
{
    return "res/" + name;
}
