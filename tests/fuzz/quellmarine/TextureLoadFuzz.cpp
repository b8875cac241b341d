// A res/ image as the game loads it: GpuLoader::loadTexture in colour and in greyscale, from the
// detection of the file's type to the upload, which reads every byte it is handed.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "NullGl.h"
#include "engine/GpuLoader.h"

namespace {

// The loader reads res/<name> below the working directory: a private one for the whole run.
std::string& runFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nullgl::installNullGl();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-res-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    runFolder() = pattern;
    std::filesystem::create_directory(pattern + "/res");
    if (chdir(pattern.c_str()) != 0) {
        std::perror(pattern.c_str());
        std::abort();
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(runFolder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The game's images are PNG files: a name ending in .png is what the loader falls back on when
    // the content names no type.
    FILE* file = std::fopen("res/image.png", "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("res/image.png");
        std::abort();
    }
    GpuLoader loader;
    loader.loadTexture("image.png", false);
    loader.loadTexture("image.png", true);
    loader.cleanUp();
    return 0;
}
