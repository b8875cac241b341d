// The generated res/ files: every file the game names is there and loads with the library the game
// reads it with; the font description parses the way the game parses it; the models carry the
// names, markers and materials the game looks up; the level's walls close every room; and the
// generator makes the same bytes on every run.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Model.h"
#include "engine/ModelImporter.h"
#include "engine/ModelPart.h"
#include "fontRendering/FontFile.h"

#include "assetgen/quellmarine/FontLayout.h"
#include "assetgen/quellmarine/HudLayout.h"
#include "assetgen/quellmarine/LevelLayout.h"

namespace fs = std::filesystem;
namespace layout = assetgen::quellmarine;

namespace {

const std::string resDir = std::string(QUELLMARINE_RUN_DIR) + "/res";

std::string inRes(const std::string& name) { return resDir + "/" + name; }

// ----------------------------------------------------------------------------------------------
// Images, read as the game reads them: type from the content, FreeImage's own bit depth.

struct LoadedImage {
    bool ok = false;
    int width = 0, height = 0, bpp = 0;
    FREE_IMAGE_COLOR_TYPE colourType = FIC_RGB;
    std::vector<uint8_t> rgba;  // converted to 32 bits, rows bottom first, bytes in FreeImage order

    // Red, green, blue, alpha of pixel (x, y), y counted from the bottom row.
    glm::ivec4 at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE], p[FI_RGBA_ALPHA]};
    }
};

LoadedImage loadImage(const std::string& path)
{
    LoadedImage image;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        return image;
    }
    FIBITMAP* bitmap = FreeImage_Load(format, path.c_str(), 0);
    if (!bitmap) {
        return image;
    }
    image.width = static_cast<int>(FreeImage_GetWidth(bitmap));
    image.height = static_cast<int>(FreeImage_GetHeight(bitmap));
    image.bpp = static_cast<int>(FreeImage_GetBPP(bitmap));
    image.colourType = FreeImage_GetColorType(bitmap);
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(bitmap);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(converted, y);
        std::copy(line, line + image.width * 4, image.rgba.begin() + static_cast<long>(y) * image.width * 4);
    }
    FreeImage_Unload(converted);
    FreeImage_Unload(bitmap);
    image.ok = image.width > 0 && image.height > 0;
    return image;
}

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// ----------------------------------------------------------------------------------------------
// Models, imported by the game's own importer and kept as plain records: mesh names (node "_"
// material), their textures, positions per face corner, and the spawn markers.

struct MeshRecord {
    std::string name, node, material;
    bool hasNormals = false, hasTexCoords = false, hasPositions = false;
    std::string diffuse, normalMap, alphaMap;
    float shineDamper = 0, reflectivity = 0;
    std::vector<glm::vec3> positions;  // per face corner, three per triangle
    glm::vec3 min{1e30f}, max{-1e30f};
};

struct Marker {
    std::string name;
    glm::vec3 position;
};

struct ImportedModel {
    bool ok = false;
    std::vector<MeshRecord> meshes;
    std::vector<Marker> markers;
    std::map<std::string, std::string> foundByGame;  // Model::findMesh of the lookup texts below

    const MeshRecord* findMesh(const std::string& text) const
    {
        for (const MeshRecord& m : meshes) {
            if (m.name.find(text) != std::string::npos) {
                return &m;
            }
        }
        return nullptr;
    }
    std::vector<const MeshRecord*> meshesOfNodesStartingWith(const std::string& prefix) const
    {
        std::vector<const MeshRecord*> found;
        for (const MeshRecord& m : meshes) {
            if (m.node.rfind(prefix, 0) == 0) {
                found.push_back(&m);
            }
        }
        return found;
    }
};

