#pragma once
#include <assimp/DefaultIOSystem.h>

#include <map>
#include <string>

#include "FileKind.h"

// The model importer's file system, as the disk but for what the games must not hand the
// importer: a device, FIFO or socket (which would block it or feed it without end), a file it may
// not read, a link that loops, or a file over the model limit. Such a file "exists" to the
// importer, so that it asks to open it (a material library included) and is refused; the reason
// is kept for the console.
class CheckedModelFiles : public Assimp::DefaultIOSystem {
public:
    bool Exists(const char* path) const override;
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;

    // Why the importer was refused `path`; empty when it was not.
    std::string refusal(const std::string& path) const;
    // Every path refused so far, with its reason.
    const std::map<std::string, std::string>& refusals() const { return refusals_; }

private:
    std::map<std::string, std::string> refusals_;
};
