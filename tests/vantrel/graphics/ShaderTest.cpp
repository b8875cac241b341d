#include "graphics/Shader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

using namespace shadertest;

namespace {

struct ActiveName {
    std::string name;
    GLenum type;
};

struct AttributeSlot {
    GLint location;
    GLenum type;
};

struct ProgramContract {
    const char* key;
    std::vector<AttributeSlot> attributes;
    std::vector<ActiveName> uniforms;
};

const std::vector<AttributeSlot> meshAttributes = {
    {0, GL_FLOAT_VEC3}, {1, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}, {3, GL_FLOAT_VEC3}, {4, GL_FLOAT_VEC3}};

std::vector<ActiveName> pointLightUniforms(const std::string& prefix)
{
    return {{prefix + ".position", GL_FLOAT_VEC3},
            {prefix + ".color", GL_FLOAT_VEC3},
            {prefix + ".linear", GL_FLOAT},
            {prefix + ".quadratic", GL_FLOAT},
            {prefix + ".radius", GL_FLOAT}};
}

std::vector<ActiveName> join(std::vector<ActiveName> a, const std::vector<ActiveName>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each program receives from its users: the attribute numbers of their vertex arrays
// and the uniforms and samplers they upload, with the GLSL type their upload calls need.
std::vector<ProgramContract> programContracts()
{
    std::vector<ActiveName> material = {
        {"color", GL_FLOAT_VEC4},          {"ambientColor", GL_FLOAT_VEC4},
        {"specularColor", GL_FLOAT_VEC4},  {"shininess", GL_FLOAT},
        {"hasColorTexture", GL_INT},       {"color_texture", GL_SAMPLER_2D},
        {"bumpmap_texture", GL_SAMPLER_2D}, {"hasBumpMapTexture", GL_INT}};
    std::vector<ActiveName> lights = join(pointLightUniforms("pointLight1"), pointLightUniforms("pointLight2"));

    return {
        {"deferredFirstPass",
         meshAttributes,
         {{"model", GL_FLOAT_MAT4}, {"normalMatrix", GL_FLOAT_MAT3}, {"modelViewProjectionMatrix", GL_FLOAT_MAT4},
          {"color", GL_FLOAT_VEC4}, {"hasColorTexture", GL_INT}, {"color_texture", GL_SAMPLER_2D},
          {"hasBumpMapTexture", GL_INT}, {"bumpmap_texture", GL_SAMPLER_2D}}},
        {"deferredRenderPass",
         {{0, GL_FLOAT_VEC3}},
         join({{"gPositionTexture", GL_SAMPLER_2D}, {"gNormalTexture", GL_SAMPLER_2D},
               {"gAlbedoTexture", GL_SAMPLER_2D}, {"lightPos", GL_FLOAT_VEC3}, {"eyePos", GL_FLOAT_VEC3}},
              lights)},
        {"forwardRender",
         meshAttributes,
         join(join({{"lightMPV", GL_FLOAT_MAT4},
                    {"lightPos", GL_FLOAT_VEC3},
                    {"shadow_texture", GL_SAMPLER_2D},
                    {"model", GL_FLOAT_MAT4},
                    {"normalMatrix", GL_FLOAT_MAT3},
                    {"modelViewProjectionMatrix", GL_FLOAT_MAT4},
                    {"eyePos", GL_FLOAT_VEC3},
                    {"u_plane0", GL_FLOAT_VEC4}},
                   lights),
              material)},
        {"billBoardShader",
         {{0, GL_FLOAT_VEC3}},
         {{"modelViewProjectionMatrix", GL_FLOAT_MAT4}, {"color_texture", GL_SAMPLER_2D}}},
        {"shadowMap",
         {{0, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}},
         {{"modelViewProjectionMatrix", GL_FLOAT_MAT4}, {"hasColorTexture", GL_INT},
          {"color_texture", GL_SAMPLER_2D}}},
        {"drawShadowMap", {{0, GL_FLOAT_VEC3}}, {{"shadow_texture", GL_SAMPLER_2D}}},
        {"waterShader",
         {{0, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}},
         {{"mvpMatrix", GL_FLOAT_MAT4}, {"modelMatrix", GL_FLOAT_MAT4}, {"modelviewMatrix", GL_FLOAT_MAT4},
          {"uniTime", GL_FLOAT}, {"vBaseColorValue", GL_FLOAT_VEC4}, {"ViewPos", GL_FLOAT_VEC3},
          {"LightPos", GL_FLOAT_VEC3}, {"waterReflection", GL_SAMPLER_2D}, {"waterRefraction", GL_SAMPLER_2D},
          {"normalMap", GL_SAMPLER_2D}, {"dudv", GL_SAMPLER_2D}}},
        {"skyBoxShader",
         {{0, GL_FLOAT_VEC3}},
         {{"ViewProjectionMatrix", GL_FLOAT_MAT4}, {"skybox", GL_SAMPLER_CUBE}}},
        {"LenseFlairPostProzess",
         {{0, GL_FLOAT_VEC3}},
         {{"ligthSourceTex", GL_SAMPLER_2D}, {"renderTex", GL_SAMPLER_2D}, {"depthTex", GL_SAMPLER_2D},
          {"lightPosScreenSpace", GL_FLOAT_VEC3}, {"chromaticDistortion", GL_FLOAT_VEC3},
          {"halowidth", GL_FLOAT}, {"ghostBrightness", GL_FLOAT}, {"haloBrightness", GL_FLOAT}}},
        {"guiElementShader", {{0, GL_FLOAT_VEC3}}, {{"quad", GL_FLOAT_VEC4}, {"color_texture", GL_SAMPLER_2D}}},
    };
}

std::map<std::string, GLenum> activeUniforms(GLuint program)
{
    std::map<std::string, GLenum> result;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        result[name] = type;
    }
    return result;
}

std::map<GLint, GLenum> activeAttributes(GLuint program)
{
    std::map<GLint, GLenum> result;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        result[glGetAttribLocation(program, name)] = type;
    }
    return result;
}

