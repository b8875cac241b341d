// The game as a whole program: started in a private copy of its run folder on an X server of
// its own, watched through its console and driven through X.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ProgramRunner.h"
#include "support/NonRegularFiles.h"
#include "vantrel/support/WindowOptions.h"

namespace {

const double kStartTimeout = 120;  // software GL under the sanitizers starts slowly

// The shader file loader, built before main runs, greets with this and no end of line.
const std::string kGreeting = "Skyboxshader..";

}  // namespace

TEST(GameProgram, WithoutOptionsTheWindowIs1024x768AndTitledWithTheFrameRate)
{
    ProgramRunner game;
    game.removeFile("options.ini");
    ASSERT_TRUE(game.start());
    xdriver::WindowId window = game.waitForWindow(kStartTimeout);
    ASSERT_NE(window, 0u) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(window);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);

    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    // The title keeps following the frame rate, frame after frame.
    std::string first = game.x().windowTitle(window);
    std::string later = game.x().waitForTitle(
        window, [&](const std::string& t) { return t != first && isFrameRateTitle(t); }, 30);
    EXPECT_TRUE(isFrameRateTitle(later)) << later;

    game.x().focus(window);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}

TEST(GameProgram, OptionsFileSetsTheWindowSize)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth = 640\nheight=480\n");
    ASSERT_TRUE(game.start());
    xdriver::WindowId window = game.waitForWindow(kStartTimeout);
    ASSERT_NE(window, 0u) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(window);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    game.kill();
}

TEST(GameProgram, ZeroWidthEndsStartUpWithCreatingWindowFailed)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=0\n");
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    EXPECT_EQ(game.output(), kGreeting + "Creating Window failed!\n");
}

TEST(GameProgram, NoDisplayEndsStartUpWithGlfwInitFailed)
{
    ProgramRunner game;
    ASSERT_TRUE(game.start(ProgramDisplay::Unset));
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    EXPECT_EQ(game.output(), kGreeting + "GLFW Init failed!\n");
}

TEST(GameProgram, OddWidthCentresTheCursorWithIntegerHalves)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=1025\nheight=767\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    xdriver::WindowId window = game.waitForWindow(10);
    xdriver::PointerPosition pointer = game.x().queryPointer(window);
    EXPECT_EQ(pointer.windowX, 512);
    EXPECT_EQ(pointer.windowY, 383);
    game.kill();
}

TEST(GameProgram, FullscreenOpensTheWindowAtTheMonitorOrigin)
{
    ProgramRunner game;
    game.writeFile("options.ini", "[Window]\nwidth=800\nheight=600\nfullscreen=7\n");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(game.waitForWindow(10));
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    game.x().focus(info.id);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}

namespace {

// One options.ini and what the game makes of it: a window of the expected size that runs until
// Escape, or the refusal (the named line, if any, then "Creating Window failed!") and status 255.
// The file is made by the test that writes it: the cases are registered in every process of the
// test program, however few of them it runs.
struct OptionsCase {
    const char* name;
    std::function<std::string()> content;
    int width;   // 0: start-up is refused
    int height;
    std::string refusal;  // the line that names the value; empty where the window library refuses
};

std::string outOfRange(const std::string& key, const std::string& value)
{
    return "options.ini: [Window] " + key + " read as " + value + ", outside the accepted range 1 to 16384";
}

// Many lines of something else, then the window section: the reader has to go through it all.
std::string tenMegabytesThenTheWindowSection()
{
    std::string filler = "; " + std::string(100, 'x') + "\n";
    std::string content = "[Other]\n";
    while (content.size() < 10 * 1024 * 1024) {
        content += filler;
    }
    return content + "[Window]\nwidth=640\nheight=360\n";
}

std::function<std::string()> text(const std::string& content)
{
    return [content] { return content; };
}

std::vector<OptionsCase> optionsCases()
{
    return {
        {"NegativeWidth", text("[Window]\nwidth=-5\n"), 0, 0, outOfRange("width", "-5")},
        {"NegativeHeight", text("[Window]\nheight=-1\n"), 0, 0, outOfRange("height", "-1")},
        // Read as the profile call reads it: the digits wrap around 32 bits.
        {"WidthOfElevenDigits", text("[Window]\nwidth=99999999999\n"), 0, 0, outOfRange("width", "1215752191")},
        {"WidthAboveTheBound", text("[Window]\nwidth=20000\n"), 0, 0, outOfRange("width", "20000")},
        // Only the leading digits count: a height of 1 is small, but a height.
        {"HeightWithAnExponent", text("[Window]\nheight=1e9\n"), 1024, 1, ""},
        {"ZeroWidth", text("[Window]\nwidth=0\n"), 0, 0, ""},
        {"WidthNotANumber", text("[Window]\nwidth=abc\n"), 0, 0, ""},
        {"EmptyFile", text(""), 1024, 768, ""},
        {"TenMegabytes", tenMegabytesThenTheWindowSection, 640, 360, ""},
    };
}

class OptionsFile : public ::testing::TestWithParam<OptionsCase> {};

}  // namespace

