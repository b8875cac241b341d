#include "Generators.h"
#include "Runner.h"

// Writes every model, image and font file Quellmarine loads from res/ into the given folder.
// Same bytes on every run; files whose bytes did not change are left untouched, and a run whose
// program, font and files are as the last run left them does nothing at all.
int main(int argc, char** argv)
{
    return assetgen::runGenerator(argc, argv, "res folder",
                                  {
                                      [](assetgen::OutputDir& out) { assetgen::generateActorModels(out); },
                                      [](assetgen::OutputDir& out) { assetgen::generateLevel(out); },
                                      // Both rasterise text, so they share one font face and one thread.
                                      [](assetgen::OutputDir& out) {
                                          assetgen::generateHud(out);
                                          assetgen::generateFont(out);
                                      },
                                      [](assetgen::OutputDir& out) { assetgen::generateDefaultMaps(out); },
                                  });
}
