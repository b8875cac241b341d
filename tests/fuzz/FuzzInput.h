#pragma once
// For fuzz targets whose reader takes a path: each input is written to one private file that
// lives as long as the fuzzing process.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The file name ends in `suffix` (e.g. ".obj"), since some readers go by the extension.
inline const std::string& writeFuzzInput(const uint8_t* data, size_t size, const std::string& suffix = "")
{
    static const std::string path = [&] {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/fuzz-input-XXXXXX" + suffix;
        int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
        if (fd < 0) {
            std::perror("mkstemps");
            std::abort();
        }
        close(fd);
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return pattern;
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}
