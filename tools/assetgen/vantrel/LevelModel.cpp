#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "Generators.h"
#include "LevelLayout.h"
#include "Noise.h"
#include "ObjModel.h"
#include "Textures.h"

namespace assetgen {

using namespace layout;

namespace {

float basinDepthFraction(float x, float z)
{
    float rx;
    if (x <= basinX0 || x >= basinX1) {
        rx = 0;
    } else if (x < basinBottomX0) {
        rx = (x - basinX0) / (basinBottomX0 - basinX0);
    } else if (x <= basinBottomX1) {
        rx = 1;
    } else {
        rx = (basinX1 - x) / (basinX1 - basinBottomX1);
    }
    float az = std::fabs(z);
    float rz;
    if (az >= basinZ1) {
        rz = 0;
    } else if (az > basinBottomZ) {
        rz = (basinZ1 - az) / (basinZ1 - basinBottomZ);
    } else {
        rz = 1;
    }
    return std::min(rx, rz);
}

float groundHeight(float x, float z) { return groundY + (basinBottomY - groundY) * basinDepthFraction(x, z); }

bool inBasin(float x, float z) { return x >= basinX0 && x < basinX1 && z >= basinZ0 && z < basinZ1; }
bool underPlatform(float x, float z)
{
    return x >= platformX0 && x < platformX1 && z >= platformZ0 && z < platformZ1;
}

V3 groundNormal(float x, float z)
{
    float dx = (groundHeight(x + 0.5f, z) - groundHeight(x - 0.5f, z));
    float dz = (groundHeight(x, z + 0.5f) - groundHeight(x, z - 0.5f));
    return normalize(V3(-dx, 1, -dz));
}

// One 1 x 1 cell of the height field, split along the diagonal that follows the surface.
void groundCell(Part& part, int x, int z, float tile)
{
    auto vertex = [&](float vx, float vz) {
        return Vertex{V3(vx, groundHeight(vx, vz), vz), groundNormal(vx, vz), V2(vx / tile, -vz / tile)};
    };
    float fx = static_cast<float>(x), fz = static_cast<float>(z);
    // Corners counter-clockwise seen from above: (x, z+1), (x+1, z+1), (x+1, z), (x, z).
    uint32_t a = part.add(vertex(fx, fz + 1)), b = part.add(vertex(fx + 1, fz + 1));
    uint32_t c = part.add(vertex(fx + 1, fz)), d = part.add(vertex(fx, fz));
    float centre = groundHeight(fx + 0.5f, fz + 0.5f);
    float diagonalAC = (part.vertices[a].position.y + part.vertices[c].position.y) / 2;
    float diagonalBD = (part.vertices[b].position.y + part.vertices[d].position.y) / 2;
    if (std::fabs(diagonalAC - centre) <= std::fabs(diagonalBD - centre)) {
        part.triangle(a, b, c);
        part.triangle(a, c, d);
    } else {
        part.triangle(b, c, d);
        part.triangle(b, d, a);
    }
}

// A quad whose winding is chosen so that it faces along `outward`.
void facingQuad(Part& part, V3 a, V3 b, V3 c, V3 d, V2 ua, V2 ub, V2 uc, V2 ud, V3 outward)
{
    if (dot(cross(b - a, c - a), outward) >= 0) {
        part.quad(a, b, c, d, ua, ub, uc, ud);
    } else {
        part.quad(d, c, b, a, ud, uc, ub, ua);
    }
}

void facingTriangle(Part& part, V3 a, V3 b, V3 c, V2 ua, V2 ub, V2 uc, V3 outward)
{
    if (dot(cross(b - a, c - a), outward) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
    }
    V3 n = normalize(cross(b - a, c - a));
    uint32_t ia = part.add({a, n, ua}), ib = part.add({b, n, ub}), ic = part.add({c, n, uc});
    part.triangle(ia, ib, ic);
}

struct AtlasRect {
    float u0, t0, u1, t1;
};

AtlasRect facadeCell(int style, int row)
{
    const float w = static_cast<float>(kFacadeStyles * kFacadeCellWidth);
    const float h = static_cast<float>(kFacadeRows * kFacadeCellHeight);
    // A texel and a half inside the cell, so linear filtering does not pick up the neighbour.
    return {(style * kFacadeCellWidth + 1.5f) / w, (row * kFacadeCellHeight + 1.5f) / h,
            ((style + 1) * kFacadeCellWidth - 1.5f) / w, ((row + 1) * kFacadeCellHeight - 1.5f) / h};
}

// A wall face from `origin` along `right` (length `width`) and up (height `height`), facing
// `outward`, covered with one window cell per 2.5 x 3 units.
void facade(Part& part, V3 origin, V3 right, float width, float height, V3 outward, int style, uint32_t seed)
{
    int columns = std::max(1, static_cast<int>(std::lround(width / 2.5f)));
    int floors = std::max(1, static_cast<int>(std::lround(height / storeyHeight)));
    float cellWidth = width / columns, cellHeight = height / floors;
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            bool lit = hashInts(c, f, static_cast<int>(seed), 301) % 5 == 0;
            AtlasRect r = facadeCell(style, lit ? 1 : 0);
            V3 a = origin + right * (c * cellWidth) + V3(0, f * cellHeight, 0);
            V3 b = a + right * cellWidth;
            V3 cc = b + V3(0, cellHeight, 0);
            V3 d = a + V3(0, cellHeight, 0);
            facingQuad(part, a, b, cc, d, V2(r.u0, r.t0), V2(r.u1, r.t0), V2(r.u1, r.t1), V2(r.u0, r.t1), outward);
        }
    }
}

