#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Reads and compiles one GLSL file. Never returns on failure: the file's path and the driver's
// log go to the console, the console waits for a key and the process ends with -1.
GLuint compileShaderFile(const std::string& path, GLenum type);

namespace shaders {

// One GLSL program built from two files under shaders/. Owners build every program the same way:
// construct (compile, create, attach), bindAttributeLocations, link, validate,
// queryUniformLocations, then set their constant uniforms. GL objects are freed only by release.
class ShaderProgram {
public:
    // Compiles both files and attaches them to a new program; links nothing.
    ShaderProgram(const char* vertexFile, const char* fragmentFile);
    // Subclasses are deleted through this type by some owners, so the destructor is virtual.
    virtual ~ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    virtual void bindAttributeLocations() = 0;
    virtual void queryUniformLocations() = 0;

    // Links the program. A program that does not link is of no use to any pass (every uniform
    // of it would be missing), so the failure is reported like a compile failure and ends the
    // process with -1 after the console wait.
    void link();
    // Asks the driver to validate the program against the current state; the result is not used.
    void validate();
    void release();

    // Uniform uploads for the program that is current.
    static void loadInt(GLint location, int value);
    static void loadFloat(GLint location, float value);
    static void loadVector2(GLint location, const glm::vec2& value);
    static void loadVector3(GLint location, const glm::vec3& value);
    static void loadMatrix(GLint location, const glm::mat4& value);

    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;

    // At most this many lights reach a program with a light array.
    static constexpr int maxLights = 8;

protected:
    GLint uniformLocation(const char* name) const;
    // The locations of the light array "lights", light by light: entry i of each list is light i.
    void queryLightArrayLocations(std::vector<GLint>& positionsEyeSpace, std::vector<GLint>& colours,
                                  std::vector<GLint>& attenuations, std::vector<GLint>& coneAngles,
                                  std::vector<GLint>& coneDirections) const;

private:
    std::string vertexPath_;
    std::string fragmentPath_;
};

}  // namespace shaders
