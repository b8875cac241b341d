#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Generators.h"
#include "Image.h"
#include "ObjModel.h"
#include "Textures.h"

namespace assetgen {

namespace {

// Points of a surface of revolution about the y axis: u runs around counter-clockwise seen from
// above (x = r cos, z = -r sin), so a profile walked upward on the outside faces outward.
V3 around(float radius, float y, float u)
{
    float phi = 2 * kPi * u;
    return V3(radius * std::cos(phi), y, -radius * std::sin(phi));
}

// One segment of a lathe profile from (r0, y0) to (r1, y1), bent outward by `bulge`, with its
// own smooth normals (so corners between segments stay sharp).
void latheSegment(Part& part, int segments, int steps, float r0, float y0, float r1, float y1, float t0, float t1,
                  float uRepeat, float bulge = 0.0f)
{
    addSurface(
        part, segments, steps,
        [=](float u, float v) {
            float r = r0 + (r1 - r0) * v + bulge * std::sin(kPi * v);
            return around(r, y0 + (y1 - y0) * v, u);
        },
        [=](float u, float v) { return V2(u * uRepeat, t0 + (t1 - t0) * v); });
}

// A rotated, scaled sphere: u around the local y axis, v from the local bottom to the top.
struct Ellipsoid {
    V3 centre;
    V3 radii;
    float yawDegrees = 0;   // about y
    float rollDegrees = 0;  // about z, applied first
    std::function<float(V3 direction)> radiusScale;  // optional bumps on the unit sphere
};

V3 ellipsoidPoint(const Ellipsoid& e, float u, float v)
{
    float phi = 2 * kPi * u, theta = kPi * v;
    V3 d(std::sin(theta) * std::cos(phi), -std::cos(theta), -std::sin(theta) * std::sin(phi));
    float scale = e.radiusScale ? e.radiusScale(d) : 1.0f;
    V3 p = mul(d, e.radii) * scale;
    float roll = e.rollDegrees * kPi / 180, yaw = e.yawDegrees * kPi / 180;
    p = V3(p.x * std::cos(roll) - p.y * std::sin(roll), p.x * std::sin(roll) + p.y * std::cos(roll), p.z);
    p = V3(p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y, -p.x * std::sin(yaw) + p.z * std::cos(yaw));
    return p + e.centre;
}

void addEllipsoid(Part& part, const Ellipsoid& e, int nu, int nv, V2 uvScale = V2(1, 1), V2 uvOffset = V2(0, 0))
{
    addSurface(
        part, nu, nv, [&](float u, float v) { return ellipsoidPoint(e, u, v); },
        [=](float u, float v) { return V2(uvOffset.x + u * uvScale.x, uvOffset.y + v * uvScale.y); });
}

void writeModel(OutputDir& out, const std::string& name, const Model& model, const std::vector<Material>& materials,
                const std::string& comment)
{
    out.write(name + ".obj", model.objText(name + ".mtl", comment, TexCoordStorage::flippedByImporter));
    out.write(name + ".mtl", mtlText(materials));
}

void writeSurface(OutputDir& out, const std::string& stem, const SurfaceTexture& t)
{
    out.write("textures/" + stem + ".png", encodePng(t.colour));
    out.write("textures/" + stem + "_height.png", encodePng(t.height.toSlopeImage()));
}

// The player's body: a brass bullet standing on its base, centred on the body's sphere
// (radius 0.5), with a dark visor on the side the player looks to (-z).
void bulletBody(OutputDir& out)
{
    Model model;
    Part& brass = model.part("body", "brass");
    const int segments = 32;
    const float radius = 0.42f, baseY = -0.5f, shoulderY = 0.2f, tipY = 0.95f;
    auto t = [&](float y) { return (y - baseY) / (tipY - baseY); };
    // Base disk (facing down), bevel, cylinder, then the rounded nose.
    latheSegment(brass, segments, 1, 0.0f, baseY, radius - 0.06f, baseY, 0.0f, 0.02f, 2);
    latheSegment(brass, segments, 2, radius - 0.06f, baseY, radius, baseY + 0.06f, 0.02f, t(baseY + 0.06f), 2);
    latheSegment(brass, segments, 4, radius, baseY + 0.06f, radius, shoulderY, t(baseY + 0.06f), t(shoulderY), 2);
    addSurface(
        brass, segments, 12,
        [&](float u, float v) {
            float r = radius * std::pow(std::max(0.0f, 1 - v * v), 0.75f);
            return around(r, shoulderY + (tipY - shoulderY) * v, u);
        },
        [&](float u, float v) { return V2(u * 2, t(shoulderY + (tipY - shoulderY) * v)); });

    // Visor: a band 0.05 thick over the front 130 degrees, closed on every side.
    Part& visor = model.part("visor", "visor");
    const float u0 = 0.25f - 0.18f, u1 = 0.25f + 0.18f, y0 = 0.0f, y1 = 0.32f, thickness = 0.05f;
    auto surfaceRadius = [&](float y) {
        if (y <= shoulderY) {
            return radius;
        }
        float v = (y - shoulderY) / (tipY - shoulderY);
        return radius * std::pow(std::max(0.0f, 1 - v * v), 0.75f);
    };
    const int arc = 16;
    addSurface(
        visor, arc, 4,
        [&](float u, float v) {
            float y = y0 + (y1 - y0) * v;
            return around(surfaceRadius(y) + thickness, y, u0 + (u1 - u0) * u);
        },
        [&](float u, float v) { return V2(u, v); });
    // Top and bottom rims.
    addSurface(
        visor, arc, 1,
        [&](float u, float v) {
            return around(surfaceRadius(y1) + thickness * (1 - v) - 0.01f * v, y1, u0 + (u1 - u0) * u);
        },
        [&](float u, float v) { return V2(u, v); });
    addSurface(
        visor, arc, 1,
        [&](float u, float v) {
            return around(surfaceRadius(y0) - 0.01f + (thickness + 0.01f) * v, y0, u0 + (u1 - u0) * u);
        },
        [&](float u, float v) { return V2(u, v); });
    // Ends.
    for (int end = 0; end < 2; ++end) {
        float ue = end == 0 ? u0 : u1;
        V3 a = around(surfaceRadius(y0) - 0.01f, y0, ue), b = around(surfaceRadius(y0) + thickness, y0, ue);
        V3 c = around(surfaceRadius(y1) + thickness, y1, ue), d = around(surfaceRadius(y1) - 0.01f, y1, ue);
        if (end == 0) {
            visor.quad(a, b, c, d, V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1));
        } else {
            visor.quad(b, a, d, c, V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1));
        }
    }

