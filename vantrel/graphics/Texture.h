#pragma once
#include <GL/glew.h>

#include <map>
#include <string>
#include <vector>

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
    // Starts decoding these images on worker threads, so that their later loads only upload.
    // Console lines and GL calls stay with load, in the order of the loads.
    // Images needed next (a model's, while it uploads) go before the ones queued earlier.
    static void decodeAhead(const std::vector<std::string>& paths, bool neededNext = false);
    // Waits for the workers and frees what was decoded ahead but never loaded.
    static void dropDecodedAhead();
    // Leaves the given unit active with this texture bound as its 2D texture.
    void bind(int unit);
    static void deleteAll();
};

// How many images Texture::load has handed to the decoder, refused ones not counted; tells a
// test whether an image was decoded at all.
extern unsigned long texturePixelDecodes;

// Path -> texture. Lives for the whole process (never destroyed at exit), so the
// textures it holds stay reachable after the GL context is gone.
extern std::map<std::string, Texture*>& textureCache;
