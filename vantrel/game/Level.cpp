#include "game/Level.h"

#include <cstdlib>

#include <btBulletDynamicsCommon.h>

#include "game/Camera.h"
#include "game/PhysicsWorld.h"
#include "game/SceneObject.h"
#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Log.h"
#include "graphics/Mesh.h"
#include "render/Billboard.h"
#include "render/Lights.h"
#include "render/Skybox.h"

namespace {

const char* const floorModel = "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj";

struct PickableBody {
    const char* name;
    glm::vec3 start;
    const char* model;
};

} // namespace

Level::Level()
    : pointLights(new std::vector<PointLight*>()), lightCameras(new std::vector<LightCamera*>()),
      opaqueObjects(new std::vector<SceneObject*>()), transparentObjects(new std::vector<SceneObject*>()),
      billboards(new std::vector<Billboard*>()), extraObjects(new std::vector<SceneObject*>()),
      camera1(nullptr), camera2(nullptr), skybox(nullptr), levelNumber(0), physicsWorld(nullptr)
{
}

// The order in which the bodies are made fixes their numbers in the physics world, which the
// contact flags and the hit rules rely on: player1, player2, floor, the apes, the capsules.
void Level::loadAhead(int levelNumber)
{
    if (levelNumber != 1) {
        return;
    }
    // In the order the constructor needs them.
    Skybox::decodeAhead();
    Mesh::importAhead({"Assets/bulletA.obj", "Assets/zardinjera.obj"});
    Mesh::importAheadForCollision({floorModel});
    Mesh::importAhead({floorModel, "Assets/monkey.obj", "Assets/capsule_lowpoly.obj", "Assets/capsule.obj"});
}

Level::Level(PhysicsWorld* physicsWorld, int levelNumber) : Level()
{
    this->levelNumber = levelNumber;
    this->physicsWorld = physicsWorld;
    if (levelNumber != 1) {
        return;
    }

    skybox = new Skybox();

    // Player 1.
    camera1 = player1Camera;
    camera1->physicsWorld = physicsWorld;
    {
        glm::vec3 start(5, 15, 10);
        btRigidBody* body = physicsWorld->addRigidBody(&start, 2, new btSphereShape(0.5f), "player1");
        SceneObject* player = new SceneObject(body, "player1");
        camera1->playerObject = player;
        player->pickable = false;
        opaqueObjects->push_back(player);
        camera1->setPosition(5, 15, 10);
        player->meshes = Mesh::loadFromFile("Assets/bulletA.obj");
    }

    // Player 2, facing the other way.
    camera2 = player2Camera;
    camera2->physicsWorld = physicsWorld;
    {
        glm::vec3 start(5, 15, -10);
        btRigidBody* body = physicsWorld->addRigidBody(&start, 2, new btSphereShape(0.5f), "player2");
        SceneObject* player = new SceneObject(body, "player2");
        camera2->playerObject = player;
        player->pickable = false;
        opaqueObjects->push_back(player);
        camera2->setPosition(5, 15, -10);
        camera2->setAngles(0, 180, 0);
        player->meshes = Mesh::loadFromFile("Assets/bulletA.obj");
    }

    lightCameras->push_back(new LightCamera(glm::vec3(0, 20, 10), glm::vec3(0, 0, 0)));

    // The flower pot with its fire, built at the origin and then moved as a group.
    SceneObject* pot = new SceneObject();
    pot->meshes = Mesh::loadFromFile("Assets/zardinjera.obj");
    pot->translate(glm::vec3(0, 0, 0));
    opaqueObjects->push_back(pot);
    pot->pickable = false;

    PointLight* fireLight = new PointLight(glm::vec3(0, 0, 0), glm::vec3(1, 1, 0.75f), 0, 0.3f);
    fireLight->position = glm::vec3(0, 0.7f, 0);
    pointLights->push_back(fireLight);

    Billboard* fire = new Billboard();
    fire->setAnimationGif("Assets/fire_anim.gif");
    fire->translate(glm::vec3(0, 0.5f, 0));
    billboards->push_back(fire);

    const glm::vec3 potPlace(0, 2, 6);
    pot->translate(potPlace);
    fireLight->position += potPlace;
    fire->translate(potPlace);

    // The floor: a static triangle mesh of the same file that draws it. Without it there is
    // no level to stand on, so start-up ends here.
    {
        btBvhTriangleMeshShape* shape = Mesh::loadCollisionShape(floorModel);
        if (!shape) {
            logError(std::string("Cannot build level 1 without its floor ") + floorModel + "!");
            endProcess(-1);
        }
        glm::vec3 start(0, 0, 0);
        btRigidBody* body = physicsWorld->addRigidBody(&start, 0, shape, "floor");
        SceneObject* floor = new SceneObject(body, "floor");
        floor->pickable = false;
        floor->meshes = Mesh::loadFromFile(floorModel);
        floor->translate(glm::vec3(0, 0, 0));
        opaqueObjects->push_back(floor);
        floor->translate(glm::vec3(0, -0.5f, 0));
    }

    const PickableBody apes[] = {
        {"ape", glm::vec3(0, 20, 0), "Assets/monkey.obj"},
        {"ape2", glm::vec3(-3, 20, 0), "Assets/monkey.obj"},
        {"ape3", glm::vec3(3, 20, 0), "Assets/monkey.obj"},
    };
    for (const PickableBody& ape : apes) {
        glm::vec3 start = ape.start;
        btRigidBody* body = physicsWorld->addRigidBody(&start, 15, new btSphereShape(1.0f), ape.name);
        SceneObject* object = new SceneObject(body, ape.name);
        object->pickable = true;
        object->meshes = Mesh::loadFromFile(ape.model);
        object->translate(glm::vec3(0, 0, 0));
        transparentObjects->push_back(object);
        object->translate(glm::vec3(2, 3.5f, 0));
    }

    const PickableBody capsules[] = {
        {"capsule", glm::vec3(10, 10, 10), "Assets/capsule_lowpoly.obj"},
        {"capsule2", glm::vec3(-10, 10, 10), "Assets/capsule_lowpoly.obj"},
        {"capsule3", glm::vec3(10, 10, -10), "Assets/capsule_lowpoly.obj"},
        {"capsule4", glm::vec3(-10, 10, -10), "Assets/capsule_lowpoly.obj"},
        {"capsule5", glm::vec3(5, 10, 5), "Assets/capsule.obj"},
    };
    for (const PickableBody& capsule : capsules) {
        glm::vec3 start = capsule.start;
        btRigidBody* body = physicsWorld->addRigidBody(&start, 5, new btSphereShape(0.4f), capsule.name);
        SceneObject* object = new SceneObject(body, capsule.name);
        object->pickable = true;
        object->meshes = Mesh::loadFromFile(capsule.model);
        opaqueObjects->push_back(object);
    }

    PointLight* light1 = new PointLight(glm::vec3(0, 0, 0), glm::vec3(0, 0, 5), 0, 0.1f);
    light1->position = camera1->getPosition() + glm::vec3(0, 1, 0);
    pointLights->push_back(light1);
    camera1->light = light1;

    PointLight* light2 = new PointLight(glm::vec3(0, 0, 0), glm::vec3(3, 0, 0), 0, 0.1f);
    light2->position = camera2->getPosition() + glm::vec3(0, 1, 0);
    pointLights->push_back(light2);
    camera2->light = light2;
}

