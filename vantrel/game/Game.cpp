#include "game/Game.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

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

namespace {

const char kOptionsFile[] = "./options.ini";

}  // namespace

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

    window =
        glfwCreateWindow(windowWidth, windowHeight, "Window", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
    if (!window) {
        logError("Creating Window failed!");
        return false;
    }
    windowHandle = glfwGetX11Window(window);

    glfwMakeContextCurrent(window);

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