    SurfaceTexture brassTexture = makeBrass();
    writeSurface(out, "brass", brassTexture);
    std::vector<Material> materials = {
        {"brass", V3(1, 1, 1), V3(0.2f, 0.16f, 0.08f), V3(0.9f, 0.8f, 0.5f), 48, 1, "textures/brass.png",
         "textures/brass_height.png"},
        {"visor", V3(0.05f, 0.1f, 0.2f), V3(0.02f, 0.05f, 0.1f), V3(1, 1, 1), 96, 1, "", ""},
    };
    writeModel(out, "bulletA", model, materials, "Player body: brass bullet, visor towards -z, base at y = -0.5");
}

// The flower pot the fire burns in: a terracotta pot 0.45 high with its base at the origin,
// filled with soil up to 0.37.
void flowerPot(OutputDir& out)
{
    Model model;
    Part& clay = model.part("pot", "terracotta");
    const int segments = 32;
    latheSegment(clay, segments, 1, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.02f, 2);                 // base
    latheSegment(clay, segments, 1, 0.2f, 0.0f, 0.22f, 0.03f, 0.02f, 0.05f, 2);              // foot
    latheSegment(clay, segments, 8, 0.22f, 0.03f, 0.35f, 0.38f, 0.05f, 0.84f, 2, 0.025f);    // belly
    latheSegment(clay, segments, 1, 0.35f, 0.38f, 0.39f, 0.39f, 0.84f, 0.88f, 2);            // lip
    latheSegment(clay, segments, 1, 0.39f, 0.39f, 0.39f, 0.45f, 0.88f, 0.94f, 2);            // rim side
    latheSegment(clay, segments, 1, 0.39f, 0.45f, 0.33f, 0.45f, 0.94f, 0.98f, 2);            // rim top
    latheSegment(clay, segments, 2, 0.33f, 0.45f, 0.31f, 0.37f, 0.98f, 1.0f, 2);             // inner wall
    Part& soil = model.part("pot", "soil");
    latheSegment(soil, segments, 3, 0.31f, 0.37f, 0.0f, 0.37f, 0.0f, 1.0f, 1);

    SurfaceTexture terracotta = makeTerracotta();
    writeSurface(out, "terracotta", terracotta);
    out.write("textures/soil.png", encodePng(makeSoil()));
    std::vector<Material> materials = {
        {"terracotta", V3(1, 1, 1), V3(0.2f, 0.1f, 0.06f), V3(0.15f, 0.12f, 0.1f), 12, 1, "textures/terracotta.png",
         "textures/terracotta_height.png"},
        {"soil", V3(1, 1, 1), V3(0.1f, 0.07f, 0.05f), V3(0.02f, 0.02f, 0.02f), 4, 1, "textures/soil.png", ""},
    };
    writeModel(out, "zardinjera", model, materials, "Flower pot, base centre at the origin, 0.45 high");
}

