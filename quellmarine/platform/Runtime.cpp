#include "platform/Runtime.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "engine/Log.h"

namespace runtime {
namespace {

unsigned int holdrand = 1;
long (*clockSource)() = nullptr;

const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

}  // namespace

void srand(unsigned int seed)
{
    holdrand = seed;
}

int rand()
{
    holdrand = holdrand * 214013u + 2531011u;
    return static_cast<int>((holdrand >> 16) & 0x7fffu);
}

long clock()
{
    if (clockSource) {
        return clockSource();
    }
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void setClockSource(long (*source)())
{
    clockSource = source;
}

void pause()
{
    std::cout << "Press any key to continue . . . " << std::flush;
    int c = std::getchar();
    while (c != EOF && c != '\n') {
        c = std::getchar();
    }
    std::cout << std::endl;
}

}  // namespace runtime
