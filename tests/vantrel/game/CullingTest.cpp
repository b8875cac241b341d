// View-frustum culling of the game's own models: a mesh may only be left out when none of it
// can be in the view, so its bounding sphere must hold every vertex.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Camera.h"
#include "game/SceneObject.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "vantrel/render/RenderFixtures.h"

namespace {

const char* const kModels[] = {
    "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj",
    "Assets/bulletA.obj",
    "Assets/monkey.obj",
    "Assets/capsule.obj",
    "Assets/capsule_lowpoly.obj",
    "Assets/zardinjera.obj",
};

// The positions as uploaded: the mesh keeps no copy of its own.
std::vector<glm::vec3> positionsOf(const Mesh& mesh)
{
    std::vector<glm::vec3> positions(mesh.vertexCount);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.positionBuffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
        positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return positions;
}

class CullingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(std::filesystem::exists(kModels[0])) << "the generated assets are missing from the run folder";
        Mesh::clearCache();
    }
    void TearDown() override { Mesh::clearCache(); }

    static std::vector<Mesh*> load(const std::string& path)
    {
        LogCapture quiet;
        return Mesh::loadFromFile(path);
    }
};

TEST_F(CullingTest, EveryMeshOfEveryModelLiesInsideItsSphere)
{
    for (const char* model : kModels) {
        const std::vector<Mesh*> meshes = load(model);
        ASSERT_FALSE(meshes.empty()) << model;
        for (size_t i = 0; i < meshes.size(); ++i) {
            const Mesh& mesh = *meshes[i];
            float farthest = 0.0f;
            for (const glm::vec3& p : positionsOf(mesh)) {
                farthest = std::max(farthest, glm::length(p - mesh.getBoundingCenter()));
            }
            EXPECT_LE(farthest, mesh.getBoundingRadius() * 1.00001f + 1e-5f)
                << model << " mesh " << i << ": a vertex lies " << farthest - mesh.getBoundingRadius()
                << " past the sphere";
        }
    }
}

// A camera whose view holds only the vertex of the mesh farthest from its centre: the vertex lies
// just inside the bottom of the view, the rest of the mesh below it.
struct CornerView {
    glm::vec3 corner{0.0f};
    Camera camera{1};
};

CornerView viewOfFarthestCorner(const Mesh& mesh)
{
    CornerView view;
    const glm::vec3 centre = mesh.getBoundingCenter();
    view.corner = centre;
    for (const glm::vec3& p : positionsOf(mesh)) {
        if (glm::length(p - centre) > glm::length(view.corner - centre)) {
            view.corner = p;
        }
    }
    const glm::vec3 out = glm::normalize(view.corner - centre);
    Camera& camera = view.camera;
    camera.setProjection(70.0f, 1.0f, 0.01f, 100.0f);
    camera.setViewport(0, 0, 128, 128);
    // The bottom plane's inward normal is the view direction turned up by 90 - 35 degrees: make
    // it point away from the mesh, along `out`.
    const float elevation = glm::degrees(std::asin(out.y));
    const float yaw = glm::degrees(std::atan2(out.x, -out.z));
    camera.setAngles(55.0f - elevation, yaw, 0.0f);
    const glm::vec3 forward = camera.getForward();
    const float distance = 10.0f;
    const float inside = 0.3f;
    camera.setPosition(view.corner - forward * distance + out * (distance * glm::dot(out, forward) - inside));
    camera.updateFrustum();
    return view;
}

TEST_F(CullingTest, BuildingWithOnlyItsCornerInViewIsDrawn)
{
    const std::vector<Mesh*> level = load(kModels[0]);
    ASSERT_FALSE(level.empty());
    // The tallest mesh of the level is a row of buildings.
    Mesh* building = level.front();
    float tallest = 0.0f;
    for (Mesh* mesh : level) {
        const std::vector<glm::vec3> positions = positionsOf(*mesh);
        float low = positions.front().y, high = positions.front().y;
        for (const glm::vec3& p : positions) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        if (high - low > tallest) {
            tallest = high - low;
            building = mesh;
        }
    }
    ASSERT_GT(tallest, 20.0f);

    CornerView view = viewOfFarthestCorner(*building);
    for (int plane = 0; plane < 6; ++plane) {
        ASSERT_GT(view.camera.distanceToPlane(view.corner, plane), 0.1f) << "plane " << plane;
    }
    // Everything but the corner lies below the view: even a sphere of half the largest extent of
    // the mesh's box lies wholly outside.
    glm::vec3 low = view.corner, high = view.corner;
    for (const glm::vec3& p : positionsOf(*building)) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const glm::vec3 extent = high - low;
    const float halfLargestExtent = std::max({extent.x, extent.y, extent.z}) / 2.0f;
    ASSERT_LT(view.camera.distanceToPlane(building->getBoundingCenter(), 3), -halfLargestExtent);

    // Drawn with a program that writes white wherever the mesh covers the view.
    const std::string vertex = "#version 330 core\nlayout(location = 0) in vec3 position;\n"
                               "uniform mat4 mvp;\nvoid main() { gl_Position = mvp * vec4(position, 1.0); }\n";
    const std::string fragment = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    ScratchFolder folder;
    Shader shader;
    shader.addShaderFile(folder.write("plain.vert", vertex), GL_VERTEX_SHADER);
    shader.addShaderFile(folder.write("plain.frag", fragment), GL_FRAGMENT_SHADER);
    ASSERT_TRUE(shader.link());
    shader.use();
    const glm::mat4 mvp = view.camera.getProjection() * view.camera.getView();
    glUniformMatrix4fv(glGetUniformLocation(shader.program, "mvp"), 1, GL_FALSE, &mvp[0][0]);

    SceneObject row;
    row.meshes = {building};
    OffscreenTarget target(128, 128);
    ASSERT_TRUE(target.complete());
    target.clear({0, 0, 0, 255});
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_TEST);
    row.drawCulled(&shader, &view.camera, GL_LINEAR, GL_LINEAR);
    if (!depthTest) {
        glDisable(GL_DEPTH_TEST);
    }
    shader.unuse();

    int covered = 0;
    for (const Colour& c : target.pixels()) {
        covered += c.r == 255 ? 1 : 0;
    }
    EXPECT_GT(covered, 0) << "the corner at the bottom of the view is missing";
}

}  // namespace
