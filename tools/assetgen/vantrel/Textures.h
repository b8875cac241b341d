#pragma once
#include "Image.h"

namespace assetgen {

// A colour image and the height map that the game's bump mapping reads (grey, high = raised).
struct SurfaceTexture {
    Image colour;
    HeightField height;
};

// Level surfaces, all tiling seamlessly.
SurfaceTexture makeGrass();   // ground, one tile per 4 x 4 units
SurfaceTexture makeSand();    // basin floor under the water
SurfaceTexture makeStone();   // paving slabs of the platform

// Building fronts: an atlas of kFacadeStyles columns; per column, from the bottom, a dark window
// cell, a lit window cell and a roof cell, each kFacadeCellWidth x kFacadeCellHeight pixels.
constexpr int kFacadeStyles = 4;
constexpr int kFacadeCellWidth = 160;
constexpr int kFacadeCellHeight = 192;
constexpr int kFacadeRows = 3;
SurfaceTexture makeFacades();

// Trees: bark in the left half, foliage in the right half.
SurfaceTexture makeTreeAtlas();

SurfaceTexture makeMonkeyFur();
Image makeMonkeyFace();  // muzzle: mouth and nostrils at u = 0.75 (the +z side)
Image makeMonkeyEye();   // iris and pupil at u = 0.75, v = 0.5

Image makeCapsule(Color cap, Color body);  // cap colour for t > 0.5, body colour below
SurfaceTexture makeBrass();
SurfaceTexture makeTerracotta();
Image makeSoil();

}  // namespace assetgen