TEST_P(OptionsFile, RunsAtTheSizeReadOrEndsStartUpNamingTheValue)
{
    const OptionsCase& c = GetParam();
    ProgramRunner game;
    game.writeFile("options.ini", c.content());
    ASSERT_TRUE(game.start());
    if (c.width == 0) {
        EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
        std::string named = c.refusal.empty() ? "" : c.refusal + "\n";
        EXPECT_EQ(game.output(), kGreeting + named + "Creating Window failed!\n") << game.report();
        return;
    }
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    xdriver::WindowInfo info = game.x().windowInfo(game.waitForWindow(10));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    game.x().focus(info.id);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
}

INSTANTIATE_TEST_SUITE_P(GameProgram, OptionsFile, ::testing::ValuesIn(optionsCases()),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

namespace {

// One broken file in the run folder and what the game says of it: each named line, in order (other
// lines may come between them), then either play until Escape ends it with status 0, or the end of
// start-up with the row's status.
struct BrokenFileCase {
    const char* name;
    // Changes the private copy of the run folder before the game starts.
    std::function<void(ProgramRunner&)> arrange;
    // Whole lines; kRunFolder in one stands for the run folder as the console shows it.
    std::vector<std::string> lines;
    int status;  // 0: the game plays on
};

std::ostream& operator<<(std::ostream& out, const BrokenFileCase& c)
{
    return out << c.name;
}

const std::string kRunFolder = "{run folder}";

std::string withRunFolder(std::string line, const ProgramRunner& game)
{
    const size_t at = line.find(kRunFolder);
    return at == std::string::npos ? line : line.replace(at, kRunFolder.size(), shownRunFolder(game));
}

// The file at `name` in the run folder (which must be there) replaced by an empty folder.
void replaceByFolder(ProgramRunner& game, const std::string& name)
{
    ASSERT_TRUE(std::filesystem::is_regular_file(game.path(name))) << name;
    game.removeFile(name);
    ASSERT_TRUE(std::filesystem::create_directory(game.path(name))) << name;
}

// Assets/<name> with `from` (which must be there) replaced by `to`.
void replaceInAsset(ProgramRunner& game, const std::string& name, const std::string& from, const std::string& to)
{
    std::string text = game.readFile("Assets/" + name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "\"" << from << "\" is not in " << name;
    game.writeFile("Assets/" + name, text.replace(at, from.size(), to));
}

const std::string kFloorModel = "Assets/floorPlusSkyscraperWallsTreesJoinedPlatform.obj";
const std::string kTooFarOut = "too far out (a coordinate outside -1000 to 1000)";

std::function<void(ProgramRunner&)> replacedBy(const std::string& name, SpecialFile kind)
{
    return [name, kind](ProgramRunner& game) { replaceBySpecialFile(game, name, kind); };
}

const std::string kDevice = "it is a device";
const std::string kFifo = "it is a FIFO";
const std::string kNoPermission = "Permission denied";
const std::string kLinkLoop = "Too many levels of symbolic links";

std::vector<BrokenFileCase> brokenFileCases()
{
    return {
        // The importer would read a folder as a model of no mesh and say only "Meshes: 0"; the
        // capsule's place in the level stays empty, as for a missing model.
        {"CapsuleObjIsAFolder",
         [](ProgramRunner& game) { replaceByFolder(game, "Assets/capsule.obj"); },
         {"Importing file from: Assets/capsule.obj", "Could not import file from Assets/capsule.obj: it is a folder!"},
         0},
        // Reading a folder as a stream threw out of start-up: the game ended on an abort.
        {"BillboardFragmentShaderIsAFolder",
         [](ProgramRunner& game) { replaceByFolder(game, "Shader/billBoard.frag"); },
         {"Cannot open shader file Shader/billBoard.frag: it is a folder", "Failed to load Billboard Shader"},
         255},
        // A font atlas that is a folder opened as an empty file and went unmentioned.
        {"LettersDdsIsAFolder",
         [](ProgramRunner& game) { replaceByFolder(game, "Assets/letters.DDS"); },
         {"Assets/letters.DDS could not be opened: it is a folder!"},
         0},
        // Cut short, the animation has no page to show: its billboard was a black square, unnamed.
        {"FireAnimGifCutShort",
         [](ProgramRunner& game) {
             const std::string whole = game.readFile("Assets/fire_anim.gif");
             ASSERT_GT(whole.size(), 200u);
             game.writeFile("Assets/fire_anim.gif", whole.substr(0, 200));
         },
         {"Start loading Animated Textures", "Assets/fire_anim.gif not found or unable to read!"},
         0},
        // Bytes of a folder's name that a terminal would act on are shown, not sent to it.
        {"StartedFromAFolderWithAnEscapeInItsName",
         [](ProgramRunner& game) {
             game.removeFile("Shader/deferredFirstPass.vert");
             ASSERT_TRUE(game.renameRunDir("run\x1b[2J"));
         },
         {"Cannot open shader file Shader/deferredFirstPass.vert (working directory: " + kRunFolder + ")",
          "Failed to load Deferred Geometry Pass Shader"},
         255},
        // A device read without end and grew without bound, a FIFO blocked start-up for good; a file
        // the game may not read or a looping link was taken for a missing one without a word. Each
        // is named and read as a missing file: the options as their defaults, a shader file ends
        // start-up, a model, image, animation or atlas is left out.
        // The options are read first, on the line the greeting began.
        {"OptionsIniIsALinkToDevZero", replacedBy("options.ini", SpecialFile::LinkToDevZero),
         {kGreeting + "options.ini could not be read: " + kDevice + "!"}, 0},
        {"OptionsIniIsAFifo", replacedBy("options.ini", SpecialFile::Fifo),
         {kGreeting + "options.ini could not be read: " + kFifo + "!"}, 0},
        {"OptionsIniWithoutReadPermission", replacedBy("options.ini", SpecialFile::Unreadable),
         {kGreeting + "options.ini could not be read: " + kNoPermission + "!"}, 0},
        {"OptionsIniIsALoopingLink", replacedBy("options.ini", SpecialFile::LoopingLink),
         {kGreeting + "options.ini could not be read: " + kLinkLoop + "!"}, 0},
        {"ShadowMapVertIsALinkToDevZero", replacedBy("Shader/shadowMap.vert", SpecialFile::LinkToDevZero),
         {"Cannot open shader file Shader/shadowMap.vert: " + kDevice, "Failed to load Shadowmapping Shader"}, 255},
        {"ShadowMapVertIsAFifo", replacedBy("Shader/shadowMap.vert", SpecialFile::Fifo),
         {"Cannot open shader file Shader/shadowMap.vert: " + kFifo, "Failed to load Shadowmapping Shader"}, 255},
        {"ShadowMapVertWithoutReadPermission", replacedBy("Shader/shadowMap.vert", SpecialFile::Unreadable),
         {"Cannot open shader file Shader/shadowMap.vert: " + kNoPermission, "Failed to load Shadowmapping Shader"},
         255},
        {"ShadowMapVertIsALoopingLink", replacedBy("Shader/shadowMap.vert", SpecialFile::LoopingLink),
         {"Cannot open shader file Shader/shadowMap.vert: " + kLinkLoop, "Failed to load Shadowmapping Shader"}, 255},
        // The text overlay's pair is read apart from the other shaders; missing, it went unsaid.
        {"TextOverlayFragmentShaderIsAFifo", replacedBy("Shader/TextVertexShader.frag", SpecialFile::Fifo),
         {"Cannot open shader file Shader/TextVertexShader.frag: " + kFifo}, 0},
        {"CapsuleObjIsALinkToDevZero", replacedBy("Assets/capsule.obj", SpecialFile::LinkToDevZero),
         {"Importing file from: Assets/capsule.obj", "Could not import file from Assets/capsule.obj: " + kDevice + "!"},
         0},
        {"CapsuleObjIsAFifo", replacedBy("Assets/capsule.obj", SpecialFile::Fifo),
         {"Importing file from: Assets/capsule.obj", "Could not import file from Assets/capsule.obj: " + kFifo + "!"},
         0},
        {"CapsuleObjWithoutReadPermission", replacedBy("Assets/capsule.obj", SpecialFile::Unreadable),
         {"Importing file from: Assets/capsule.obj",
          "Could not import file from Assets/capsule.obj: " + kNoPermission + "!"},
         0},
        {"CapsuleObjIsALoopingLink", replacedBy("Assets/capsule.obj", SpecialFile::LoopingLink),
         {"Importing file from: Assets/capsule.obj", "Could not import file from Assets/capsule.obj: " + kLinkLoop + "!"},
         0},
        // The importer opens the material library itself; the capsule draws without it.
        {"CapsuleMtlIsAFifo", replacedBy("Assets/capsule.mtl", SpecialFile::Fifo),
         {"Importing file from: Assets/capsule.obj", "Could not read material library Assets/capsule.mtl: " + kFifo + "!"},
         0},
        {"BrassTextureIsAFifo", replacedBy("Assets/textures/brass.png", SpecialFile::Fifo),
         {"Assets//textures/brass.png not found or unable to read: " + kFifo + "!"}, 0},
        {"SkyboxFaceIsALinkToDevZero", replacedBy("Assets/skybox/skybox_top.png", SpecialFile::LinkToDevZero),
         {"Assets/skybox/skybox_top.png not found or unable to read: " + kDevice + "!"}, 0},
        {"FireAnimGifIsALinkToDevZero", replacedBy("Assets/fire_anim.gif", SpecialFile::LinkToDevZero),
         {"Start loading Animated Textures", "Assets/fire_anim.gif not found or unable to read: " + kDevice + "!"}, 0},
        {"FireAnimGifIsAFifo", replacedBy("Assets/fire_anim.gif", SpecialFile::Fifo),
         {"Start loading Animated Textures", "Assets/fire_anim.gif not found or unable to read: " + kFifo + "!"}, 0},
        {"LettersDdsIsAFifo", replacedBy("Assets/letters.DDS", SpecialFile::Fifo),
         {"Assets/letters.DDS could not be opened: " + kFifo + "!"}, 0},
        {"LettersDdsWithoutReadPermission", replacedBy("Assets/letters.DDS", SpecialFile::Unreadable),
         {"Assets/letters.DDS could not be opened: " + kNoPermission + "!"}, 0},
        // The monkey heads draw without the one face on that corner.
        {"MonkeyObjWithANonFiniteVertex",
         [](ProgramRunner& game) {
             replaceInAsset(game, "monkey.obj", "o head\nv 0.00000 -0.69200 -0.02000\n", "o head\nv nan inf -inf\n");
         },
         {"Left out 1 face of Assets/monkey.obj whose vertices are not finite numbers!"},
         0},
        // Named by both imports of the floor: its collision shape and its drawing.
        {"FloorObjWithANonFiniteVertex",
         [](ProgramRunner& game) {
             replaceInAsset(game, "floorPlusSkyscraperWallsTreesJoinedPlatform.obj",
                            "o ground_0\nv -32.00000 0.50000 -31.00000\n", "o ground_0\nv 0 nan 0\n");
         },
         {"Left out 2 faces of " + kFloorModel + " whose vertices are not finite numbers!",
          "Left out 2 faces of " + kFloorModel + " whose vertices are not finite numbers!"},
         0},
        // So far out that the physics lost player 2's ground: "YOU LOST!" came before anyone had
        // moved. The faces on it are left out; the floor holds (vantrel:Rows/FloorWithAVertexFarOut).
        {"FloorObjWithAVertexFarOut",
         [](ProgramRunner& game) {
             replaceInAsset(game, "floorPlusSkyscraperWallsTreesJoinedPlatform.obj",
                            "\nv -31.00000 0.50000 -31.00000\nv -31.00000 0.50000 -32.00000\n",
                            "\nv -31.00000 0.50000 -31.00000\nv 1e37 0.5 1e37\n");
         },
         {"Left out 2 faces of " + kFloorModel + " whose vertices are " + kTooFarOut + "!",
          "Left out 2 faces of " + kFloorModel + " whose vertices are " + kTooFarOut + "!"},
         0},
        // The importer drops the texture coordinates and normals of the whole sub-mesh for it,
        // without a word.
        {"MonkeyObjFaceIndexPastItsLists",
         [](ProgramRunner& game) {
             const std::string last = "f 4442/4442/4442 4443/4443/4443 4468/4468/4468\n";
             const std::string text = game.readFile("Assets/monkey.obj");
             ASSERT_EQ(text.size() - text.rfind(last), last.size()) << "not the last line";
             ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 20903);
             replaceInAsset(game, "monkey.obj", last, "f 4442/4442/4442 4443/4443/4443 4468/9999/9999\n");
         },
         {"Could not use the texture coordinates and normals of Assets/monkey.obj, line 20903: face corner "
          "4468/9999/9999 names texture coordinate 9999 of 4468 and normal 9999 of 4468!"},
         0},
        // Refused by the importer, which says why after the line that asks whether the file is there.
        {"CapsuleObjFaceCornerZero",
         [](ProgramRunner& game) {
             replaceInAsset(game, "capsule.obj", "\nf 1/1/1 35/35/35 34/34/34\n", "\nf 0/0/0 35/35/35 34/34/34\n");
         },
         {"Importing file from: Assets/capsule.obj", "Could not import file from Assets/capsule.obj! Does it exist?",
          "OBJ: Invalid face index."},
         0},
        {"CapsuleObjFaceCornerFarBack",
         [](ProgramRunner& game) {
             replaceInAsset(game, "capsule.obj", "\nf 1/1/1 35/35/35 34/34/34\n",
                            "\nf -99999/1/1 35/35/35 34/34/34\n");
         },
         {"Could not import file from Assets/capsule.obj! Does it exist?", "OBJ: vertex index out of range"},
         0},
        {"CapsuleObjVertexOfLetters",
         [](ProgramRunner& game) {
             replaceInAsset(game, "capsule.obj", "o capsule\nv 0.00000 -0.45000 0.00000\n", "o capsule\nv abc def ghi\n");
         },
         {"Could not import file from Assets/capsule.obj! Does it exist?", "OBJ: vertex index out of range"},
         0},
        // Read as a library, the model or a file of notes gives no material: the monkeys were white.
        {"MonkeyObjNamesItselfAsItsMaterialLibrary",
         [](ProgramRunner& game) { replaceInAsset(game, "monkey.obj", "mtllib monkey.mtl\n", "mtllib monkey.obj\n"); },
         {"Importing file from: Assets/monkey.obj",
          "Could not use the material library of Assets/monkey.obj: Assets/monkey.obj is the model itself!"},
         0},
        {"MonkeyObjLibraryWithoutAMaterial",
         [](ProgramRunner& game) {
             game.writeFile("Assets/notes.mtl", "# the monkey's colours, to do\nKd 1 1 1\n");
             replaceInAsset(game, "monkey.obj", "mtllib monkey.mtl\n", "mtllib notes.mtl\n");
         },
         {"Could not use the material library of Assets/monkey.obj: Assets/notes.mtl defines no material (no "
          "newmtl line)!"},
         0},
        // The link log speaks only of a fragment shader: the pair is named.
        {"UIQuadFragmentShaderWithoutMain",
         [](ProgramRunner& game) {
             game.writeFile("Shader/UIQuadShader.frag",
                            "#version 330 core\nout vec4 fragColor;\nvoid notMain() { fragColor = vec4(1.0); }\n");
         },
         {"Failed to link Shader Program!",
          "Files of the program: Shader/UIQuadShader.vert, Shader/UIQuadShader.frag",
          "Failed to load GuiElement draw Shader"},
         255},
    };
}

class BrokenFile : public ::testing::TestWithParam<BrokenFileCase> {};

}  // namespace

TEST_P(BrokenFile, NamesTheFileAndPlaysOnOrEndsStartUp)
{
    const BrokenFileCase& c = GetParam();
    ProgramRunner game;
    game.writeFile("options.ini", windowOptions(kSmallWindowWidth, kSmallWindowHeight));
    c.arrange(game);
    ASSERT_TRUE(game.start());
    size_t from = 0;
    for (const std::string& expected : c.lines) {
        const std::string line = withRunFolder(expected, game);
        ASSERT_TRUE(game.waitForLine(line, kStartTimeout, from))
            << "no line \"" << line << "\" after the lines above it\n" << game.report();
        from = game.output().find(line + "\n", from) + line.size() + 1;
    }
    if (c.status != 0) {
        EXPECT_EQ(game.waitForExit(kStartTimeout), c.status) << game.report();
        EXPECT_EQ(game.terminationSignal(), 0) << game.report();
        return;
    }
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    const xdriver::WindowId window = game.waitForWindow(10);
    ASSERT_NE(window, 0u) << game.report();
    game.x().focus(window);
    game.x().tapKey("Escape");
    EXPECT_EQ(game.waitForExit(kStartTimeout), 0) << game.report();
    EXPECT_EQ(game.terminationSignal(), 0) << game.report();
}

INSTANTIATE_TEST_SUITE_P(GameProgram, BrokenFile, ::testing::ValuesIn(brokenFileCases()),
                         [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });
