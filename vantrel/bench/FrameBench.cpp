// Frame-time and start-up benchmark of the whole game: the real start-up, then frames of a fixed
// length (1/60 s) on a fixed input script, with the frames of a floor program (an empty frame: clear
// and swap; one full-screen textured quad) measured alternately in the same window, round by round.
// Prints medians with their spread (lowest and highest round) and each figure as a ratio to the
// floor. A benchmark, not a test: nothing here passes or fails.
//
//   vantrel_bench [rounds [frames]]   (run in the run folder; default 7 rounds of 60 frames)
//   vantrel_bench --startup [--lines] one start-up, printed as one line (the parent runs several);
//                                     --lines also shows each console line with its time
//   vantrel_bench --frame FILE.ppm    one fixed frame (fixed step, poses and water time) as a picture,
//                                     to compare the look of shader or asset changes
//
// Per-step times come from separate rounds that end every step of the frame with glFinish, so
// they add up to more than a frame: the steps no longer overlap with the rasteriser's threads.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/BenchFloor.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Player.h"
#include "game/Camera.h"
#include "render/Renderer.h"
#include "render/Water.h"

using benchfloor::FloorProgram;
using benchfloor::Spread;
using benchfloor::spreadOf;

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point programStart = Clock::now();

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Notes when the first console line containing each marker was written.
class StampingBuffer : public std::streambuf {
public:
    explicit StampingBuffer(std::vector<std::string> markers)
        : markers_(std::move(markers))
        , stamps_(markers_.size(), -1.0)
    {
    }
    double stamp(size_t i) const { return stamps_[i]; }
    // Every line with its time on the error stream, to see where start-up spends its time.
    bool echo_ = false;

protected:
    int overflow(int c) override
    {
        if (c == '\n') {
            if (echo_) {
                std::fprintf(stderr, "%8.4f %s\n", secondsSince(programStart), line_.c_str());
            }
            for (size_t i = 0; i < markers_.size(); ++i) {
                if (stamps_[i] < 0.0 && line_.find(markers_[i]) != std::string::npos) {
                    stamps_[i] = secondsSince(programStart);
                }
            }
            line_.clear();
        } else if (c != EOF) {
            line_.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    std::vector<std::string> markers_;
    std::vector<double> stamps_;
    std::string line_;
};

// ---- step timing --------------------------------------------------------------------------------

Clock::time_point stepStart;
std::map<std::string, double> stepSeconds;
std::vector<std::string> stepOrder;

void stepDone(const char* step)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    if (std::find(stepOrder.begin(), stepOrder.end(), step) == stepOrder.end()) {
        stepOrder.push_back(step);
    }
    stepSeconds[step] += std::chrono::duration<double>(now - stepStart).count();
    stepStart = now;
}

// ---- input script -------------------------------------------------------------------------------

// Walking: both players go forward for half the block and back for the other half, so every block
// of walking frames ends where it started.
void scriptInput(FakeInput& input, bool walking, int frame, int frames)
{
    input.releaseAll();
    if (!walking) {
        return;
    }
    const bool forward = frame < frames / 2;
    input.setKey(forward ? GLFW_KEY_W : GLFW_KEY_S, true);
    input.setKey(forward ? GLFW_KEY_UP : GLFW_KEY_DOWN, true);
}

const double kFrameTime = 1.0 / 60.0;

double timeGameFrames(Game& game, FakeInput& input, bool walking, int frames)
{
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        scriptInput(input, walking, i, frames);
        game.runFrame(kFrameTime);
    }
    glFinish();
    return frames / secondsSince(start);
}

template <typename Frame>
double timeFloorFrames(int frames, Frame frame)
{
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    glFinish();
    return frames / secondsSince(start);
}

// ---- start-up -----------------------------------------------------------------------------------

const std::vector<std::string> kStartupMarkers = {
    "Loading Shaders!",                     // the window and its context are there
    "Loading Texture from: Assets/one.png", // the renderer reaches its head-up-display images
};

