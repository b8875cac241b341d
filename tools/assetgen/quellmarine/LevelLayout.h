#pragma once

// Where everything is in the level model "level" (res/level.obj), in world units. The game puts
// the level entity at the origin without rotation, so model and world coordinates agree. Tests
// include this header to plan routes; the generator builds the level from it.
//
// Plan, seen from above with north (+z) at the top and east (+x) to the right, one column per
// unit of x (x = -24 at the left edge, 32 at the right) and one line per 2 units of z (z = 10 at
// the top, -38 at the bottom). Every floor lies at y = 0; walls are 0.4 thick, centred on the
// lines below; doorways are 2 wide and 3 high. 1, 2: Door1, Door2; S: the player's spawn (looking
// north, +z); E: enemies; G: god-mode power-ups; #: pillars; R: the reactor column; c: crates;
// *: under the red spot light 0.
//
//   |--------------
//   |           c |------------
//   |  G          |c          |
//   |             |           |
//   |      E      2     E     |
//   |             |           |
//   |             |           |
//   |c            |           |
//   |--------------           |
//                 |--------   |
//                         |   |
//                         |   |   |-------------------------|
//                         |   |   |                       c |
//                         |   |   |                         |
//                         | E |   |           #       #     |
//                         |   |   |                         |
//                         |   |   |     E             E     |
//                         |   |   |               R       # |
//                         |   |----                         |
//                         |       |                         |
//                         |-------1     S                   |
//                                 |                         |
//                                 |           #   G     *   |
//                                 | c                     c |
//                                 |-------------------------|
//
// Rooms (wall centre lines):
// - reactor hall: x 6..32, z -38..-12, ceiling at y = 20, above the red spot light 0 at
//   (27.89843, 17.9, -34.0728) that drives the shadow map; four pillars (1.2 x 1.2) at
//   (18, -18), (26, -18), (18, -33) and (30, -24) and the reactor column (radius 1.6) at
//   (22, -24) cast its shadows across the floor (none falls on enemy 1 or 2 at the start); crates
//   stand in the corners.
// - corridor A: x -2..6, z -31..-27, from Door1 (in the hall's west wall x = 6) westwards.
// - corridor B: x -2..2, z -27..-8, northwards from corridor A's west end into the control room.
// - control room: x -10..2, z -8..8, right under the white light 1; Door2 in its west wall x = -10.
// - store room: x -24..-10, z -6..10, behind Door2.
// Doors slide along z (door 1 towards -z, door 2 towards +z) into pockets inside their walls;
// E opens both at once wherever the player stands. Each door leaf carries a gear on both faces.
//
// Route for a whole-round test: the player spawns in the hall at (12, 1.1, -29) and looks along
// +z (start rotation (0, 180, 0)); enemy 1 stands 8 units straight ahead at (12, 1.3, -21) in the
// same hall, in the red light, so a shot fired at once flies at it. It is the only enemy that sees
// the spawn at the start (enemy 2 stands behind the reactor column, the others behind walls), so
// the first hostile shots come from it alone, 3 to 5 seconds into the round. Door1 is 6 units to the
// player's right (the west wall x = 6, doorway z -30..-28, centred on the spawn's z): W walks
// north (+z) towards enemy 1; D strafes west towards Door1. After E the doorway is open for about
// 7 seconds; beyond it corridor A, corridor B (enemy 3) and the control room (enemy 4) follow.
namespace assetgen::quellmarine {

struct Point {
    float x, y, z;
};

// An axis-aligned floor area: x from x0 to x1, z from z0 to z1.
struct Area {
    float x0, z0, x1, z1;
};

struct DoorPlace {
    const char* doorName;  // the node (and part-name prefix) of the leaf
    const char* gearName;  // the node of the gear that turns with it
    float wallX;           // the leaf's centre plane (it lies in a wall along z)
    float zCentre;         // the doorway's middle
    bool reversed;         // the game's door 1 is reversed: it slides towards -z
};

constexpr float floorY = 0.0f;
constexpr float roomHeight = 4.0f;
constexpr float hallHeight = 20.0f;
constexpr float wallThickness = 0.4f;
constexpr float doorWidth = 2.0f;   // along z; the game slides a door 0.9 x this = 1.8
constexpr float doorHeight = 3.0f;
constexpr float doorThickness = 0.2f;

constexpr Area hall{6, -38, 32, -12};
constexpr Area corridorA{-2, -31, 6, -27};
constexpr Area corridorB{-2, -27, 2, -8};
constexpr Area controlRoom{-10, -8, 2, 8};
constexpr Area storeRoom{-24, -6, -10, 10};
// The outer faces of the outermost walls.
constexpr Area bounds{-24.2f, -38.2f, 32.2f, 10.2f};

// Hall furniture, all part of the collision mesh: four pillars and the reactor column between
// them (floor to ceiling), and cargo crates (cubes; `y` is the height of their base).
constexpr Point pillars[4] = {{18, 0, -18}, {26, 0, -18}, {18, 0, -33}, {30, 0, -24}};
constexpr float pillarHalf = 0.6f;
constexpr Point reactorCentre{22, 0, -24};
constexpr float reactorRadius = 1.6f;

struct Crate {
    float x, y, z, side;
};
constexpr Crate crates[] = {
    {8.4f, 0, -36.4f, 2.0f},   {8.4f, 2.0f, -36.4f, 1.2f}, {30.4f, 0, -36.4f, 2.0f}, {30.4f, 0, -13.6f, 2.0f},
    {-22.6f, 0, -4.6f, 2.0f},  {-11.6f, 0, 8.4f, 2.0f},   {-8.6f, 0, 6.6f, 1.6f},
};

constexpr DoorPlace door1{"Door1", "Gear1", 6.0f, -29.0f, true};
constexpr DoorPlace door2{"Door2", "Gear2", -10.0f, 1.0f, false};

// Marker positions (the game spawns at the mean of the marker's vertices, which is this point).
// The player's capsule is 2 high, its centre 1.1 above the floor; enemies (2 high) and power-ups
// (1 high) start a little above the floor and settle on it.
constexpr Point playerSpawn{12, 1.1f, -29};
constexpr Point enemySpawns[5] = {
    {12, 1.3f, -21},   // hall, straight ahead of the player
    {25.6f, 1.3f, -22.2f},  // hall, behind the reactor column as seen from the spawn
    {0, 1.3f, -18},    // corridor B
    {-4, 1.3f, 3},     // control room
    {-17, 1.3f, 2},    // store room
};
constexpr Point godModeSpawns[2] = {
    {22, 0.8f, -34},   // hall, south side
    {-21, 0.8f, 7},    // store room
};
constexpr float markerHalf = 0.1f;  // markers are cubes 0.2 on a side

}  // namespace assetgen::quellmarine
