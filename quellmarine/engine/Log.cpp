#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void logLine(const std::string& text)
{
    std::cout << text << std::endl;
}

void endProcess(int status)
{
    std::cout.flush();
    std::fflush(stdout);
    std::_Exit(status);
}
