#pragma once
#include <cstdint>

namespace assetgen {

// Everything random in the assets comes from these seeded functions, so every run produces
// the same bytes.
uint32_t hashInts(int32_t x, int32_t y, int32_t z, uint32_t seed);

// A small deterministic generator for layout choices (building heights, tree places).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint32_t next();
    // Uniform in [0, 1).
    float uniform();
    int rangeInt(int lo, int hiInclusive);

private:
    uint64_t state_;
};

// Gradient noise in about [-1, 1]. A period > 0 makes the lattice repeat along that axis after
// that many cells, which is what keeps tiling textures seamless.
float gradientNoise2(float x, float y, int periodX, int periodY, uint32_t seed);
float gradientNoise3(float x, float y, float z, int periodX, int periodY, int periodZ, uint32_t seed);

// Sum of octaves; each octave doubles the frequency and the period, so a periodic base stays
// periodic. Result roughly in [-1, 1].
float fbm2(float x, float y, int octaves, int periodX, int periodY, uint32_t seed, float gain = 0.5f);
float fbm3(float x, float y, float z, int octaves, int periodX, int periodY, int periodZ, uint32_t seed,
           float gain = 0.5f);

// Distance to the nearest and second nearest feature point of a periodic cell pattern
// (one point per cell); used for cobbles, pebbles and leaves.
struct CellDistances {
    float nearest;
    float second;
    uint32_t id;  // hash of the nearest cell, to vary colour per cell
};
CellDistances cellNoise2(float x, float y, int periodX, int periodY, uint32_t seed);

}  // namespace assetgen
