#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "game/Game.h"
#include "game/Settings.h"
#include "graphics/Log.h"
#include "platform/MessageBox.h"
#include "platform/RawMouse.h"
#include "platform/TextConversion.h"
#include "render/Renderer.h"

namespace {

// The close-request box's texts, kept as Windows-1252 bytes.
const char kCloseCaption[] = "Fenster schlie\xDF" "en";
const char kCloseText[] = "Fenster wird geschlossen. Dieses Event wurde \xFC" "ber die Windows API abgefangen hihihi :).";

// Set when VANTREL_MOUSE_LOG names a file: every change of the active mouse is appended to it
// as the name of the flag that became set. Lets tests watch the routing without console lines.
const char kMouseLogVariable[] = "VANTREL_MOUSE_LOG";

RawPointerStream& rawPointerStream()
{
    static RawPointerStream stream;
    return stream;
}

std::ofstream& mouseLog()
{
    static std::ofstream log;
    return log;
}

bool closeConfirmed = false;

// GLFW raises the close flag before it calls this. The flag only goes up for good once the
// box has been dismissed. Requests made while the box is open wait in GLFW's queue and are
// handled after it, like any later request: they show no second box.
void onCloseRequest(GLFWwindow* window)
{
    if (closeConfirmed) {
        return;
    }
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    showMessageBox(toWideString(kCloseCaption), toWideString(kCloseText));
    closeConfirmed = true;
    glfwSetWindowShouldClose(window, GLFW_TRUE);
}

}  // namespace

void Game::installWindowProc()
{
    glfwSetWindowCloseCallback(window, onCloseRequest);
}

void Game::pollEvents()
{
    glfwPollEvents();
    RawPointerStream& stream = rawPointerStream();
    if (!stream.isOpen()) {
        return;
    }
    // Raw records reach the game only while its window has the keyboard focus; the rest are
    // thrown away so they cannot turn up later.
    const bool focused = window != nullptr && glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
    stream.drain(focused, [this](RawPointerDevice device) {
        const bool wasPlayer1 = player1MouseActive;
        const bool wasPlayer2 = player2MouseActive;
        handleRawInput(device);
        std::ofstream& log = mouseLog();
        if (log.is_open() && (wasPlayer1 != player1MouseActive || wasPlayer2 != player2MouseActive)) {
            log << (player1MouseActive ? "player1MouseActive" : "player2MouseActive") << std::endl;
        }
    });
}

void Game::keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods)
{
    pendingKey = key;
    pendingScancode = scancode;
    pendingAction = action;
    pendingMods = mods;
    keyEventPending = true;

    if (action != GLFW_PRESS) {
        return;
    }
    switch (key) {
    case GLFW_KEY_ESCAPE:
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        break;
    case GLFW_KEY_F2:
        printFrameRate = !printFrameRate;
        break;
    case GLFW_KEY_F3:
        if (wireframeEnabled) {
            Renderer::disableWireframe();
        } else {
            Renderer::enableWireframe();
        }
        logInfo(std::to_string(wireframeEnabled ? 1 : 0));
        break;
    case GLFW_KEY_F4:
        if (textureMagFilter == GL_LINEAR) {
            Renderer::setMagFilterNearest();
            logInfo("Changed sampling to Nearest Neighbour");
        } else {
            Renderer::setMagFilterLinear();
            logInfo("Changed sampling to Bilinear");
        }
        break;
    case GLFW_KEY_F5:
        if (textureMinFilter == textureMagFilter) {
            Renderer::setMipmapFilterNearest();
            logInfo("Changed MipMap to Nearest Neighbour");
        } else if (textureMinFilter == GL_NEAREST_MIPMAP_NEAREST) {
            Renderer::setMipmapFilterLinear();
            logInfo("Changed MipMap to Bilinear");
        } else {
            Renderer::setMipmapFilterNone();
            logInfo("Changed MipMap to None");
        }
        break;
    case GLFW_KEY_F8:
        if (frustumCullingEnabled) {
            Renderer::disableFrustumCulling();
            logInfo("ViewFrustumCulling disabled");
        } else {
            Renderer::enableFrustumCulling();
            logInfo("ViewFrustumCulling enabled");
        }
        break;
    case GLFW_KEY_F9:
        if (transparencyEnabled) {
            Renderer::disableTransparency();
            logInfo("Transparence disabled");
        } else {
            Renderer::enableTransparency();
            logInfo("transparent enabled");
        }
        break;
    default:
        break;
    }
}

bool Game::registerRawMouse()
{
    rawMouseDevice.usagePage = 1;  // generic desktop
    rawMouseDevice.usage = 2;      // mouse
    rawMouseDevice.flags = 0;
    rawMouseDevice.target = nullptr;
    if (!rawPointerStream().open()) {
        logInfo("Error registering mouse");
    }
    if (const char* path = std::getenv(kMouseLogVariable)) {
        mouseLog().open(path, std::ios::out | std::ios::app);
    }
    return true;
}

void Game::handleRawInput(RawDeviceHandle device)
{
    routeRawMouseRecord(device, mouseA, mouseB, player1MouseActive, player2MouseActive);
}