int startupChild(bool echo)
{
    StampingBuffer stamps(kStartupMarkers);
    stamps.echo_ = echo;
    std::streambuf* previous = std::cout.rdbuf(&stamps);
    Game game;
    if (!game.init()) {
        std::cout.rdbuf(previous);
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    const double initialised = secondsSince(programStart);
    ScopedFakeInput input;
    game.player1->active = true;
    game.player2->active = true;
    game.runFrame(kFrameTime);
    glFinish();
    const double firstFrame = secondsSince(programStart);
    std::cout.rdbuf(previous);
    std::printf("startup %.4f %.4f %.4f %.4f\n", stamps.stamp(0), stamps.stamp(1), initialised, firstFrame);
    std::fflush(stdout);
    game.shutdown();
    return 0;
}

// Floor of the start-up: a process that only opens a window of the same kind and shows one frame.
int floorStartupChild()
{
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(1024, 768, "floor", nullptr, nullptr);
    if (window == nullptr) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    glewInit();
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    glFinish();
    std::printf("floor %.4f\n", secondsSince(programStart));
    glfwTerminate();
    return 0;
}

// A second of play at the fixed step, then both players placed where they see the water, the fire,
// the loose objects and the buildings, and the water's animation held at one time.
int fixedFrame(const char* file)
{
    std::ostringstream discarded;
    std::streambuf* previous = std::cout.rdbuf(discarded.rdbuf());
    Game game;
    if (!game.init()) {
        std::cout.rdbuf(previous);
        return 1;
    }
    ScopedFakeInput input;
    game.player1->active = true;
    game.player2->active = true;
    for (int i = 0; i < 60; ++i) {
        game.runFrame(kFrameTime);
    }
    Water::clock = [] { return 12.5; };
    player1Camera->setPosition(4, 6, 18);
    player1Camera->setAngles(25, 10, 0);
    player2Camera->setPosition(-4, 3, -16);
    player2Camera->setAngles(10, 190, 0);
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(game.window, &width, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // Twice: the water passes draw with what the previous frame's views left in the scene program.
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game.renderer->update(static_cast<float>(kFrameTime));
        game.renderer->render(game.currentLevel);
    }
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::cout.rdbuf(previous);
    FILE* out = std::fopen(file, "wb");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "P6 %d %d 255\n", width, height);
    for (int y = height - 1; y >= 0; --y) {
        std::fwrite(&pixels[static_cast<size_t>(y) * width * 3], 1, static_cast<size_t>(width) * 3, out);
    }
    std::fclose(out);
    game.shutdown();
    return 0;
}

std::vector<double> runChild(const char* self, const char* mode)
{
    const std::string command = std::string("'") + self + "' " + mode + " 2>/dev/null";
    std::vector<double> values;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return values;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // The game writes a few things without an end of line; the figures follow the keyword.
        const std::string text(line);
        for (const char* keyword : {"startup ", "floor "}) {
            const size_t at = text.find(keyword);
            if (at != std::string::npos) {
                std::istringstream in(text.substr(at + std::strlen(keyword)));
                double value;
                while (in >> value) {
                    values.push_back(value);
                }
            }
        }
    }
    pclose(pipe);
    return values;
}

