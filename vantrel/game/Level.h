#pragma once
#include <string>
#include <vector>

class Billboard;
class Camera;
class LightCamera;
class PhysicsWorld;
class PointLight;
class SceneObject;
class Skybox;

// Everything that is drawn, lit and simulated in one level; the renderer, the shadow map,
// the water and the players read the lists directly.
class Level {
public:
    // A bare set of empty lists; whoever fills them owns and releases what they put in.
    Level();
    Level(PhysicsWorld* physicsWorld, int levelNumber);
    // Starts importing the level's model files on other threads, to be taken up when it is built.
    static void loadAhead(int levelNumber);
    // Releases the lists. A level built for a physics world also takes its bodies out of it and
    // releases all it built; the world must still exist then.
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Objects follow their bodies, animated textures advance.
    void update(float dt);
    // First object of that exact name among the opaque, then the transparent objects; null if none.
    SceneObject* findObject(std::string name);

    std::vector<PointLight*>* pointLights;
    std::vector<LightCamera*>* lightCameras;
    std::vector<SceneObject*>* opaqueObjects;
    std::vector<SceneObject*>* transparentObjects;
    std::vector<Billboard*>* billboards;
    std::vector<SceneObject*>* extraObjects; // drawn like the opaque objects; empty in level 1
    Camera* camera1; // not owned
    Camera* camera2; // not owned
    Skybox* skybox;
    int levelNumber;

private:
    PhysicsWorld* physicsWorld; // null for the bare level
};
