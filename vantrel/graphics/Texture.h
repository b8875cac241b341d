#pragma once
#include <GL/glew.h>

#include <map>
#include <string>

// One 2D texture made from an image file. Every such texture comes from the
// process-wide cache behind Texture::load, which owns it; users only keep the pointer.
class Texture {
public:
    GLuint id;
    std::string path;
    // Some texel is less than half opaque: a shadow cast through this texture may have holes.
    bool seeThrough = false;

    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Cached by the path exactly as written; null when the image cannot be read.
    static Texture* load(std::string path);
    // Leaves the given unit active with this texture bound as its 2D texture.
    void bind(int unit);
    static void deleteAll();
};

// Path -> texture. Lives for the whole process (never destroyed at exit), so the
// textures it holds stay reachable after the GL context is gone.
extern std::map<std::string, Texture*>& textureCache;
