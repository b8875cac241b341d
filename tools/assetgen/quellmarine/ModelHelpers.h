#pragma once
#include <string>
#include <vector>

#include "ObjModel.h"
#include "Output.h"
#include "Textures.h"

namespace assetgen {

// A triangle with its own face normal, counter-clockwise seen from the front.
void addTriangle(Part& part, V3 a, V3 b, V3 c, V2 ua, V2 ub, V2 uc);

// A quad whose winding is chosen so that its normal points along `outward`.
void addQuadFacing(Part& part, V3 a, V3 b, V3 c, V3 d, V2 ua, V2 ub, V2 uc, V2 ud, V3 outward);

// Writes name.obj and name.mtl. The game's import takes v as written, so t goes in unchanged.
void writeModel(OutputDir& out, const std::string& name, const Model& model, const std::vector<Material>& materials,
                const std::string& comment);

// Writes a surface as stem.png and its normal map as stem_normal.png.
void writeSurface(OutputDir& out, const std::string& stem, const Surface& surface, float normalStrength);

}  // namespace assetgen