// Through the game's own importer (the same reading importObj does, without ending the process on
// a failure).
ImportedModel importModel(const std::string& name)
{
    ImportedModel model;
    ModelImporter::ImportResult result = ModelImporter::readObj(inRes(name + ".obj"));
    if (!result.model) {
        ADD_FAILURE() << result.message;
        return model;
    }
    model.ok = true;
    const Model& imported = *result.model;
    auto nameAt = [](const std::vector<std::string>& names, int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                      : std::string();
    };
    for (const ImportedMesh* mesh : imported.meshes) {
        MeshRecord record;
        record.name = mesh->name;
        record.material = imported.materials.at(static_cast<size_t>(mesh->materialIndex))->name;
        record.node = record.name.substr(0, record.name.size() - record.material.size() - 1);
        record.shineDamper = imported.materials.at(static_cast<size_t>(mesh->materialIndex))->shineDamper;
        record.reflectivity = imported.materials.at(static_cast<size_t>(mesh->materialIndex))->reflectivity;
        size_t vertices = mesh->positions.size() / 3;
        record.hasPositions = vertices > 0;
        record.hasNormals = mesh->normals.size() == vertices * 3 && vertices > 0;
        record.hasTexCoords = mesh->texCoords.size() == vertices * 2 && vertices > 0;
        record.diffuse = nameAt(imported.diffuseNames, mesh->diffuseIndex);
        record.normalMap = nameAt(imported.normalMapNames, mesh->normalIndex);
        record.alphaMap = nameAt(imported.alphaMapNames, mesh->alphaIndex);
        for (size_t v = 0; v < vertices; ++v) {
            glm::vec3 p(mesh->positions[3 * v], mesh->positions[3 * v + 1], mesh->positions[3 * v + 2]);
            record.positions.push_back(p);
            record.min = glm::min(record.min, p);
            record.max = glm::max(record.max, p);
        }
        model.meshes.push_back(record);
    }
    for (const char* text : {"Door1", "Door2", "Wall", "Ceiling", "Floor"}) {
        const ImportedMesh* found = imported.findMesh(text);
        model.foundByGame[text] = found ? found->name : std::string();
    }
    for (const SpawnMarker* marker : imported.getSpawnMarkers()) {
        model.markers.push_back({marker->name, marker->position});
    }
    delete result.model;
    return model;
}

bool containsAny(const std::string& text, const std::vector<std::string>& words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return text.find(w) != std::string::npos; });
}

// The triangles of the level's collision mesh: every mesh whose name contains one of the words.
std::vector<glm::vec3> collisionTriangles(const ImportedModel& model)
{
    std::vector<glm::vec3> triangles;
    for (const MeshRecord& m : model.meshes) {
        if (containsAny(m.name, {"Wall", "Ceiling", "Floor"})) {
            triangles.insert(triangles.end(), m.positions.begin(), m.positions.end());
        }
    }
    return triangles;
}

// Distance along the ray to the nearest triangle (both sides count, as for Bullet's mesh), or -1.
float castRay(const std::vector<glm::vec3>& triangles, glm::vec3 origin, glm::vec3 direction)
{
    float best = -1;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        glm::vec3 e1 = triangles[i + 1] - triangles[i], e2 = triangles[i + 2] - triangles[i];
        glm::vec3 p = glm::cross(direction, e2);
        float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-9f) {
            continue;
        }
        glm::vec3 s = origin - triangles[i];
        float u = glm::dot(s, p) / det;
        if (u < 0 || u > 1) {
            continue;
        }
        glm::vec3 q = glm::cross(s, e1);
        float v = glm::dot(direction, q) / det;
        if (v < 0 || u + v > 1) {
            continue;
        }
        float t = glm::dot(e2, q) / det;
        if (t > 1e-4f && (best < 0 || t < best)) {
            best = t;
        }
    }
    return best;
}

// ----------------------------------------------------------------------------------------------
// The font description, read line by line as the game reads it: pieces between blanks, each cut
// at "=", pairs of exactly two parts kept.

std::map<std::string, std::string> fontLine(const std::string& line)
{
    std::map<std::string, std::string> values;
    std::istringstream pieces(line);
    std::string piece;
    while (pieces >> piece) {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream cut(piece);
        while (std::getline(cut, part, '=')) {
            if (!part.empty()) {
                parts.push_back(part);
            }
        }
        if (parts.size() == 2) {
            values[parts[0]] = parts[1];
        }
    }
    return values;
}

struct FontGlyph {
    int x, y, width, height, xoffset, yoffset, xadvance;
};

struct ParsedFont {
    std::vector<std::string> lines;
    std::vector<int> padding;
    int lineHeight = 0, scaleW = 0, scaleH = 0;
    std::map<int, FontGlyph> glyphs;
};

