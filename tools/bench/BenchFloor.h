#pragma once
// What the two games' frame benchmarks share: the floor they measure a frame against, and how a
// figure is summed up over rounds.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

namespace benchfloor {

// The median of a figure over rounds, with its lowest and highest.
struct Spread {
    double median;
    double low;
    double high;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) {
        return {0.0, 0.0, 0.0};
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}

const char* const kQuadVertex = R"(#version 330 core
out vec2 uv;
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kQuadFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 colour;
void main()
{
    colour = texture(image, uv);
}
)";

// What the window and the software rasteriser cost for nothing, and for one full-screen textured
// quad: the floor both games' frame times are measured against.
class FloorProgram {
public:
    FloorProgram()
    {
        program_ = glCreateProgram();
        for (auto stage : {std::make_pair(GL_VERTEX_SHADER, kQuadVertex), std::make_pair(GL_FRAGMENT_SHADER, kQuadFragment)}) {
            const GLuint shader = glCreateShader(stage.first);
            glShaderSource(shader, 1, &stage.second, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        glGenVertexArrays(1, &vao_);
        // A 1024 x 1024 image with mip-maps, sampled like the game's textures.
        std::vector<unsigned char> pixels(1024 * 1024 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
        }
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~FloorProgram()
    {
        glDeleteTextures(1, &texture_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }
    FloorProgram(const FloorProgram&) = delete;
    FloorProgram& operator=(const FloorProgram&) = delete;

    void emptyFrame(GLFWwindow* window, int width, int height)
    {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
    }

    void quadFrame(GLFWwindow* window, int width, int height)
    {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glUniform1i(glGetUniformLocation(program_, "image"), 0);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glUseProgram(0);
        if (depth) {
            glEnable(GL_DEPTH_TEST);
        }
        glfwSwapBuffers(window);
    }

private:
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint texture_ = 0;
};

}  // namespace benchfloor