// Loads the registry from the run folder's Shader/ and empties it again at the end.
class LoadedRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        drainGlErrors();
        LogCapture capture;
        Shader::loadAll();
        loadLog = capture.lines();
    }
    void TearDown() override { Shader::deleteAll(); }

    std::vector<std::string> loadLog;
};

}  // namespace

TEST_F(LoadedRegistry, EveryProgramLinksAndWritesOnlyItsHeading)
{
    EXPECT_EQ(loadLog, std::vector<std::string>{"Loading Shaders!"});
    ASSERT_EQ(shaderRegistry.size(), 10u);
    for (const ShaderProgramFiles& row : shaderProgramList) {
        ASSERT_EQ(shaderRegistry.count(row.key), 1u) << row.key;
        Shader* shader = Shader::get(row.key);
        GLint linked = GL_FALSE;
        glGetProgramiv(shader->program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << row.key;
        EXPECT_EQ(shader->geometryShader, Shader::noStage) << row.key;
        EXPECT_NE(shader->vertexShader, Shader::noStage) << row.key;
        EXPECT_NE(shader->fragmentShader, Shader::noStage) << row.key;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LoadedRegistry, EveryNameItsUsersUploadIsActiveWithTheUploadedType)
{
    for (const ProgramContract& contract : programContracts()) {
        SCOPED_TRACE(contract.key);
        GLuint program = Shader::get(contract.key)->program;
        std::map<std::string, GLenum> uniforms = activeUniforms(program);
        for (const ActiveName& expected : contract.uniforms) {
            auto found = uniforms.find(expected.name);
            ASSERT_NE(found, uniforms.end()) << expected.name << " is not active";
            EXPECT_EQ(found->second, expected.type) << expected.name;
            EXPECT_GE(glGetUniformLocation(program, expected.name.c_str()), 0) << expected.name;
        }
        std::map<GLint, GLenum> attributes = activeAttributes(program);
        for (const AttributeSlot& expected : contract.attributes) {
            auto found = attributes.find(expected.location);
            ASSERT_NE(found, attributes.end()) << "attribute " << expected.location << " is not active";
            EXPECT_EQ(found->second, expected.type) << "attribute " << expected.location;
        }
    }
}

TEST_F(LoadedRegistry, DeleteAllEmptiesTheRegistryWithoutGlErrors)
{
    Shader::deleteAll();
    EXPECT_TRUE(shaderRegistry.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LoadedRegistry, LoadingAgainReplacesTheRegisteredPrograms)
{
    Shader* before = Shader::get("forwardRender");
    GLuint beforeProgram = before->program;
    {
        LogCapture capture;
        Shader::loadAll();
    }
    EXPECT_EQ(shaderRegistry.size(), 10u);
    EXPECT_NE(Shader::get("forwardRender")->program, beforeProgram);
    EXPECT_EQ(glIsProgram(beforeProgram), GL_FALSE);
}

// Stage handling of single Shader objects, with stage files in a private folder.
class ShaderStages : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        drainGlErrors();
    }

    ScratchFolder folder;
    const std::string vertexSource =
        "#version 330 core\nlayout(location = 0) in vec3 position;\nout vec3 shade;\n"
        "void main() { shade = position; gl_Position = vec4(position, 1.0); }\n";
    const std::string fragmentSource =
        "#version 330 core\nin vec3 shade;\nout vec4 fragColor;\n"
        "void main() { fragColor = vec4(shade, 1.0); }\n";
};

TEST_F(ShaderStages, NewShaderHasAProgramAndNoStages)
{
    Shader shader;
    EXPECT_NE(shader.program, 0u);
    EXPECT_EQ(shader.vertexShader, 0xFFFFFFFFu);
    EXPECT_EQ(shader.fragmentShader, 0xFFFFFFFFu);
    EXPECT_EQ(shader.geometryShader, 0xFFFFFFFFu);
}

TEST_F(ShaderStages, ValidStagesCompileIntoTheirSlotsAndLink)
{
    Shader shader;
    LogCapture capture;
    EXPECT_TRUE(shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER));
    EXPECT_TRUE(shader.addShaderFile(folder.write("a.frag", fragmentSource), GL_FRAGMENT_SHADER));
    EXPECT_TRUE(glIsShader(shader.vertexShader));
    EXPECT_TRUE(glIsShader(shader.fragmentShader));
    EXPECT_EQ(shader.geometryShader, Shader::noStage);
    EXPECT_TRUE(shader.link());
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderStages, UnknownStageTypeChangesNothing)
{
    Shader shader;
    std::string path = folder.write("a.vert", vertexSource);
    for (GLenum type : {GLenum(GL_COMPUTE_SHADER), GLenum(GL_TESS_CONTROL_SHADER), GLenum(0)}) {
        EXPECT_FALSE(shader.addShaderFile(path, type));
    }
    EXPECT_EQ(shader.vertexShader, Shader::noStage);
    EXPECT_EQ(shader.fragmentShader, Shader::noStage);
    EXPECT_EQ(shader.geometryShader, Shader::noStage);
}

