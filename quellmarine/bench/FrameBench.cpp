// Frame-time benchmark: the level with its enemies, seen along a fixed camera path through the
// reactor hall, drawn with the game's renderers at the configured window size. Prints frames per
// second and the mean time of each pass (each pass ends with glFinish here, and only here), beside
// the rate of empty frames (clear and swap) measured in the same run.
//
//   quellmarine_bench [frames [shadowMapSize]]   (run in the run folder; default 300 frames)
//
// The settings are the game's initial values, which are those of the shipped res/config.txt:
// 1024 x 768, shadow map 4096, shadow distance 100, minimum light 0.1, light factor 1.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GpuLoader.h"
#include "engine/Light.h"
#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"
#include "engine/SceneRenderer.h"
#include "entities/Entity.h"
#include "fontRendering/BitmapFont.h"
#include "fontRendering/OnScreenText.h"
#include "fontRendering/TextRenderer.h"
#include "game/Settings.h"
#include "guis/GuiRenderer.h"
#include "guis/HudImage.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point lastMark;
std::map<std::string, double> passSeconds;
std::vector<std::string> passOrder;

void mark()
{
    glFinish();
    lastMark = Clock::now();
}

void passDone(const char* pass)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    if (passSeconds.find(pass) == passSeconds.end()) {
        passOrder.push_back(pass);
    }
    passSeconds[pass] += std::chrono::duration<double>(now - lastMark).count();
    lastMark = now;
}

std::vector<ModelPart*> loadParts(GpuLoader& loader, Model* model, bool castsShadow)
{
    if (castsShadow) {
        for (Material* material : model->materials) {
            material->castsShadow = 1;
        }
    }
    return loader.loadModel(model);
}

