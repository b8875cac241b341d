#include "render/Renderer.h"

#include <glm/glm.hpp>

#include <cstdio>
#include <string>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/Player.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "graphics/GuiElement.h"
#include "graphics/Log.h"
#include "graphics/ScreenQuad.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "render/Billboard.h"
#include "render/LensFlare.h"
#include "render/Lights.h"
#include "render/ShadowMap.h"
#include "render/Skybox.h"
#include "render/Water.h"

int32_t rendererScreenWidth = 1024;
int32_t rendererScreenHeight = 768;

namespace {

enum ForwardLocation {
    LightMvp,
    LightPos,
    ShadowTexture,
    Model,
    NormalMatrix,
    ModelViewProjection,
    PointLight1Position,
    PointLight1Color,
    PointLight1Linear,
    PointLight1Quadratic,
    PointLight1Radius,
    PointLight2Position,
    PointLight2Color,
    PointLight2Linear,
    PointLight2Quadratic,
    PointLight2Radius,
    EyePos,
};

const char* const kForwardUniformNames[Renderer::forwardLocationCount] = {
    "lightMPV",
    "lightPos",
    "shadow_texture",
    "model",
    "normalMatrix",
    "modelViewProjectionMatrix",
    "pointLight1.position",
    "pointLight1.color",
    "pointLight1.linear",
    "pointLight1.quadratic",
    "pointLight1.radius",
    "pointLight2.position",
    "pointLight2.color",
    "pointLight2.linear",
    "pointLight2.quadratic",
    "pointLight2.radius",
    "eyePos",
};

// The gauge layers 0 to 3, the two result overlays and the crosshair, in their loading order.
const char* const kHudImagePaths[7] = {"Assets/one.png", "Assets/two.png", "Assets/three.png", "Assets/four.png",
    "Assets/youwon.png", "Assets/youlost.png", "Assets/fadenkreuz.png"};

// The depth texture of the shadow map is sampled from this unit.
const int kShadowUnit = 4;
const int kSkyboxUnit = 7;
// Every head-up-display image is drawn from unit 0.
const int kGuiUnit = 0;

const float kMaxThrowPower = 300.0f;
const float kFallLimit = -20.0f;

LightCamera* firstLightCamera(Level* level)
{
    if (level->lightCameras == nullptr || level->lightCameras->empty()) {
        return nullptr;
    }
    return level->lightCameras->front();
}

void uploadPointLight(const GLint* locations, int first, const PointLight* light)
{
    // A camera without its light leaves the previous values in place rather than reading nothing.
    if (light == nullptr) {
        return;
    }
    glUniform3fv(locations[first], 1, &light->position[0]);
    glUniform3fv(locations[first + 1], 1, &light->color[0]);
    glUniform1f(locations[first + 2], light->linear);
    glUniform1f(locations[first + 3], light->quadratic);
    glUniform1f(locations[first + 4], light->radius);
}

}  // namespace

SplitScreenLayout splitScreenLayout(int width, int height)
{
    SplitScreenLayout layout;
    // Each half is half as wide as the window; an odd width leaves both halves a half pixel.
    layout.aspect = static_cast<float>(width) / (static_cast<float>(height) * 2.0f);
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float fullHeight = static_cast<float>(height);
    layout.player1 = ViewportRect{0.0f, 0.0f, halfWidth, fullHeight};
    layout.player2 = ViewportRect{halfWidth, 0.0f, halfWidth, fullHeight};
    return layout;
}

std::vector<int> gaugeLayersForCharge(float throwPower)
{
    std::vector<int> layers;
    if (throwPower == kMaxThrowPower) {
        layers.push_back(3);
    }
    if (throwPower > 200.0f) {
        layers.push_back(2);
    }
    if (throwPower > 100.0f) {
        layers.push_back(1);
    }
    if (throwPower > 0.0f) {
        layers.push_back(0);
    }
    return layers;
}

int hitPointImageIndex(int32_t hitPoints)
{
    return (hitPoints >= 1 && hitPoints <= 100) ? hitPoints : 0;
}

bool playerHasLost(int32_t hitPoints, float cameraY)
{
    return hitPoints <= 0 || cameraY < kFallLimit;
}

std::string formatFrameRateLine(float dt)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(1.0f / dt));
    return text;
}

static std::string hitPointImagePath(int k)
{
    return "Assets/" + std::to_string(k) + ".png";
}