TEST_F(ShaderStages, MissingFileIsNamedWithTheWorkingDirectoryAndLeavesTheSlot)
{
    Shader shader;
    LogCapture capture;
    std::string path = folder.file("absent.vert");
    EXPECT_FALSE(shader.addShaderFile(path, GL_VERTEX_SHADER));
    EXPECT_EQ(shader.vertexShader, Shader::noStage);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Cannot open shader file " + path + " (working directory: " +
                                                         std::filesystem::current_path().string() + ")"}));
}

TEST_F(ShaderStages, CompileFailureLogsPathWithLogThenLogAloneAndKeepsTheObject)
{
    Shader shader;
    std::string path = folder.write("broken.frag", "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = ; }\n");
    LogCapture capture;
    EXPECT_FALSE(shader.addShaderFile(path, GL_FRAGMENT_SHADER));
    std::vector<std::string> lines = capture.lines();
    ASSERT_GE(lines.size(), 2u);
    std::string prefix = path + " - Failed to compile Shader: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    // The driver's log follows the prefix, and the same log is written once more on its own.
    std::string rest = capture.text().substr(prefix.size());
    ASSERT_EQ(rest.size() % 2, 0u) << rest;
    EXPECT_EQ(rest.substr(0, rest.size() / 2), rest.substr(rest.size() / 2));
    EXPECT_GT(rest.size(), 2u);
    EXPECT_NE(shader.fragmentShader, Shader::noStage);
    EXPECT_TRUE(glIsShader(shader.fragmentShader));
}

