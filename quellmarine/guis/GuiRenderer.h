#pragma once
#include <vector>

#include "guis/GuiShader.h"
#include "guis/HudImage.h"

class GpuLoader;
struct GpuMesh;

namespace guis {

// Draws HUD images over the finished frame, all on one shared quad.
class GuiRenderer {
public:
    explicit GuiRenderer(GpuLoader& loader);
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // In list order, blended and without depth test unless transparency is switched off.
    void render(const std::vector<HudImage*>& images);
    // Releases the program and the quad record; the quad's GL objects belong to the loader.
    void cleanUp();

    GpuMesh* quad = nullptr;
    GuiShader shader;
};

}  // namespace guis
