#include <cmath>
#include <string>

#include "Generators.h"
#include "Image.h"
#include "Noise.h"

namespace assetgen {

namespace {

constexpr int kFaceSize = 512;

// The sun stands where the shadow-casting light camera is: (0, 20, 10) seen from the origin.
const V3 kSunDirection = normalize(V3(0, 20, 10));

Color skyColour(V3 d)
{
    d = normalize(d);
    const Color zenith = rgb(40, 92, 186), horizon = rgb(178, 208, 236), haze = rgb(196, 206, 210);
    const Color ground = rgb(86, 92, 80);
    Color c;
    if (d.y >= 0) {
        c = mixColor(horizon, zenith, std::pow(d.y, 0.55f));
    } else {
        c = mixColor(haze, ground, smoothstepf(0.0f, 0.25f, -d.y));
    }
    // Clouds on a plane high above, fading towards the horizon.
    if (d.y > 0.01f) {
        float px = d.x / (d.y + 0.12f), pz = d.z / (d.y + 0.12f);
        float n = fbm2(px * 0.9f + 7.3f, pz * 0.9f - 2.1f, 6, 0, 0, 201);
        float cover = smoothstepf(0.02f, 0.42f, n) * smoothstepf(0.01f, 0.22f, d.y);
        // Thicker parts are greyer underneath; the sun side is brighter.
        float thick = smoothstepf(0.25f, 0.7f, n);
        float sunSide = 0.5f + 0.5f * dot(normalize(V3(d.x, 0, d.z)), normalize(V3(kSunDirection.x, 0, kSunDirection.z)));
        Color cloud = mixColor(rgb(250, 250, 252), rgb(176, 182, 196), thick * (0.9f - 0.3f * sunSide));
        c = mixColor(c, cloud, cover * 0.92f);
    }
    // Sun disk and glow.
    float cosAngle = dot(d, kSunDirection);
    float glow = std::pow(std::max(cosAngle, 0.0f), 48.0f) * 0.45f + std::pow(std::max(cosAngle, 0.0f), 6.0f) * 0.12f;
    c = c + Color(1.0f, 0.93f, 0.75f, 0) * glow;
    if (cosAngle > 0.99965f) {
        c = rgb(255, 252, 236);
    } else if (cosAngle > 0.9993f) {
        c = mixColor(c, rgb(255, 246, 214), (cosAngle - 0.9993f) / 0.00035f);
    }
    return Color(clamp01(c.r), clamp01(c.g), clamp01(c.b), 1);
}

// The direction a cube-map face samples at texture coordinates (s, t), following OpenGL's
// face selection. Rows are uploaded bottom first, so image row y is t = (y + 0.5) / size.
V3 faceDirection(int face, float s, float t)
{
    float a = 2 * s - 1, b = 2 * t - 1;
    switch (face) {
    case 0: return V3(1, -b, -a);   // +x
    case 1: return V3(-1, -b, a);   // -x
    case 2: return V3(a, 1, b);     // +y
    case 3: return V3(a, -1, -b);   // -y
    case 4: return V3(a, -b, 1);    // +z
    default: return V3(-a, -b, -1); // -z
    }
}

}  // namespace

void generateSky(OutputDir& out)
{
    const char* names[6] = {"skybox_right.png", "skybox_left.png", "skybox_top.png",
                            "skybox_bottom.png", "skybox_near.png", "skybox_far.png"};
    for (int face = 0; face < 6; ++face) {
        Image img(kFaceSize, kFaceSize);
        img.forEach([face](int, int, float s, float t) { return skyColour(faceDirection(face, s, t)); });
        out.write(std::string("skybox/") + names[face], encodePng(img));
    }
}

}  // namespace assetgen
