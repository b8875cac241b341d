#include "game/SettingsKeys.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "engine/Log.h"
#include "game/Input.h"
#include "game/Settings.h"

namespace SettingsKeys {
namespace {

void toggleTextureFilter()
{
    if (textureFilter == GL_LINEAR) {
        textureFilter = GL_NEAREST;
        logLine("textureSamplingQuality NEAREST");
    } else {
        textureFilter = GL_LINEAR;
        logLine("textureSamplingQuality LINEAR");
    }
}

void cycleMipmapFilter()
{
    switch (mipmapFilter) {
    case GL_LINEAR_MIPMAP_LINEAR:
        mipmapFilter = GL_LINEAR;
        logLine("mipMapQuality OFF");
        break;
    case GL_LINEAR:
        mipmapFilter = GL_LINEAR_MIPMAP_NEAREST;
        logLine("mipMapQuality NEAREST");
        break;
    case GL_LINEAR_MIPMAP_NEAREST:
        mipmapFilter = GL_LINEAR_MIPMAP_LINEAR;
        logLine("mipMapQuality LINEAR");
        break;
    default:
        break;
    }
}

struct KeyAction {
    int key;
    void (*action)();
};

// In this order within a frame.
const KeyAction kActions[] = {
    {GLFW_KEY_F2, [] { showFps = !showFps; }},
    {GLFW_KEY_F3, [] { wireframe = !wireframe; }},
    {GLFW_KEY_F4, toggleTextureFilter},
    {GLFW_KEY_F5, cycleMipmapFilter},
    {GLFW_KEY_F8, [] { frustumCullingOff = !frustumCullingOff; }},
    {GLFW_KEY_F9, [] { transparencyOff = !transparencyOff; }},
    {GLFW_KEY_2, [] { normalMapping = !normalMapping; }},
    {GLFW_KEY_1, [] { freezeEnemies = !freezeEnemies; }},
};

}  // namespace

void update()
{
    // One press of each key a frame: presses that came faster than the frames act in the frames
    // after, so none is lost however slowly the frames come.
    for (const KeyAction& entry : kActions) {
        bool& held = keyHeld[entry.key];
        if (takeKeyPress(entry.key)) {
            entry.action();
            held = true;
        } else if (held && !isKeyDown(entry.key)) {
            held = false;
        }
    }
}

}  // namespace SettingsKeys