std::vector<std::string> Renderer::imagePaths()
{
    std::vector<std::string> paths = {"Assets/waterNormals.png", "Assets/waterDuDv.png", "Assets/Flare.png"};
    for (const char* path : kHudImagePaths) {
        paths.push_back(path);
    }
    for (int k = 0; k < hitPointImageCount; ++k) {
        paths.push_back(hitPointImagePath(k));
    }
    return paths;
}

Renderer::Renderer(int width, int height, Player* player1, Player* player2)
    : frameTime(0.0f)
    , lensFlare(nullptr)
    , shadowMap(nullptr)
    , waterPlayer1(nullptr)
    , waterPlayer2(nullptr)
    , player1(nullptr)
    , player2(nullptr)
    , sceneFramebuffer()
    , screenQuad(nullptr)
    , forwardShader(nullptr)
    , youWonTexture(nullptr)
    , youLostTexture(nullptr)
    , crosshairTexture(nullptr)
    , gaugeElement(nullptr)
    , hitPointElement(nullptr)
    , resultElementPlayer1(nullptr)
    , resultElementPlayer2(nullptr)
    , crosshairElement(nullptr)
    , guiShader(nullptr)
    , guiQuadLocation(-1)
    , guiColorTextureLocation(-1)
    , forwardClipPlaneLocation(-1)
{
    for (GLint& location : forwardLocations) {
        location = -1;
    }
    for (Texture*& texture : gaugeTextures) {
        texture = nullptr;
    }
    for (Texture*& texture : hitPointTextures) {
        texture = nullptr;
    }

    rendererScreenWidth = width;
    rendererScreenHeight = height;

    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const SplitScreenLayout layout = splitScreenLayout(width, height);
    player1Camera->setProjection(70.0f, layout.aspect, 0.01f, 100.0f);
    player1Camera->setViewport(layout.player1.x, layout.player1.y, layout.player1.width, layout.player1.height);
    player2Camera->setProjection(70.0f, layout.aspect, 0.01f, 100.0f);
    player2Camera->setViewport(layout.player2.x, layout.player2.y, layout.player2.width, layout.player2.height);

    screenQuad = ScreenQuad::instance();

    gaugeElement = new GuiElement(0.8f, -1.0f, 0.2f, 0.45f);
    hitPointElement = new GuiElement(-1.0f, -1.0f, 0.2f, 0.15f);
    resultElementPlayer1 = new GuiElement(-1.0f, -1.0f, 2.0f, 2.0f);
    resultElementPlayer2 = new GuiElement(-1.0f, -1.0f, 2.0f, 2.0f);
    crosshairElement = new GuiElement(-0.2f, -0.6f, 0.5f, 0.8f);

    sceneFramebuffer = Framebuffer(width, height);
    sceneFramebuffer.addTextureAttachment(GL_COLOR_ATTACHMENT0, GL_RGB16F, GL_RGB, GL_FLOAT,
        glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), true);
    sceneFramebuffer.addTextureAttachment(GL_COLOR_ATTACHMENT1, GL_RGB16F, GL_RGB, GL_FLOAT,
        glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), true);
    sceneFramebuffer.addDepthRenderbuffer();

    shadowMap = new ShadowMap(1024, 1024);
    waterPlayer1 = new Water(20, 20);
    waterPlayer2 = new Water(20, 20);
    lensFlare = new LensFlare(width, height);

    initShaders();

    Texture** hudTextures[] = {&gaugeTextures[0], &gaugeTextures[1], &gaugeTextures[2], &gaugeTextures[3],
        &youWonTexture, &youLostTexture, &crosshairTexture};
    for (int i = 0; i < 7; ++i) {
        *hudTextures[i] = Texture::load(kHudImagePaths[i]);
    }
    for (int k = 0; k < hitPointImageCount; ++k) {
        hitPointTextures[k] = Texture::load(hitPointImagePath(k));
    }

    this->player1 = player1;
    this->player2 = player2;
}

Renderer::~Renderer()
{
    // The process ends right after the renderer goes, but the context is still current here,
    // so everything it built is handed back rather than left to the end of the process.
    GuiElement* elements[] = {gaugeElement, hitPointElement, resultElementPlayer1, resultElementPlayer2,
        crosshairElement};
    for (GuiElement* element : elements) {
        if (element != nullptr) {
            element->release();
            delete element;
        }
    }
    if (lensFlare != nullptr) {
        lensFlare->release();
        delete lensFlare;
    }
    delete waterPlayer2;
    delete waterPlayer1;
    delete shadowMap;
    sceneFramebuffer.release();
}