void printRow(const char* name, const Spread& s, const char* unit, double floorValue, bool rate)
{
    // A rate is compared as floor / rate (how many floor frames one frame costs); a time as
    // time / floor time.
    const double ratio = floorValue > 0.0 ? (rate ? floorValue / s.median : s.median / floorValue) : 0.0;
    std::printf("  %-22s %9.2f %-4s (%.2f .. %.2f)   %6.2f x floor\n", name, s.median, unit, s.low, s.high, ratio);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0) {
        return startupChild(argc > 2 && std::strcmp(argv[2], "--lines") == 0);
    }
    if (argc > 2 && std::strcmp(argv[1], "--frame") == 0) {
        return fixedFrame(argv[2]);
    }
    if (argc > 1 && std::strcmp(argv[1], "--floor-startup") == 0) {
        return floorStartupChild();
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int frames = argc > 2 ? std::max(2, std::atoi(argv[2])) : 60;

    // Start-up, alternating with the floor's, each in a process of its own.
    std::vector<double> window, beforeHud, initialised, firstFrame, floorStartup;
    for (int i = 0; i < std::max(3, rounds / 2); ++i) {
        const std::vector<double> game = runChild(argv[0], "--startup");
        if (game.size() == 4) {
            window.push_back(game[0]);
            beforeHud.push_back(game[1] - game[0]);
            initialised.push_back(game[2] - game[1]);
            firstFrame.push_back(game[3]);
        }
        const std::vector<double> floor = runChild(argv[0], "--floor-startup");
        if (floor.size() == 1) {
            floorStartup.push_back(floor[0]);
        }
    }

    // The game's console lines would drown the figures.
    std::ostringstream discarded;
    std::streambuf* previous = std::cout.rdbuf(discarded.rdbuf());
    Game game;
    if (!game.init()) {
        std::cout.rdbuf(previous);
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    glfwSwapInterval(0);
    FloorProgram floorProgram;
    ScopedFakeInput input;
    game.player1->active = true;
    game.player2->active = true;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(game.window, &width, &height);

    // Warm-up: programs are compiled for the driver on first use.
    timeGameFrames(game, *input, false, 10);

    std::vector<double> idle, walking, empty, quad;
    std::map<std::string, std::vector<double>> steps;
    for (int round = 0; round < rounds; ++round) {
        idle.push_back(timeGameFrames(game, *input, false, frames));
        empty.push_back(timeFloorFrames(frames, [&] { floorProgram.emptyFrame(game.window, width, height); }));
        walking.push_back(timeGameFrames(game, *input, true, frames));
        quad.push_back(timeFloorFrames(frames, [&] { floorProgram.quadFrame(game.window, width, height); }));

        // The same idle frames once more, each step ended by glFinish.
        stepSeconds.clear();
        game.renderer->stepDone = stepDone;
        glFinish();
        for (int i = 0; i < frames; ++i) {
            input->releaseAll();
            stepStart = Clock::now();
            game.runFrame(kFrameTime);
            stepDone("rest of the frame");
        }
        game.renderer->stepDone = nullptr;
        for (const auto& entry : stepSeconds) {
            steps[entry.first].push_back(1000.0 * entry.second / frames);
        }
    }
    std::cout.rdbuf(previous);

    const Spread emptySpread = spreadOf(empty);
    const Spread quadSpread = spreadOf(quad);
    const double quadMs = 1000.0 / quadSpread.median;
    std::printf("Vantrel benchmark: %d x %d, %d rounds of %d frames (dt 1/60 s), %s\n", width, height, rounds, frames,
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("frames per second, median (lowest .. highest round); floor ratio = quad-frame rate / this rate\n");
    printRow("floor: empty frame", emptySpread, "fps", quadSpread.median, true);
    printRow("floor: textured quad", quadSpread, "fps", quadSpread.median, true);
    printRow("game: idle", spreadOf(idle), "fps", quadSpread.median, true);
    printRow("game: walking", spreadOf(walking), "fps", quadSpread.median, true);
    std::printf("steps of the idle frames, ms (each ended by glFinish); floor ratio = ms / quad-frame ms (%.2f)\n",
        quadMs);
    double sum = 0.0;
    for (const std::string& step : stepOrder) {
        const Spread s = spreadOf(steps[step]);
        sum += s.median;
        printRow(step.c_str(), s, "ms", quadMs, false);
    }
    std::printf("  %-22s %9.2f ms\n", "sum of medians", sum);
    std::printf("start-up, s from process start, median (lowest .. highest); floor ratio = s / floor start-up\n");
    const double floorStart = spreadOf(floorStartup).median;
    printRow("floor: window + frame", spreadOf(floorStartup), "s", floorStart, false);
    printRow("window ready", spreadOf(window), "s", floorStart, false);
    printRow("shaders, level, render", spreadOf(beforeHud), "s", floorStart, false);
    printRow("HUD images", spreadOf(initialised), "s", floorStart, false);
    printRow("first frame shown", spreadOf(firstFrame), "s", floorStart, false);

    game.shutdown();
    return 0;
}
