#include "Runner.h"

int main(int argc, char** argv) { return assetgen::runGenerator(argc, argv, "res folder", {}); }
