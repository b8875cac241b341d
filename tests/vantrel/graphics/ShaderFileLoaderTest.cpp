#include "graphics/ShaderFileLoader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "ShaderTestSupport.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

using namespace shadertest;

namespace {

const char* const passVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec2 position;\n"
    "out float shade;\n"
    "void main() { shade = position.x; gl_Position = vec4(position, 0.0, 1.0); }\n";

GLint linkStatus(GLuint program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

}  // namespace

TEST(ShaderFileLoaderSource, EveryLineGetsALeadingLineBreakAndNoTrailingOne)
{
    ScratchFolder folder;
    struct Case {
        const char* content;
        const char* source;
    };
    const Case cases[] = {
        {"A\nB\n", "\nA\nB"},
        {"A\nB", "\nA\nB"},
        {"", ""},
        {"\n", "\n"},
        {"one\n\nthree\n", "\none\n\nthree"},
    };
    for (const Case& c : cases) {
        std::string path = folder.write("stage.vert", c.content);
        EXPECT_EQ(readShaderSourceLines(path.c_str()), c.source) << "file: " << c.content;
    }
    EXPECT_EQ(readShaderSourceLines(folder.file("absent.vert").c_str()), "");
}

TEST(ShaderFileLoaderConstruction, AnnouncesItselfWithoutEndingTheLine)
{
    LogCapture capture;
    ShaderFileLoader loader;
    EXPECT_EQ(capture.text(), "Skyboxshader..");
}

class ShaderFileLoaderBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        drainGlErrors();
    }
    void TearDown() override
    {
        if (program != 0) {
            glDeleteProgram(program);
        }
    }

    ScratchFolder folder;
    GLuint program = 0;
};

TEST_F(ShaderFileLoaderBuild, MissingFilesStillGiveAProgramAndReportNothing)
{
    LogCapture capture;
    program = shaderFileLoader.buildProgram(folder.file("none.vert").c_str(), folder.file("none.frag").c_str());
    EXPECT_NE(program, 0u);
    EXPECT_TRUE(glIsProgram(program));
    EXPECT_EQ(linkStatus(program), GL_FALSE);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ShaderFileLoaderBuild, StagesAreReleasedButStayAttached)
{
    std::string vertex = folder.write("p.vert", passVertex);
    std::string fragment = folder.write("p.frag",
                                        "#version 330 core\nin float shade;\nout vec4 fragColor;\n"
                                        "void main() { fragColor = vec4(shade); }\n");
    program = shaderFileLoader.buildProgram(vertex.c_str(), fragment.c_str());
    ASSERT_EQ(linkStatus(program), GL_TRUE);
    GLuint stages[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, stages);
    ASSERT_EQ(count, 2);
    for (GLuint stage : stages) {
        GLint deleteFlag = GL_FALSE;
        glGetShaderiv(stage, GL_DELETE_STATUS, &deleteFlag);
        EXPECT_EQ(deleteFlag, GL_TRUE);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderFileLoaderBuild, FragColorIsBoundToDrawBufferZero)
{
    // Declared second and without a location, "fragColor" would not get output 0 by itself.
    std::string vertex = folder.write("p.vert", passVertex);
    std::string fragment = folder.write("p.frag",
                                        "#version 330 core\nin float shade;\nout vec4 other;\nout vec4 fragColor;\n"
                                        "void main() { other = vec4(0.0); fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    program = shaderFileLoader.buildProgram(vertex.c_str(), fragment.c_str());
    ASSERT_EQ(linkStatus(program), GL_TRUE);
    EXPECT_EQ(glGetFragDataLocation(program, "fragColor"), 0);

    OffscreenTarget target(4, 4);
    target.clear(0, 0, 0, 0);
    VertexArray quad;
    quad.attribute(0, 2, {-1, -1, 1, -1, -1, 1, 1, 1});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program);
    quad.draw(GL_TRIANGLE_STRIP, 4);
    glUseProgram(0);
    EXPECT_EQ(target.pixel(2, 2), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(ShaderFileLoaderBuild, TheOverlayPairLinksWithItsInputs)
{
    program = shaderFileLoader.buildProgram("Shader/TextVertexShader.vert", "Shader/TextVertexShader.frag");
    ASSERT_EQ(linkStatus(program), GL_TRUE);
    GLint location = glGetUniformLocation(program, "myTextureSampler");
    ASSERT_GE(location, 0);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    EXPECT_EQ(count, 2);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        GLint slot = glGetAttribLocation(program, name);
        EXPECT_TRUE(slot == 0 || slot == 1) << name;
        EXPECT_EQ(type, static_cast<GLenum>(GL_FLOAT_VEC2)) << name;
    }
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    ASSERT_EQ(uniforms, 1);
    GLint size = 0;
    GLenum type = 0;
    char name[64] = {};
    glGetActiveUniform(program, 0, sizeof name, nullptr, &size, &type, name);
    EXPECT_EQ(type, static_cast<GLenum>(GL_SAMPLER_2D));
    EXPECT_EQ(glGetFragDataLocation(program, "fragColor"), 0);
}

TEST_F(ShaderFileLoaderBuild, GeometryBuilderAttachesThreeStages)
{
    std::string vertex = folder.write("p.vert", passVertex);
    std::string geometry = folder.write(
        "p.geom",
        "#version 330 core\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
        "in float shade[];\nout float tint;\n"
        "void main() { for (int i = 0; i < 3; ++i) { tint = shade[i]; gl_Position = gl_in[i].gl_Position; "
        "EmitVertex(); } EndPrimitive(); }\n");
    std::string fragment = folder.write("p.frag",
                                        "#version 330 core\nin float tint;\nout vec4 fragColor;\n"
                                        "void main() { fragColor = vec4(tint); }\n");
    program = shaderFileLoader.buildProgramWithGeometry(vertex.c_str(), fragment.c_str(), geometry.c_str());
    EXPECT_EQ(linkStatus(program), GL_TRUE);
    GLint attached = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 3);
    EXPECT_EQ(glGetFragDataLocation(program, "fragColor"), 0);
}

TEST_F(ShaderFileLoaderBuild, TransformFeedbackBuilderDeclaresTheVaryings)
{
    std::string vertex = folder.write("p.vert", passVertex);
    std::string geometry = folder.write(
        "p.geom",
        "#version 330 core\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
        "in float shade[];\nout float doubled;\nout float halved;\n"
        "void main() { doubled = shade[0] * 2.0; halved = shade[0] * 0.5; "
        "gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n");
    const char* varyings[] = {"doubled", "halved"};
    program = shaderFileLoader.buildVertexGeometryProgram(vertex.c_str(), geometry.c_str(), varyings, 2);
    EXPECT_EQ(linkStatus(program), GL_TRUE);
    GLint count = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    EXPECT_EQ(count, 2);
    GLint mode = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
    GLint attached = 0;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
}
