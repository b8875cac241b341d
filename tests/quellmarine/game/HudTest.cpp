#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/GpuLoader.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextRenderer.h"
#include "game/Hud.h"
#include "game/Settings.h"
#include "guis/GuiRenderer.h"
#include "support/GlContext.h"

using fontRendering::TextRenderer;

namespace {

TEST(Hud, ItsImagesTextsAndRenderersLiveFromStartUpToShutdown)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    int32_t width = screenWidth, height = screenHeight;
    screenWidth = 1366;
    screenHeight = 768;
    GpuLoader loader;
    Hud hud;
    createHudRenderers(hud, loader);
    createHudImages(hud, loader);
    createHudTexts(hud, loader, 10);

    ASSERT_EQ(hud.images.size(), 2u);
    EXPECT_EQ(hud.images[0], hud.livesImage);
    EXPECT_EQ(hud.images[1], hud.crosshair);
    for (const TextureSet* set :
         {&hud.lives3Textures, &hud.lives2Textures, &hud.lives1Textures, &hud.crosshairTextures}) {
        EXPECT_NE(set->diffuse, 0u) << "every HUD image is in res/";
    }
    EXPECT_EQ(hud.livesImage->texture, hud.lives3Textures.diffuse);
    EXPECT_EQ(hud.livesImage->bgr, 1);
    EXPECT_EQ(hud.crosshair->bgr, 1);
    EXPECT_FLOAT_EQ(hud.crosshair->scale.y, 0.075f * 1366.0f / 768.0f);
    EXPECT_NE(hud.font->atlas, 0u);
    EXPECT_EQ(hud.ammunitionText->text, "10");
    EXPECT_EQ(hud.ammunitionText->vertexCount, 12);
    EXPECT_EQ(hud.ammunitionText->colour, glm::vec3(1.0f));

    selectLivesImage(hud, 2);
    EXPECT_EQ(hud.livesImage->texture, hud.lives2Textures.diffuse);
    selectLivesImage(hud, 1);
    EXPECT_EQ(hud.livesImage->texture, hud.lives1Textures.diffuse);
    for (int lives : {0, -1, 4}) {
        selectLivesImage(hud, lives);
        EXPECT_EQ(hud.livesImage->texture, hud.lives1Textures.diffuse) << "the image stays for " << lives;
    }
    selectLivesImage(hud, 3);
    EXPECT_EQ(hud.livesImage->texture, hud.lives3Textures.diffuse);

    setAmmunitionText(hud, 7);
    EXPECT_EQ(hud.ammunitionText->vertexCount, 6);
    fontRendering::OnScreenText* end = showEndText(hud, "GAME OVER");
    EXPECT_EQ(end->vertexCount, 6 * 8);
    EXPECT_EQ(end->alignment, 1);
    EXPECT_EQ(TextRenderer::shownTexts[hud.font].size(), 2u);
    drawHud(hud);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    removeEndText(end);
    EXPECT_EQ(TextRenderer::shownTexts[hud.font].size(), 1u);

    releaseHudGl(hud);
    EXPECT_TRUE(TextRenderer::shownTexts.empty());
    loader.cleanUp();
    deleteHudImages(hud);
    deleteHud(hud);
    screenWidth = width;
    screenHeight = height;
}

}  // namespace