// The physics world outlives the level, so each body leaves it before its object deletes it.
// A bare level's contents belong to whoever put them in; its lists are its own either way.
Level::~Level()
{
    if (physicsWorld) {
        for (std::vector<SceneObject*>* list : {opaqueObjects, transparentObjects, extraObjects}) {
            for (SceneObject* object : *list) {
                btMotionState* motionState = nullptr;
                btCollisionShape* shape = nullptr;
                if (object->body) {
                    motionState = object->body->getMotionState();
                    shape = object->body->getCollisionShape();
                    physicsWorld->removeRigidBody(object->body);
                }
                delete object;
                delete motionState;
                delete shape;
            }
        }
        for (Billboard* billboard : *billboards) {
            delete billboard;
        }
        for (PointLight* light : *pointLights) {
            delete light;
        }
        for (LightCamera* lightCamera : *lightCameras) {
            delete lightCamera;
        }
        delete skybox;
        for (Camera* camera : {camera1, camera2}) {
            if (camera) {
                camera->playerObject = nullptr;
                camera->light = nullptr;
            }
        }
    }
    delete opaqueObjects;
    delete transparentObjects;
    delete extraObjects;
    delete billboards;
    delete pointLights;
    delete lightCameras;
}

void Level::update(float dt)
{
    for (SceneObject* object : *opaqueObjects) {
        object->update(dt);
    }
    for (SceneObject* object : *transparentObjects) {
        object->update(dt);
    }
    AnimatedTextureTechnique::updateAll(dt);
}

SceneObject* Level::findObject(std::string name)
{
    for (SceneObject* object : *opaqueObjects) {
        if (object->name == name) {
            return object;
        }
    }
    for (SceneObject* object : *transparentObjects) {
        if (object->name == name) {
            return object;
        }
    }
    return nullptr;
}
