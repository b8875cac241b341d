#pragma once

#include <string>

#include <assimp/vector3.h>

struct aiScene;

// A model file may spell a coordinate "nan" or "inf", and the importer takes it at its word. One
// such vertex is enough to spoil much more than its faces: the importer's post-processing spreads
// it into the normals and tangents of the vertices around it, a bounding volume over it is no
// volume at all, and a collision tree cannot sort it. A vertex far enough out does the same
// harm with finite numbers: Vantrel's floor is sorted into a collision tree over -1000 to 1000,
// and a face that reaches past it is lost to collisions (players fall through it); further out
// the physics meets numbers it cannot resolve (an enemy's box from 1e9 out ends at "nan", a
// level face from 1e10 out lets everything fall). So the faces on either kind of vertex are left
// out before any post-processing, and the rest of the model stays whole.

// The largest distance from the origin along any axis that a vertex may lie at: the bounds of
// Vantrel's floor collision tree, 26 times the widest model the games come with (Quellmarine's
// level, 38.2), and a millionth of where the physics starts to fail.
constexpr float farthestVertexCoordinate = 1000.0f;

// Whether a vertex position can go into the games' maths, and if not, why.
enum class VertexPosition {
    Usable,
    NotFinite,  // a coordinate is "nan" or infinite
    TooFar,     // finite, but a coordinate lies past farthestVertexCoordinate on either side
};

VertexPosition judgePosition(const aiVector3D& position);

// "too far out (a coordinate outside -1000 to 1000)": why faces on TooFar vertices were left out.
std::string tooFarOut();

// What was left out of a scene.
struct LeftOutFaces {
    unsigned notFinite = 0;  // faces with a corner on a vertex that is not a finite number
    unsigned tooFar = 0;     // the other faces with a corner on a vertex too far out
    unsigned meshes = 0;     // meshes that had faces and have none left, taken out of the scene

    bool found() const { return notFinite != 0 || tooFar != 0; }
};

// Leaves out of every mesh of the scene the faces with a corner on a position that has a fault,
// then the vertices that only they used and every vertex whose position has a fault, with all
// their channels (normals, tangents, colours, texture coordinates, bone weights, animation
// shapes). A mesh left without a face goes, and the nodes' lists of meshes follow. Run it on the
// scene as read, before any post-processing; a corner that names no vertex of its mesh is left
// as it is, for the reader of the scene to judge.
LeftOutFaces dropFacesOnFaultyVertices(aiScene& scene);