ParsedFont parseFont()
{
    ParsedFont font;
    std::ifstream in(inRes("Halo3.fnt"), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        font.lines.push_back(line);
    }
    if (font.lines.size() < 5) {
        return font;
    }
    std::string padding = fontLine(font.lines[0])["padding"];
    std::istringstream cut(padding);
    std::string part;
    while (std::getline(cut, part, ',')) {
        if (!part.empty()) {
            font.padding.push_back(std::atoi(part.c_str()));
        }
    }
    auto common = fontLine(font.lines[1]);
    font.lineHeight = std::atoi(common["lineHeight"].c_str());
    font.scaleW = std::atoi(common["scaleW"].c_str());
    font.scaleH = std::atoi(common["scaleH"].c_str());
    for (size_t i = 4; i < font.lines.size(); ++i) {
        auto v = fontLine(font.lines[i]);
        if (!v.count("id")) {
            continue;
        }
        font.glyphs[std::atoi(v["id"].c_str())] = {std::atoi(v["x"].c_str()),       std::atoi(v["y"].c_str()),
                                                   std::atoi(v["width"].c_str()),   std::atoi(v["height"].c_str()),
                                                   std::atoi(v["xoffset"].c_str()), std::atoi(v["yoffset"].c_str()),
                                                   std::atoi(v["xadvance"].c_str())};
    }
    return font;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Images.

struct NamedImage {
    const char* name;
    int width, height, bpp;
};

TEST(QuellmarineAssets, EveryImageTheGameNamesLoadsWithItsSizeAndDepth)
{
    namespace hud = layout::hud;
    const NamedImage images[] = {
        {"DefaultNormalMap.png", hud::defaultMapSize, hud::defaultMapSize, 24},
        {"DefaultAlphaMap.png", hud::defaultMapSize, hud::defaultMapSize, 8},
        {"HUD_lives1.png", hud::livesWidth, hud::livesHeight, 32},
        {"HUD_lives2.png", hud::livesWidth, hud::livesHeight, 32},
        {"HUD_lives3.png", hud::livesWidth, hud::livesHeight, 32},
        {"crosshair.png", hud::crosshairSize, hud::crosshairSize, 32},
        {"Halo3.png", layout::font::atlasSize, layout::font::atlasSize, 32},
    };
    for (const NamedImage& expected : images) {
        SCOPED_TRACE(expected.name);
        LoadedImage image = loadImage(inRes(expected.name));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        EXPECT_EQ(image.bpp, expected.bpp);
    }
    // The flat normal is (0, 0, 1) as 0.5 + 0.5 n; the alpha map is opaque and grey (the game
    // loads it greyscale, so no colour may hide in it).
    LoadedImage flat = loadImage(inRes("DefaultNormalMap.png"));
    LoadedImage alpha = loadImage(inRes("DefaultAlphaMap.png"));
    EXPECT_EQ(alpha.colourType, FIC_MINISBLACK);
    for (int y = 0; y < flat.height; ++y) {
        for (int x = 0; x < flat.width; ++x) {
            EXPECT_EQ(flat.at(x, y), glm::ivec4(128, 128, 255, 255));
            EXPECT_EQ(alpha.at(x, y), glm::ivec4(255, 255, 255, 255));
        }
    }
}

TEST(QuellmarineAssets, HudImagesShowTheLivesLeftAndACrosshairOnATransparentGround)
{
    // More lives light more green cells: count clearly green, opaque pixels.
    int previous = -1;
    for (int lives = 1; lives <= 3; ++lives) {
        LoadedImage image = loadImage(inRes("HUD_lives" + std::to_string(lives) + ".png"));
        ASSERT_TRUE(image.ok);
        int green = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                glm::ivec4 p = image.at(x, y);
                green += p.g > 180 && p.r < 120 && p.a > 200;
            }
        }
        EXPECT_GT(green, previous + 1000) << lives << " lives";
        previous = green;
    }
    LoadedImage cross = loadImage(inRes("crosshair.png"));
    ASSERT_TRUE(cross.ok);
    int centre = cross.width / 2;
    EXPECT_GT(cross.at(centre, centre).a, 200) << "a dot marks the centre";
    EXPECT_EQ(cross.at(0, 0).a, 0) << "corners are transparent";
    EXPECT_EQ(cross.at(cross.width - 1, cross.height - 1).a, 0);
}

TEST(QuellmarineAssets, ModelTexturesLoadAndNormalMapsHoldOutwardUnitNormals)
{
    std::set<std::string> diffuse, normalMaps;
    for (const char* name : {"laser", "level", "pyramid", "powerup_godmode"}) {
        ImportedModel model = importModel(name);
        ASSERT_TRUE(model.ok) << name;
        for (const MeshRecord& m : model.meshes) {
            if (!m.diffuse.empty()) {
                diffuse.insert(m.diffuse);
            }
            if (!m.normalMap.empty()) {
                EXPECT_FALSE(m.diffuse.empty()) << m.name << ": a normal map without a colour texture is never loaded";
                normalMaps.insert(m.normalMap);
            }
        }
    }
    EXPECT_GE(diffuse.size(), 7u);
    EXPECT_EQ(normalMaps.size(), diffuse.size()) << "every textured part has its own normal map";
    for (const std::string& name : diffuse) {
        SCOPED_TRACE(name);
        LoadedImage image = loadImage(inRes(name));
        ASSERT_TRUE(image.ok);
        EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height));
    }
    for (const std::string& name : normalMaps) {
        SCOPED_TRACE(name);
        LoadedImage image = loadImage(inRes(name));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.bpp, 24);
        double sumX = 0, sumY = 0;
        int tilted = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                glm::ivec4 p = image.at(x, y);
                glm::vec3 n = glm::vec3(p.r, p.g, p.b) / 255.0f * 2.0f - 1.0f;
                ASSERT_NEAR(glm::length(n), 1.0f, 0.03f) << "at " << x << "," << y;
                ASSERT_GT(n.z, 0.2f) << "at " << x << "," << y;
                sumX += n.x;
                sumY += n.y;
                tilted += n.z < 0.98f;
            }
        }
        double pixels = static_cast<double>(image.width) * image.height;
        EXPECT_GT(tilted, pixels / 50) << "the map has structure";
        // Relief that rises and falls again averages out to a flat surface.
        EXPECT_NEAR(sumX / pixels, 0.0, 0.05);
        EXPECT_NEAR(sumY / pixels, 0.0, 0.05);
    }
}

