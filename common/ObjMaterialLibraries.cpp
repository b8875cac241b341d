#include "ObjMaterialLibraries.h"

#include <filesystem>
#include <utility>

#include "ConsoleText.h"
#include "FileKind.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Calls `visit` with the start of every line of the text.
template <typename Visit>
void forEachLine(const std::string& text, Visit visit)
{
    size_t at = 0;
    while (at < text.size()) {
        visit(at);
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
}

bool beginsWithKeyword(const std::string& text, size_t at, const char* keyword, size_t length)
{
    return text.compare(at, length, keyword) == 0 && at + length < text.size() && isBlank(text[at + length]);
}

}  // namespace

std::vector<std::string> objMaterialLibraryNames(const std::string& objText)
{
    std::vector<std::string> names;
    forEachLine(objText, [&](size_t at) {
        if (!beginsWithKeyword(objText, at, "mtllib", 6)) {
            return;
        }
        size_t start = at + 6;
        while (start < objText.size() && isBlank(objText[start])) {
            ++start;
        }
        size_t end = start;
        while (end < objText.size() && !isLineEnd(objText[end])) {
            ++end;
        }
        if (end > start) {
            names.push_back(objText.substr(start, end - start));
        }
    });
    return names;
}

std::string objMaterialLibraryPath(const std::string& modelPath, const std::string& name)
{
    const size_t slash = modelPath.find_last_of('/');
    return (slash == std::string::npos ? std::string() : modelPath.substr(0, slash + 1)) + name;
}

std::string shownLibraryPath(const std::string& path)
{
    std::string once;
    for (char c : path) {
        if (c != '/' || once.empty() || once.back() != '/') {
            once += c;
        }
    }
    return escapedForConsole(once);
}

bool definesMaterial(const std::string& mtlText)
{
    bool found = false;
    forEachLine(mtlText, [&](size_t at) { found = found || beginsWithKeyword(mtlText, at, "newmtl", 6); });
    return found;
}

LibraryFiles diskLibraryFiles()
{
    LibraryFiles files;
    files.read = [](const std::string& path, std::string& text) {
        // Read without blocking and within the models' limit, as the importer's own reads are.
        FileText read = readWholeFile(path, kModelFileLimitBytes);
        text = std::move(read.text);
        return read.check.readable();
    };
    files.same = [](const std::string& one, const std::string& other) {
        std::error_code error;
        return std::filesystem::equivalent(one, other, error) && !error;
    };
    return files;
}

std::vector<std::string> unusableMaterialLibraryLines(const std::string& modelPath, const std::string& objText,
                                                      const LibraryFiles& files)
{
    std::vector<std::string> lines;
    const std::string start = "Could not use the material library of " + escapedForConsole(modelPath) + ": ";
    for (const std::string& name : objMaterialLibraryNames(objText)) {
        const std::string path = objMaterialLibraryPath(modelPath, name);
        std::string text;
        if (files.same(path, modelPath)) {
            lines.push_back(start + shownLibraryPath(path) + " is the model itself!");
        } else if (files.read(path, text) && !definesMaterial(text)) {
            lines.push_back(start + shownLibraryPath(path) + " defines no material (no newmtl line)!");
        }
    }
    return lines;
}
