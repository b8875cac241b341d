#include "game/Game.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <cstdio>

#include "game/KeyInput.h"
#include "game/Level.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/Settings.h"
#include "graphics/DebugOutput.h"
#include "graphics/Log.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/TextOverlay.h"
#include "graphics/Texture.h"
#include "platform/IniFile.h"
#include "render/Renderer.h"
#include "render/Skybox.h"

namespace {

const char kOptionsFile[] = "./options.ini";

// The largest width and height a window, and the framebuffers the renderer makes at its size,
// can have on the current context.
void driverWindowLimits(int32_t& maxWidth, int32_t& maxHeight)
{
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    maxWidth = std::min({viewport[0], renderbuffer, texture});
    maxHeight = std::min({viewport[1], renderbuffer, texture});
}

}  // namespace

bool windowDimensionAccepted(const char* key, int32_t value, int32_t maximum)
{
    // A 0 is the window library's to refuse, with the window failure that follows.
    if (value == 0 || (value > 0 && value <= maximum)) {
        return true;
    }
    logError("options.ini: [Window] " + std::string(key) + " read as " + std::to_string(value) +
             ", outside the accepted range 1 to " + std::to_string(maximum));
    return false;
}

std::string formatFrameRateTitle(double dt)
{
    char text[512];
    std::snprintf(text, sizeof text, "%f", 1.0 / dt);
    return text;
}

Game::Game()
{
    mouseA = 0;
    mouseB = 0;
    currentGame = this;
}

Game::~Game()
{
    // What shutdown leaves alive owns nothing the shutdown released; it goes only so that
    // nothing of ours is left behind when the process ends.
    delete keyInput;
    delete player2;
    delete player1;
    delete levels;
    delete physicsWorld;
    glfwTerminate();
}

bool Game::createWindow()
{
    // A missing file goes unsaid; one that is there and cannot be read is named, or its values
    // would be lost without a word.
    const std::string optionsProblem = profileFileProblem(kOptionsFile);
    if (!optionsProblem.empty()) {
        logError("options.ini could not be read: " + optionsProblem + "!");
    }
    windowWidth = getPrivateProfileInt("Window", "width", 1024, kOptionsFile);
    windowHeight = getPrivateProfileInt("Window", "height", 768, kOptionsFile);
    fullscreen = getPrivateProfileInt("Window", "fullscreen", 0, kOptionsFile) != 0;

    if (!glfwInit()) {
        logError("GLFW Init failed!");
        return false;
    }

    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);

    // A negative size trips an assertion in the window library, and a huge one overruns the
    // driver while the renderer builds its framebuffers: neither may reach them.
    bool widthAccepted = windowDimensionAccepted("width", windowWidth, maxWindowDimension);
    bool heightAccepted = windowDimensionAccepted("height", windowHeight, maxWindowDimension);
    if (!widthAccepted || !heightAccepted) {
        logError("Creating Window failed!");
        return false;
    }
    window =
        glfwCreateWindow(windowWidth, windowHeight, "Window", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
    if (!window) {
        logError("Creating Window failed!");
        return false;
    }
    windowHandle = glfwGetX11Window(window);

    glfwMakeContextCurrent(window);

    // Only the context knows what this driver can hold; it may be less than the fixed bound.
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    driverWindowLimits(maxWidth, maxHeight);
    widthAccepted = windowDimensionAccepted("width", windowWidth, maxWidth);
    heightAccepted = windowDimensionAccepted("height", windowHeight, maxHeight);
    if (!widthAccepted || !heightAccepted) {
        logError("Creating Window failed!");
        return false;
    }

    installWindowProc();

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        logError("Glew Init failed!");
        return false;
    }

    glGetError();
    registerDebugOutput();

    glClearColor(0.49f, 0.71f, 1.0f, 0.0f);
    glViewport(0, 0, windowWidth, windowHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glfwSetCursorPos(window, static_cast<double>(windowWidth / 2), static_cast<double>(windowHeight / 2));
    return true;
}

bool Game::init()
{
    if (!createWindow()) {
        return false;
    }
    glfwSetKeyCallback(window, Game::keyCallback);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    running = true;
    registerRawMouse();
    // The level's models import and the renderer's images decode on other threads while the
    // shaders load and the level is built.
    Level::loadAhead(1);
    Texture::decodeAhead(Renderer::imagePaths());
    Shader::loadAll();
    initTextOverlay("Assets/letters.DDS");
    physicsWorld = new PhysicsWorld();
    levels = new std::vector<Level*>(2, nullptr);
    (*levels)[0] = new Level(physicsWorld, 1);
    currentLevel = (*levels)[0];
    player1 = new Player(window, currentLevel);
    player1->setCamera(currentLevel->camera1);
    player2 = new Player(window, currentLevel);
    player2->setCamera(currentLevel->camera2);
    renderer = new Renderer(windowWidth, windowHeight, player1, player2);
    keyInput = new KeyInput(window);
    Texture::dropDecodedAhead();
    Mesh::dropImportedAhead();
    Skybox::dropDecodedAhead();

    return true;
}

void Game::runFrame(double dt)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSetWindowTitle(window, formatFrameRateTitle(dt).c_str());
    pollEvents();
    float frameTime = static_cast<float>(dt);
    player1->update(frameTime);
    player2->update(frameTime);
    currentLevel->update(frameTime);
    physicsWorld->step(frameTime);
    renderer->update(frameTime);
    keyInput->update(currentLevel);
    renderer->render(currentLevel);

    glfwSwapBuffers(window);
}

void Game::run()
{
    double previousTime = glfwGetTime();
    player1->active = true;
    player2->active = true;
    while (running && !glfwWindowShouldClose(window)) {
        double now = glfwGetTime();
        double dt = now - previousTime;
        previousTime = now;
        runFrame(dt);
    }
    shutdown();
}

void Game::shutdown()
{
    Mesh::clearCache();
    Shader::deleteAll();
    delete currentLevel;
    delete renderer;
}