void Renderer::initShaders()
{
    forwardShader = Shader::get("forwardRender");
    for (int i = 0; i < forwardLocationCount; ++i) {
        forwardLocations[i] = glGetUniformLocation(forwardShader->program, kForwardUniformNames[i]);
    }
    forwardClipPlaneLocation = glGetUniformLocation(forwardShader->program, "u_plane0");
    guiShader = Shader::get("guiElementShader");
    guiQuadLocation = glGetUniformLocation(guiShader->program, "quad");
    guiColorTextureLocation = glGetUniformLocation(guiShader->program, "color_texture");
}

void Renderer::update(float dt)
{
    frameTime = dt;
    player1Camera->orbitLight(dt);
    player2Camera->orbitLight(dt);
    if (printFrameRate) {
        logInfo(formatFrameRateLine(dt));
    }
}

void Renderer::render(Level* level)
{
    shadowPass(level);
    stepFinished("shadow map");

    waterPlayer1->renderPasses(level, player1Camera, forwardShader, rendererScreenWidth, rendererScreenHeight,
        frameTime, textureMagFilter, textureMinFilter);
    stepFinished("water passes 1");
    waterPlayer2->renderPasses(level, player2Camera, forwardShader, rendererScreenWidth, rendererScreenHeight,
        frameTime, textureMagFilter, textureMinFilter);
    stepFinished("water passes 2");

    if (halvesDrawApart()) {
        renderViewsSideBySide(level);
    } else {
        renderViewPlayer1(level);
        stepFinished("view 1");
        renderViewPlayer2(level);
        stepFinished("view 2");
    }

    if (playerHasLost(player1->hitPoints, player1Camera->getPosition().y)) {
        drawElement(resultElementPlayer1, player1Camera, youLostTexture);
        drawElement(resultElementPlayer2, player2Camera, youWonTexture);
        gameOver = true;
    }
    if (playerHasLost(player2->hitPoints, player2Camera->getPosition().y)) {
        drawElement(resultElementPlayer1, player1Camera, youWonTexture);
        drawElement(resultElementPlayer2, player2Camera, youLostTexture);
        gameOver = true;
    }
    stepFinished("overlays");
}

bool Renderer::halvesDrawApart() const
{
    // Filled triangles never leave their viewport, but lines may spill a pixel over its edge,
    // and there the order of the halves would decide which one shows.
    if (wireframeEnabled) {
        return false;
    }
    const glm::ivec4 a(player1Camera->viewport);
    const glm::ivec4 b(player2Camera->viewport);
    const bool apartInX = a.x + a.z <= b.x || b.x + b.z <= a.x;
    const bool apartInY = a.y + a.w <= b.y || b.y + b.w <= a.y;
    return apartInX || apartInY;
}

void Renderer::renderViewsSideBySide(Level* level)
{
    // The two halves cover different pixels, so each step may run for both before the next one
    // starts: the picture and the state left behind are those of drawing the halves in turn,
    // but the first water surface no longer waits for work that the second view could have
    // queued in the meantime.
    forwardPass(level, player1Camera);
    forwardPass(level, player2Camera);
    stepFinished("forward passes");

    if (LightCamera* light = firstLightCamera(level)) {
        player1Camera->applyViewport();
        waterPlayer1->draw(rendererScreenWidth, rendererScreenHeight, player1Camera, light);
        player2Camera->applyViewport();
        waterPlayer2->draw(rendererScreenWidth, rendererScreenHeight, player2Camera, light);
    }
    stepFinished("water surfaces");

    if (level->skybox != nullptr) {
        for (Camera* camera : {player1Camera, player2Camera}) {
            camera->applyViewport();
            level->skybox->draw(camera->getView(), camera->getProjection(), kSkyboxUnit);
        }
    }
    stepFinished("sky");

    for (Camera* camera : {player1Camera, player2Camera}) {
        camera->applyViewport();
        drawBillboards(level, camera);
    }
    stepFinished("billboards");

    if (!gameOver) {
        drawHud(player1Camera, player1);
        drawHud(player2Camera, player2);
    }
    stepFinished("hud");
}

void Renderer::stepFinished(const char* step)
{
    if (stepDone != nullptr) {
        stepDone(step);
    }
}

