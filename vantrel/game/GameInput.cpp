#include <GLFW/glfw3.h>

#include "game/Game.h"

void Game::installWindowProc() {}

void Game::pollEvents()
{
    glfwPollEvents();
}

void Game::keyCallback(GLFWwindow*, int, int, int, int) {}

bool Game::registerRawMouse()
{
    return true;
}

void Game::handleRawInput(RawDeviceHandle) {}
