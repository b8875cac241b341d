#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Framebuffer.h"

class Camera;
class GuiElement;
class LensFlare;
class Level;
class Player;
class ScreenQuad;
class Shader;
class ShadowMap;
class Texture;
class Water;

// The window size the renderer was built for; the water passes receive it every frame.
extern int32_t rendererScreenWidth;
extern int32_t rendererScreenHeight;

// ---- rules of the frame, kept free of GL so they can be checked on their own ----------------

// A half of the window in pixels; fractions survive until the camera applies the viewport.
struct ViewportRect {
    float x;
    float y;
    float width;
    float height;
};

// Projection aspect and viewports of the two players' halves for a window size.
struct SplitScreenLayout {
    float aspect;
    ViewportRect player1;
    ViewportRect player2;
};
SplitScreenLayout splitScreenLayout(int width, int height);

// The gauge layers (indices into Renderer::gaugeTextures) drawn for a throw charge, in the
// order they are drawn: the fullest first.
std::vector<int> gaugeLayersForCharge(float throwPower);
// Index into Renderer::hitPointTextures of the number shown for the hit points.
int hitPointImageIndex(int32_t hitPoints);
// A player has lost with no hit points left or after falling out of the level.
bool playerHasLost(int32_t hitPoints, float cameraY);
// The console line of the frame-rate switch.
std::string formatFrameRateLine(float dt);

// ----------------------------------------------------------------------------------------------

// Draws the whole frame: shadow map, both players' water, both halves of the window with their
// head-up displays, and the result overlays once somebody has lost.
class Renderer {
public:
    static constexpr int forwardLocationCount = 17;
    static constexpr int gaugeLayerCount = 4;
    static constexpr int hitPointImageCount = 101;

    // Needs a current GL context, the filled shader registry and the level's cameras bound.
    Renderer(int width, int height, Player* player1, Player* player2);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void initShaders();
    // Every image file the constructor loads (through the water surfaces and the lens flare too),
    // in the order it loads them.
    static std::vector<std::string> imagePaths();

    void update(float dt);
    void render(Level* level);
    void renderViewPlayer1(Level* level);
    void renderViewPlayer2(Level* level);
    void forwardPass(Level* level, Camera* camera);
    void shadowPass(Level* level);
    void drawBillboards(Level* level, Camera* camera);

    // ---- switches -------------------------------------------------------------------------
    // Flip the process-wide render switches of Settings.h. They need no Renderer object: the
    // key callback calls them before and independently of any renderer being built.
    static void enableWireframe();
    static void disableWireframe();
    static void enableTransparency();
    static void disableTransparency();
    static void enableFrustumCulling();
    static void disableFrustumCulling();
    static void setMagFilterLinear();
    static void setMagFilterNearest();
    static void setMipmapFilterLinear();
    static void setMipmapFilterNearest();
    // Minification without mip-mapping: takes over whatever magnification filter is current.
    static void setMipmapFilterNone();
    // ---- end of switches ------------------------------------------------------------------

    float frameTime;
    LensFlare* lensFlare;
    ShadowMap* shadowMap;
    Water* waterPlayer1;
    Water* waterPlayer2;
    Player* player1; // not owned
    Player* player2; // not owned
    Framebuffer sceneFramebuffer;
    ScreenQuad* screenQuad; // shared
    Shader* forwardShader;  // owned by the shader registry
    GLint forwardLocations[forwardLocationCount];
    // The textures belong to the texture cache; an image that failed to load stays null.
    Texture* gaugeTextures[gaugeLayerCount];
    Texture* youWonTexture;
    Texture* youLostTexture;
    Texture* crosshairTexture;
    GuiElement* gaugeElement;
    GuiElement* hitPointElement;
    GuiElement* resultElementPlayer1;
    GuiElement* resultElementPlayer2;
    GuiElement* crosshairElement;
    Texture* hitPointTextures[hitPointImageCount];
    Shader* guiShader; // owned by the shader registry
    GLint guiQuadLocation;
    GLint guiColorTextureLocation;
    // The water passes' clip plane in "forwardRender"; the views reset it to keep everything.
    GLint forwardClipPlaneLocation;
    // Called after each step of a frame when set; the benchmark times the steps through it.
    void (*stepDone)(const char* step) = nullptr;

private:
    // Whether the two views cover separate pixels, so that their steps may be interleaved.
    bool halvesDrawApart() const;
    void renderViewsSideBySide(Level* level);
    void stepFinished(const char* step);
    void renderView(Level* level, Camera* camera, Player* player, Water* water);
    void drawHud(Camera* camera, Player* player);
    // Leaves out an element whose image is missing.
    static void drawElement(GuiElement* element, Camera* camera, Texture* texture);
};