// A monkey head in the manner of the well-known test model: round head, big ears, a pale mask
// round the eyes, eyes, brow ridges and a muzzle. Faces +z, centred on the ape's sphere
// (radius 1); the ears reach x = +-1.08.
void monkeyHead(OutputDir& out)
{
    Model model;
    Part& fur = model.part("head", "ape_fur");
    Part& face = model.part("head", "ape_face");
    Part& eyes = model.part("eyes", "ape_eye");

    Ellipsoid head{V3(0, 0.05f, -0.02f), V3(0.72f, 0.70f, 0.66f), 0, 0, [](V3 d) {
                       // Fuller cheeks low on the sides, a flatter face in front.
                       float cheeks = 0.06f * std::max(0.0f, -d.y) * (1 - std::fabs(d.z));
                       float flat = -0.05f * std::max(0.0f, d.z) * std::max(0.0f, d.z);
                       return 1 + cheeks + flat;
                   }};
    addEllipsoid(fur, head, 40, 24, V2(2, 2));
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        // Ears: flat discs turned a little forward, with a pale inner ear in front.
        Ellipsoid ear{V3(0.80f * s, 0.12f, -0.04f), V3(0.29f, 0.26f, 0.07f), 25.0f * s, 0, nullptr};
        addEllipsoid(fur, ear, 20, 12);
        float yaw = 25.0f * s * kPi / 180;
        V3 forward(std::sin(yaw) * 0.045f, 0, std::cos(yaw) * 0.045f);
        Ellipsoid innerEar{ear.centre + forward, V3(0.19f, 0.17f, 0.04f), 25.0f * s, 0, nullptr};
        // Inner ears and masks take the plain top strip of the face texture (no mouth there).
        const V2 plainScale(0.4f, 0.12f), plainOffset(0.05f, 0.84f);
        addEllipsoid(face, innerEar, 16, 10, plainScale, plainOffset);
        // Mask round each eye, the eye itself, and the brow above it.
        Ellipsoid mask{V3(0.24f * s, 0.14f, 0.47f), V3(0.27f, 0.25f, 0.18f), 0, 0, nullptr};
        addEllipsoid(face, mask, 24, 14, plainScale, plainOffset);
        Ellipsoid eye{V3(0.24f * s, 0.14f, 0.58f), V3(0.13f, 0.13f, 0.13f), 0, 0, nullptr};
        addEllipsoid(eyes, eye, 24, 14);
        Ellipsoid brow{V3(0.25f * s, 0.35f, 0.50f), V3(0.30f, 0.085f, 0.15f), 0, -12.0f * s, nullptr};
        addEllipsoid(fur, brow, 20, 10);
    }
    Ellipsoid muzzle{V3(0, -0.24f, 0.40f), V3(0.46f, 0.30f, 0.34f), 0, 0, nullptr};
    addEllipsoid(face, muzzle, 32, 16);

    SurfaceTexture furTexture = makeMonkeyFur();
    writeSurface(out, "ape_fur", furTexture);
    out.write("textures/ape_face.png", encodePng(makeMonkeyFace()));
    out.write("textures/ape_eye.png", encodePng(makeMonkeyEye()));
    std::vector<Material> materials = {
        {"ape_fur", V3(1, 1, 1), V3(0.15f, 0.1f, 0.06f), V3(0.2f, 0.18f, 0.15f), 12, 0.9f, "textures/ape_fur.png",
         "textures/ape_fur_height.png"},
        {"ape_face", V3(1, 1, 1), V3(0.2f, 0.15f, 0.12f), V3(0.25f, 0.2f, 0.18f), 20, 0.9f, "textures/ape_face.png",
         ""},
        {"ape_eye", V3(1, 1, 1), V3(0.2f, 0.2f, 0.2f), V3(1, 1, 1), 80, 1, "textures/ape_eye.png", ""},
    };
    writeModel(out, "monkey", model, materials, "Monkey head, facing +z, centred on the origin");
}