// One building: a box from lo to hi with windows on its four sides and a flat roof.
void building(Part& part, V3 lo, V3 hi, int style, uint32_t seed)
{
    float height = hi.y - lo.y;
    // Faces, each walked left to right as seen from outside.
    facade(part, V3(lo.x, lo.y, hi.z), V3(1, 0, 0), hi.x - lo.x, height, V3(0, 0, 1), style, seed * 8 + 0);
    facade(part, V3(hi.x, lo.y, lo.z), V3(-1, 0, 0), hi.x - lo.x, height, V3(0, 0, -1), style, seed * 8 + 1);
    facade(part, V3(hi.x, lo.y, hi.z), V3(0, 0, -1), hi.z - lo.z, height, V3(1, 0, 0), style, seed * 8 + 2);
    facade(part, V3(lo.x, lo.y, lo.z), V3(0, 0, 1), hi.z - lo.z, height, V3(-1, 0, 0), style, seed * 8 + 3);
    AtlasRect roof = facadeCell(style, 2);
    facingQuad(part, V3(lo.x, hi.y, lo.z), V3(hi.x, hi.y, lo.z), V3(hi.x, hi.y, hi.z), V3(lo.x, hi.y, hi.z),
               V2(roof.u0, roof.t0), V2(roof.u1, roof.t0), V2(roof.u1, roof.t1), V2(roof.u0, roof.t1), V3(0, 1, 0));
}

// Buildings along one side of the arena. `along` is the axis the side runs on (0 = x, 2 = z),
// from `from` to `to`; the band across it spans `bandLo` to `bandHi`.
void buildingRow(Part& part, Rng& rng, int along, float from, float to, float bandLo, float bandHi, uint32_t seed)
{
    float position = from;
    int index = 0;
    while (position < to - 0.01f) {
        float width = static_cast<float>(rng.rangeInt(8, 12));
        if (to - position - width < 8) {
            width = to - position;  // the last one takes the rest
        }
        int floors = rng.rangeInt(minFloors, maxFloors);
        int style = rng.rangeInt(0, kFacadeStyles - 1);
        float top = floors * storeyHeight;
        V3 lo, hi;
        if (along == 0) {
            lo = V3(position, 0, bandLo);
            hi = V3(position + width, top, bandHi);
        } else {
            lo = V3(bandLo, 0, position);
            hi = V3(bandHi, top, position + width);
        }
        building(part, lo, hi, style, seed * 64 + static_cast<uint32_t>(index));
        position += width;
        ++index;
    }
}

