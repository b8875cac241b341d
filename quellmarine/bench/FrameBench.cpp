// Frame-time benchmark: the level with its enemies, seen along a fixed camera path through the
// reactor hall, drawn with the game's renderers at the configured window size. Rounds of whole
// frames alternate in the same window with the frames of a floor program (an empty frame: clear
// and swap; one full-screen textured quad), so a machine that gets busier or quieter during the
// run moves both alike. Prints medians with their spread (lowest and highest round), each figure
// as a ratio to the textured-quad frame, and the time of each pass from separate frames that end
// every pass with glFinish (here, and only here). Wall time and the CPU time of the whole process
// (every rasteriser thread) are both shown: on a machine shared with other work the CPU time of
// a pass is the steadier of the two.
//
//   quellmarine_bench [frames [shadowMapSize [rounds]]]
//       run in the run folder; default 5 rounds of 60 frames, each round one turn of the path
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
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/BenchFloor.h"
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

using benchfloor::FloorProgram;
using benchfloor::Spread;
using benchfloor::spreadOf;

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the whole process, every thread of the software rasteriser included.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen)) {
        return "unknown";
    }
    return one + " " + five + " " + fifteen;
}

// A round of frames: its rate and the CPU time of a frame.
struct Round {
    double framesPerSecond;
    double cpuMs;
};

template <typename Frame>
Round timeFrames(int frames, Frame frame)
{
    glFinish();
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
        frame(i);
    }
    glFinish();
    return {frames / secondsSince(start), 1000.0 * (cpuSeconds() - cpuStart) / frames};
}

// ---- pass timing --------------------------------------------------------------------------------

Clock::time_point lastMark;
double lastCpu = 0.0;
std::map<std::string, double> passSeconds;
std::map<std::string, double> passCpuSeconds;
std::vector<std::string> passOrder;

void mark()
{
    glFinish();
    lastMark = Clock::now();
    lastCpu = cpuSeconds();
}

void passDone(const char* pass)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    const double cpu = cpuSeconds();
    if (std::find(passOrder.begin(), passOrder.end(), pass) == passOrder.end()) {
        passOrder.push_back(pass);
    }
    passSeconds[pass] += std::chrono::duration<double>(now - lastMark).count();
    passCpuSeconds[pass] += cpu - lastCpu;
    lastMark = now;
    lastCpu = cpu;
}

void printRow(const char* name, const Spread& s, const char* unit, double floorValue, bool rate)
{
    // A rate is compared as floor / rate (how many floor frames one frame costs); a time as
    // time / floor time.
    const double ratio = floorValue > 0.0 ? (rate ? floorValue / s.median : s.median / floorValue) : 0.0;
    std::printf("  %-22s %9.2f %-4s (%.2f .. %.2f)   %6.2f x floor\n", name, s.median, unit, s.low, s.high, ratio);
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
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    if (argc > 2) {
        // To see what the shadow map's size costs.
        shadowMapSize = std::max(16, std::atoi(argv[2]));
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string loadBefore = loadAverage();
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

    FloorProgram floorProgram;

    // One turn of the path per round.
    long inViewTotal = 0;
    const auto drawFrame = [&](int i) {
        glm::vec3 eye;
        const glm::mat4 view = cameraAt(6.2831853f * static_cast<float>(i) / static_cast<float>(frames), eye);
        renderer->renderShadowMap(roots);
        inViewTotal += renderer->renderFrom(view, eye, lights, roots);
        gui->render(hud);
        fontRendering::TextRenderer::render();
        glfwSwapBuffers(window);
        glfwPollEvents();
    };
    // Warm-up: the driver compiles each program for its state on first use.
    timeFrames(3, drawFrame);
    timeFrames(3, [&](int) { floorProgram.emptyFrame(window, screenWidth, screenHeight); glfwPollEvents(); });
    timeFrames(3, [&](int) { floorProgram.quadFrame(window, screenWidth, screenHeight); glfwPollEvents(); });
    inViewTotal = 0;

    std::vector<double> whole, wholeCpu, empty, emptyCpu, quad, quadCpu;
    std::map<std::string, std::vector<double>> passMs;
    std::map<std::string, std::vector<double>> passCpuMs;
    for (int round = 0; round < rounds; ++round) {
        const Round game = timeFrames(frames, drawFrame);
        whole.push_back(game.framesPerSecond);
        wholeCpu.push_back(game.cpuMs);
        const Round emptyRound = timeFrames(frames, [&](int) { floorProgram.emptyFrame(window, screenWidth, screenHeight); glfwPollEvents(); });
        empty.push_back(emptyRound.framesPerSecond);
        emptyCpu.push_back(emptyRound.cpuMs);
        const Round quadRound = timeFrames(frames, [&](int) { floorProgram.quadFrame(window, screenWidth, screenHeight); glfwPollEvents(); });
        quad.push_back(quadRound.framesPerSecond);
        quadCpu.push_back(quadRound.cpuMs);

        // The same frames once more, each pass ended by glFinish.
        passSeconds.clear();
        passCpuSeconds.clear();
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
        for (const std::string& pass : passOrder) {
            passMs[pass].push_back(1000.0 * passSeconds[pass] / frames);
            passCpuMs[pass].push_back(1000.0 * passCpuSeconds[pass] / frames);
        }
    }

    const double quadFps = spreadOf(quad).median;
    const double quadMs = 1000.0 / quadFps;
    const double quadCpuMs = spreadOf(quadCpu).median;
    std::printf(
        "Quellmarine frame benchmark: %d x %d, shadow map %d, %d rounds of %d frames, %d enemies, %.1f of %zu roots "
        "in view\n",
        screenWidth, screenHeight, shadowMapSize, rounds, frames, enemies,
        static_cast<double>(inViewTotal) / (static_cast<double>(frames) * rounds), roots.size());
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("load average: %s before, %s after the rounds\n", loadBefore.c_str(), loadAverage().c_str());
    std::printf("frames per second, median (lowest .. highest round); floor ratio = quad-frame rate / this rate\n");
    printRow("floor: empty frame", spreadOf(empty), "fps", quadFps, true);
    printRow("floor: textured quad", spreadOf(quad), "fps", quadFps, true);
    printRow("whole frames", spreadOf(whole), "fps", quadFps, true);
    std::printf("CPU time of a frame, all threads, ms; floor ratio = ms / quad-frame CPU ms (%.2f)\n", quadCpuMs);
    printRow("floor: empty frame", spreadOf(emptyCpu), "ms", quadCpuMs, false);
    printRow("floor: textured quad", spreadOf(quadCpu), "ms", quadCpuMs, false);
    printRow("whole frames", spreadOf(wholeCpu), "ms", quadCpuMs, false);
    std::printf("passes, wall ms (each ended by glFinish); floor ratio = ms / quad-frame ms (%.2f)\n", quadMs);
    double sum = 0.0;
    for (const std::string& pass : passOrder) {
        const Spread s = spreadOf(passMs[pass]);
        sum += s.median;
        printRow(pass.c_str(), s, "ms", quadMs, false);
    }
    std::printf("  %-22s %9.2f ms\n", "sum of medians", sum);
    std::printf("passes, CPU ms of all threads; floor ratio = ms / quad-frame CPU ms (%.2f)\n", quadCpuMs);
    double cpuSum = 0.0;
    for (const std::string& pass : passOrder) {
        const Spread s = spreadOf(passCpuMs[pass]);
        cpuSum += s.median;
        printRow(pass.c_str(), s, "ms", quadCpuMs, false);
    }
    std::printf("  %-22s %9.2f ms\n", "sum of medians", cpuSum);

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