// A pill: two hemispheres and a cylinder along y, tips at y = +-0.45, radius 0.25, about the
// size of the sphere of radius 0.4 it is simulated as.
void capsule(OutputDir& out, const std::string& name, int segments, int capRings, const std::string& texture,
             Color cap, Color body)
{
    Model model;
    Part& part = model.part("capsule", name);
    const float radius = 0.25f, half = 0.2f, tip = half + radius;
    // Profile as a function of v: bottom hemisphere, cylinder, top hemisphere. The cylinder
    // takes two steps; each hemisphere `capRings`.
    int steps = 2 * capRings + 2;
    auto profile = [=](float v, float& r, float& y) {
        float s = v * steps;
        if (s <= capRings) {
            float a = -kPi / 2 + (kPi / 2) * (s / capRings);
            r = radius * std::cos(a);
            y = -half + radius * std::sin(a);
        } else if (s <= capRings + 2) {
            r = radius;
            y = -half + 2 * half * (s - capRings) / 2;
        } else {
            float a = (kPi / 2) * ((s - capRings - 2) / capRings);
            r = radius * std::cos(a);
            y = half + radius * std::sin(a);
        }
    };
    addSurface(
        part, segments, steps,
        [&](float u, float v) {
            float r, y;
            profile(v, r, y);
            return around(std::max(0.0f, r), y, u);
        },
        [&](float u, float v) {
            float r, y;
            profile(v, r, y);
            // Kept off the texture's edge rows, so the tips do not pick up the other half's
            // colour through the repeat wrap.
            return V2(u, 0.005f + 0.99f * (y + tip) / (2 * tip));
        });
    out.write("textures/" + texture + ".png", encodePng(makeCapsule(cap, body)));
    std::vector<Material> materials = {
        {name, V3(1, 1, 1), V3(0.15f, 0.15f, 0.15f), V3(0.8f, 0.8f, 0.8f), 64, 1, "textures/" + texture + ".png", ""},
    };
    writeModel(out, name, model, materials, "Capsule along y, tips at +-0.45, radius 0.25");
}

}  // namespace

void generateSmallModels(OutputDir& out)
{
    bulletBody(out);
    flowerPot(out);
    monkeyHead(out);
    capsule(out, "capsule_lowpoly", 8, 2, "capsule_red", rgb(200, 40, 36), rgb(240, 236, 228));
    capsule(out, "capsule", 32, 8, "capsule_blue", rgb(40, 90, 200), rgb(250, 214, 60));
}

}  // namespace assetgen
