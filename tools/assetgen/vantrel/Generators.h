#pragma once
#include "Output.h"

namespace assetgen {

// Each writes its group of files under the Assets folder.
void generateSmallModels(OutputDir& out);  // player body, pot, monkey head, capsules
void generateLevelModel(OutputDir& out);   // the walled floor with basin, platform and trees
void generateHud(OutputDir& out);          // gauge, crosshair, results, hit-point numbers
void generateSky(OutputDir& out);
void generateWaterAndFlare(OutputDir& out);
void generateFire(OutputDir& out);
void generateFontAtlas(OutputDir& out);

}  // namespace assetgen
