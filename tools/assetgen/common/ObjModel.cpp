#include "ObjModel.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace assetgen {

namespace {

// Fixed decimals and no negative zero, so the text is the same on every run and platform.
std::string num(float v, int decimals = 5)
{
    double scale = std::pow(10.0, decimals);
    double r = std::round(static_cast<double>(v) * scale) / scale;
    if (r == 0) {
        r = 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, r);
    std::string s = buffer;
    if (s[0] == '-') {
        bool allZero = true;
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i] != '0' && s[i] != '.') {
                allZero = false;
            }
        }
        if (allZero) {
            s.erase(0, 1);
        }
    }
    return s;
}

}  // namespace

void Part::quad(V3 a, V3 b, V3 c, V3 d, V2 ua, V2 ub, V2 uc, V2 ud)
{
    V3 n = normalize(cross(b - a, c - a));
    uint32_t ia = add({a, n, ua}), ib = add({b, n, ub}), ic = add({c, n, uc}), id = add({d, n, ud});
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
}

Part& Model::part(const std::string& object, const std::string& material)
{
    for (Part& p : parts_) {
        if (p.object == object && p.material == material) {
            return p;
        }
    }
    parts_.push_back(Part{object, material, {}, {}});
    return parts_.back();
}

std::string Model::objText(const std::string& mtlFileName, const std::string& comment,
                           TexCoordStorage storage) const
{
    std::string out = "# " + comment + "\n";
    out += "mtllib " + mtlFileName + "\n";
    size_t base = 1;  // OBJ indices are global and 1-based
    // Parts of one object are written together so that the importer keeps them in one object.
    std::vector<bool> done(parts_.size(), false);
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (done[i]) {
            continue;
        }
        out += "o " + parts_[i].object + "\n";
        for (size_t j = i; j < parts_.size(); ++j) {
            const Part& p = parts_[j];
            if (done[j] || p.object != parts_[i].object) {
                continue;
            }
            done[j] = true;
            for (const Vertex& v : p.vertices) {
                out += "v " + num(v.position.x) + " " + num(v.position.y) + " " + num(v.position.z) + "\n";
            }
            for (const Vertex& v : p.vertices) {
                out += "vt " + num(v.uv.x) + " " + num(storage == TexCoordStorage::flippedByImporter ? 1.0f - v.uv.y : v.uv.y) + "\n";
            }
            for (const Vertex& v : p.vertices) {
                V3 n = normalize(v.normal);
                out += "vn " + num(n.x, 4) + " " + num(n.y, 4) + " " + num(n.z, 4) + "\n";
            }
            out += "usemtl " + p.material + "\n";
            out += "s 1\n";
            for (size_t t = 0; t + 2 < p.triangles.size(); t += 3) {
                out += "f";
                for (int k = 0; k < 3; ++k) {
                    std::string idx = std::to_string(base + p.triangles[t + k]);
                    out += " " + idx + "/" + idx + "/" + idx;
                }
                out += "\n";
            }
            base += p.vertices.size();
        }
    }
    return out;
}

std::string mtlText(const std::vector<Material>& materials)
{
    std::string out;
    for (const Material& m : materials) {
        out += "newmtl " + m.name + "\n";
        out += "Ka " + num(m.ambient.x, 4) + " " + num(m.ambient.y, 4) + " " + num(m.ambient.z, 4) + "\n";
        out += "Kd " + num(m.diffuse.x, 4) + " " + num(m.diffuse.y, 4) + " " + num(m.diffuse.z, 4) + "\n";
        out += "Ks " + num(m.specular.x, 4) + " " + num(m.specular.y, 4) + " " + num(m.specular.z, 4) + "\n";
        out += "Ns " + num(m.shininess, 2) + "\n";
        out += "d " + num(m.opacity, 3) + "\n";
        out += "illum 2\n";
        if (!m.colourMap.empty()) {
            out += "map_Kd " + m.colourMap + "\n";
        }
        if (!m.bumpMap.empty()) {
            out += "map_bump " + m.bumpMap + "\n";
        }
        out += "\n";
    }
    return out;
}

