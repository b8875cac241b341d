#include "graphics/Log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void logInfo(std::string text)
{
    std::cout << text << std::endl;
}

void logError(std::string text)
{
    std::cout << text << std::endl;
}

void endProcess(int code)
{
    std::cout.flush();
    std::fflush(stdout);
    std::_Exit(code);
}