// A raised square in the middle of a map must tilt its left edge's normal to the left (-x, the
// image's left) and its top edge's normal up (+y, the image's top): the encoding the lighting's
// tangent frame (tangent = +u, bitangent = +v) expects. The wall's rivets are such bumps.
TEST(QuellmarineAssets, NormalMapsPointAlongTheTextureAxes)
{
    LoadedImage colour = loadImage(inRes("wall_panels.png"));
    LoadedImage normals = loadImage(inRes("wall_panels_normal.png"));
    ASSERT_TRUE(colour.ok && normals.ok);
    // The rivet of the bottom-left panel sits 18 pixels in from its corner (image rows bottom first).
    glm::vec2 rivet(18, 18);
    auto normalAt = [&](int x, int y) {
        glm::ivec4 p = normals.at(x, y);
        return glm::vec3(p.r, p.g, p.b) / 255.0f * 2.0f - 1.0f;
    };
    EXPECT_LT(normalAt(static_cast<int>(rivet.x) - 4, static_cast<int>(rivet.y)).x, -0.1f);
    EXPECT_GT(normalAt(static_cast<int>(rivet.x) + 3, static_cast<int>(rivet.y)).x, 0.1f);
    EXPECT_GT(normalAt(static_cast<int>(rivet.x), static_cast<int>(rivet.y) + 3).y, 0.1f);
    EXPECT_LT(normalAt(static_cast<int>(rivet.x), static_cast<int>(rivet.y) - 4).y, -0.1f);
}

// ----------------------------------------------------------------------------------------------
// Font.

TEST(QuellmarineAssets, FontDescriptionHasPaddingASquareAtlasAndEveryGlyphTheGameDraws)
{
    ParsedFont font = parseFont();
    ASSERT_GE(font.lines.size(), 5u);
    EXPECT_EQ(font.lines[0].rfind("info ", 0), 0u);
    EXPECT_EQ(font.lines[1].rfind("common ", 0), 0u);
    EXPECT_EQ(font.lines[2].rfind("page ", 0), 0u);
    EXPECT_EQ(font.lines[3].rfind("chars ", 0), 0u);
    for (const std::string& line : font.lines) {
        EXPECT_EQ(line.find('\r'), std::string::npos) << "lines end in a line feed alone";
    }
    EXPECT_EQ(font.padding, (std::vector<int>{3, 3, 3, 3}));
    LoadedImage atlas = loadImage(inRes("Halo3.png"));
    ASSERT_TRUE(atlas.ok);
    EXPECT_EQ(font.scaleW, atlas.width);
    EXPECT_EQ(font.scaleH, atlas.height);
    EXPECT_EQ(atlas.width, atlas.height) << "the game measures both directions by the atlas width";
    EXPECT_GT(font.lineHeight, 6) << "the line height less the padding is the line's pixel height";

    std::set<char> needed = {' '};
    for (const std::string text : {"GAME OVER", "YOU WIN", "0123456789"}) {
        needed.insert(text.begin(), text.end());
    }
    for (char c : needed) {
        SCOPED_TRACE(std::string("character '") + c + "'");
        ASSERT_TRUE(font.glyphs.count(static_cast<unsigned char>(c)));
        const FontGlyph& g = font.glyphs[static_cast<unsigned char>(c)];
        EXPECT_GT(g.xadvance - 6, 0) << "the advance less the padding moves the cursor on";
        if (c == ' ') {
            continue;
        }
        EXPECT_GT(g.width, 6);
        EXPECT_GT(g.height, 6);
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + g.width, atlas.width);
        EXPECT_LE(g.y + g.height, atlas.height);
    }
}

