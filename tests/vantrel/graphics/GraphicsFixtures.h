#pragma once
// Small files written by the texture and mesh tests into a private temporary folder.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ImageBytes.h"

struct Rgb {
    uint8_t r, g, b;
};

// A fresh folder per object, removed again with it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-gfx-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            path_ = buffer.data();
        }
    }
    ~TempFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    // Absolute path of a file in the folder, written with "/" only.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string write(const std::string& name, const std::string& content) const
    {
        std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary);
        out << content;
        return full;
    }

    // An empty folder, for a test that puts one where a file is expected.
    std::string subfolder(const std::string& name) const
    {
        std::string full = file(name);
        std::filesystem::create_directories(full);
        return full;
    }

    // Plain binary PPM: rows top first, as every image viewer shows them.
    std::string writePpm(const std::string& name, int width, int height, const std::vector<Rgb>& topFirst) const
    {
        std::string content = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (const Rgb& p : topFirst) {
            content.push_back(static_cast<char>(p.r));
            content.push_back(static_cast<char>(p.g));
            content.push_back(static_cast<char>(p.b));
        }
        return write(name, content);
    }

    // A multi-page image with one solid colour per page, written by FreeImage itself.
    std::string writePages(const std::string& name, FREE_IMAGE_FORMAT format, const std::vector<Rgb>& pages,
                           int size = 4) const
    {
        std::string full = file(name);
        FIMULTIBITMAP* image = FreeImage_OpenMultiBitmap(format, full.c_str(), TRUE, FALSE, FALSE, 0);
        if (!image) {
            ADD_FAILURE() << "cannot create " << full;
            return full;
        }
        for (const Rgb& colour : pages) {
            // Palettised pages suit every multi-page format, GIF included.
            FIBITMAP* page = FreeImage_Allocate(size, size, 8);
            RGBQUAD* palette = FreeImage_GetPalette(page);
            palette[0].rgbRed = colour.r;
            palette[0].rgbGreen = colour.g;
            palette[0].rgbBlue = colour.b;
            for (unsigned y = 0; y < static_cast<unsigned>(size); ++y) {
                BYTE* line = FreeImage_GetScanLine(page, static_cast<int>(y));
                for (int x = 0; x < size; ++x) {
                    line[x] = 0;
                }
            }
            FreeImage_AppendPage(image, page);
            FreeImage_Unload(page);
        }
        FreeImage_CloseMultiBitmap(image, 0);
        return full;
    }

private:
    std::string path_;
};
