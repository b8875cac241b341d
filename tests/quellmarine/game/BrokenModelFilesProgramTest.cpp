// Broken font, model and material files, and a start from another folder: the game names the file
// and what was wrong with it, then plays on with what the file still gives, or ends as a missing
// model or shader does, naming the folder it looked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "quellmarine/support/BrokenRunFolder.h"
#include "support/NonRegularFiles.h"
#include "quellmarine/support/RunningQuellmarine.h"

namespace {

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Rows that play draw in a small window: software GL draws it quickly.
void smallWindow(ProgramRunner& game)
{
    game.writeFile("res/config.txt", smallWindowConfig);
}

// The rows' expected lines take these from the font the build made.
void expectFontHeader(const std::vector<std::string>& font)
{
    ASSERT_GT(font.size(), 7u);
    ASSERT_NE(font[1].find(" scaleW=512 "), std::string::npos) << font[1];
    ASSERT_EQ(font[3].rfind("chars count=44", 0), 0u) << font[3];
}

// Halo3.fnt with the character line of `id` taken out and `line` put in as line 5, the first
// character line: the line the game names does not depend on the font's order.
void putFontLine(ProgramRunner& game, int id, const std::string& line)
{
    std::vector<std::string> font = splitLines(game.readFile("res/Halo3.fnt"));
    expectFontHeader(font);
    const std::string prefix = "char id=" + std::to_string(id) + " ";
    std::vector<std::string> changed(font.begin(), font.begin() + 4);
    changed.push_back(line);
    bool found = false;
    for (size_t i = 4; i < font.size(); ++i) {
        if (font[i].rfind(prefix, 0) == 0) {
            found = true;
        } else {
            changed.push_back(font[i]);
        }
    }
    ASSERT_TRUE(found) << "no line for character " << id << " in Halo3.fnt";
    game.writeFile("res/Halo3.fnt", joinLines(changed));
}

// res/<name> with `from` (which must be there) replaced by `to`.
void replaceIn(ProgramRunner& game, const std::string& name, const std::string& from, const std::string& to)
{
    std::string text = game.readFile("res/" + name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "\"" << from << "\" is not in " << name;
    game.writeFile("res/" + name, text.replace(at, from.size(), to));
}

// res/<name> cut right after `end` (which must be there).
void cutAfter(ProgramRunner& game, const std::string& name, const std::string& end)
{
    const std::string text = game.readFile("res/" + name);
    const size_t at = text.find(end);
    ASSERT_NE(at, std::string::npos) << "\"" << end << "\" is not in " << name;
    game.writeFile("res/" + name, text.substr(0, at + end.size()));
}

// res/<name> with its n-th vertex (counted from 1) written as `vertex`: the faces on it are left
// out and named, and two seconds of play find everyone standing on the level's floor.
BrokenRunCase farVertexRow(const char* row, const std::string& name, int n, const std::string& vertex, int faces)
{
    return BrokenRunCase{
        row,
        [name, n, vertex](ProgramRunner& game) {
            smallWindow(game);
            std::vector<std::string> lines = splitLines(game.readFile("res/" + name));
            int vertices = 0;
            for (std::string& line : lines) {
                if (line.rfind("v ", 0) == 0 && ++vertices == n) {
                    line = vertex;
                }
            }
            ASSERT_GE(vertices, n) << name;
            game.writeFile("res/" + name, joinLines(lines));
        },
        {"Mesh res/" + name + " has vertices too far out (a coordinate outside -1000 to 1000), " +
         std::to_string(faces) + (faces == 1 ? " face" : " faces") + " left out!"},
        0,
        90,
        BrokenRunEnding::Escape,
        {},
        120};
}

// The file at `name` in the run folder (which must be there) replaced by an empty folder.
void replaceByFolder(ProgramRunner& game, const std::string& name)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(game.path(name))) << name;
    game.removeFile(name);
    ASSERT_TRUE(std::filesystem::create_directory(game.path(name))) << name;
}

// The file at `name` replaced by a special file; in a small window when the game gets that far.
std::function<void(ProgramRunner&)> special(const std::string& name, SpecialFile kind, bool small = false)
{
    return [name, kind, small](ProgramRunner& game) {
        if (small) {
            smallWindow(game);
        }
        replaceBySpecialFile(game, name, kind);
    };
}

