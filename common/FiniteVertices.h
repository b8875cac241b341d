#pragma once

struct aiScene;

// A model file may spell a coordinate "nan" or "inf", and the importer takes it at its word. One
// such vertex is enough to spoil much more than its faces: the importer's post-processing spreads
// it into the normals and tangents of the vertices around it, a bounding volume over it is no
// volume at all, and a collision tree cannot sort it. So the faces on it are left out before any
// post-processing, and the rest of the model stays whole.

// What was left out of a scene.
struct NonFiniteVertices {
    unsigned faces = 0;   // faces with a corner on a vertex that is not a finite number
    unsigned meshes = 0;  // meshes that had faces and have none left, taken out of the scene

    bool found() const { return faces != 0; }
};

// Leaves out of every mesh of the scene the faces with a corner on a position that is not finite,
// then the vertices that only they used and every vertex whose position is not finite, with all
// their channels (normals, tangents, colours, texture coordinates, bone weights, animation
// shapes). A mesh left without a face goes, and the nodes' lists of meshes follow. Run it on the
// scene as read, before any post-processing; a corner that names no vertex of its mesh is left
// as it is, for the reader of the scene to judge.
NonFiniteVertices dropFacesWithNonFiniteVertices(aiScene& scene);
