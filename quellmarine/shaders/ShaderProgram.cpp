#include "shaders/ShaderProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "FileKind.h"
#include "engine/Log.h"
#include "engine/ResourcePath.h"
#include "platform/Runtime.h"

namespace {

[[noreturn]] void failAfterPause()
{
    runtime::pause();
    endProcess(-1);
}

// The driver's log of a shader or program. The buffer has room for the terminator the driver
// writes, and only the characters it reports are kept.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) {
        return std::string();
    }
    std::vector<GLchar> buffer(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    if (isProgram) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(buffer.size()), &written, buffer.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(buffer.size()), &written, buffer.data());
    }
    if (written < 0 || static_cast<size_t>(written) >= buffer.size()) {
        written = 0;
    }
    return std::string(buffer.data(), static_cast<size_t>(written));
}

}  // namespace

GLuint compileShaderFile(const std::string& path, GLenum type)
{
    // Only a regular file is read: a folder reads as an empty source, which the compiler would be
    // blamed for, a device reads without end and a FIFO blocks start-up for good.
    const FileText file = readWholeFile(path, kTextFileLimitBytes);
    if (file.check.refused()) {
        logLine("Loading shader-file " + path + " failed: " + file.check.reason + "!");
        failAfterPause();
    }
    if (!file.check.readable()) {
        logLine("Loading shader-file " + path + " failed!");
        logLine(workingDirectoryLine());
        failAfterPause();
    }
    const std::string& source = file.text;

    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        logLine("Creating shader " + path + " failed!");
        failAfterPause();
    }
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return shader;
    }
    logLine("Compiling shader " + path + " failed!");
    logLine(infoLog(shader, false));
    failAfterPause();
}

namespace shaders {

ShaderProgram::ShaderProgram(const char* vertexFile, const char* fragmentFile)
    : vertexPath_(vertexFile), fragmentPath_(fragmentFile)
{
    vertexShader = compileShaderFile(vertexPath_, GL_VERTEX_SHADER);
    fragmentShader = compileShaderFile(fragmentPath_, GL_FRAGMENT_SHADER);
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
}

void ShaderProgram::link()
{
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) {
        return;
    }
    logLine("Linking shader " + vertexPath_ + " " + fragmentPath_ + " failed!");
    logLine(infoLog(program, true));
    failAfterPause();
}

void ShaderProgram::validate()
{
    glValidateProgram(program);
}

void ShaderProgram::release()
{
    glUseProgram(0);
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glDeleteProgram(program);
}

void ShaderProgram::loadInt(GLint location, int value)
{
    glUniform1i(location, value);
}

void ShaderProgram::loadFloat(GLint location, float value)
{
    glUniform1f(location, value);
}

void ShaderProgram::loadVector2(GLint location, const glm::vec2& value)
{
    glUniform2f(location, value.x, value.y);
}

void ShaderProgram::loadVector3(GLint location, const glm::vec3& value)
{
    glUniform3f(location, value.x, value.y, value.z);
}

void ShaderProgram::loadMatrix(GLint location, const glm::mat4& value)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

GLint ShaderProgram::uniformLocation(const char* name) const
{
    return glGetUniformLocation(program, name);
}

void ShaderProgram::queryLightArrayLocations(std::vector<GLint>& positionsEyeSpace, std::vector<GLint>& colours,
                                             std::vector<GLint>& attenuations, std::vector<GLint>& coneAngles,
                                             std::vector<GLint>& coneDirections) const
{
    positionsEyeSpace.clear();
    colours.clear();
    attenuations.clear();
    coneAngles.clear();
    coneDirections.clear();
    for (int i = 0; i < maxLights; ++i) {
        const std::string prefix = "lights[" + std::to_string(i) + "]";
        positionsEyeSpace.push_back(uniformLocation((prefix + ".lightPositionEyeSpace").c_str()));
        colours.push_back(uniformLocation((prefix + ".lightColor").c_str()));
        attenuations.push_back(uniformLocation((prefix + ".attenuation").c_str()));
        coneAngles.push_back(uniformLocation((prefix + ".coneAngle").c_str()));
        coneDirections.push_back(uniformLocation((prefix + ".coneDirection").c_str()));
    }
}

}  // namespace shaders
