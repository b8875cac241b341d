// An image as the game loads it: a texture (whatever format the content names) and the pages
// of an animated texture, each converted to 32-bit pixels and uploaded with its width and height.
#include <cstdint>

#include "FuzzInput.h"
#include "NullGl.h"
#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nullgl::installNullGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeFuzzInput(data, size);
    Texture::load(path);
    Texture::deleteAll();
    // The file as each multi-page format that an animation may be asked to read it as.
    AnimatedTextureTechnique::loadGif(path);
    AnimatedTextureTechnique::loadIco(path);
    AnimatedTextureTechnique::loadTiff(path);
    AnimatedTextureTechnique::deleteAll();
    return 0;
}
