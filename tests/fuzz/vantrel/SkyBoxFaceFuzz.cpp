// A sky-box face as the game reads it: the sky box's own decoding (not the texture cache's), and
// the upload of the result as one face of the cube map, which reads every byte it is handed.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "NullGl.h"
#include "render/Skybox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nullgl::installNullGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeFuzzInput(data, size);
    // The constructor with a face list loads nothing: no shader registry is needed.
    Skybox sky(std::vector<std::string>{});
    sky.loadFace(path, 0);
    return 0;
}
