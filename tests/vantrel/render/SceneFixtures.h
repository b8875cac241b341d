#pragma once
// A bare level filled by hand with quads of one colour each, for the passes that draw the
// level's lists (shadow map, water).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/Level.h"
#include "game/SceneObject.h"
#include "graphics/Mesh.h"
#include "render/Lights.h"
#include "support/LogCapture.h"
#include "RenderFixtures.h"

class HandMadeLevel {
public:
    HandMadeLevel() : level(new Level()) {}
    ~HandMadeLevel()
    {
        for (std::vector<SceneObject*>* list : {level->opaqueObjects, level->extraObjects, level->transparentObjects}) {
            for (SceneObject* object : *list) {
                delete object;
            }
        }
        for (LightCamera* lightCamera : *level->lightCameras) {
            delete lightCamera;
        }
        for (Mesh* mesh : meshes_) {
            Mesh::removeFromCache(mesh);
            delete mesh;
        }
        delete level;
    }
    HandMadeLevel(const HandMadeLevel&) = delete;
    HandMadeLevel& operator=(const HandMadeLevel&) = delete;

    // A quad given by its four corners in counter-clockwise order as seen from its front,
    // coloured through the material colour, appended to the list.
    SceneObject* addQuad(std::vector<SceneObject*>* list, const std::string& name, const glm::vec3 (&corners)[4],
        glm::vec4 colour)
    {
        std::string obj;
        for (const glm::vec3& c : corners) {
            obj += "v " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + "\n";
        }
        obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n";
        std::vector<Mesh*> loaded;
        {
            LogCapture quiet;
            loaded = Mesh::loadFromFile(folder_.write(name + ".obj", obj));
        }
        EXPECT_EQ(loaded.size(), 1u) << name;
        SceneObject* object = new SceneObject(nullptr, name);
        for (Mesh* mesh : loaded) {
            mesh->color = colour;
            meshes_.push_back(mesh);
            object->meshes.push_back(mesh);
        }
        list->push_back(object);
        return object;
    }

    void addLightCamera(glm::vec3 position, glm::vec3 target)
    {
        level->lightCameras->push_back(new LightCamera(position, target));
    }

    Level* level;

private:
    ScratchFolder folder_;
    std::vector<Mesh*> meshes_;
};
