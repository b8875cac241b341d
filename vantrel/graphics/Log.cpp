#include "graphics/Log.h"

#include <iostream>

void logInfo(std::string text)
{
    std::cout << text << std::endl;
}

void logError(std::string text)
{
    std::cout << text << std::endl;
}
