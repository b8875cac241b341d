// options.ini as the game reads it at start: the window section's three integers.
#include <cstdint>

#include "FuzzInput.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeFuzzInput(data, size, ".ini");
    for (const char* key : {"width", "height", "fullscreen"}) {
        getPrivateProfileInt("Window", key, 1024, path);
    }
    return 0;
}
