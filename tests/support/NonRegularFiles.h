#pragma once
// Files in a run folder that are there but are no regular file a game may read, for the broken
// file tables of both games.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/ProgramRunner.h"

enum class SpecialFile {
    LinkToDevZero,  // a device that reads without end
    Fifo,           // without a writer: a blocking open or read waits for good
    Unreadable,     // no read permission (and the program started without root's override)
    LoopingLink,    // a link to itself
};

// The file (or folder entry) `name` in the run folder replaced by such a file.
inline void replaceBySpecialFile(ProgramRunner& game, const std::string& name, SpecialFile kind)
{
    namespace fs = std::filesystem;
    const std::string path = game.path(name);
    std::error_code error;
    if (kind != SpecialFile::Unreadable) {
        fs::remove(path, error);
    }
    switch (kind) {
    case SpecialFile::LinkToDevZero:
        fs::create_symlink("/dev/zero", path, error);
        break;
    case SpecialFile::Fifo:
        if (mkfifo(path.c_str(), 0600) != 0) {
            error = std::error_code(errno, std::generic_category());
        }
        break;
    case SpecialFile::Unreadable:
        ASSERT_TRUE(fs::is_regular_file(path)) << name;
        fs::permissions(path, fs::perms::none, error);
        game.withoutReadingEveryFile();
        break;
    case SpecialFile::LoopingLink:
        fs::create_symlink(fs::path(name).filename(), path, error);
        break;
    }
    ASSERT_FALSE(error) << name << ": " << error.message();
}
