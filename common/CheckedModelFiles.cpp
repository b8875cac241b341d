#include "CheckedModelFiles.h"

#include <assimp/DefaultIOStream.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The disk stream's own class, made from a file this side opened.
class OpenedStream : public Assimp::DefaultIOStream {
public:
    OpenedStream(FILE* file, const std::string& path) : Assimp::DefaultIOStream(file, path) {}
};

}  // namespace

bool CheckedModelFiles::Exists(const char* path) const
{
    return path != nullptr && !checkFile(path).missing();
}

Assimp::IOStream* CheckedModelFiles::Open(const char* path, const char* mode)
{
    if (path == nullptr) {
        return nullptr;
    }
    // Only reads are expected; anything else goes the importer's usual way.
    if (mode == nullptr || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')) {
        return Assimp::DefaultIOSystem::Open(path, mode);
    }
    // Opened without blocking and judged by what was opened, so that a file swapped after an
    // earlier look cannot block the importer either.
    const int fd = openWithoutBlocking(path);
    if (fd < 0) {
        const FileCheck check = checkFailedOpen(errno);
        if (!check.missing()) {
            refusals_[path] = check.reason;
        }
        return nullptr;
    }
    const FileCheck check = checkOpened(fd, kModelFileLimitBytes);
    if (!check.readable()) {
        ::close(fd);
        refusals_[path] = check.reason;
        return nullptr;
    }
    // Reads block again, as the importer's own stream expects of a disk file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return new OpenedStream(file, path);
}

std::string CheckedModelFiles::refusal(const std::string& path) const
{
    const auto found = refusals_.find(path);
    return found == refusals_.end() ? std::string() : found->second;
}
