#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What a path names, asked before a game opens it. Only a regular file the game may read is read:
// a device such as /dev/zero reads without end, a FIFO without a writer blocks the first read (or
// the open) for good, and a folder reads as nothing, which readers would blame on the content.
enum class FileKind {
    Regular,       // a regular file that opens for reading
    Missing,       // nothing there (or a link to nothing)
    Folder,
    Device,        // character or block device
    Fifo,
    Socket,
    NotPermitted,  // there, but the game may not read it
    LinkLoop,      // links that lead back to themselves
    TooLarge,      // a regular file over the reader's limit
    Other,         // any other kind of file, or any other error of the system
};

struct FileCheck {
    FileKind kind = FileKind::Missing;
    // Why the file cannot be read, as the end of a console line: "it is a FIFO", or the
    // system's own text for its error ("Permission denied"). Empty for a readable file.
    std::string reason;

    bool readable() const { return kind == FileKind::Regular; }
    bool missing() const { return kind == FileKind::Missing; }
    // There, but not to be read: what the console names, where a missing file may go unsaid.
    bool refused() const { return !readable() && !missing(); }
};

// The kind of file at `path`, links followed; a regular file is opened (without blocking, and
// closed again) to learn whether the game may read it, and is TooLarge over `limitBytes`.
FileCheck checkFile(const std::string& path, size_t limitBytes = SIZE_MAX);

// Whether the path names a folder (links followed).
bool isFolder(const std::string& path);

// Whole texts the games read: settings, shaders, fonts. Far above any real one (the largest is a
// few kilobytes), far below what would strain memory.
constexpr size_t kTextFileLimitBytes = size_t(16) << 20;
// Models and material libraries: the largest real one is 3 MB.
constexpr size_t kModelFileLimitBytes = size_t(256) << 20;

struct FileText {
    FileCheck check;   // Regular when `text` holds the whole file
    std::string text;
};

// The whole file at `path` when it is a regular file of at most `limitBytes` bytes. The check is
// made on the opened descriptor, so a file swapped for a FIFO or device after an earlier check
// still neither blocks nor reads without end, and no more than the limit is ever held.
FileText readWholeFile(const std::string& path, size_t limitBytes);

// For readers that hand the opened file on (to the model importer): the path opened for reading
// without blocking (a FIFO's open would wait for a writer), -1 with errno set when it fails.
int openWithoutBlocking(const std::string& path);
// What `fd`, opened by the above, is: Regular only for a regular file of at most `limitBytes`.
FileCheck checkOpened(int fd, size_t limitBytes);
// Why opening `path` failed with `error`.
FileCheck checkFailedOpen(int error);

// Both games' line for an image they cannot use: "<path> not found or unable to read!", with the
// reason before the "!" when the file is there but is no regular file it may read.
std::string imageUnreadableLine(const std::string& path);

// The limit as the console shows it: "16 MiB".
std::string describeLimit(size_t limitBytes);