void Renderer::renderViewPlayer1(Level* level)
{
    renderView(level, player1Camera, player1, waterPlayer1);
}

void Renderer::renderViewPlayer2(Level* level)
{
    renderView(level, player2Camera, player2, waterPlayer2);
}

void Renderer::renderView(Level* level, Camera* camera, Player* player, Water* water)
{
    forwardPass(level, camera);
    if (LightCamera* light = firstLightCamera(level)) {
        water->draw(rendererScreenWidth, rendererScreenHeight, camera, light);
    }
    if (level->skybox != nullptr) {
        level->skybox->draw(camera->getView(), camera->getProjection(), kSkyboxUnit);
    }
    drawBillboards(level, camera);
    if (!gameOver) {
        drawHud(camera, player);
    }
}

void Renderer::drawHud(Camera* camera, Player* player)
{
    for (int layer : gaugeLayersForCharge(player->throwPower)) {
        drawElement(gaugeElement, camera, gaugeTextures[layer]);
    }
    drawElement(crosshairElement, camera, crosshairTexture);
    drawElement(hitPointElement, camera, hitPointTextures[hitPointImageIndex(player->hitPoints)]);
}

void Renderer::drawElement(GuiElement* element, Camera* camera, Texture* texture)
{
    if (texture == nullptr) {
        return;
    }
    element->draw(camera, texture, kGuiUnit);
}

void Renderer::forwardPass(Level* level, Camera* camera)
{
    camera->updateFrustum();
    camera->applyViewport();
    const glm::mat4 viewProjection = camera->getProjection() * camera->getView();

    forwardShader->use();
    glDisable(GL_BLEND);
    // Some drivers (Mesa's llvmpipe among them) clip by every distance the vertex stage writes,
    // enabled or not; a plane that keeps everything stops the views from losing whatever the
    // last water pass cut away.
    glUniform4f(forwardClipPlaneLocation, 0.0f, 0.0f, 0.0f, 1.0f);

    const glm::mat4 lightMvp = shadowMap->getLightSpaceMatrix();
    glUniformMatrix4fv(forwardLocations[LightMvp], 1, GL_FALSE, &lightMvp[0][0]);
    if (LightCamera* light = firstLightCamera(level)) {
        const glm::vec3 lightPos = light->getPosition();
        glUniform3fv(forwardLocations[LightPos], 1, &lightPos[0]);
    }
    const glm::vec3 eyePos = camera->getPosition();
    glUniform3fv(forwardLocations[EyePos], 1, &eyePos[0]);
    uploadPointLight(forwardLocations, PointLight1Position, player1Camera->light);
    uploadPointLight(forwardLocations, PointLight2Position, player2Camera->light);
    shadowMap->bindDepthTexture(kShadowUnit);
    glUniform1i(forwardLocations[ShadowTexture], kShadowUnit);

    auto drawObject = [&](SceneObject* object) {
        glUniformMatrix4fv(forwardLocations[Model], 1, GL_FALSE, &object->model[0][0]);
        const glm::mat3 normalMatrix = object->getNormalMatrix();
        glUniformMatrix3fv(forwardLocations[NormalMatrix], 1, GL_FALSE, &normalMatrix[0][0]);
        const glm::mat4 mvp = viewProjection * object->model;
        glUniformMatrix4fv(forwardLocations[ModelViewProjection], 1, GL_FALSE, &mvp[0][0]);
        if (frustumCullingEnabled) {
            object->drawCulled(forwardShader, camera, textureMagFilter, textureMinFilter);
        } else {
            object->draw(forwardShader, textureMagFilter, textureMinFilter);
        }
    };

    for (SceneObject* object : *level->opaqueObjects) {
        drawObject(object);
    }
    for (SceneObject* object : *level->extraObjects) {
        drawObject(object);
    }
    if (transparencyEnabled) {
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }
    for (SceneObject* object : *level->transparentObjects) {
        drawObject(object);
    }

    forwardShader->unuse();
    glEnable(GL_CULL_FACE);
}

void Renderer::shadowPass(Level* level)
{
    shadowMap->render(level);
}

void Renderer::drawBillboards(Level* level, Camera* camera)
{
    const glm::mat4 viewProjection = camera->getProjection() * camera->getView();
    for (Billboard* billboard : *level->billboards) {
        billboard->faceCamera(camera->getAngles());
        billboard->draw(viewProjection, frameTime);
    }
}
