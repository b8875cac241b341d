#include "Output.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace fs = std::filesystem;

namespace {
const char* const kStampName = ".assetgen-stamp";

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& temp)
{
    fs::create_directories(fs::path(path).parent_path());
    // Write beside the target and rename, so a reader never sees half a file.
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + temp);
        }
    }
    fs::rename(temp, path);
}
}  // namespace

uint64_t fnv1a(const std::vector<uint8_t>& bytes, uint64_t hash)
{
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

OutputDir::OutputDir(std::string root) : root_(std::move(root)) { fs::create_directories(root_); }

std::string OutputDir::scratchPath(const std::string& stem) const
{
    return root_ + "/." + stem + "." + std::to_string(static_cast<long>(getpid())) + ".tmp";
}

std::vector<uint8_t> readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) {
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad();
    return bytes;
}

void OutputDir::write(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_.emplace(relativePath, bytes).second) {
        throw std::runtime_error("two generators write " + relativePath);
    }
}

void OutputDir::write(const std::string& relativePath, const std::string& text)
{
    write(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

bool OutputDir::upToDate(uint64_t fingerprint) const
{
    bool ok = false;
    std::vector<uint8_t> stamp = readFile(root_ + "/" + kStampName, ok);
    if (!ok) {
        return false;
    }
    std::istringstream in(std::string(stamp.begin(), stamp.end()));
    uint64_t recorded = 0;
    if (!(in >> std::hex >> recorded) || recorded != fingerprint) {
        return false;
    }
    uint64_t hash = 0;
    std::string name;
    int count = 0;
    while (in >> std::hex >> hash >> name) {
        bool exists = false;
        std::vector<uint8_t> bytes = readFile(root_ + "/" + name, exists);
        if (!exists || fnv1a(bytes) != hash) {
            return false;
        }
        ++count;
    }
    return count > 0;
}

void OutputDir::commit(uint64_t fingerprint)
{
    std::ostringstream stamp;
    stamp << std::hex << fingerprint << "\n";
    for (const auto& [relativePath, bytes] : pending_) {
        std::string path = root_ + "/" + relativePath;
        bool exists = false;
        std::vector<uint8_t> old = readFile(path, exists);
        if (exists && old == bytes) {
            ++unchanged_;
        } else {
            writeBytes(path, bytes, scratchPath(fs::path(path).filename().string()));
            ++written_;
        }
        stamp << std::hex << fnv1a(bytes) << " " << relativePath << "\n";
    }
    std::string text = stamp.str();
    writeBytes(root_ + "/" + kStampName, std::vector<uint8_t>(text.begin(), text.end()), scratchPath("stamp"));
}

}  // namespace assetgen
