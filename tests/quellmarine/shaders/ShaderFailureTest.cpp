// A shader file that is missing or broken, or a pair that does not link, ends the game: its lines
// on the console, the console wait, exit status -1 (255).
#include "shaders/ShaderProgram.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/GlContext.h"

namespace {

namespace fs = std::filesystem;

// Each death statement runs in a fresh copy of the test program: console output goes to the
// standard error the death test reads, and the console wait finds its input at an end.
void prepareChild()
{
    std::freopen("/dev/null", "r", stdin);
    dup2(2, 1);
}

class ShaderFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The death test's child runs this set-up again; it inherits the parent's folder through
        // the environment, so the paths it prints are the ones the parent expects.
        const char* inherited = std::getenv("QUELLMARINE_SHADER_FAILURE_DIR");
        if (inherited != nullptr) {
            folder = inherited;
            owner = false;
        } else {
            folder = fs::temp_directory_path() / ("quellmarine_shader_failure_" + std::to_string(getpid()));
            setenv("QUELLMARINE_SHADER_FAILURE_DIR", folder.c_str(), 1);
        }
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        if (owner) {
            unsetenv("QUELLMARINE_SHADER_FAILURE_DIR");
            fs::remove_all(folder);
        }
    }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    }

    fs::path folder;
    bool owner = true;
};

class PairProgram : public shaders::ShaderProgram {
public:
    PairProgram(const char* vertexFile, const char* fragmentFile) : ShaderProgram(vertexFile, fragmentFile) {}
    void bindAttributeLocations() override {}
    void queryUniformLocations() override {}
};

const char* const goodVertex = "#version 330\nin vec2 position;\nout vec2 shared;\n"
                               "void main() { shared = position; gl_Position = vec4(position, 0.0, 1.0); }\n";

// Followed by the folder it was looked for from: a game started from another folder misses every
// shader file.
TEST_F(ShaderFailureTest, MissingFileIsReportedAndEndsAfterTheWait)
{
    const std::string path = (folder / "absent.txt").string();
    // Any character of the folder that the death-test regex would read as an operator stands for itself as one
    // character.
    std::string workingDirectory;
    for (char c : fs::current_path().string()) {
        workingDirectory += std::isalnum(static_cast<unsigned char>(c)) || c == '/' ? c : '.';
    }
    EXPECT_EXIT(
        {
            prepareChild();
            compileShaderFile(path, GL_VERTEX_SHADER);
        },
        ::testing::ExitedWithCode(255),
        "Loading shader-file " + path + " failed!\n\\(working directory: " + workingDirectory +
            "\\)\nPress any key to continue");
}

TEST_F(ShaderFailureTest, CompileErrorPrintsThePathThenTheLogThenWaits)
{
    const std::string path = write("broken.txt", "#version 330\nvoid main() { this is not glsl; }\n");
    EXPECT_EXIT(
        {
            prepareChild();
            if (!ensureCompatibilityGlContext()) {
                std::_Exit(3);
            }
            compileShaderFile(path, GL_FRAGMENT_SHADER);
        },
        ::testing::ExitedWithCode(255),
        "Compiling shader " + path + " failed!\n[^\n]*error[^\n]*\n(.*\n)*Press any key to continue");
}

TEST_F(ShaderFailureTest, CompiledShaderIsReturned)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    const std::string path = write("good.txt", goodVertex);
    GLuint shader = compileShaderFile(path, GL_VERTEX_SHADER);
    EXPECT_NE(shader, 0u);
    EXPECT_EQ(glIsShader(shader), GL_TRUE);
    glDeleteShader(shader);
}

// The driver's log reaches the console whole and as it is: no character of it is cut off (a
// buffer without room for the terminator loses the last one) and nothing from or beyond its
// terminator is printed (the console would stop reading at a stray NUL).
TEST_F(ShaderFailureTest, CompileLogIsPrintedAsTheDriverWroteIt)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    const std::string source = "#version 330\nvoid main() { undeclaredName = 1.0; }\n";
    GLuint reference = glCreateShader(GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    glShaderSource(reference, 1, &text, nullptr);
    glCompileShader(reference);
    GLint length = 0;
    glGetShaderiv(reference, GL_INFO_LOG_LENGTH, &length);
    ASSERT_GT(length, 1);
    std::string log(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(reference, length + 1, &written, log.data());
    log.resize(static_cast<size_t>(written));
    glDeleteShader(reference);
    ASSERT_EQ(log.size() + 1, static_cast<size_t>(length)) << "the reported length counts the terminator";

    const std::string path = write("undeclared.txt", source);
    // The death-test regex syntax has no escapes for every character a log may hold: letters,
    // digits, blanks and line ends stand for themselves, any other character for one character.
    // The pattern thus fixes the log's length to the character, up to the pause's prompt.
    std::string pattern;
    for (char c : log) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '\n') {
            pattern += c;
        } else {
            pattern += '.';
        }
    }
    EXPECT_EXIT(
        {
            prepareChild();
            if (!ensureCompatibilityGlContext()) {
                std::_Exit(3);
            }
            compileShaderFile(path, GL_FRAGMENT_SHADER);
        },
        ::testing::ExitedWithCode(255), "Compiling shader " + path + " failed!\n" + pattern + "\nPress any key");
}

TEST_F(ShaderFailureTest, ProgramThatDoesNotLinkIsReportedAndEnds)
{
    const std::string vertex = write("v.txt", goodVertex);
    // Compiles on its own, but calls a function no shader of the program defines.
    const std::string fragment = write("f.txt", "#version 330\nout vec4 colour;\nvec4 neverDefined();\n"
                                                "void main() { colour = neverDefined(); }\n");
    EXPECT_EXIT(
        {
            prepareChild();
            if (!ensureCompatibilityGlContext()) {
                std::_Exit(3);
            }
            PairProgram program(vertex.c_str(), fragment.c_str());
            program.link();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255),
        "Linking shader " + vertex + " " + fragment + " failed!\n[^\n]*neverDefined(.*\n)*Press any key to continue");
}

TEST_F(ShaderFailureTest, ProgramThatLinksGoesOn)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    const std::string vertex = write("v.txt", goodVertex);
    const std::string fragment = write("f.txt", "#version 330\nin vec2 shared;\nout vec4 colour;\n"
                                                "void main() { colour = vec4(shared, 0.0, 1.0); }\n");
    PairProgram program(vertex.c_str(), fragment.c_str());
    program.link();
    GLint linked = GL_FALSE;
    glGetProgramiv(program.program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    program.release();
}

}  // namespace
