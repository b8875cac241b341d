#pragma once
#include <GL/glew.h>

#include <string>

// Builds bare programs from stage files, reporting nothing and keeping nothing; the caller
// owns the returned program and checks its link status if it needs to.
class ShaderFileLoader {
public:
    ShaderFileLoader();
    ~ShaderFileLoader();

    GLuint buildProgram(const char* vertexPath, const char* fragmentPath);
    GLuint buildProgramWithGeometry(const char* vertexPath, const char* fragmentPath,
                                    const char* geometryPath);
    GLuint buildVertexGeometryProgram(const char* vertexPath, const char* geometryPath,
                                      const char* const* varyings, int varyingCount);
};

// The one process-wide loader, constructed before main runs.
extern ShaderFileLoader shaderFileLoader;

// A stage file's text as the loader hands it to the compiler: every line (without its end of
// line) preceded by "\n"; empty when the file cannot be opened.
std::string readShaderSourceLines(const char* path);
