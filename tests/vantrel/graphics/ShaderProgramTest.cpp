// Start-up of the whole game as far as the shader registry and the text overlay take part:
// the console's first line, a broken shader file, and a missing font atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Shader.h"
#include "support/ProgramRunner.h"

namespace {

const double kStartTimeout = 120;  // software GL under the sanitizers starts slowly

bool mentionsShaderFailure(const std::string& line)
{
    for (const char* sign : {"Failed to compile Shader", "Failed to link Shader Program!", "Failed to load",
                             "Failed to create shader", "Failed to create Shader Program", "is not loaded"}) {
        if (line.find(sign) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0)
{
    auto found = std::find(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line);
    return static_cast<size_t>(found - lines.begin());
}

}  // namespace

TEST(ShaderProgram, StartingLoadsEveryProgramWithoutAFailureLine)
{
    ProgramRunner game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    std::vector<std::string> lines = game.outputLines();
    ASSERT_FALSE(lines.empty());
    // The loader's greeting, written before main, is finished by the registry's first line.
    EXPECT_EQ(lines[0], "Skyboxshader..Loading Shaders!");
    for (const std::string& line : lines) {
        EXPECT_FALSE(mentionsShaderFailure(line)) << line;
    }
    EXPECT_EQ(game.output().find("could not be opened"), std::string::npos) << game.report();
    game.kill();
}

TEST(ShaderProgram, BrokenFragmentFileEndsStartUpWithItsRowMessage)
{
    ProgramRunner game;
    game.writeFile("Shader/billBoard.frag",
                   "#version 330 core\nin vec2 texCoord;\nout vec4 fragColor;\nvoid main() { fragColor = texCoord; }\n");
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();

    std::vector<std::string> lines = game.outputLines();
    ASSERT_FALSE(lines.empty()) << game.report();
    EXPECT_EQ(lines[0], "Skyboxshader..Loading Shaders!");
    const std::string prefix = "Shader/billBoard.frag - Failed to compile Shader: ";
    auto compileLine = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(compileLine, lines.end()) << game.report();
    EXPECT_GT(compileLine->size(), prefix.size()) << "the driver's log follows the path";
    // The log again on its own, then the link failure with its log, then the row's message last.
    std::string firstLogLine = compileLine->substr(prefix.size());
    size_t compileAt = static_cast<size_t>(compileLine - lines.begin());
    size_t repeatAt = indexOf(lines, firstLogLine, compileAt + 1);
    size_t linkAt = indexOf(lines, "Failed to link Shader Program!", compileAt + 1);
    EXPECT_LT(repeatAt, linkAt) << game.report();
    ASSERT_LT(linkAt, lines.size()) << game.report();
    EXPECT_EQ(lines.back(), "Failed to load Billboard Shader") << game.report();
    EXPECT_GT(lines.size() - 1, linkAt + 1) << "the link log comes before the row message";
    // Nothing after the failing row is built, and nothing else of start-up follows.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Shadowmapping"), std::string::npos) << line;
    }
}

TEST(ShaderProgram, ProgramThatDoesNotLinkEndsStartUpWithItsRowMessage)
{
    ProgramRunner game;
    // Both stages compile, but the water's fragment stage takes a vertex output with another type.
    game.writeFile("Shader/WaterFragmentShader.frag",
                   "#version 330 core\nin vec2 clipPosition;\nout vec4 fragColor;\n"
                   "void main() { fragColor = vec4(clipPosition, 0.0, 1.0); }\n");
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    std::vector<std::string> lines = game.outputLines();
    ASSERT_GE(lines.size(), 3u) << game.report();
    EXPECT_EQ(lines[0], "Skyboxshader..Loading Shaders!");
    EXPECT_EQ(lines[1], "Failed to link Shader Program!") << game.report();
    EXPECT_EQ(lines.back(), "Failed to load water draw Shader");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Failed to compile"), std::string::npos) << line;
    }
}

TEST(ShaderProgram, MissingFontAtlasIsReportedAndStartUpGoesOn)
{
    ProgramRunner game;
    game.removeFile("Assets/letters.DDS");
    ASSERT_TRUE(game.start());  // standard input is closed: the wait for Enter ends at once
    ASSERT_TRUE(game.waitForFirstFrame(kStartTimeout)) << game.report();
    std::vector<std::string> lines = game.outputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Skyboxshader..Loading Shaders!");
    EXPECT_EQ(lines[1],
              "Assets/letters.DDS could not be opened. Are you in the right directory ? Don't forget to read the FAQ !");
    game.kill();
}

namespace {

// One stage file of one program of the start-up list, taken away from the run folder.
struct MissingStage {
    size_t row;
    bool vertex;
};

std::vector<MissingStage> everyStageFile()
{
    std::vector<MissingStage> result;
    for (size_t row = 0; row < std::size(shaderProgramList); ++row) {
        result.push_back({row, true});
        result.push_back({row, false});
    }
    return result;
}

class MissingShaderFile : public ::testing::TestWithParam<MissingStage> {};

}  // namespace

// Even where the driver links a program without the stage, the program is useless (a world drawn
// in flat white): start-up ends as for a file that does not compile, and says which file it
// looked for where.
TEST_P(MissingShaderFile, EndsStartUpWithTheRowMessageNamingThePathAndWorkingDirectory)
{
    const ShaderProgramFiles& row = shaderProgramList[GetParam().row];
    const std::string missing = GetParam().vertex ? row.vertexFile : row.fragmentFile;
    ProgramRunner game;
    game.removeFile(missing);
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();

    std::vector<std::string> lines = game.outputLines();
    ASSERT_GE(lines.size(), 3u) << game.report();
    EXPECT_EQ(lines[0], "Skyboxshader..Loading Shaders!");
    const std::string named = "Cannot open shader file " + missing + " (working directory: " +
                              std::filesystem::canonical(game.runDir()).string() + ")";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), named), 1) << game.report();
    EXPECT_EQ(lines.back(), row.failureMessage) << game.report();
    // Only the program without its file fails.
    for (const ShaderProgramFiles& other : shaderProgramList) {
        if (std::string(other.failureMessage) != row.failureMessage) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), other.failureMessage), 0) << other.failureMessage;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShaderProgram, MissingShaderFile, ::testing::ValuesIn(everyStageFile()),
                         [](const ::testing::TestParamInfo<MissingStage>& info) {
                             return std::string(shaderProgramList[info.param.row].key) +
                                    (info.param.vertex ? "_vertex" : "_fragment");
                         });
