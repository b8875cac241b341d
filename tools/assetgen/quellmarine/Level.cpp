// The level model: the reactor hall, two corridors, the control room and the store room, two
// sliding doors with their gears, and the spawn markers. LevelLayout.h has the plan and the route.
#include <cmath>
#include <string>

#include "Generators.h"
#include "LevelLayout.h"
#include "ModelHelpers.h"

namespace assetgen {

namespace {

namespace lay = quellmarine;

constexpr float kWallTile = 4.0f;   // units per repeat of the wall texture
constexpr float kFloorTile = 2.0f;
constexpr float kCeilingTile = 4.0f;
constexpr float kHalfWall = lay::wallThickness / 2;

// The game's collision mesh is every mesh whose name (node "_" material) contains "Wall",
// "Ceiling" or "Floor", so these words stand only in node names: the materials are named after
// their looks, and the doors' and gears' nodes carry none of them.
const char* const kWallNode = "Wall";
const char* const kFloorNode = "Floor";
const char* const kCeilingNode = "Ceiling";
const char* const kWallMaterial = "PanelMetal";
const char* const kFloorMaterial = "GratedDeck";
const char* const kCeilingMaterial = "RoofPanel";
const char* const kDoorMaterial = "HatchStripes";
const char* const kGearMaterial = "GearBrass";
const char* const kMarkerMaterial = "MarkerTag";
const char* const kReactorMaterial = "ReactorShell";
const char* const kCrateMaterial = "CargoCrate";

struct Doorway {
    float z0, z1;
};

// A wall along z at x = centre, from z0 to z1 (centre lines; the ends reach half a thickness
// further so corners close), `height` high, optionally with a doorway cut out up to the door height.
void wallAlongZ(Part& wall, float x, float z0, float z1, float height, const Doorway* doorway = nullptr)
{
    float lo = z0 - kHalfWall, hi = z1 + kHalfWall;
    if (!doorway) {
        addBox(wall, V3(x - kHalfWall, 0, lo), V3(x + kHalfWall, height, hi), kWallTile);
        return;
    }
    addBox(wall, V3(x - kHalfWall, 0, lo), V3(x + kHalfWall, height, doorway->z0), kWallTile);
    addBox(wall, V3(x - kHalfWall, 0, doorway->z1), V3(x + kHalfWall, height, hi), kWallTile);
    addBox(wall, V3(x - kHalfWall, lay::doorHeight, doorway->z0), V3(x + kHalfWall, height, doorway->z1), kWallTile);
}

void wallAlongX(Part& wall, float z, float x0, float x1, float height)
{
    addBox(wall, V3(x0 - kHalfWall, 0, z - kHalfWall), V3(x1 + kHalfWall, height, z + kHalfWall), kWallTile);
}

void floorArea(Part& floor, const lay::Area& a)
{
    // Facing up; u along +x, v along -z, so the texture's right-handed frame matches the normal.
    floor.quad(V3(a.x0, lay::floorY, a.z1), V3(a.x1, lay::floorY, a.z1), V3(a.x1, lay::floorY, a.z0),
               V3(a.x0, lay::floorY, a.z0), V2(a.x0 / kFloorTile, -a.z1 / kFloorTile),
               V2(a.x1 / kFloorTile, -a.z1 / kFloorTile), V2(a.x1 / kFloorTile, -a.z0 / kFloorTile),
               V2(a.x0 / kFloorTile, -a.z0 / kFloorTile));
}

void ceilingArea(Part& ceiling, const lay::Area& a, float y)
{
    // Facing down; u along +x, v along +z.
    ceiling.quad(V3(a.x0, y, a.z0), V3(a.x1, y, a.z0), V3(a.x1, y, a.z1), V3(a.x0, y, a.z1),
                 V2(a.x0 / kCeilingTile, a.z0 / kCeilingTile), V2(a.x1 / kCeilingTile, a.z0 / kCeilingTile),
                 V2(a.x1 / kCeilingTile, a.z1 / kCeilingTile), V2(a.x0 / kCeilingTile, a.z1 / kCeilingTile));
}

// The door leaf: a slab in the wall plane, its two broad faces carrying the whole hatch texture
// (u across the doorway, v up), its narrow edges a sliver of it.
void doorLeaf(Part& leaf, const lay::DoorPlace& d)
{
    float h = lay::doorThickness / 2, z0 = d.zCentre - lay::doorWidth / 2, z1 = d.zCentre + lay::doorWidth / 2;
    float xp = d.wallX + h, xm = d.wallX - h, top = lay::doorHeight;
    // +x face: seen from +x, -z is to the right.
    leaf.quad(V3(xp, 0, z1), V3(xp, 0, z0), V3(xp, top, z0), V3(xp, top, z1), V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1));
    // -x face: seen from -x, +z is to the right.
    leaf.quad(V3(xm, 0, z0), V3(xm, 0, z1), V3(xm, top, z1), V3(xm, top, z0), V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1));
    addBox(leaf, V3(xm, 0, z0), V3(xp, top, z1), 40.0f, 1 | 2);
}

// A cog with twelve teeth on each face of the leaf, turning about the x axis through
// (wallX, 1.6, zCentre), the centre of its bounding box.
void gear(Part& part, const lay::DoorPlace& d)
{
    const int teeth = 12, steps = teeth * 4;
    const float inner = 0.48f, outer = 0.6f, yc = 1.6f, zc = d.zCentre;
    const float faceOffset = lay::doorThickness / 2, depth = 0.06f;
    // Profile in the coordinates of a viewer on the +x side: s to the right (-z), t up (+y).
    std::vector<V2> profile;
    for (int i = 0; i < steps; ++i) {
        float angle = 2 * kPi * i / steps;
        int phase = i % 4;
        float r = (phase == 1 || phase == 2) ? outer : inner;
        profile.emplace_back(r * std::cos(angle), r * std::sin(angle));
    }
    auto world = [&](float x, V2 p) { return V3(x, yc + p.y, zc - p.x); };
    auto uvFront = [&](V2 p) { return V2(0.5f + p.x / (2 * outer), 0.5f + p.y / (2 * outer)); };
    auto uvBack = [&](V2 p) { return V2(0.5f - p.x / (2 * outer), 0.5f + p.y / (2 * outer)); };
    for (int side = 0; side < 2; ++side) {
        // side 0 faces +x, side 1 faces -x; each cog stands on its face of the leaf.
        float sign = side == 0 ? 1.0f : -1.0f;
        float base = d.wallX + sign * faceOffset, face = d.wallX + sign * (faceOffset + depth);
        V3 centre = world(face, V2(0, 0));
        for (int i = 0; i < steps; ++i) {
            V2 a = profile[static_cast<size_t>(i)], b = profile[static_cast<size_t>((i + 1) % steps)];
            if (side == 0) {
                addTriangle(part, centre, world(face, a), world(face, b), uvFront(V2(0, 0)), uvFront(a), uvFront(b));
            } else {
                addTriangle(part, centre, world(face, b), world(face, a), uvBack(V2(0, 0)), uvBack(b), uvBack(a));
            }
            // The rim between the leaf and the face, facing away from the axis.
            V2 mid = (a + b) * 0.5f;
            V3 outward = V3(0, mid.y, -mid.x);
            V2 ua(0.5f + 0.45f * a.x / outer, 0.5f + 0.45f * a.y / outer);
            V2 ub(0.5f + 0.45f * b.x / outer, 0.5f + 0.45f * b.y / outer);
            addQuadFacing(part, world(base, a), world(base, b), world(face, b), world(face, a), ua, ub, ub, ua, outward);
        }
    }
}

// A cube whose every face shows the whole crate texture once.
void crate(Part& part, const lay::Crate& c)
{
    Part unit;
    addBox(unit, V3(0, 0, 0), V3(c.side, c.side, c.side), c.side);
    uint32_t base = static_cast<uint32_t>(part.vertices.size());
    V3 offset(c.x - c.side / 2, c.y, c.z - c.side / 2);
    for (Vertex v : unit.vertices) {
        v.position += offset;
        part.add(v);
    }
    for (uint32_t index : unit.triangles) {
        part.triangles.push_back(base + index);
    }
}

// The reactor column from floor to hall ceiling, its texture wrapped three times around it.
void reactor(Part& part)
{
    const lay::Point c = lay::reactorCentre;
    const float r = lay::reactorRadius, h = lay::hallHeight;
    // u runs clockwise seen from above, so the texture reads left to right from outside.
    addSurface(
        part, 36, 5,
        [&](float u, float v) {
            float angle = -2 * kPi * u;
            return V3(c.x + r * std::cos(angle), h * v, c.z + r * std::sin(angle));
        },
        [&](float u, float v) { return V2(3 * u, h / 4 * v); });
}

void marker(Model& model, const std::string& name, const lay::Point& p)
{
    Part& part = model.part(name, kMarkerMaterial);
    float h = lay::markerHalf;
    addBox(part, V3(p.x - h, p.y - h, p.z - h), V3(p.x + h, p.y + h, p.z + h), 1.0f);
}

Material surfaceMaterial(const char* name, const std::string& stem, float specular, float shininess)
{
    Material m;
    m.name = name;
    m.diffuse = V3(1, 1, 1);
    m.specular = V3(specular, specular, specular);
    m.shininess = shininess;
    m.colourMap = stem + ".png";
    m.bumpMap = stem + "_normal.png";
    return m;
}

}  // namespace

void generateLevel(OutputDir& out)
{
    Model model;
    Part& floor = model.part(kFloorNode, kFloorMaterial);
    Part& ceiling = model.part(kCeilingNode, kCeilingMaterial);
    Part& wall = model.part(kWallNode, kWallMaterial);

    for (const lay::Area& a : {lay::hall, lay::corridorA, lay::corridorB, lay::controlRoom, lay::storeRoom}) {
        floorArea(floor, a);
    }
    ceilingArea(ceiling, lay::hall, lay::hallHeight);
    for (const lay::Area& a : {lay::corridorA, lay::corridorB, lay::controlRoom, lay::storeRoom}) {
        ceilingArea(ceiling, a, lay::roomHeight);
    }

    const Doorway doorway1{lay::door1.zCentre - lay::doorWidth / 2, lay::door1.zCentre + lay::doorWidth / 2};
    const Doorway doorway2{lay::door2.zCentre - lay::doorWidth / 2, lay::door2.zCentre + lay::doorWidth / 2};
    const float H = lay::hallHeight, R = lay::roomHeight;
    // Reactor hall.
    wallAlongX(wall, lay::hall.z0, lay::hall.x0, lay::hall.x1, H);
    wallAlongX(wall, lay::hall.z1, lay::hall.x0, lay::hall.x1, H);
    wallAlongZ(wall, lay::hall.x1, lay::hall.z0, lay::hall.z1, H);
    wallAlongZ(wall, lay::hall.x0, lay::hall.z0, lay::hall.z1, H, &doorway1);
    for (const lay::Point& p : lay::pillars) {
        addBox(wall, V3(p.x - lay::pillarHalf, 0, p.z - lay::pillarHalf), V3(p.x + lay::pillarHalf, H, p.z + lay::pillarHalf),
               kWallTile);
    }
    Part& crates = model.part("WallCrates", kCrateMaterial);
    for (const lay::Crate& c : lay::crates) {
        crate(crates, c);
    }
    reactor(model.part("WallReactor", kReactorMaterial));
    // Corridor A runs west from the hall, corridor B north from its west end.
    wallAlongX(wall, lay::corridorA.z0, lay::corridorA.x0, lay::corridorA.x1, R);
    wallAlongX(wall, lay::corridorA.z1, lay::corridorB.x1, lay::corridorA.x1, R);
    wallAlongZ(wall, lay::corridorB.x0, lay::corridorA.z0, lay::corridorB.z1, R);
    wallAlongZ(wall, lay::corridorB.x1, lay::corridorB.z0, lay::controlRoom.z1, R);
    // Control room: open to corridor B in the south, Door2 in the west wall (shared with the store room).
    wallAlongX(wall, lay::controlRoom.z0, lay::controlRoom.x0, lay::corridorB.x0, R);
    wallAlongX(wall, lay::controlRoom.z1, lay::controlRoom.x0, lay::controlRoom.x1, R);
    wallAlongZ(wall, lay::controlRoom.x0, lay::controlRoom.z0, lay::storeRoom.z1, R, &doorway2);
    // Store room.
    wallAlongX(wall, lay::storeRoom.z0, lay::storeRoom.x0, lay::storeRoom.x1, R);
    wallAlongX(wall, lay::storeRoom.z1, lay::storeRoom.x0, lay::storeRoom.x1, R);
    wallAlongZ(wall, lay::storeRoom.x0, lay::storeRoom.z0, lay::storeRoom.z1, R);

    // Doors and gears: one node and one material each, so each becomes exactly one part.
    for (const lay::DoorPlace* d : {&lay::door1, &lay::door2}) {
        doorLeaf(model.part(d->doorName, kDoorMaterial), *d);
        gear(model.part(d->gearName, kGearMaterial), *d);
    }

    marker(model, "Spawn_Player", lay::playerSpawn);
    int n = 1;
    for (const lay::Point& p : lay::enemySpawns) {
        marker(model, "Spawn_Enemy" + std::to_string(n++), p);
    }
    n = 1;
    for (const lay::Point& p : lay::godModeSpawns) {
        marker(model, "Spawn_GodMode" + std::to_string(n++), p);
    }

    Material markerMaterial;
    markerMaterial.name = kMarkerMaterial;
    markerMaterial.diffuse = V3(1, 0, 1);
    std::vector<Material> materials = {
        surfaceMaterial(kFloorMaterial, "floor_grate", 0.5f, 32),
        surfaceMaterial(kCeilingMaterial, "ceiling_panels", 0.2f, 8),
        surfaceMaterial(kWallMaterial, "wall_panels", 0.35f, 16),
        surfaceMaterial(kDoorMaterial, "door_hatch", 0.4f, 20),
        surfaceMaterial(kGearMaterial, "gear_brass", 0.7f, 40),
        surfaceMaterial(kCrateMaterial, "cargo_crate", 0.15f, 8),
        surfaceMaterial(kReactorMaterial, "reactor_shell", 0.6f, 24),
        markerMaterial,
    };
    writeModel(out, "level", model, materials,
               "Quellmarine level: reactor hall, corridors, control and store rooms, two doors, spawn markers");
    writeSurface(out, "wall_panels", makeWallPanels(), 4.0f);
    writeSurface(out, "floor_grate", makeFloorGrate(), 2.5f);
    writeSurface(out, "ceiling_panels", makeCeilingPanels(), 3.0f);
    writeSurface(out, "door_hatch", makeDoorHatch(), 2.5f);
    writeSurface(out, "gear_brass", makeGearFace(), 3.0f);
    writeSurface(out, "cargo_crate", makeCrateSides(), 2.5f);
    writeSurface(out, "reactor_shell", makeReactorShell(), 3.0f);
}

}  // namespace assetgen
