#pragma once
#include "Output.h"

namespace assetgen {

// Each writes its group of files into the game's res/ folder.
void generateActorModels(OutputDir& out);  // laser, pyramid (the enemies), god-mode power-up
void generateLevel(OutputDir& out);        // rooms, corridors, doors, gears and spawn markers
void generateDefaultMaps(OutputDir& out);  // the flat normal map and the opaque alpha map
void generateHud(OutputDir& out);          // lives display and crosshair
void generateFont(OutputDir& out);         // the "Halo3" atlas and its description

}  // namespace assetgen
