#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Model.h"
#include "game/PhysicsEngine.h"
#include "platform/Runtime.h"

namespace {

bool nameContainsAny(const std::string& name, const std::vector<std::string>& names)
{
    if (names.empty()) {
        return true;
    }
    for (const std::string& part : names) {
        if (name.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

}  // namespace

btCollisionShape* PhysicsEngine::createTriangleMeshShape(const Model& model, const std::vector<std::string>& names)
{
    btTriangleMesh* triangles = new btTriangleMesh(true, false);
    for (const ImportedMesh* mesh : model.meshes) {
        if (!nameContainsAny(mesh->name, names)) {
            continue;
        }
        // Three corners a triangle, nine floats, never shared between triangles.
        const std::vector<float>& p = mesh->positions;
        for (size_t i = 0; i + 9 <= p.size(); i += 9) {
            triangles->addTriangle(btVector3(p[i], p[i + 1], p[i + 2]), btVector3(p[i + 3], p[i + 4], p[i + 5]),
                                   btVector3(p[i + 6], p[i + 7], p[i + 8]), false);
        }
    }
    if (triangles->getNumTriangles() == 0) {
        // Bullet cannot build a tree over nothing, and a level without walls and floors cannot be played.
        delete triangles;
        logLine("Model has no mesh named " + listed(names) + " to collide with!");
        runtime::pause();
        endProcess(-1);
    }
    return new btBvhTriangleMeshShape(triangles, true, true);
}