void pineTree(Part& part, float x, float z)
{
    const float base = groundY - 0.2f;
    addSurface(
        part, 8, 2,
        [&](float u, float v) {
            float phi = 2 * kPi * u, r = 0.34f - 0.1f * v;
            return V3(x + r * std::cos(phi), base + 3.6f * v, z - r * std::sin(phi));
        },
        [](float u, float v) { return V2(u * 0.5f, v); });
    struct Tier {
        float y, radius, height;
    };
    const Tier tiers[] = {{2.2f, 3.0f, 3.4f}, {4.2f, 2.4f, 3.0f}, {6.0f, 1.6f, 2.7f}};
    for (const Tier& tier : tiers) {
        float y0 = base + tier.y;
        // Cone side, then its underside facing down.
        addSurface(
            part, 14, 3,
            [&](float u, float v) {
                float phi = 2 * kPi * u, r = tier.radius * (1 - v);
                return V3(x + r * std::cos(phi), y0 + tier.height * v, z - r * std::sin(phi));
            },
            [](float u, float v) { return V2(0.5f + 0.49f * u, 0.02f + 0.96f * v); });
        addSurface(
            part, 14, 1,
            [&](float u, float v) {
                float phi = 2 * kPi * u, r = tier.radius * v;
                return V3(x + r * std::cos(phi), y0, z - r * std::sin(phi));
            },
            [](float u, float v) { return V2(0.5f + 0.49f * u, 0.3f * v); });
    }
}

void roundTree(Part& part, float x, float z, uint32_t seed)
{
    const float base = groundY - 0.2f;
    addSurface(
        part, 8, 3,
        [&](float u, float v) {
            float phi = 2 * kPi * u, r = 0.45f - 0.14f * v;
            return V3(x + r * std::cos(phi), base + 4.8f * v, z - r * std::sin(phi));
        },
        [](float u, float v) { return V2(u * 0.5f, v * 1.5f); });
    // A lumpy crown.
    const V3 centre(x, base + 6.0f, z);
    addSurface(
        part, 18, 12,
        [&](float u, float v) {
            float phi = 2 * kPi * u, theta = kPi * v;
            V3 d(std::sin(theta) * std::cos(phi), -std::cos(theta), -std::sin(theta) * std::sin(phi));
            float lumps = 1 + 0.16f * gradientNoise3(d.x * 2.2f, d.y * 2.2f, d.z * 2.2f, 0, 0, 0, seed);
            return centre + V3(d.x * 3.1f, d.y * 2.5f, d.z * 3.1f) * lumps;
        },
        [](float u, float v) { return V2(0.5f + 0.49f * u, 0.02f + 0.96f * v); });
}

}  // namespace

