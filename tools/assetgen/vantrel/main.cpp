#include "Generators.h"
#include "Runner.h"

// Writes every model, image, animation and font file the game loads into the given Assets
// folder. Same bytes on every run; files whose bytes did not change are left untouched, and a
// run whose program, font and files are as the last run left them does nothing at all.
int main(int argc, char** argv)
{
    return assetgen::runGenerator(argc, argv, "Assets folder",
                                  {
                                      [](assetgen::OutputDir& out) { assetgen::generateSmallModels(out); },
                                      [](assetgen::OutputDir& out) { assetgen::generateLevelModel(out); },
                                      [](assetgen::OutputDir& out) {
                                          assetgen::generateHud(out);
                                          assetgen::generateFontAtlas(out);
                                      },
                                      [](assetgen::OutputDir& out) { assetgen::generateSky(out); },
                                      [](assetgen::OutputDir& out) { assetgen::generateWaterAndFlare(out); },
                                      [](assetgen::OutputDir& out) { assetgen::generateFire(out); },
                                  });
}