TEST(QuellmarineAssets, FontRectanglesHoldWhiteInkInsideTheirPaddingAndNothingElse)
{
    ParsedFont font = parseFont();
    LoadedImage atlas = loadImage(inRes("Halo3.png"));
    ASSERT_TRUE(atlas.ok);
    ASSERT_FALSE(font.glyphs.empty());
    std::vector<uint8_t> covered(static_cast<size_t>(atlas.width) * atlas.height, 0);
    // Rows in the description count from the top; the image's rows from the bottom.
    auto alphaAt = [&](int x, int yFromTop) { return atlas.at(x, atlas.height - 1 - yFromTop).a; };
    for (const auto& [id, g] : font.glyphs) {
        if (g.width == 0) {
            continue;
        }
        SCOPED_TRACE("glyph " + std::to_string(id));
        int ink = 0, inPadding = 0;
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) {
                uint8_t& seen = covered[static_cast<size_t>(y) * atlas.width + x];
                EXPECT_EQ(seen, 0) << "rectangles overlap at " << x << "," << y;
                seen = 1;
                bool padding = x < g.x + 3 || y < g.y + 3 || x >= g.x + g.width - 3 || y >= g.y + g.height - 3;
                int a = alphaAt(x, y);
                (padding ? inPadding : ink) += a > 0;
            }
        }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(inPadding, 0);
    }
    for (int y = 0; y < atlas.height; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            glm::ivec4 p = atlas.at(x, atlas.height - 1 - y);
            ASSERT_EQ(glm::ivec3(p), glm::ivec3(255)) << "coverage lives in alpha only, at " << x << "," << y;
            if (!covered[static_cast<size_t>(y) * atlas.width + x]) {
                ASSERT_EQ(p.a, 0) << "ink outside every rectangle at " << x << "," << y;
            }
        }
    }
}

// The game's own reader takes the description without complaint, and the texts the game shows
// fit on their line at the size it shows them (4.0, line width 1.0 of the window): a word wider
// than the line would be left out.
TEST(QuellmarineAssets, GameReadsTheFontAndItsTextsFitTheirLines)
{
    std::ifstream in(inRes("Halo3.fnt"), std::ios::binary);
    ASSERT_TRUE(in);
    fontRendering::FontFile font(in, "Halo3");
    ASSERT_EQ(font.failure(), "");
    EXPECT_EQ(font.padding, (std::vector<int32_t>{3, 3, 3, 3}));
    EXPECT_GT(font.getSpaceWidth(), 0.0);
    const double fontSize = 4.0;
    for (const std::string text : {"GAME OVER", "YOU WIN", "10", "0123456789"}) {
        double lineWidth = 0;
        for (char c : text) {
            if (c == ' ') {
                lineWidth += font.getSpaceWidth() * fontSize;
                continue;
            }
            const fontRendering::Glyph* glyph = font.getGlyph(c);
            ASSERT_NE(glyph, nullptr) << "'" << c << "' of " << text;
            EXPECT_GT(glyph->quadWidth, 0.0);
            EXPECT_GT(glyph->quadHeight, 0.0);
            EXPECT_GE(glyph->xTexture, 0.0);
            EXPECT_LE(glyph->xTexture + glyph->xTextureSize, 1.0);
            EXPECT_GE(glyph->yTexture, 0.0);
            EXPECT_LE(glyph->yTexture + glyph->yTextureSize, 1.0);
            lineWidth += glyph->xAdvance * fontSize;
        }
        EXPECT_LT(lineWidth, 0.9) << text;
        EXPECT_GT(lineWidth, 0.02) << text;
    }
}

// ----------------------------------------------------------------------------------------------
// Models.

TEST(QuellmarineAssets, EveryDrawnMeshHasNormalsTextureCoordinatesAndPositions)
{
    for (const char* name : {"laser", "level", "pyramid", "powerup_godmode"}) {
        ImportedModel model = importModel(name);
        ASSERT_TRUE(model.ok) << name;
        ASSERT_FALSE(model.meshes.empty()) << name;
        for (const MeshRecord& m : model.meshes) {
            SCOPED_TRACE(std::string(name) + ": " + m.name);
            EXPECT_TRUE(m.hasNormals);
            EXPECT_TRUE(m.hasTexCoords);
            EXPECT_TRUE(m.hasPositions);
            EXPECT_EQ(m.positions.size() % 3, 0u);
            EXPECT_FALSE(m.positions.empty());
        }
    }
}

