#pragma once

namespace assetgen {

// Where things are in the level model, in world units (the floor body sits at the origin, so
// model and world coordinates agree). The game's fixed start points (players at (5, 15, +-10),
// apes at (0 / -3 / 3, 20, 0), capsules at (+-10, 10, +-10) and (5, 10, 5), the respawn point
// (10, 10, 10) and the pot at (0, 2, 6)) all lie over the open ground or the platform.
namespace layout {

constexpr float groundY = 0.5f;     // everywhere inside the walls except basin and platform
constexpr float arenaHalf = 32.0f;  // inner faces of the buildings at x = +-32 and z = +-32
constexpr float outerHalf = 38.0f;  // their outer faces
constexpr int minFloors = 4, maxFloors = 10;
constexpr float storeyHeight = 3.0f;

// The basin under the water (the water square spans +-20 at y = 0): its rim is the rectangle
// x 6..20, z -8..8 at ground height; its flat bottom lies at y = -2.5 over x 12..17, z -5..5.
// The west side slopes gently (6 units for 3 down), the others steeply (3 for 3).
constexpr float basinX0 = 6, basinX1 = 20, basinZ0 = -8, basinZ1 = 8;
constexpr float basinBottomX0 = 12, basinBottomX1 = 17, basinBottomZ = 5;
constexpr float basinBottomY = -2.5f;

// The platform the pot stands on, and the ramp up to it from the west.
constexpr float platformX0 = -3, platformX1 = 3, platformZ0 = 3, platformZ1 = 9, platformTopY = 2.0f;
constexpr float rampX0 = -8, rampZ0 = 4.5f, rampZ1 = 7.5f;

}  // namespace layout

}  // namespace assetgen
