#pragma once
#include <functional>
#include <string>
#include <vector>

// An OBJ model's "mtllib" line may name a file that is no material library: the model itself, or
// any other file. The importer reads either without a word and the model comes out untextured;
// only a look at what the line names tells why.

// The names on the model's "mtllib" lines, in file order, as the importer takes them: the rest
// of a line that begins with "mtllib" and a blank, after the blanks, up to the line's end.
std::vector<std::string> objMaterialLibraryNames(const std::string& objText);

// The file the importer opens for a library name: the model's folder, then the name. It does so
// for a name that begins with "/" too, which therefore never leaves the model's folder.
std::string objMaterialLibraryPath(const std::string& modelPath, const std::string& name);

// The path as the console shows it: escaped, and with the slashes a joined path doubles (the
// folder's and an absolute name's) written once, as the system reads them.
std::string shownLibraryPath(const std::string& path);

// Whether the text of a material library defines a material: a line that begins with "newmtl"
// and a blank, as the importer reads it.
bool definesMaterial(const std::string& mtlText);

// How the check reaches the files: the game's file system, or another one in tests.
struct LibraryFiles {
    // The whole file; false when it is no regular file that may be read whole.
    std::function<bool(const std::string& path, std::string& text)> read;
    // Whether the two paths name the same file.
    std::function<bool(const std::string& one, const std::string& other)> same;
};

// The files on disk: only regular files (links followed) of at most 64 MiB are read.
LibraryFiles diskLibraryFiles();

// One console line for each library of the model (whose text is objText) that is the model
// itself or defines no material. Libraries that cannot be read are left to the importer's lines.
std::vector<std::string> unusableMaterialLibraryLines(const std::string& modelPath, const std::string& objText,
                                                      const LibraryFiles& files = diskLibraryFiles());
