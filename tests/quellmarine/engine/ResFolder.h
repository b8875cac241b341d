#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

// A fresh working directory with an empty res/ folder for as long as the object lives, so tests
// can lay out the files the game reads from res/ without touching the run folder.
class ResFolder {
public:
    ResFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quellmarine-res-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            root_ = pattern;
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(root_ + "/res");
        std::filesystem::current_path(root_);
    }
    ~ResFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    ResFolder(const ResFolder&) = delete;
    ResFolder& operator=(const ResFolder&) = delete;

    const std::string& root() const { return root_; }
    // The file res/<name>, written with the given bytes.
    void write(const std::string& name, const std::string& content) const
    {
        std::filesystem::path file = std::filesystem::path(root_) / "res" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << file;
    }

    // The bytes of res/<name>; empty when it cannot be read.
    std::string read(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(root_) / "res" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string root_;
    std::filesystem::path previous_;
};