void smoothNormals(Part& part, size_t firstVertex, size_t firstTriangleIndex)
{
    // Positions rounded to a fine grid identify shared points across uv seams and poles.
    using Key = std::tuple<long, long, long>;
    auto key = [](V3 p) {
        return Key(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    std::map<Key, V3> sums;
    for (size_t t = firstTriangleIndex; t + 2 < part.triangles.size(); t += 3) {
        V3 a = part.vertices[part.triangles[t]].position;
        V3 b = part.vertices[part.triangles[t + 1]].position;
        V3 c = part.vertices[part.triangles[t + 2]].position;
        V3 n = cross(b - a, c - a);  // area-weighted
        for (int k = 0; k < 3; ++k) {
            sums[key(part.vertices[part.triangles[t + k]].position)] += n;
        }
    }
    for (size_t i = firstVertex; i < part.vertices.size(); ++i) {
        auto it = sums.find(key(part.vertices[i].position));
        if (it != sums.end()) {
            part.vertices[i].normal = normalize(it->second);
        }
    }
}

void addSurface(Part& part, int nu, int nv, const std::function<V3(float, float)>& position,
                const std::function<V2(float, float)>& uv, bool flip)
{
    size_t firstVertex = part.vertices.size();
    size_t firstTriangle = part.triangles.size();
    uint32_t base = static_cast<uint32_t>(firstVertex);
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            part.add({position(u, v), V3(0, 1, 0), uv(u, v)});
        }
    }
    auto index = [&](int i, int j) { return base + static_cast<uint32_t>(j * (nu + 1) + i); };
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            // Skip triangles that collapse at a pole.
            auto degenerate = [&](uint32_t x, uint32_t y, uint32_t z) {
                V3 n = cross(part.vertices[y].position - part.vertices[x].position,
                             part.vertices[z].position - part.vertices[x].position);
                return length(n) < 1e-9f;
            };
            if (!flip) {
                if (!degenerate(a, b, c)) part.triangle(a, b, c);
                if (!degenerate(a, c, d)) part.triangle(a, c, d);
            } else {
                if (!degenerate(a, c, b)) part.triangle(a, c, b);
                if (!degenerate(a, d, c)) part.triangle(a, d, c);
            }
        }
    }
    smoothNormals(part, firstVertex, firstTriangle);
}

void addBox(Part& part, V3 lo, V3 hi, float tile, unsigned skipMask)
{
    auto uvOf = [tile](float a, float b) { return V2(a / tile, b / tile); };
    // x-
    if (!(skipMask & 1)) {
        part.quad(V3(lo.x, lo.y, lo.z), V3(lo.x, lo.y, hi.z), V3(lo.x, hi.y, hi.z), V3(lo.x, hi.y, lo.z),
                  uvOf(lo.z, lo.y), uvOf(hi.z, lo.y), uvOf(hi.z, hi.y), uvOf(lo.z, hi.y));
    }
    // x+
    if (!(skipMask & 2)) {
        part.quad(V3(hi.x, lo.y, hi.z), V3(hi.x, lo.y, lo.z), V3(hi.x, hi.y, lo.z), V3(hi.x, hi.y, hi.z),
                  uvOf(-hi.z, lo.y), uvOf(-lo.z, lo.y), uvOf(-lo.z, hi.y), uvOf(-hi.z, hi.y));
    }
    // y-
    if (!(skipMask & 4)) {
        part.quad(V3(lo.x, lo.y, lo.z), V3(hi.x, lo.y, lo.z), V3(hi.x, lo.y, hi.z), V3(lo.x, lo.y, hi.z),
                  uvOf(lo.x, lo.z), uvOf(hi.x, lo.z), uvOf(hi.x, hi.z), uvOf(lo.x, hi.z));
    }
    // y+
    if (!(skipMask & 8)) {
        part.quad(V3(lo.x, hi.y, hi.z), V3(hi.x, hi.y, hi.z), V3(hi.x, hi.y, lo.z), V3(lo.x, hi.y, lo.z),
                  uvOf(lo.x, -hi.z), uvOf(hi.x, -hi.z), uvOf(hi.x, -lo.z), uvOf(lo.x, -lo.z));
    }
    // z-
    if (!(skipMask & 16)) {
        part.quad(V3(hi.x, lo.y, lo.z), V3(lo.x, lo.y, lo.z), V3(lo.x, hi.y, lo.z), V3(hi.x, hi.y, lo.z),
                  uvOf(-hi.x, lo.y), uvOf(-lo.x, lo.y), uvOf(-lo.x, hi.y), uvOf(-hi.x, hi.y));
    }
    // z+
    if (!(skipMask & 32)) {
        part.quad(V3(lo.x, lo.y, hi.z), V3(hi.x, lo.y, hi.z), V3(hi.x, hi.y, hi.z), V3(lo.x, hi.y, hi.z),
                  uvOf(lo.x, lo.y), uvOf(hi.x, lo.y), uvOf(hi.x, hi.y), uvOf(lo.x, hi.y));
    }
}

}  // namespace assetgen
