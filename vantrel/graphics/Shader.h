#pragma once
#include <GL/glew.h>

#include <map>
#include <string>
#include <vector>

struct ShaderProgramFiles;

// One linked GLSL program. The drawing code never builds programs itself: it fetches them
// from the registry by key and looks up its uniform locations on `program`.
class Shader {
public:
    // Locations of the material uniforms that mesh drawing sets (-1 where the program lacks one).
    struct MaterialLocations {
        GLint color;
        GLint ambientColor;
        GLint specularColor;
        GLint shininess;
        GLint hasColorTexture;
        GLint colorTexture;
        GLint hasBumpMapTexture;
        GLint bumpmapTexture;
    };

    // A stage slot holding this value has no shader object.
    static constexpr GLuint noStage = 0xFFFFFFFFu;

    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool addShaderFile(const std::string& path, GLenum type);
    bool compileShaderFile(const std::string& path, GLenum type, GLuint& slot);
    bool link();
    void use();
    void unuse();

    // The registered program for the key. A key that is not registered is a programming
    // error: it is reported and the process stops.
    static Shader* get(const std::string& key);
    static void deleteAll();
    // Builds and registers every program of the start-up list; ends the process with -1 when
    // one of them does not link.
    static void loadAll();
    // What loadAll does up to the first program that fails: that one is reported with its row's
    // message and released, the ones before it stay registered, and its row is returned
    // (nullptr when every program loaded).
    static const ShaderProgramFiles* loadAllUpToFailure();

    // Looked up on first use and kept: a linked program's locations do not change until it is
    // linked again.
    const MaterialLocations& materialLocations();

    GLuint program = 0;
    GLuint vertexShader = noStage;
    GLuint fragmentShader = noStage;
    GLuint geometryShader = noStage;

private:
    // The files handed to addShaderFile, in order: a program that does not link is named by them.
    std::vector<std::string> files_;
    MaterialLocations materialLocations_{};
    bool materialLocationsKnown_ = false;
};

// Owns every Shader in it; filled by Shader::loadAll, emptied by Shader::deleteAll.
// Tests that fill it must empty it again before they end, or the programs leak.
extern std::map<std::string, Shader*> shaderRegistry;

// One row of the start-up list, in build order.
struct ShaderProgramFiles {
    const char* key;
    const char* vertexFile;
    const char* fragmentFile;
    const char* failureMessage;
};
extern const ShaderProgramFiles shaderProgramList[10];
