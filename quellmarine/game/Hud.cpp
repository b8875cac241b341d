#include "game/Hud.h"

#include "engine/GpuLoader.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextRenderer.h"
#include "game/Settings.h"
#include "guis/GuiRenderer.h"

namespace {

TextureSet hudTextures(GpuLoader& loader, const std::string& name)
{
    TextureSet textures;
    textures.diffuse = loader.loadTexture(name, false);
    textures.normalMap = defaultNormalMap;
    textures.alphaMap = defaultAlphaMap;
    return textures;
}

}  // namespace

void createHudRenderers(Hud& hud, GpuLoader& loader)
{
    hud.guiRenderer = new guis::GuiRenderer(loader);
    fontRendering::TextRenderer::init(loader);
}

void createHudImages(Hud& hud, GpuLoader& loader)
{
    hud.lives3Textures = hudTextures(loader, "HUD_lives3.png");
    hud.lives2Textures = hudTextures(loader, "HUD_lives2.png");
    hud.lives1Textures = hudTextures(loader, "HUD_lives1.png");
    hud.crosshairTextures = hudTextures(loader, "crosshair.png");

    // Colour textures hold blue, green, red: both images swap them back.
    hud.livesImage = new guis::HudImage;
    hud.livesImage->texture = hud.lives3Textures.diffuse;
    hud.livesImage->bgr = 1;
    hud.livesImage->position = {-0.6f, 0.875f};
    hud.livesImage->scale = {0.4f, 0.08f};

    hud.crosshair = new guis::HudImage;
    hud.crosshair->texture = hud.crosshairTextures.diffuse;
    hud.crosshair->bgr = 1;
    hud.crosshair->position = {0.0f, 0.0f};
    // Square on the screen whatever the window's shape.
    hud.crosshair->scale = {0.075f, 0.075f * (float(screenWidth) / float(screenHeight))};

    hud.images = {hud.livesImage, hud.crosshair};
}

void createHudTexts(Hud& hud, GpuLoader& loader, int ammunition)
{
    hud.font = new fontRendering::BitmapFont(loader.loadTexture("Halo3.png", false), "Halo3");
    hud.ammunitionText =
        new fontRendering::OnScreenText(std::to_string(ammunition), 4.0f, hud.font, {0.0f, 0.9f}, 1.0f, 2);
    hud.ammunitionText->colour = {1.0f, 1.0f, 1.0f};
    hud.ammunitionText->show();
}

void selectLivesImage(Hud& hud, int lives)
{
    if (lives == 1) {
        hud.livesImage->texture = hud.lives1Textures.diffuse;
    } else if (lives == 2) {
        hud.livesImage->texture = hud.lives2Textures.diffuse;
    } else if (lives == 3) {
        hud.livesImage->texture = hud.lives3Textures.diffuse;
    }
}

void setAmmunitionText(Hud& hud, int ammunition)
{
    hud.ammunitionText->text = std::to_string(ammunition);
    hud.ammunitionText->rebuild();
}

void drawHud(Hud& hud)
{
    hud.guiRenderer->render(hud.images);
    fontRendering::TextRenderer::render();
}

fontRendering::OnScreenText* showEndText(Hud& hud, const std::string& text)
{
    auto* endText = new fontRendering::OnScreenText(text, 4.0f, hud.font, {0.0f, 0.4f}, 1.0f, 1);
    endText->colour = {1.0f, 1.0f, 1.0f};
    endText->show();
    return endText;
}

void removeEndText(fontRendering::OnScreenText* text)
{
    text->remove();
    delete text;
}

void releaseHudGl(Hud& hud)
{
    hud.ammunitionText->remove();
    fontRendering::TextRenderer::cleanUp();
    hud.guiRenderer->cleanUp();
}

void deleteHudImages(Hud& hud)
{
    delete hud.livesImage;
    delete hud.crosshair;
    hud.livesImage = nullptr;
    hud.crosshair = nullptr;
    hud.images.clear();
}

void deleteHud(Hud& hud)
{
    delete hud.ammunitionText;
    delete hud.font;
    delete hud.guiRenderer;
    hud.ammunitionText = nullptr;
    hud.font = nullptr;
    hud.guiRenderer = nullptr;
}