class BrokenModelFiles : public ::testing::TestWithParam<BrokenRunCase> {};

TEST_P(BrokenModelFiles, NameTheFileAndPlayOnOrEnd)
{
    runBrokenRunCase(GetParam());
}

const std::string fontLine = "Font-file res/Halo3.fnt line ";

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenModelFiles,
    ::testing::Values(
        // A character line garbled past reading: the font goes on without that character.
        BrokenRunCase{"GarbledHalo3Fnt",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          const std::string text = game.readFile("res/Halo3.fnt");
                          const size_t at = text.find("\nchar id=49 ");
                          ASSERT_NE(at, std::string::npos);
                          const std::string rest = text.substr(at + 11, text.find('\n', at + 1) - (at + 11));
                          putFontLine(game, 49, "c\xff" "ar i\x01=49" + rest);
                      },
                      {fontLine + "5: not understood, line skipped"}},
        // Cut in its third character line: a part of a line, and too few characters.
        BrokenRunCase{"TruncatedHalo3Fnt",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          std::vector<std::string> font = splitLines(game.readFile("res/Halo3.fnt"));
                          expectFontHeader(font);
                          ASSERT_EQ(font[6].rfind("char ", 0), 0u) << font[6];
                          game.writeFile("res/Halo3.fnt",
                                         joinLines(std::vector<std::string>(font.begin(), font.begin() + 6)) + "cha");
                      },
                      {fontLine + "7: not understood, line skipped",
                       fontLine + "7: the file ends after 3 of the 44 characters its \"chars\" line counts"}},
        // x + width is past 32 bits: a check in 32-bit sums would let it in.
        BrokenRunCase{"GlyphFarRightAndWiderThan32Bits",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          putFontLine(game, 48,
                                      "char id=48 x=999999 y=0 width=2147483647 height=58 xoffset=0 yoffset=0 "
                                      "xadvance=40 page=0 chnl=15");
                      },
                      {fontLine +
                       "5: character 48 ('0') lies outside the 512 x 512 atlas (x=999999 y=0 width=2147483647 "
                       "height=58), line skipped"}},
        BrokenRunCase{"GlyphLeftOfTheAtlas",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          putFontLine(game, 49,
                                      "char id=49 x=-99999 y=0 width=44 height=58 xoffset=0 yoffset=0 xadvance=40 "
                                      "page=0 chnl=15");
                      },
                      {fontLine + "5: character 49 ('1') lies outside the 512 x 512 atlas (x=-99999 y=0 width=44 "
                                  "height=58), line skipped"}},
        // The enemies still take their places and shoot, unseen.
        BrokenRunCase{"PyramidObjWithoutFaces",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          std::vector<std::string> kept;
                          for (const std::string& line : splitLines(game.readFile("res/pyramid.obj"))) {
                              if (line.rfind("f ", 0) != 0) {
                                  kept.push_back(line);
                              }
                          }
                          game.writeFile("res/pyramid.obj", joinLines(kept));
                      },
                      {"Model pyramid has no mesh!"}},
        // A wall corner that is no number: the two faces on it are left out, the rest of the
        // level draws and collides.
        BrokenRunCase{"LevelObjWithANonFiniteVertex",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceIn(game, "level.obj", "o Wall\nv 5.80000 0.00000 -38.20000\n", "o Wall\nv nan inf -inf\n");
                      },
                      {"Mesh res/level.obj has vertices that are not finite numbers, 2 faces left out!"}},
        // Nothing of the pyramid is left: the game goes on as with a pyramid without faces.
        BrokenRunCase{"PyramidObjWithoutAFiniteVertex",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          std::vector<std::string> lines = splitLines(game.readFile("res/pyramid.obj"));
                          size_t vertices = 0;
                          for (std::string& line : lines) {
                              if (line.rfind("v ", 0) == 0) {
                                  line = vertices++ % 2 == 0 ? "v nan 0 0" : "v 0 -inf 0";
                              }
                          }
                          ASSERT_EQ(vertices, 16u);
                          game.writeFile("res/pyramid.obj", joinLines(lines));
                      },
                      {"Mesh res/pyramid.obj has vertices that are not finite numbers, 6 faces left out!",
                       "Model pyramid has no mesh!"}},
        // Vertices so far out that the physics failed: the enemies' positions became "nan", the
        // enemies were flung out to 1e25 or fell through the floor, and the player sank through
        // the level. Two seconds of play show them standing.
        farVertexRow("PyramidObjFirstVertexAtTenToTheThirtyEight", "pyramid.obj", 1, "v 1e38 1e38 1e38", 1),
        farVertexRow("PyramidObjFirstVertexAtTenToTheTwentyFive", "pyramid.obj", 1, "v 1e25 1e25 1e25", 1),
        farVertexRow("PyramidObjThirdVertexFarBelow", "pyramid.obj", 3, "v 0.5 -1e37 0.5", 1),
        farVertexRow("LevelObjWallCornerFarUpAndAside", "level.obj", 41, "v -2e20 2e20 1", 2),
        farVertexRow("LevelObjWallCornerAtTenToTheThirtyEight", "level.obj", 41, "v 1e38 1e38 1e38", 2),
        // The importer drops all texture coordinates and normals of a mesh for one such corner,
        // without a word; the mesh then lacks them.
        BrokenRunCase{"PyramidObjFaceIndexPastItsLists",
                      [](ProgramRunner& game) {
                          const std::string last = "f 13/13/13 15/15/15 16/16/16\n";
                          const std::string text = game.readFile("res/pyramid.obj");
                          ASSERT_EQ(text.size() - text.rfind(last), last.size()) << "not the last line";
                          ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 59);
                          replaceIn(game, "pyramid.obj", last, "f 13/13/13 15/15/15 16/9999/9999\n");
                      },
                      {"Mesh res/pyramid.obj line 59: face corner 16/9999/9999 names texture coordinate 9999 of 16 "
                       "and normal 9999 of 16!"},
                      255},
        // The ceiling's and all later materials are gone: their parts draw untextured.
        BrokenRunCase{"LevelMtlCutAfterItsFirstMaterial",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          const std::string text = game.readFile("res/level.mtl");
                          const size_t second = text.find("\nnewmtl ", 1);
                          ASSERT_EQ(text.compare(second, 18, "\nnewmtl RoofPanel\n"), 0);
                          game.writeFile("res/level.mtl", text.substr(0, second + 1));
                      },
                      {"Couldn't read material library res/level.mtl!",
                       "OBJ: failed to locate material RoofPanel, creating new material"}},
        // Cut inside a colour: the importer gives up on the whole model.
        BrokenRunCase{"LevelMtlCutInsideANumber",
                      [](ProgramRunner& game) { cutAfter(game, "level.mtl", "Ks 0.2000 0.20"); },
                      {"Couldn't load model res/level.obj!", "Couldn't read material library res/level.mtl!",
                       "Cannot parse string \"\" as a real number: does not start with digit or decimal point "
                       "followed by digit."},
                      255},
        BrokenRunCase{"GarbledPyramidMtlName",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceIn(game, "pyramid.mtl", "newmtl EyeOfTheHost\n", "newmtl Eye\xff\x01OfTheHost\n");
                      },
                      {"Couldn't read material library res/pyramid.mtl!",
                       "OBJ: failed to locate material EyeOfTheHost, creating new material"}},
        BrokenRunCase{"GarbledPyramidMtlNumber",
                      [](ProgramRunner& game) { replaceIn(game, "pyramid.mtl", "\nNs 24.00\n", "\nNs \xfe" "24.00\n"); },
                      {"Couldn't load model res/pyramid.obj!", "Couldn't read material library res/pyramid.mtl!",
                       "Cannot parse string \"?24.00\" as a real number: does not start with digit or decimal "
                       "point followed by digit."},
                      255},
        // The first file start-up cannot do without is the laser model.
        BrokenRunCase{"StartedFromAnotherFolder",
                      [](ProgramRunner& game) {
                          std::filesystem::remove_all(game.path("res"));
                          std::filesystem::remove_all(game.path("shaders"));
                      },
                      {"Couldn't load model res/laser.obj!",
                       std::string("(working directory: ") + brokenRunFolderMark + ")"},
                      255},
        // A folder in a file's place opens as a file of nothing: the importer read it as a model
        // without a mesh, the shader compiler as an empty source, the font reader as no font.
        BrokenRunCase{"PyramidObjIsAFolder",
                      [](ProgramRunner& game) { replaceByFolder(game, "res/pyramid.obj"); },
                      {"Couldn't load model res/pyramid.obj: it is a folder!"},
                      255},
        // The importer's own reason was "File read error", and it refused the model for it. Never
        // handed the folder, it reads the model without its library, as for a missing library.
        BrokenRunCase{"PyramidMtlIsAFolder",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceByFolder(game, "res/pyramid.mtl");
                      },
                      {"Couldn't read material library res/pyramid.mtl: it is a folder!"}},
        BrokenRunCase{"Halo3FntIsAFolder",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceByFolder(game, "res/Halo3.fnt");
                      },
                      {"Loading font-file res/Halo3.fnt failed: it is a folder!"},
                      255},
        BrokenRunCase{"ShaderFileIsAFolder",
                      [](ProgramRunner& game) { replaceByFolder(game, "shaders/fontVertex.txt"); },
                      {"Loading shader-file shaders/fontVertex.txt failed: it is a folder!"},
                      255},
        // A device read without end and grew without bound, a FIFO blocked start-up for good; a
        // file the game may not read or a looping link was taken for a missing one without a word.
        // Each is named, and the game ends as for a missing file (or, for a material library,
        // plays on without it). The importer is never handed such a file.
        BrokenRunCase{"BlurFragmentIsALinkToDevZero", special("shaders/blurFragment.txt", SpecialFile::LinkToDevZero),
                      {"Loading shader-file shaders/blurFragment.txt failed: it is a device!"}, 255},
        BrokenRunCase{"BlurFragmentIsAFifo", special("shaders/blurFragment.txt", SpecialFile::Fifo),
                      {"Loading shader-file shaders/blurFragment.txt failed: it is a FIFO!"}, 255},
        BrokenRunCase{"BlurFragmentWithoutReadPermission", special("shaders/blurFragment.txt", SpecialFile::Unreadable),
                      {"Loading shader-file shaders/blurFragment.txt failed: Permission denied!"}, 255},
        BrokenRunCase{"BlurFragmentIsALoopingLink", special("shaders/blurFragment.txt", SpecialFile::LoopingLink),
                      {"Loading shader-file shaders/blurFragment.txt failed: Too many levels of symbolic links!"},
                      255},
        BrokenRunCase{"PyramidObjIsALinkToDevZero", special("res/pyramid.obj", SpecialFile::LinkToDevZero),
                      {"Couldn't load model res/pyramid.obj: it is a device!"}, 255},
        BrokenRunCase{"PyramidObjIsAFifo", special("res/pyramid.obj", SpecialFile::Fifo),
                      {"Couldn't load model res/pyramid.obj: it is a FIFO!"}, 255},
        BrokenRunCase{"PyramidObjWithoutReadPermission", special("res/pyramid.obj", SpecialFile::Unreadable),
                      {"Couldn't load model res/pyramid.obj: Permission denied!"}, 255},
        BrokenRunCase{"PyramidObjIsALoopingLink", special("res/pyramid.obj", SpecialFile::LoopingLink),
                      {"Couldn't load model res/pyramid.obj: Too many levels of symbolic links!"}, 255},
        BrokenRunCase{"PyramidMtlIsALinkToDevZero", special("res/pyramid.mtl", SpecialFile::LinkToDevZero, true),
                      {"Couldn't read material library res/pyramid.mtl: it is a device!"}},
        BrokenRunCase{"PyramidMtlIsAFifo", special("res/pyramid.mtl", SpecialFile::Fifo, true),
                      {"Couldn't read material library res/pyramid.mtl: it is a FIFO!"}},
        BrokenRunCase{"PyramidMtlWithoutReadPermission", special("res/pyramid.mtl", SpecialFile::Unreadable, true),
                      {"Couldn't read material library res/pyramid.mtl: Permission denied!"}},
        BrokenRunCase{"Halo3FntIsAFifo", special("res/Halo3.fnt", SpecialFile::Fifo, true),
                      {"Loading font-file res/Halo3.fnt failed: it is a FIFO!"}, 255},
        BrokenRunCase{"Halo3FntWithoutReadPermission", special("res/Halo3.fnt", SpecialFile::Unreadable, true),
                      {"Loading font-file res/Halo3.fnt failed: Permission denied!"}, 255},
        // Bytes of a folder's name that a terminal would act on are shown, not sent to it.
        BrokenRunCase{"StartedFromAFolderWithAnEscapeInItsName",
                      [](ProgramRunner& game) {
                          std::filesystem::remove_all(game.path("res"));
                          ASSERT_TRUE(game.renameRunDir("run\x1b[2J"));
                      },
                      {"Couldn't load model res/laser.obj!",
                       std::string("(working directory: ") + brokenRunFolderMark + ")"},
                      255},
        // Refused by the importer, which says why.
        BrokenRunCase{"PyramidObjFaceCornerZero",
                      [](ProgramRunner& game) {
                          replaceIn(game, "pyramid.obj", "\nf 1/1/1 2/2/2 3/3/3\n", "\nf 0/0/0 2/2/2 3/3/3\n");
                      },
                      {"Couldn't load model res/pyramid.obj!", "OBJ: Invalid face index."},
                      255},
        BrokenRunCase{"PyramidObjFaceCornerFarBack",
                      [](ProgramRunner& game) {
                          replaceIn(game, "pyramid.obj", "\nf 1/1/1 2/2/2 3/3/3\n", "\nf -999/1/1 2/2/2 3/3/3\n");
                      },
                      {"Couldn't load model res/pyramid.obj!", "OBJ: vertex index out of range"},
                      255},
        BrokenRunCase{"PyramidObjTextureCoordinateOfOneNumber",
                      [](ProgramRunner& game) {
                          replaceIn(game, "pyramid.obj", "\nvt 0.50000 0.00000\n", "\nvt 0.5\n");
                      },
                      {"Couldn't load model res/pyramid.obj!", "OBJ: Invalid number of components"},
                      255},
        BrokenRunCase{"PyramidObjFaceOfLetters",
                      [](ProgramRunner& game) {
                          replaceIn(game, "pyramid.obj", "\nf 1/1/1 2/2/2 3/3/3\n", "\nf a/b/c d e\n");
                      },
                      {"Couldn't load model res/pyramid.obj!", "OBJ: Invalid face index."},
                      255},
        // A link that loops leads nowhere, not outside res/.
        BrokenRunCase{"PyramidTextureIsALoopingLink",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          std::filesystem::create_symlink("loop.png", game.path("res/loop.png"));
                          replaceIn(game, "pyramid.mtl", "\nmap_Kd pyramid_skin.png\n", "\nmap_Kd loop.png\n");
                      },
                      {"Texture loop.png cannot be resolved: " +
                       std::make_error_code(std::errc::too_many_symbolic_link_levels).message() + ", ignored!"}},
        // The importer looks for an absolute name in the model's folder, finds nothing there and
        // reads pyramid.mtl instead.
        BrokenRunCase{"PyramidObjLibraryOfAnAbsoluteName",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceIn(game, "pyramid.obj", "\nmtllib pyramid.mtl\n", "\nmtllib /dev/zero\n");
                      },
                      {"Couldn't read material library /dev/zero, looked for in the model's folder as res/dev/zero!",
                       "OBJ: Unable to locate material file /dev/zero"}},
        // Read as a library, the model or a file of notes gives no material: the eyes were white.
        BrokenRunCase{"PyramidObjNamesItselfAsItsMaterialLibrary",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          replaceIn(game, "pyramid.obj", "\nmtllib pyramid.mtl\n", "\nmtllib pyramid.obj\n");
                      },
                      {"Could not use the material library of res/pyramid.obj: res/pyramid.obj is the model itself!"}},
        BrokenRunCase{"PyramidObjLibraryWithoutAMaterial",
                      [](ProgramRunner& game) {
                          smallWindow(game);
                          game.writeFile("res/notes.mtl", "# the eye's colours, to do\nKd 1 1 1\n");
                          replaceIn(game, "pyramid.obj", "\nmtllib pyramid.mtl\n", "\nmtllib notes.mtl\n");
                      },
                      {"Could not use the material library of res/pyramid.obj: res/notes.mtl defines no material "
                       "(no newmtl line)!",
                       "Couldn't read material library res/notes.mtl!"}},
        BrokenRunCase{"StartedWithoutTheShadersFolder",
                      [](ProgramRunner& game) { std::filesystem::remove_all(game.path("shaders")); },
                      {"Loading shader-file shaders/vertexShader.txt failed!",
                       std::string("(working directory: ") + brokenRunFolderMark + ")"},
                      255}),
    brokenRunCaseName);

}  // namespace
