// Start-up of the whole game as far as the shader registry and the text overlay take part:
// the console's first line, a broken or missing shader file, and a missing font atlas. Every
// missing stage file is also gone through with start-up's loading step in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "graphics/Shader.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "vantrel/support/WindowOptions.h"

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
    game.writeFile("options.ini", windowOptions(kSmallWindowWidth, kSmallWindowHeight));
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
    game.writeFile("options.ini", windowOptions(kSmallWindowWidth, kSmallWindowHeight));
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

// The checks of one start-up that ended for a missing stage file: the loader's heading first, the
// file named once with the working directory it was looked for in, the row's message last, and
// no other program's message.
void expectEndedForMissingFile(const std::vector<std::string>& lines, const std::string& heading,
                               const ShaderProgramFiles& row, const std::string& missing,
                               const std::string& workingDirectory, const std::string& report)
{
    ASSERT_GE(lines.size(), 3u) << report;
    EXPECT_EQ(lines[0], heading) << report;
    const std::string named = "Cannot open shader file " + missing + " (working directory: " +
                              std::filesystem::canonical(workingDirectory).string() + ")";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), named), 1) << report;
    EXPECT_EQ(lines.back(), row.failureMessage) << report;
    for (const ShaderProgramFiles& other : shaderProgramList) {
        if (std::string(other.failureMessage) != row.failureMessage) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), other.failureMessage), 0) << other.failureMessage;
        }
    }
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The stage paths are relative: loading runs in a folder of its own, given back at the end.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace

// Even where the driver links a program without the stage, the program is useless (a world drawn
// in flat white): start-up ends as for a file that does not compile, and says which file it
// looked for where. Every stage file of the start-up list in turn, loaded by start-up's own step
// in this process from a copy of the run folder's shaders that lacks it.
TEST(ShaderProgram, MissingStageFileEndsLoadingWithTheRowMessageNamingThePathAndWorkingDirectory)
{
    REQUIRE_GL_CONTEXT();
    shadertest::ScratchFolder folder;
    const std::filesystem::path runFolder = folder.file("");
    std::filesystem::copy(std::filesystem::path(TEST_RUN_DIR) / "Shader", runFolder / "Shader",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path aside = runFolder / "aside";

    for (size_t index = 0; index < std::size(shaderProgramList); ++index) {
        const ShaderProgramFiles& row = shaderProgramList[index];
        for (const std::string missing : {row.vertexFile, row.fragmentFile}) {
            SCOPED_TRACE(missing);
            std::filesystem::rename(runFolder / missing, aside);
            const ShaderProgramFiles* failed = nullptr;
            std::vector<std::string> lines;
            {
                WorkingDirectory inRunFolder(runFolder);
                LogCapture capture;
                failed = Shader::loadAllUpToFailure();
                lines = capture.lines();
            }
            std::filesystem::rename(aside, runFolder / missing);
            // Nothing after the failing row is built.
            EXPECT_EQ(shaderRegistry.size(), index);
            Shader::deleteAll();

            EXPECT_EQ(failed, &row);
            expectEndedForMissingFile(lines, "Loading Shaders!", row, missing, runFolder.string(), joined(lines));
        }
    }
}

// The same through the whole program, for the last program of the list: every other one is
// built first, and the process ends with status 255.
TEST(ShaderProgram, MissingStageFileEndsTheGameWithStatus255)
{
    const ShaderProgramFiles& row = shaderProgramList[std::size(shaderProgramList) - 1];
    ProgramRunner game;
    game.removeFile(row.fragmentFile);
    ASSERT_TRUE(game.start());
    EXPECT_EQ(game.waitForExit(kStartTimeout), 255) << game.report();
    expectEndedForMissingFile(game.outputLines(), "Skyboxshader..Loading Shaders!", row, row.fragmentFile,
                              game.runDir(), game.report());
}
