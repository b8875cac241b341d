#include <cmath>

#include "Generators.h"
#include "ModelHelpers.h"

namespace assetgen {

namespace {

// A bolt of light 2 units long along z, centred on the origin (the game turns it about its centre
// and gives its body the same box), 0.14 thick. Untextured: the game draws it unlit in red.
void writeLaser(OutputDir& out)
{
    Model model;
    Part& beam = model.part("Laser", "LaserBeam");
    addBox(beam, V3(-0.07f, -0.07f, -1.0f), V3(0.07f, 0.07f, 1.0f), 1.0f);
    Material m;
    m.name = "LaserBeam";
    m.diffuse = V3(1, 0.1f, 0.05f);
    m.specular = V3(0, 0, 0);
    m.shininess = 1;
    writeModel(out, "laser", model, {m}, "Laser bolt: 0.14 x 0.14 x 2 units along z, centred on the origin");
}

// The all-seeing eye: a four-sided pyramid, base 1.8 x 1.8 at y = -1, apex at y = +1, centred on
// the origin. The face towards -z carries the eye (the game turns an enemy so that -z faces the
// way it walks). The texture holds the side face in its left half and the eye face in its right.
void writePyramid(OutputDir& out)
{
    Model model;
    Part& p = model.part("Pyramid", "EyeOfTheHost");
    const float b = 0.9f;
    V3 apex(0, 1, 0);
    V3 c0(-b, -1, -b), c1(b, -1, -b), c2(b, -1, b), c3(-b, -1, b);
    V2 sideL(0.0f, 0.0f), sideR(0.5f, 0.0f), sideTop(0.25f, 1.0f);
    V2 eyeL(0.5f, 0.0f), eyeR(1.0f, 0.0f), eyeTop(0.75f, 1.0f);
    // Each face: its lower corners as seen from outside, left then right, then the apex.
    addTriangle(p, c1, c0, apex, eyeL, eyeR, eyeTop);    // -z, the eye
    addTriangle(p, c2, c1, apex, sideL, sideR, sideTop);  // +x
    addTriangle(p, c3, c2, apex, sideL, sideR, sideTop);  // +z
    addTriangle(p, c0, c3, apex, sideL, sideR, sideTop);  // -x
    p.quad(c0, c1, c2, c3, V2(0.05f, 0.05f), V2(0.45f, 0.05f), V2(0.45f, 0.3f), V2(0.05f, 0.3f));  // base
    Material m;
    m.name = "EyeOfTheHost";
    m.diffuse = V3(1, 1, 1);
    m.specular = V3(0.8f, 0.8f, 0.8f);
    m.shininess = 24;
    m.colourMap = "pyramid_skin.png";
    m.bumpMap = "pyramid_skin_normal.png";
    writeModel(out, "pyramid", model, {m},
               "All-seeing eye: pyramid 1.8 wide and 2 high centred on the origin, the eye on the -z face");
    writeSurface(out, "pyramid_skin", makePyramidSkin(), 3.0f);
}

// God-mode power-up: an octahedron 1 unit high and 0.8 wide, green crystal above, gold below.
void writePowerUp(OutputDir& out)
{
    Model model;
    Part& p = model.part("GodMode", "GodModeCrystal");
    const float r = 0.4f, h = 0.5f;
    V3 top(0, h, 0), bottom(0, -h, 0);
    V3 ring[4] = {V3(r, 0, 0), V3(0, 0, -r), V3(-r, 0, 0), V3(0, 0, r)};  // counter-clockwise seen from above
    for (int i = 0; i < 4; ++i) {
        V3 a = ring[i], b = ring[(i + 1) % 4];
        // Upper face seen from outside: ring corners b (left) and a (right)... checked by the normal below.
        V3 n = cross(a - top, b - top);
        V3 mid = (a + b + top) / 3;
        if (dot(n, mid) >= 0) {
            addTriangle(p, a, b, top, V2(0.5f, 0), V2(1.0f, 0), V2(0.75f, 1));
        } else {
            addTriangle(p, b, a, top, V2(0.5f, 0), V2(1.0f, 0), V2(0.75f, 1));
        }
        V3 m2 = (a + b + bottom) / 3;
        V3 n2 = cross(b - bottom, a - bottom);
        if (dot(n2, m2) >= 0) {
            addTriangle(p, bottom, b, a, V2(0.25f, 1), V2(0.0f, 0), V2(0.5f, 0));
        } else {
            addTriangle(p, bottom, a, b, V2(0.25f, 1), V2(0.0f, 0), V2(0.5f, 0));
        }
    }
    Material m;
    m.name = "GodModeCrystal";
    m.diffuse = V3(1, 1, 1);
    m.specular = V3(0.9f, 0.9f, 0.9f);
    m.shininess = 48;
    m.colourMap = "powerup_godmode.png";
    m.bumpMap = "powerup_godmode_normal.png";
    writeModel(out, "powerup_godmode", model, {m},
               "God-mode power-up: octahedron 1 high, 0.8 wide, centred on the origin");
    writeSurface(out, "powerup_godmode", makePowerUpSkin(), 2.0f);
}

}  // namespace

void generateActorModels(OutputDir& out)
{
    writeLaser(out);
    writePyramid(out);
    writePowerUp(out);
}

}  // namespace assetgen
