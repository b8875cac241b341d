#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

// The Assets folder being made. Generators hand their files over (from several threads at
// once); commit() then writes each file whose bytes differ from what is on disk, so unchanged
// assets keep their timestamps.
class OutputDir {
public:
    explicit OutputDir(std::string root);

    void write(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    void write(const std::string& relativePath, const std::string& text);
    // A scratch file name inside the folder for writers that can only write to a path.
    std::string scratchPath(const std::string& stem) const;

    // True when the stamp of an earlier run matches `fingerprint` and every file it lists is
    // still there with the same content: nothing needs to be made.
    bool upToDate(uint64_t fingerprint) const;
    // Writes the changed files and the stamp.
    void commit(uint64_t fingerprint);

    int fileCount() const { return static_cast<int>(pending_.size()); }
    int writtenCount() const { return written_; }
    int unchangedCount() const { return unchanged_; }

private:
    std::string root_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<uint8_t>> pending_;
    int written_ = 0;
    int unchanged_ = 0;
};

std::vector<uint8_t> readFile(const std::string& path, bool& ok);
uint64_t fnv1a(const std::vector<uint8_t>& bytes, uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace assetgen
