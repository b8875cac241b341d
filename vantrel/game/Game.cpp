#include "game/Game.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "game/Settings.h"
#include "graphics/Log.h"

Game::Game()
{
    mouseA = 0;
    mouseB = 0;
    currentGame = this;
}

Game::~Game()
{
    glfwTerminate();
}

bool Game::createWindow()
{
    windowWidth = 1024;
    windowHeight = 768;
    if (!glfwInit()) {
        logError("GLFW Init failed!");
        return false;
    }
    window = glfwCreateWindow(windowWidth, windowHeight, "Window", nullptr, nullptr);
    if (!window) {
        logError("Creating Window failed!");
        return false;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        logError("Glew Init failed!");
        return false;
    }
    glClearColor(0.49f, 0.71f, 1.0f, 0.0f);
    return true;
}

bool Game::init()
{
    if (!createWindow()) {
        return false;
    }
    running = true;
    return true;
}

void Game::runFrame(double /*dt*/)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pollEvents();
    glfwSwapBuffers(window);
}

void Game::run()
{
    double previous = glfwGetTime();
    while (running && !glfwWindowShouldClose(window)) {
        double now = glfwGetTime();
        runFrame(now - previous);
        previous = now;
    }
    shutdown();
}

void Game::shutdown() {}