TEST(QuellmarineAssets, LevelHasTheNamesMarkersAndMaterialsTheGameLooksUp)
{
    ImportedModel level = importModel("level");
    ASSERT_TRUE(level.ok);
    for (const char* word : {"Wall", "Ceiling", "Floor"}) {
        EXPECT_NE(level.findMesh(word), nullptr) << word;
        EXPECT_FALSE(level.foundByGame[word].empty()) << word;
    }
    for (const MeshRecord& m : level.meshes) {
        EXPECT_GE(m.shineDamper, 1.0f) << m.name;
        EXPECT_GE(m.reflectivity, 0.0f) << m.name;
        EXPECT_LE(m.reflectivity, 1.0f) << m.name;
        EXPECT_FALSE(containsAny(m.material, {"Wall", "Ceiling", "Floor", "Door1", "Door2", "Gear1", "Gear2"}))
            << "material " << m.material << " would change what the game's name lookups find";
    }
    // Doors and gears: one part each (the game moves only the first child with the prefix), and
    // none of them in the collision mesh (the doors have boxes of their own).
    for (const char* prefix : {"Door1", "Door2", "Gear1", "Gear2"}) {
        auto parts = level.meshesOfNodesStartingWith(prefix);
        ASSERT_EQ(parts.size(), 1u) << prefix;
        EXPECT_FALSE(containsAny(parts[0]->name, {"Wall", "Ceiling", "Floor"})) << prefix;
        EXPECT_FALSE(parts[0]->diffuse.empty()) << prefix << " is textured";
    }
    const layout::DoorPlace* places[] = {&layout::door1, &layout::door2};
    for (const layout::DoorPlace* place : places) {
        SCOPED_TRACE(place->doorName);
        const MeshRecord* door = level.findMesh(place->doorName);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(level.foundByGame[place->doorName], door->name);
        EXPECT_EQ(door->node, place->doorName) << "the first mesh naming the door is the door leaf";
        // The game slides the leaf 0.9 x its depth along z: 1.8 units for a 2-unit doorway.
        EXPECT_NEAR(door->max.z - door->min.z, 2.0f, 1e-4f);
        EXPECT_NEAR(door->max.y - door->min.y, layout::doorHeight, 1e-4f);
        EXPECT_NEAR((door->min.x + door->max.x) / 2, place->wallX, 1e-4f);
        EXPECT_NEAR((door->min.z + door->max.z) / 2, place->zCentre, 1e-4f);
        // The gear turns about x through the centre of its box, which lies on the leaf.
        const MeshRecord* gear = level.meshesOfNodesStartingWith(place->gearName).at(0);
        glm::vec3 centre = (gear->min + gear->max) * 0.5f;
        EXPECT_NEAR(centre.x, place->wallX, 1e-3f);
        EXPECT_NEAR(centre.z, place->zCentre, 1e-3f);
        EXPECT_GT(centre.y, door->min.y);
        EXPECT_LT(centre.y, door->max.y);
    }

    std::map<std::string, glm::vec3> markers;
    for (const Marker& m : level.markers) {
        EXPECT_TRUE(markers.emplace(m.name, m.position).second) << "marker names are unique: " << m.name;
    }
    ASSERT_EQ(markers.count("Spawn_Player"), 1u);
    EXPECT_NEAR(glm::distance(markers["Spawn_Player"], glm::vec3(layout::playerSpawn.x, layout::playerSpawn.y,
                                                                 layout::playerSpawn.z)),
                0.0f, 1e-4f);
    int enemies = 0, godModes = 0;
    for (const auto& [name, position] : markers) {
        enemies += name.rfind("Spawn_Enemy", 0) == 0;
        godModes += name.rfind("Spawn_GodMode", 0) == 0;
    }
    EXPECT_EQ(enemies, static_cast<int>(std::size(layout::enemySpawns)));
    EXPECT_EQ(godModes, static_cast<int>(std::size(layout::godModeSpawns)));
    EXPECT_GE(enemies, 4);
    EXPECT_GE(godModes, 1);
    for (size_t i = 0; i < std::size(layout::enemySpawns); ++i) {
        const layout::Point& p = layout::enemySpawns[i];
        EXPECT_NEAR(glm::distance(markers["Spawn_Enemy" + std::to_string(i + 1)], glm::vec3(p.x, p.y, p.z)), 0.0f,
                    1e-4f);
    }
}

TEST(QuellmarineAssets, ActorModelsHaveTheShapesTheGameDrawsAndCollides)
{
    // The laser: one untextured part (the game draws it unlit in its own red), a thick beam along z
    // about 2 long, centred on its origin (it turns about the centre of its box).
    ImportedModel laser = importModel("laser");
    ASSERT_TRUE(laser.ok);
    ASSERT_EQ(laser.meshes.size(), 1u);
    const MeshRecord& beam = laser.meshes[0];
    EXPECT_TRUE(beam.diffuse.empty());
    EXPECT_NEAR(beam.max.z - beam.min.z, 2.0f, 0.2f);
    EXPECT_GT(beam.max.x - beam.min.x, 0.08f);
    EXPECT_LT(beam.max.x - beam.min.x, 0.5f);
    EXPECT_NEAR(glm::length((beam.min + beam.max) * 0.5f), 0.0f, 1e-4f);

    // The pyramid: a textured part whose name begins "Pyramid" (converted enemies swap it), box
    // centred on the origin, its eye face towards -z.
    ImportedModel pyramid = importModel("pyramid");
    ASSERT_TRUE(pyramid.ok);
    auto parts = pyramid.meshesOfNodesStartingWith("Pyramid");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(pyramid.meshes[0].name.rfind("Pyramid", 0), 0u);
    EXPECT_FALSE(parts[0]->diffuse.empty());
    glm::vec3 size = parts[0]->max - parts[0]->min;
    EXPECT_GT(size.y, 1.2f) << "tall enough to stand in the path of a laser fired at eye height";
    EXPECT_NEAR(glm::length((parts[0]->min + parts[0]->max) * 0.5f), 0.0f, 1e-4f);

    ImportedModel powerUp = importModel("powerup_godmode");
    ASSERT_TRUE(powerUp.ok);
    ASSERT_FALSE(powerUp.meshes.empty());
    EXPECT_FALSE(powerUp.meshes[0].diffuse.empty());
    EXPECT_NEAR(glm::length((powerUp.meshes[0].min + powerUp.meshes[0].max) * 0.5f), 0.0f, 1e-4f);
}

