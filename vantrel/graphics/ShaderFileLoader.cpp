#include "graphics/ShaderFileLoader.h"

#include <iostream>
#include <sstream>
#include <string>

#include "FileKind.h"
#include "graphics/Log.h"

ShaderFileLoader shaderFileLoader;

std::string readShaderSourceLines(const char* path)
{
    std::string source;
    // A device or FIFO in the file's place would never end or never start; such a file is named
    // and read as a missing one, as an empty source.
    FileText whole = readWholeFile(path, kTextFileLimitBytes);
    if (whole.check.refused()) {
        logError("Cannot open shader file " + std::string(path) + ": " + whole.check.reason);
    }
    if (whole.check.readable()) {
        std::istringstream file(std::move(whole.text));
        std::string line;
        while (std::getline(file, line)) {
            source += "\n";
            source += line;
        }
    }
    return source;
}

namespace {

void compileFrom(GLuint shader, const std::string& source)
{
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
}

}  // namespace

ShaderFileLoader::ShaderFileLoader()
{
    // Runs before main; the console line is finished by whatever is written next.
    std::cout << "Skyboxshader.." << std::flush;
}

ShaderFileLoader::~ShaderFileLoader() {}

GLuint ShaderFileLoader::buildProgram(const char* vertexPath, const char* fragmentPath)
{
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    std::string vertexSource = readShaderSourceLines(vertexPath);
    std::string fragmentSource = readShaderSourceLines(fragmentPath);
    compileFrom(vertexShader, vertexSource);
    compileFrom(fragmentShader, fragmentSource);

    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);

    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

GLuint ShaderFileLoader::buildProgramWithGeometry(const char* vertexPath, const char* fragmentPath,
                                                  const char* geometryPath)
{
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    GLuint geometryShader = glCreateShader(GL_GEOMETRY_SHADER);
    std::string vertexSource = readShaderSourceLines(vertexPath);
    std::string fragmentSource = readShaderSourceLines(fragmentPath);
    std::string geometrySource = readShaderSourceLines(geometryPath);
    compileFrom(vertexShader, vertexSource);
    compileFrom(fragmentShader, fragmentSource);
    compileFrom(geometryShader, geometrySource);

    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glAttachShader(program, geometryShader);
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);

    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glDeleteShader(geometryShader);
    return program;
}

GLuint ShaderFileLoader::buildVertexGeometryProgram(const char* vertexPath, const char* geometryPath,
                                                    const char* const* varyings, int varyingCount)
{
    GLuint vertexShader = glCreateShader(GL_VERTEX_SHADER);
    GLuint geometryShader = glCreateShader(GL_GEOMETRY_SHADER);
    std::string vertexSource = readShaderSourceLines(vertexPath);
    std::string geometrySource = readShaderSourceLines(geometryPath);
    compileFrom(vertexShader, vertexSource);
    compileFrom(geometryShader, geometrySource);

    GLuint program = glCreateProgram();
    glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    glAttachShader(program, vertexShader);
    glAttachShader(program, geometryShader);
    glLinkProgram(program);

    glDeleteShader(vertexShader);
    glDeleteShader(geometryShader);
    return program;
}
