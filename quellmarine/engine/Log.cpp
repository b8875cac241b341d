#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void logLine(const std::string& text)
{
    std::cout << text << std::endl;
}

std::string escapedForConsole(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        }
    }
    return shown;
}

void endProcess(int status)
{
    std::cout.flush();
    std::fflush(stdout);
    std::_Exit(status);
}