TEST(QuellmarineAssets, WallsCloseEveryRoomAroundEverySpawnMarker)
{
    ImportedModel level = importModel("level");
    ASSERT_TRUE(level.ok);
    std::vector<glm::vec3> walls = collisionTriangles(level);
    ASSERT_FALSE(walls.empty());
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : walls) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    float reach = glm::length(hi - lo);
    ASSERT_FALSE(level.markers.empty());
    for (const Marker& marker : level.markers) {
        SCOPED_TRACE(marker.name);
        for (int k = 0; k < 16; ++k) {
            float angle = 2.0f * static_cast<float>(M_PI) * k / 16;
            glm::vec3 direction(std::cos(angle), 0, std::sin(angle));
            float t = castRay(walls, marker.position, direction);
            ASSERT_GT(t, 0) << "direction " << k << " leaves the level";
            ASSERT_LT(t, reach);
            glm::vec3 hit = marker.position + direction * t;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(hit, lo - 1e-3f)) && glm::all(glm::lessThanEqual(hit, hi + 1e-3f)));
        }
        // Above a floor and below a ceiling.
        float down = castRay(walls, marker.position, glm::vec3(0, -1, 0));
        float up = castRay(walls, marker.position, glm::vec3(0, 1, 0));
        EXPECT_GT(down, 0.4f);
        EXPECT_LT(down, 1.5f);
        EXPECT_GT(up, 2.0f);
    }
}

TEST(QuellmarineAssets, PlayerStartsFacingAnEnemyInTheSameRoomWithADoorNearby)
{
    ImportedModel level = importModel("level");
    ASSERT_TRUE(level.ok);
    std::vector<glm::vec3> walls = collisionTriangles(level);
    glm::vec3 player(layout::playerSpawn.x, layout::playerSpawn.y, layout::playerSpawn.z);
    glm::vec3 enemy(layout::enemySpawns[0].x, layout::enemySpawns[0].y, layout::enemySpawns[0].z);
    // Start rotation (0, 180, 0) looks along +z.
    glm::vec3 toEnemy = enemy - player;
    float distance = glm::length(toEnemy);
    EXPECT_LT(distance, 10.0f);
    EXPECT_GT(glm::dot(glm::normalize(toEnemy), glm::vec3(0, 0, 1)), 0.99f);
    float blocked = castRay(walls, player, glm::normalize(toEnemy));
    EXPECT_TRUE(blocked < 0 || blocked > distance) << "a wall stands between the player and enemy 1";
    // The other enemies start out of sight (behind the reactor column or walls), so the first
    // hostile shots at the player come from enemy 1 alone.
    for (size_t i = 1; i < std::size(layout::enemySpawns); ++i) {
        glm::vec3 other(layout::enemySpawns[i].x, layout::enemySpawns[i].y, layout::enemySpawns[i].z);
        float reach = glm::distance(player, other);
        float wall = castRay(walls, player, glm::normalize(other - player));
        EXPECT_TRUE(wall > 0 && wall < reach) << "enemy " << i + 1 << " sees the spawn";
    }
    // Door 1 is within a few steps, and nothing of the collision mesh stands in its doorway.
    glm::vec3 doorCentre(layout::door1.wallX, 1.5f, layout::door1.zCentre);
    EXPECT_LT(glm::distance(glm::vec2(player.x, player.z), glm::vec2(doorCentre.x, doorCentre.z)), 10.0f);
    for (float z : {-0.8f, 0.0f, 0.8f}) {
        glm::vec3 start(doorCentre.x + 1.0f, 1.0f, doorCentre.z + z);
        float t = castRay(walls, start, glm::vec3(-1, 0, 0));
        EXPECT_TRUE(t < 0 || t > 2.0f) << "doorway blocked at z offset " << z;
    }
    // Each door's leaf slides 1.8 along z into solid wall (on its own side of the doorway).
    for (const layout::DoorPlace* d : {&layout::door1, &layout::door2}) {
        float side = d->reversed ? -1.0f : 1.0f;
        glm::vec3 pocket(d->wallX, 1.5f, d->zCentre + side * (layout::doorWidth / 2 + 0.9f));
        float fromAbove = castRay(walls, pocket + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0));
        EXPECT_GT(fromAbove, 0) << d->doorName;
        glm::vec3 east = pocket + glm::vec3(1, 0, 0);
        EXPECT_NEAR(castRay(walls, east, glm::vec3(-1, 0, 0)), 1.0f - layout::wallThickness / 2, 1e-3f)
            << d->doorName << ": the pocket lies inside the wall";
    }
}

