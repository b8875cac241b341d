#pragma once
#include "Image.h"

namespace assetgen {

// A colour image and the height field its tangent-space normal map is made from.
struct Surface {
    Image colour;
    HeightField height;
};

// Tangent-space normal map of a height field (high = raised), stored as 0.5 + 0.5 n: x to the
// right of the image (+u), y to its top (+v), z out of the surface. Neighbours wrap around, so a
// tiling height field gives a tiling normal map. `strength` scales the slopes.
Image normalMapOf(const HeightField& height, float strength);

// Level surfaces, all tiling seamlessly.
Surface makeWallPanels();   // panelled metal, one tile per 4 x 4 units
Surface makeFloorGrate();   // grated deck plates, one tile per 2 x 2 units
Surface makeCeilingPanels();  // ceiling panels with light fields, one tile per 4 x 4 units

Surface makeReactorShell();   // the reactor column: ribbed bands and vertical vents, one tile per 4 x 4 units
Surface makeCrateSides();     // cargo crates: a framed, cross-braced face, once per face

// Pieces mapped once over their faces.
Surface makeDoorHatch();     // the whole door face: hazard-striped frame, ribbed leaf
Surface makeGearFace();      // a cog's face, centred
Surface makePyramidSkin();   // left half: side face; right half: the eye face (see Models.cpp)
Surface makePowerUpSkin();   // gold frame facets (left half), green crystal facets (right half)

}  // namespace assetgen
