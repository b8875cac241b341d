#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "MathTypes.h"

namespace assetgen {

// A vertex as the game will see it: position, outward normal, and the texture coordinate as
// OpenGL samples it, t counted from the image's bottom row. How t goes into the file depends on
// whether the game's import flips v (see TexCoordStorage).
struct Vertex {
    V3 position;
    V3 normal;
    V2 uv;
};

// Triangles of one material within one named object; becomes one sub-mesh on import.
struct Part {
    std::string object;
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> triangles;  // counter-clockwise seen from the front (outside)

    uint32_t add(const Vertex& v)
    {
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
    // A flat quad a-b-c-d, counter-clockwise seen from the front, one normal.
    void quad(V3 a, V3 b, V3 c, V3 d, V2 ua, V2 ub, V2 uc, V2 ud);
};

struct Material {
    std::string name;
    V3 diffuse{0.8f, 0.8f, 0.8f};
    V3 ambient{0.1f, 0.1f, 0.1f};
    V3 specular{0.2f, 0.2f, 0.2f};
    float shininess = 16.0f;
    float opacity = 1.0f;
    std::string colourMap;  // relative to the model's folder
    std::string bumpMap;    // the bump slot: a height map in one game, a tangent-space normal map in the other
};

// A game whose import flips v needs 1 - t in the file; one that takes v as written needs t.
enum class TexCoordStorage { flippedByImporter, asSampled };

class Model {
public:
    // The part for an object and material, created on first use; parts keep creation order and
    // stay where they are, so callers may hold several at once.
    Part& part(const std::string& object, const std::string& material);

    std::string objText(const std::string& mtlFileName, const std::string& comment,
                        TexCoordStorage storage) const;
    const std::deque<Part>& parts() const { return parts_; }

private:
    std::deque<Part> parts_;  // a deque, so references to parts stay valid as parts are added
};

std::string mtlText(const std::vector<Material>& materials);

// Surfaces given as functions of (u, v) in [0, 1]^2: a grid of nu x nv quads whose vertex
// normals are averaged over every face that touches the same position, so seams and poles stay
// smooth. Triangles (u, v), (u+1, v), (u+1, v+1) face the viewer when seen from the front;
// `flip` reverses that.
void addSurface(Part& part, int nu, int nv, const std::function<V3(float u, float v)>& position,
                const std::function<V2(float u, float v)>& uv, bool flip = false);

// Recomputes the normals of vertices [first, end) of a part from its faces, sharing normals
// between vertices at the same position.
void smoothNormals(Part& part, size_t firstVertex, size_t firstTriangleIndex);

// Axis-aligned box with outward faces, textured at one tile per `tile` units. Bits of
// `skipMask` leave faces out: 1 x-, 2 x+, 4 y-, 8 y+, 16 z-, 32 z+.
void addBox(Part& part, V3 lo, V3 hi, float tile, unsigned skipMask = 0);

}  // namespace assetgen
