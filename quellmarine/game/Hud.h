#pragma once
#include <string>
#include <vector>

#include "engine/ModelPart.h"
#include "guis/HudImage.h"

class GpuLoader;
namespace guis {
class GuiRenderer;
}
namespace fontRendering {
class BitmapFont;
class OnScreenText;
}  // namespace fontRendering

// What runGame draws over the scene: the lives image, the crosshair and the texts, with the
// renderers that draw them. Made at start-up, kept for the whole run.
struct Hud {
    guis::GuiRenderer* guiRenderer = nullptr;
    // The HUD textures, as texture sets of the loaded image with the default maps.
    TextureSet lives3Textures, lives2Textures, lives1Textures, crosshairTextures;
    guis::HudImage* livesImage = nullptr;
    guis::HudImage* crosshair = nullptr;
    std::vector<guis::HudImage*> images;  // lives image, then crosshair
    fontRendering::BitmapFont* font = nullptr;
    fontRendering::OnScreenText* ammunitionText = nullptr;
};

// The GUI renderer, then the text renderer (after the scene renderer).
void createHudRenderers(Hud& hud, GpuLoader& loader);
// The four HUD textures, the lives image and the crosshair.
void createHudImages(Hud& hud, GpuLoader& loader);
// The font "Halo3" and the ammunition text, shown.
void createHudTexts(Hud& hud, GpuLoader& loader, int ammunition);

// 1, 2, 3 pick their image; any other count leaves it as it is.
void selectLivesImage(Hud& hud, int lives);
void setAmmunitionText(Hud& hud, int ammunition);
// The GUI images, then every shown text.
void drawHud(Hud& hud);

// The end-of-round text ("GAME OVER" or "YOU WIN"), centred in the upper middle, shown.
fontRendering::OnScreenText* showEndText(Hud& hud, const std::string& text);
void removeEndText(fontRendering::OnScreenText* text);

// While the context still exists: the ammunition text off the renderer, the text and GUI
// programs released.
void releaseHudGl(Hud& hud);
// The HUD images (after the loader's clean-up).
void deleteHudImages(Hud& hud);
// The text, the font and the GUI renderer object.
void deleteHud(Hud& hud);
