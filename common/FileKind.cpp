#include "FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

FileCheck fromError(int error)
{
    FileCheck check;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        check.kind = FileKind::Missing;
        break;
    case EACCES:
    case EPERM:
        check.kind = FileKind::NotPermitted;
        break;
    case ELOOP:
        check.kind = FileKind::LinkLoop;
        break;
    case ENXIO:  // what opening a socket gives
        check.kind = FileKind::Socket;
        check.reason = "it is a socket";
        return check;
    default:
        check.kind = FileKind::Other;
        break;
    }
    check.reason = std::strerror(error);
    return check;
}

FileCheck fromMode(mode_t mode)
{
    FileCheck check;
    if (S_ISREG(mode)) {
        check.kind = FileKind::Regular;
    } else if (S_ISDIR(mode)) {
        check.kind = FileKind::Folder;
        check.reason = "it is a folder";
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        check.kind = FileKind::Device;
        check.reason = "it is a device";
    } else if (S_ISFIFO(mode)) {
        check.kind = FileKind::Fifo;
        check.reason = "it is a FIFO";
    } else if (S_ISSOCK(mode)) {
        check.kind = FileKind::Socket;
        check.reason = "it is a socket";
    } else {
        check.kind = FileKind::Other;
        check.reason = "it is not a regular file";
    }
    return check;
}

FileCheck tooLarge(size_t limitBytes)
{
    FileCheck check;
    check.kind = FileKind::TooLarge;
    check.reason = "it is larger than " + describeLimit(limitBytes);
    return check;
}

}  // namespace

int openWithoutBlocking(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

FileCheck checkFailedOpen(int error)
{
    return fromError(error);
}

FileCheck checkOpened(int fd, size_t limitBytes)
{
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return fromError(errno);
    }
    FileCheck check = fromMode(status.st_mode);
    if (check.readable() && static_cast<unsigned long long>(status.st_size) > limitBytes) {
        check = tooLarge(limitBytes);
    }
    return check;
}

FileCheck checkFile(const std::string& path, size_t limitBytes)
{
    // Only a regular file is opened: opening a device may do more than reading would.
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return fromError(errno);
    }
    FileCheck check = fromMode(status.st_mode);
    if (!check.readable()) {
        return check;
    }
    const int fd = openWithoutBlocking(path);
    if (fd < 0) {
        return fromError(errno);
    }
    check = checkOpened(fd, limitBytes);
    ::close(fd);
    return check;
}

bool isFolder(const std::string& path)
{
    return checkFile(path).kind == FileKind::Folder;
}

FileText readWholeFile(const std::string& path, size_t limitBytes)
{
    FileText result;
    const int fd = openWithoutBlocking(path);
    if (fd < 0) {
        result.check = fromError(errno);
        return result;
    }
    result.check = checkOpened(fd, limitBytes);
    if (!result.check.readable()) {
        ::close(fd);
        return result;
    }
    struct stat status;
    const bool sized = ::fstat(fd, &status) == 0;
    // The size may change while it is read: one byte past the limit tells a file grown too large.
    result.text.resize(sized ? static_cast<size_t>(status.st_size) : 0);
    size_t have = 0;
    char chunk[65536];
    for (;;) {
        // One byte more than the limit allows, unless the limit is no limit at all.
        const size_t room = limitBytes - have < SIZE_MAX ? limitBytes - have + 1 : SIZE_MAX;
        char* into = have < result.text.size() ? &result.text[have] : chunk;
        size_t want = have < result.text.size() ? result.text.size() - have : sizeof chunk;
        want = want < room ? want : room;
        const ssize_t got = ::read(fd, into, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.check = fromError(errno);
            result.text.clear();
            break;
        }
        if (got == 0) {
            result.text.resize(have);
            break;
        }
        if (into == chunk) {
            result.text.resize(have);
            result.text.append(chunk, static_cast<size_t>(got));
        }
        have += static_cast<size_t>(got);
        if (have > limitBytes) {
            result.check = tooLarge(limitBytes);
            result.text.clear();
            break;
        }
    }
    ::close(fd);
    return result;
}

std::string describeLimit(size_t limitBytes)
{
    if (limitBytes >= (size_t(1) << 20) && limitBytes % (size_t(1) << 20) == 0) {
        return std::to_string(limitBytes >> 20) + " MiB";
    }
    return std::to_string(limitBytes) + " bytes";
}

std::string imageUnreadableLine(const std::string& path)
{
    const FileCheck check = checkFile(path);
    return path + " not found or unable to read" + (check.refused() ? ": " + check.reason : std::string()) + "!";
}
