#include "Noise.h"

#include <cmath>

namespace assetgen {

namespace {

uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

int wrap(int v, int period)
{
    if (period <= 0) {
        return v;
    }
    int m = v % period;
    return m < 0 ? m + period : m;
}

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float grad2(uint32_t h, float dx, float dy)
{
    // Eight directions around the circle.
    static const float dirs[8][2] = {{1, 0},          {0.7071f, 0.7071f},  {0, 1},  {-0.7071f, 0.7071f},
                                     {-1, 0},         {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    const float* g = dirs[h & 7];
    return g[0] * dx + g[1] * dy;
}

float grad3(uint32_t h, float dx, float dy, float dz)
{
    static const float dirs[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                      {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};
    const float* g = dirs[h % 12];
    return g[0] * dx + g[1] * dy + g[2] * dz;
}

}  // namespace

uint32_t hashInts(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    uint32_t h = seed * 0x9e3779b9U;
    h ^= static_cast<uint32_t>(x) * 0x85ebca6bU;
    h ^= static_cast<uint32_t>(y) * 0xc2b2ae35U;
    h ^= static_cast<uint32_t>(z) * 0x27d4eb2fU;
    return mix(h);
}

uint32_t Rng::next()
{
    // splitmix64
    state_ += 0x9e3779b97f4a7c15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 32);
}

float Rng::uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }

int Rng::rangeInt(int lo, int hiInclusive)
{
    uint32_t span = static_cast<uint32_t>(hiInclusive - lo + 1);
    return lo + static_cast<int>(next() % span);
}

float gradientNoise2(float x, float y, int periodX, int periodY, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float dx = x - fx, dy = y - fy;
    auto corner = [&](int ox, int oy) {
        uint32_t h = hashInts(wrap(ix + ox, periodX), wrap(iy + oy, periodY), 0, seed);
        return grad2(h, dx - ox, dy - oy);
    };
    float u = fade(dx), v = fade(dy);
    float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
    float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
    return (a + (b - a) * v) * 1.4142f;
}

float gradientNoise3(float x, float y, float z, int periodX, int periodY, int periodZ, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    float dx = x - fx, dy = y - fy, dz = z - fz;
    auto corner = [&](int ox, int oy, int oz) {
        uint32_t h = hashInts(wrap(ix + ox, periodX), wrap(iy + oy, periodY), wrap(iz + oz, periodZ), seed);
        return grad3(h, dx - ox, dy - oy, dz - oz);
    };
    float u = fade(dx), v = fade(dy), w = fade(dz);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), u);
    float x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), u);
    float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), u);
    float x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float fbm2(float x, float y, int octaves, int periodX, int periodY, uint32_t seed, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * gradientNoise2(x, y, periodX, periodY, seed + static_cast<uint32_t>(i) * 101U);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        periodX = periodX > 0 ? periodX * 2 : 0;
        periodY = periodY > 0 ? periodY * 2 : 0;
    }
    return sum / norm;
}

float fbm3(float x, float y, float z, int octaves, int periodX, int periodY, int periodZ, uint32_t seed, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * gradientNoise3(x, y, z, periodX, periodY, periodZ, seed + static_cast<uint32_t>(i) * 101U);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        z *= 2;
        periodX = periodX > 0 ? periodX * 2 : 0;
        periodY = periodY > 0 ? periodY * 2 : 0;
        periodZ = periodZ > 0 ? periodZ * 2 : 0;
    }
    return sum / norm;
}

CellDistances cellNoise2(float x, float y, int periodX, int periodY, uint32_t seed)
{
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellDistances result{1e9f, 1e9f, 0};
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            int cx = ix + ox, cy = iy + oy;
            uint32_t h = hashInts(wrap(cx, periodX), wrap(cy, periodY), 7, seed);
            float px = cx + 0.15f + 0.7f * static_cast<float>(h & 0xffff) / 65535.0f;
            float py = cy + 0.15f + 0.7f * static_cast<float>(h >> 16) / 65535.0f;
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < result.nearest) {
                result.second = result.nearest;
                result.nearest = d;
                result.id = h;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}

}  // namespace assetgen
