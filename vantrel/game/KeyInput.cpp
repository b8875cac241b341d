#include "game/KeyInput.h"

#include <vector>

#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>

#include "game/Camera.h"
#include "game/Level.h"
#include "game/SceneObject.h"
#include "game/Settings.h"
#include "graphics/Log.h"

GLFWwindow* keyInputWindow = nullptr;

namespace {

const int jumpFrames = 50;

void pushAll(std::vector<SceneObject*>* objects, const char* name, const btVector3& impulse)
{
    if (!objects) {
        return;
    }
    for (SceneObject* object : *objects) {
        if (object && object->name == name && object->body) {
            object->body->applyImpulse(impulse, btVector3(0.0f, 0.0f, 0.0f));
            object->body->activate();
        }
    }
}

// A player may jump only once the physics world has seen it on the floor and the previous
// jump has run out.
void jump(Camera* camera, Level* level, const char* name)
{
    if (!camera || !camera->onFloor || camera->jumpCounter != 0) {
        return;
    }
    pushAll(level->opaqueObjects, name, btVector3(0.0f, 10.0f, 0.0f));
    camera->jumpCounter = jumpFrames;
}

}  // namespace

KeyInput::KeyInput(GLFWwindow* window)
{
    keyInputWindow = window;
}

KeyInput::~KeyInput() {}

void KeyInput::update(Level* level)
{
    if (!keyEventPending) {
        return;
    }
    if (pendingAction == GLFW_PRESS && level) {
        switch (pendingKey) {
        case GLFW_KEY_SPACE:
            jump(player1Camera, level, "player1");
            break;
        case GLFW_KEY_KP_0:
            jump(player2Camera, level, "player2");
            break;
        case GLFW_KEY_E:
            logInfo("E pressed");
            pushAll(level->opaqueObjects, "ape", btVector3(30.0f, 100.0f, 0.0f));
            pushAll(level->transparentObjects, "ape", btVector3(30.0f, 100.0f, 0.0f));
            break;
        default:
            break;
        }
    }
    keyEventPending = false;
}
