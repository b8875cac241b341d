#pragma once
#include <GL/glew.h>

#include <map>
#include <string>

// A multi-page image (GIF, ICO, TIFF) uploaded as one texture per page and played
// as a loop at a fixed page time. Shared through the process-wide cache by path, so
// every user of one file sees the same page.
class AnimatedTextureTechnique {
public:
    std::string path;
    GLuint* textures;  // frameCount page textures, in page order
    int frameCount;
    float frameDuration;
    float elapsed;

    AnimatedTextureTechnique();
    ~AnimatedTextureTechnique();
    AnimatedTextureTechnique(const AnimatedTextureTechnique&) = delete;
    AnimatedTextureTechnique& operator=(const AnimatedTextureTechnique&) = delete;

    static AnimatedTextureTechnique* loadGif(std::string path);
    static AnimatedTextureTechnique* loadIco(std::string path);
    static AnimatedTextureTechnique* loadTiff(std::string path);
    // format is a FreeImage format code; never returns null (an unreadable file
    // gives a cached animation without pages).
    static AnimatedTextureTechnique* load(int format, std::string path);

    void update(float dt);
    static void updateAll(float dt);
    // Binds the page that the elapsed time selects (texture 0 when there are no pages).
    void bind(int unit);
    // Index of the page bind would use; -1 when there are no pages.
    int currentPage() const;
    static void deleteAll();
};

// Path -> animation; lives for the whole process like the texture cache.
extern std::map<std::string, AnimatedTextureTechnique*>& animatedTextureCache;