// The camera walks a circle of radius 6 around the middle of the reactor hall at eye height,
// looking ahead along the circle and a little inwards, so pillars, walls, floor, the door and
// the enemies pass through the view.
glm::mat4 cameraAt(float t, glm::vec3& eye)
{
    const glm::vec3 centre(19.0f, 1.7f, -25.0f);
    eye = centre + glm::vec3(std::cos(t) * 6.0f, 0.0f, std::sin(t) * 6.0f);
    const glm::vec3 ahead(-std::sin(t) - 0.5f * std::cos(t), -0.05f, std::cos(t) - 0.5f * std::sin(t));
    return glm::lookAt(eye, eye + ahead, glm::vec3(0, 1, 0));
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    if (argc > 2) {
        // To see what the shadow map's size costs.
        shadowMapSize = std::max(16, std::atoi(argv[2]));
    }
    const float minLight = 0.1f;
    const float lightFactor = 1.0f;
    if (!glfwInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    window = glfwCreateWindow(screenWidth, screenHeight, "Quellmarine benchmark", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewInit();
    glfwSwapInterval(0);
    glViewport(0, 0, screenWidth, screenHeight);

    GpuLoader loader;
    defaultNormalMap = loader.loadTexture("DefaultNormalMap.png", false);
    defaultAlphaMap = loader.loadTexture("DefaultAlphaMap.png", true);
    Model* level = ModelImporter::importObj("level");
    Model* pyramid = ModelImporter::importObj("pyramid");
    Model* laser = ModelImporter::importObj("laser");
    for (Material* material : laser->materials) {
        material->shadeless = 1;
        material->colour = glm::vec3(1, 0, 0);
    }
    std::vector<ModelPart*> levelParts = loadParts(loader, level, true);
    std::vector<ModelPart*> pyramidParts = loadParts(loader, pyramid, true);
    std::vector<ModelPart*> laserParts = loadParts(loader, laser, false);

    std::vector<entities::Entity*> roots;
    roots.push_back(new entities::Entity(levelParts, glm::vec3(0.0f), 0, 0, 0, 1.0f, true));
    int enemies = 0;
    for (const SpawnMarker* marker : level->getSpawnMarkers()) {
        if (marker->name.rfind("Spawn_Enemy", 0) == 0) {
            roots.push_back(new entities::Entity(pyramidParts, marker->position, 0, 0, 0, 1.0f, false));
            ++enemies;
        }
    }
    for (int i = 0; i < 4; ++i) {
        roots.push_back(new entities::Entity(laserParts, glm::vec3(14.0f + 2.0f * i, 1.5f, -22.0f - i), 0, 30.0f * i, 0,
                                             1.0f, false));
    }

    SceneRenderer* renderer = new SceneRenderer(nullptr, &loader, minLight, lightFactor);
    const std::vector<Light> lights = {
        Light(glm::vec3(27.89843f, 17.9f, -34.0728f), glm::vec3(1, 0, 0), glm::vec3(1.0f, 0.005f, 0.001f), 45.0f,
              glm::normalize(glm::vec3(-1, -1, 1))),
        Light(glm::vec3(0, 50, 0), glm::vec3(1, 1, 1), glm::vec3(1.0f, 0.01f, 0.005f), 180.0f, glm::vec3(0, 0, 1))};
    renderer->shadowPass->update(lights[0]);

    // The HUD and the ammunition text as the game shows them.
    guis::GuiRenderer* gui = new guis::GuiRenderer(loader);
    guis::HudImage lives;
    lives.texture = loader.loadTexture("HUD_lives3.png", false);
    lives.bgr = 1;
    lives.position = glm::vec2(-0.6f, 0.875f);
    lives.scale = glm::vec2(0.4f, 0.08f);
    guis::HudImage crosshair;
    crosshair.texture = loader.loadTexture("crosshair.png", false);
    crosshair.bgr = 1;
    crosshair.scale = glm::vec2(0.075f, 0.075f * static_cast<float>(screenWidth) / static_cast<float>(screenHeight));
    const std::vector<guis::HudImage*> hud = {&lives, &crosshair};
    fontRendering::TextRenderer::init(loader);
    fontRendering::BitmapFont* font = new fontRendering::BitmapFont(loader.loadTexture("Halo3.png", false), "Halo3");
    fontRendering::OnScreenText* ammunition =
        new fontRendering::OnScreenText("10", 4.0f, font, glm::vec2(0.0f, 0.9f), 1.0f, 2);
    ammunition->colour = glm::vec3(1.0f);
    ammunition->show();

    // Empty frames: what the window and the software rasteriser cost before anything is drawn.
    mark();
    const Clock::time_point emptyStart = Clock::now();
    for (int i = 0; i < frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glFinish();
    const double emptySeconds = std::chrono::duration<double>(Clock::now() - emptyStart).count();

    // Whole frames along the path, untimed first (no glFinish between the passes).
    const auto drawFrame = [&](int i) {
        glm::vec3 eye;
        const glm::mat4 view = cameraAt(6.2831853f * static_cast<float>(i) / static_cast<float>(frames), eye);
        renderer->renderShadowMap(roots);
        const int inView = renderer->renderFrom(view, eye, lights, roots);
        gui->render(hud);
        fontRendering::TextRenderer::render();
        glfwSwapBuffers(window);
        glfwPollEvents();
        return inView;
    };
    mark();
    const Clock::time_point wholeStart = Clock::now();
    long inViewTotal = 0;
    for (int i = 0; i < frames; ++i) {
        inViewTotal += drawFrame(i);
    }
    glFinish();
    const double wholeSeconds = std::chrono::duration<double>(Clock::now() - wholeStart).count();

    // The same frames once more, each pass timed.
    renderer->passDone = passDone;
    for (int i = 0; i < frames; ++i) {
        mark();
        glm::vec3 eye;
        const glm::mat4 view = cameraAt(6.2831853f * static_cast<float>(i) / static_cast<float>(frames), eye);
        renderer->renderShadowMap(roots);
        renderer->renderFrom(view, eye, lights, roots);
        gui->render(hud);
        passDone("gui");
        fontRendering::TextRenderer::render();
        passDone("text");
        glfwSwapBuffers(window);
        glfwPollEvents();
        passDone("swap");
    }
    renderer->passDone = nullptr;

    std::printf(
        "Quellmarine frame benchmark: %d x %d, shadow map %d, %d frames, %d enemies, %.1f of %zu roots in view\n",
        screenWidth, screenHeight, shadowMapSize, frames, enemies, static_cast<double>(inViewTotal) / frames,
        roots.size());
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("empty frames:  %8.1f frames/s  (%.2f ms)\n", frames / emptySeconds, 1000.0 * emptySeconds / frames);
    std::printf("whole frames:  %8.1f frames/s  (%.2f ms)\n", frames / wholeSeconds, 1000.0 * wholeSeconds / frames);
    std::printf("passes of the same frames (mean ms, each ended by glFinish):\n");
    double sum = 0.0;
    for (const std::string& pass : passOrder) {
        const double ms = 1000.0 * passSeconds[pass] / frames;
        sum += ms;
        std::printf("  %-10s %8.2f\n", pass.c_str(), ms);
    }
    std::printf("  %-10s %8.2f\n", "sum", sum);

    ammunition->remove();
    delete ammunition;
    fontRendering::TextRenderer::cleanUp();
    delete font;
    gui->cleanUp();
    delete gui;
    renderer->cleanUp();
    delete renderer;
    for (entities::Entity* root : roots) {
        delete root;
    }
    loader.cleanUp();
    for (auto* list : {&levelParts, &pyramidParts, &laserParts}) {
        for (ModelPart* part : *list) {
            delete part;
        }
    }
    delete laser;
    delete pyramid;
    delete level;
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
