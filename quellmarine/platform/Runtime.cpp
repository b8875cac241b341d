#include "platform/Runtime.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
    // A terminal in its line mode would hand over nothing before Enter: for the one key, its line
    // mode and echo are off while waiting and back as they were afterwards.
    termios saved{};
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios oneKey = saved;
        oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        oneKey.c_cc[VMIN] = 1;
        oneKey.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &oneKey) == 0) {
            char key = 0;
            while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
            }
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            std::cout << std::endl;
            return;
        }
    }
    // Anything else (a pipe, a file): up to the end of a line, at once at the end of the input.
    int c = std::getchar();
    while (c != EOF && c != '\n') {
        c = std::getchar();
    }
    std::cout << std::endl;
}

}  // namespace runtime