TEST_F(ShaderStages, LinkWithAnAbsentStageAttachesOnlyWhatExists)
{
    LogCapture capture;
    {
        Shader shader;
        shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER);
        shader.addShaderFile(folder.file("absent.frag"), GL_FRAGMENT_SHADER);
        shader.link();
        GLint attached = 0;
        glGetProgramiv(shader.program, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 1);
    }
    // Neither attaching nor deleting the missing stage may reach the GL.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderStages, LinkFailureLogsTheLinkLines)
{
    Shader shader;
    shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER);
    shader.addShaderFile(folder.write("b.frag", "#version 330 core\nin vec4 shade;\nout vec4 fragColor;\n"
                                                 "void main() { fragColor = shade; }\n"),
                         GL_FRAGMENT_SHADER);
    LogCapture capture;
    EXPECT_FALSE(shader.link());
    std::vector<std::string> lines = capture.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Failed to link Shader Program!");
    // The log names stages, not files: the pair is named before it.
    EXPECT_EQ(lines[1], "Files of the program: " + folder.file("a.vert") + ", " + folder.file("b.frag"));
    EXPECT_NE(capture.text().find("shade"), std::string::npos) << capture.text();
}

TEST_F(ShaderStages, ProgramThatWasNeverCreatedFailsToLinkWithAnEmptyLog)
{
    Shader shader;
    GLuint created = shader.program;
    shader.program = 0;  // as when the driver could not create the program object
    shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER);
    LogCapture capture;
    EXPECT_FALSE(shader.link());
    drainGlErrors();
    // Neither the status nor the log length is written for program 0: the log is empty.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Failed to link Shader Program!",
                                                         "Files of the program: " + folder.file("a.vert"), ""}));
    shader.program = created;
}

TEST_F(ShaderStages, GeometryStageIsAttachedWhenPresent)
{
    Shader shader;
    shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER);
    shader.addShaderFile(folder.write("g.frag", "#version 330 core\nin vec3 shadeOut;\nout vec4 fragColor;\n"
                                                 "void main() { fragColor = vec4(shadeOut, 1.0); }\n"),
                         GL_FRAGMENT_SHADER);
    EXPECT_TRUE(shader.addShaderFile(
        folder.write("a.geom", "#version 330 core\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
                               "in vec3 shade[];\nout vec3 shadeOut;\n"
                               "void main() { for (int i = 0; i < 3; ++i) { shadeOut = shade[i]; "
                               "gl_Position = gl_in[i].gl_Position; EmitVertex(); } EndPrimitive(); }\n"),
        GL_GEOMETRY_SHADER));
    EXPECT_NE(shader.geometryShader, Shader::noStage);
    EXPECT_TRUE(shader.link());
    GLint attached = 0;
    glGetProgramiv(shader.program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 3);
}

TEST_F(ShaderStages, UseSelectsTheProgramAndUnuseSelectsNone)
{
    Shader shader;
    shader.addShaderFile(folder.write("a.vert", vertexSource), GL_VERTEX_SHADER);
    shader.addShaderFile(folder.write("a.frag", fragmentSource), GL_FRAGMENT_SHADER);
    ASSERT_TRUE(shader.link());
    shader.use();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.program);
    Shader other;
    other.unuse();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST(ShaderRegistry, GetOfAnUnregisteredKeyStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::cout.rdbuf(std::cerr.rdbuf());  // the message is a console line; let the check see it
            Shader::get("forwardrender");
        },
        ::testing::ExitedWithCode(255), "Shader program \"forwardrender\" is not loaded");
}