void generateLevelModel(OutputDir& out)
{
    Model model;
    const float grassTile = 4, sandTile = 4, stoneTile = 2;

    // Ground in strips 4 deep across the whole arena: long, thin pieces keep each sub-mesh's
    // bounding sphere (half its largest extent) close to its true extent.
    const int arena = static_cast<int>(arenaHalf);
    for (int strip = 0; strip < 2 * arena / 4; ++strip) {
        int z0 = -arena + strip * 4;
        Part& part = model.part("ground_" + std::to_string(strip), "grass");
        for (int z = z0; z < z0 + 4; ++z) {
            for (int x = -arena; x < arena; ++x) {
                if (inBasin(x + 0.5f, z + 0.5f) || underPlatform(x + 0.5f, z + 0.5f)) {
                    continue;
                }
                groundCell(part, x, z, grassTile);
            }
        }
    }
    // The basin in strips 2 wide running along z.
    for (int x0 = static_cast<int>(basinX0), strip = 0; x0 < static_cast<int>(basinX1); x0 += 2, ++strip) {
        Part& part = model.part("basin_" + std::to_string(strip), "sand");
        for (int x = x0; x < x0 + 2; ++x) {
            for (int z = static_cast<int>(basinZ0); z < static_cast<int>(basinZ1); ++z) {
                groundCell(part, x, z, sandTile);
            }
        }
    }

    // Platform and ramp.
    Part& platform = model.part("platform", "stone");
    addBox(platform, V3(platformX0, groundY, platformZ0), V3(platformX1, platformTopY, platformZ1), stoneTile, 4);
    {
        V3 lowNear(rampX0, groundY, rampZ0), lowFar(rampX0, groundY, rampZ1);
        V3 highNear(platformX0, platformTopY, rampZ0), highFar(platformX0, platformTopY, rampZ1);
        V3 baseNear(platformX0, groundY, rampZ0), baseFar(platformX0, groundY, rampZ1);
        float run = platformX0 - rampX0;
        float slope = std::sqrt(run * run + (platformTopY - groundY) * (platformTopY - groundY));
        auto uvTop = [&](V3 p) { return V2((p.x - rampX0) / run * slope / stoneTile, p.z / stoneTile); };
        facingQuad(platform, lowNear, lowFar, highFar, highNear, uvTop(lowNear), uvTop(lowFar), uvTop(highFar),
                   uvTop(highNear), V3(-(platformTopY - groundY), run, 0));
        auto uvSide = [&](V3 p) { return V2(p.x / stoneTile, p.y / stoneTile); };
        facingTriangle(platform, lowNear, highNear, baseNear, uvSide(lowNear), uvSide(highNear), uvSide(baseNear),
                       V3(0, 0, -1));
        facingTriangle(platform, lowFar, highFar, baseFar, uvSide(lowFar), uvSide(highFar), uvSide(baseFar),
                       V3(0, 0, 1));
    }

    // The walls: a ring of buildings, one sub-mesh per side.
    Rng rng(2024);
    buildingRow(model.part("buildings_north", "facade"), rng, 0, -outerHalf, outerHalf, -outerHalf, -arenaHalf, 1);
    buildingRow(model.part("buildings_south", "facade"), rng, 0, -outerHalf, outerHalf, arenaHalf, outerHalf, 2);
    buildingRow(model.part("buildings_west", "facade"), rng, 2, -arenaHalf, arenaHalf, -outerHalf, -arenaHalf, 3);
    buildingRow(model.part("buildings_east", "facade"), rng, 2, -arenaHalf, arenaHalf, arenaHalf, outerHalf, 4);

    // Trees near the walls, clear of every start point, the basin and the platform.
    struct TreeSpot {
        float x, z;
        bool pine;
    };
    const TreeSpot trees[] = {{-25, -25, true}, {-25, 25, false}, {25, 25, true},  {25, -24, false},
                              {0, -26, true},   {-27, 4, false},  {12, 26, true},  {-14, -18, false}};
    int index = 0;
    for (const TreeSpot& t : trees) {
        Part& part = model.part("tree_" + std::to_string(index), "tree");
        if (t.pine) {
            pineTree(part, t.x, t.z);
        } else {
            roundTree(part, t.x, t.z, 500 + static_cast<uint32_t>(index));
        }
        ++index;
    }

    // The surface textures take the longest; make and encode them side by side.
    const std::pair<const char*, SurfaceTexture (*)()> textures[] = {
        {"grass", makeGrass}, {"sand", makeSand}, {"stone", makeStone}, {"facade", makeFacades}, {"tree", makeTreeAtlas}};
    std::vector<std::future<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>> encoded;
    for (const auto& entry : textures) {
        auto make = entry.second;
        encoded.push_back(std::async(std::launch::async, [make] {
            SurfaceTexture t = make();
            return std::make_pair(encodePng(t.colour), encodePng(t.height.toSlopeImage()));
        }));
    }
    for (size_t i = 0; i < encoded.size(); ++i) {
        auto files = encoded[i].get();
        out.write(std::string("textures/") + textures[i].first + ".png", files.first);
        out.write(std::string("textures/") + textures[i].first + "_height.png", files.second);
    }
    auto material = [](const std::string& name, V3 ambient, V3 specular, float shininess) {
        return Material{name,      V3(1, 1, 1), ambient, specular, shininess, 1, "textures/" + name + ".png",
                        "textures/" + name + "_height.png"};
    };
    std::vector<Material> materials = {
        material("grass", V3(0.12f, 0.14f, 0.1f), V3(0.05f, 0.06f, 0.04f), 8),
        material("sand", V3(0.14f, 0.13f, 0.1f), V3(0.1f, 0.1f, 0.08f), 12),
        material("stone", V3(0.14f, 0.14f, 0.13f), V3(0.2f, 0.2f, 0.2f), 24),
        material("facade", V3(0.16f, 0.16f, 0.16f), V3(0.35f, 0.35f, 0.4f), 40),
        material("tree", V3(0.1f, 0.12f, 0.08f), V3(0.05f, 0.05f, 0.05f), 8),
    };

    std::string comment = "Level floor: ground at y = 0.5 inside buildings at +-32, basin to y = -2.5 at x 6..20 "
                          "z -8..8, platform top y = 2 at x -3..3 z 3..9";
    out.write("floorPlusSkyscraperWallsTreesJoinedPlatform.obj",
              model.objText("floorPlusSkyscraperWallsTreesJoinedPlatform.mtl", comment, TexCoordStorage::flippedByImporter));
    out.write("floorPlusSkyscraperWallsTreesJoinedPlatform.mtl", mtlText(materials));
}

}  // namespace assetgen
