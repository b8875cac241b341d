// A fuzz target's own entry point run once over each input given, as libFuzzer replays a corpus,
// for builds without libFuzzer (the gcc sanitizer build). Arguments are files or folders (every
// regular file in them, in name order); options starting with '-' are libFuzzer's and ignored.
// A sanitizer report ends the process with its failure status; otherwise it exits with 0 once
// every input has run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace {

bool readAll(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            continue;
        }
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path().string());
                }
            }
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    for (const std::string& path : inputs) {
        std::vector<char> bytes;
        if (!readAll(path, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "Running: %s\n", path.c_str());
        // A buffer of exactly the input's size, as libFuzzer passes it, so a read past its end
        // is the sanitizer's to see.
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size() ? bytes.size() : 1]);
        if (!bytes.empty()) {
            std::memcpy(data.get(), bytes.data(), bytes.size());
        }
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::fprintf(stderr, "Executed %zu inputs\n", inputs.size());
    // Ends as libFuzzer does, without static destructors: targets point std::cout at buffers of
    // their own that may be gone by then. So the leak check that exit would run is run here; it
    // ends the process with a failure status when it finds a leak.
    if (__lsan_do_leak_check) {
        __lsan_do_leak_check();
    }
    std::fflush(nullptr);
    std::_Exit(0);
}
