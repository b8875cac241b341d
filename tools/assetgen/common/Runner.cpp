#include "Runner.h"

#include <FreeImage.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

#include "Font.h"

namespace assetgen {

namespace {

// What the output depends on besides this program's own code: the font file the glyphs come
// from. Together with the program's bytes it decides whether an earlier run's files still hold.
uint64_t fingerprint()
{
    bool ok = false;
    uint64_t hash = fnv1a(readFile("/proc/self/exe", ok));
    if (!ok) {
        return 0;  // never matches a stamp written by a run that could read itself
    }
    const TextRasterizer& font = TextRasterizer::instance();
    std::string source = font.usesTrueType() ? font.fontPath() : std::string("builtin");
    hash = fnv1a(std::vector<uint8_t>(source.begin(), source.end()), hash);
    if (font.usesTrueType()) {
        hash = fnv1a(readFile(font.fontPath(), ok), hash);
    }
    return hash;
}

}  // namespace

int runGenerator(int argc, char** argv, const char* folderDescription,
                 const std::vector<std::function<void(OutputDir&)>>& groups)
{
    std::string folder;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--builtin-font") == 0) {
            TextRasterizer::preferBuiltin();
        } else if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else if (folder.empty()) {
            folder = argv[i];
        } else {
            folder.clear();
            break;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: %s [--force] [--builtin-font] <%s>\n", argv[0], folderDescription);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    const TextRasterizer& font = TextRasterizer::instance();
    const char* glyphSource = font.usesTrueType() ? font.fontPath().c_str() : "the built-in bitmap font";
    int status = 0;
    bool imageLibraryStarted = false;
    try {
        OutputDir out(folder);
        uint64_t print = fingerprint();
        if (!force && print != 0 && out.upToDate(print)) {
            std::printf("assetgen: %s is up to date\n", folder.c_str());
            return 0;
        }
        FreeImage_Initialise(FALSE);
        imageLibraryStarted = true;
        std::vector<std::string> errors(groups.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < groups.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    groups[i](out);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        for (const std::string& e : errors) {
            if (!e.empty()) {
                throw std::runtime_error(e);
            }
        }
        out.commit(print);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("assetgen: %d files in %s (%d written, %d unchanged), glyphs from %s, %.2f s\n", out.fileCount(),
                    folder.c_str(), out.writtenCount(), out.unchangedCount(), glyphSource, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        status = 1;
    }
    if (imageLibraryStarted) {
        FreeImage_DeInitialise();
    }
    return status;
}

}  // namespace assetgen
