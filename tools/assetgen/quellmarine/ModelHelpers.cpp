#include "ModelHelpers.h"

namespace assetgen {

void addTriangle(Part& part, V3 a, V3 b, V3 c, V2 ua, V2 ub, V2 uc)
{
    V3 n = normalize(cross(b - a, c - a));
    uint32_t ia = part.add({a, n, ua}), ib = part.add({b, n, ub}), ic = part.add({c, n, uc});
    part.triangle(ia, ib, ic);
}

void addQuadFacing(Part& part, V3 a, V3 b, V3 c, V3 d, V2 ua, V2 ub, V2 uc, V2 ud, V3 outward)
{
    if (dot(cross(b - a, c - a), outward) >= 0) {
        part.quad(a, b, c, d, ua, ub, uc, ud);
    } else {
        part.quad(a, d, c, b, ua, ud, uc, ub);
    }
}

void writeModel(OutputDir& out, const std::string& name, const Model& model, const std::vector<Material>& materials,
                const std::string& comment)
{
    out.write(name + ".obj", model.objText(name + ".mtl", comment, TexCoordStorage::asSampled));
    out.write(name + ".mtl", mtlText(materials));
}

void writeSurface(OutputDir& out, const std::string& stem, const Surface& surface, float normalStrength)
{
    out.write(stem + ".png", encodePng(surface.colour));
    out.write(stem + "_normal.png", encodePng(normalMapOf(surface.height, normalStrength)));
}

}  // namespace assetgen