// The red spot light (the game's light 0, which also casts the shadows) reaches the hall's first
// two enemies and the floor between the player and enemy 1: inside the full part of its cone, and
// nothing of the collision mesh in between.
TEST(QuellmarineAssets, SpotLightReachesTheFirstEnemiesAndTheFloorAheadOfThePlayer)
{
    ImportedModel level = importModel("level");
    ASSERT_TRUE(level.ok);
    std::vector<glm::vec3> walls = collisionTriangles(level);
    const glm::vec3 light(27.89843f, 17.9f, -34.0728f);
    const glm::vec3 axis = glm::normalize(glm::vec3(-1, -1, 1));
    std::vector<std::pair<std::string, glm::vec3>> targets = {
        {"enemy 1", glm::vec3(layout::enemySpawns[0].x, layout::enemySpawns[0].y, layout::enemySpawns[0].z)},
        {"enemy 2", glm::vec3(layout::enemySpawns[1].x, layout::enemySpawns[1].y, layout::enemySpawns[1].z)},
    };
    for (float ahead : {2.0f, 4.0f, 6.0f}) {
        targets.push_back({"floor " + std::to_string(ahead) + " ahead",
                           glm::vec3(layout::playerSpawn.x, 0.05f, layout::playerSpawn.z + ahead)});
    }
    for (const auto& [name, target] : targets) {
        glm::vec3 toTarget = target - light;
        float distance = glm::length(toTarget);
        EXPECT_GT(glm::dot(toTarget / distance, axis), std::cos(glm::radians(45.0f * 0.9f))) << name;
        float blocked = castRay(walls, light, toTarget / distance);
        EXPECT_TRUE(blocked < 0 || blocked > distance - 0.01f) << name << " lies in a shadow at " << blocked;
    }
}

// ----------------------------------------------------------------------------------------------
// The generator itself.

class QuellmarineAssetGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        generator = fs::path(QUELLMARINE_RUN_DIR).parent_path().parent_path() / "tools" / "quellmarine_assetgen";
        // The generator is built with the tests, as it makes the run folder's assets: a missing
        // one is a broken build, not a reason to pass.
        if (!fs::is_regular_file(generator)) {
            FAIL() << "the asset generator is part of this build, but there is none at " << generator;
        }
        base = fs::temp_directory_path() / ("quellmarine-assets-" + std::to_string(getpid()));
        fs::remove_all(base);
    }
    void TearDown() override
    {
        if (!base.empty()) {
            fs::remove_all(base);
        }
    }
    int run(const fs::path& folder)
    {
        std::string command = "'" + generator.string() + "' --force '" + folder.string() + "' >/dev/null";
        return std::system(command.c_str());
    }
    static std::map<std::string, std::vector<char>> filesUnder(const fs::path& root)
    {
        std::map<std::string, std::vector<char>> files;
        for (const auto& entry : fs::directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name[0] != '.') {
                std::ifstream in(entry.path(), std::ios::binary);
                files[name] = std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        return files;
    }

    fs::path generator, base;
};

TEST_F(QuellmarineAssetGenerator, MakesTheSameBytesOnEveryRunAndTheRunFolderHoldsThem)
{
    ASSERT_EQ(run(base / "first"), 0);
    ASSERT_EQ(run(base / "second"), 0);
    auto first = filesUnder(base / "first");
    auto second = filesUnder(base / "second");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    auto inRunFolder = filesUnder(resDir);
    for (const auto& [name, bytes] : first) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(second.count(name));
        EXPECT_TRUE(bytes == second[name]);
        ASSERT_TRUE(inRunFolder.count(name)) << "the build put every generated file into res/";
        EXPECT_TRUE(bytes == inRunFolder[name]);
    }
    // Every file the game names by itself is among them.
    for (const char* name : {"laser.obj", "level.obj", "pyramid.obj", "powerup_godmode.obj", "laser.mtl", "level.mtl",
                             "pyramid.mtl", "powerup_godmode.mtl", "DefaultNormalMap.png", "DefaultAlphaMap.png",
                             "HUD_lives1.png", "HUD_lives2.png", "HUD_lives3.png", "crosshair.png", "Halo3.png",
                             "Halo3.fnt"}) {
        EXPECT_TRUE(first.count(name)) << name;
    }
}
