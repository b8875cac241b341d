#include <GL/glew.h>
#include <gtest/gtest.h>

#include "graphics/AnimatedTextureTechnique.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "support/GlContext.h"
#include "vantrel/graphics/GraphicsFixtures.h"

namespace {

// Uses every uniform that mesh drawing sets, so all of them stay active after linking.
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position * 0.1, 1.0); }
)";

const char* fragmentSource = R"(#version 330 core
uniform vec4 color;
uniform vec4 ambientColor;
uniform vec4 specularColor;
uniform float shininess;
uniform int hasColorTexture;
uniform int hasBumpMapTexture;
uniform sampler2D color_texture;
uniform sampler2D bumpmap_texture;
out vec4 fragColor;
void main()
{
    vec4 sampled = texture(color_texture, vec2(0.5)) + texture(bumpmap_texture, vec2(0.5));
    fragColor = color + ambientColor + specularColor + vec4(shininess)
              + float(hasColorTexture + hasBumpMapTexture) * sampled;
}
)";

GLuint compile(GLenum type, const char* source)
{
    GLuint stage = glCreateShader(type);
    glShaderSource(stage, 1, &source, nullptr);
    glCompileShader(stage);
    return stage;
}

GLint intUniform(GLuint program, const char* name)
{
    GLint value = -12345;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

glm::vec4 vec4Uniform(GLuint program, const char* name)
{
    glm::vec4 value(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), &value[0]);
    return value;
}

GLint binding(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

std::pair<GLint, GLint> filtersOf(GLuint texture)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return {minFilter, magFilter};
}

void setFilters(GLuint texture, GLint minFilter, GLint magFilter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

class MeshDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(folder.ok());
        shader = new Shader();
        shader->vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
        shader->fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
        glAttachShader(shader->program, shader->vertexShader);
        glAttachShader(shader->program, shader->fragmentShader);
        glLinkProgram(shader->program);
        GLint linked = 0;
        glGetProgramiv(shader->program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);

        std::vector<Mesh*> meshes = Mesh::loadFromFile(folder.write("quad.obj",
                                                                    "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                                                    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                                                    "f 1/1 2/2 3/3 4/4\n"));
        ASSERT_EQ(meshes.size(), 1u);
        mesh = meshes[0];
        ASSERT_EQ(mesh->faceCount, 2u);

        const std::vector<Rgb> pixels = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        colour = Texture::load(folder.writePpm("colour.ppm", 2, 2, pixels));
        bump = Texture::load(folder.writePpm("bump.ppm", 2, 2, pixels));
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(bump, nullptr);

        animation.frameCount = 3;
        animation.textures = new GLuint[3];
        glGenTextures(3, animation.textures);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, animation.textures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        }
        animation.elapsed = 0.05f;  // page 1

        glGenTextures(1, &bystander);
        glBindTexture(GL_TEXTURE_2D, bystander);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glGenQueries(1, &query);
    }

    void TearDown() override
    {
        glUseProgram(0);
        glDeleteQueries(1, &query);
        glDeleteTextures(1, &bystander);
        delete shader;
    }

    TempFolder folder;
    Shader* shader = nullptr;
    Mesh* mesh = nullptr;
    Texture* colour = nullptr;
    Texture* bump = nullptr;
    AnimatedTextureTechnique animation;
    GLuint bystander = 0;
    GLuint query = 0;
};

}  // namespace

TEST_F(MeshDraw, SetsMaterialUniformsBindsTexturesAndFiltersPerKind)
{
    struct Kind {
        const char* what;
        bool colour, bump, animation;
        GLint magFilter, minFilter;
        // Expected afterwards; 0 on a unit means "left as it was" (the bystander).
        int hasColour, hasBump, colourSampler, bumpSampler;
        int activeUnit;
    };
    const int untouched = 77;  // the value the samplers carry before the draw
    const std::vector<Kind> kinds = {
        {"no texture", false, false, false, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 0, 0, untouched, untouched, 3},
        {"colour", true, false, false, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, 1, 0, 0, untouched, 0},
        {"bump only", false, true, false, GL_LINEAR, GL_LINEAR, 0, 1, untouched, 1, 1},
        {"colour + bump", true, true, false, GL_LINEAR, GL_NEAREST, 1, 1, 0, 1, 1},
        {"animation", false, false, true, GL_NEAREST, GL_NEAREST, 0, 0, 0, untouched, 0},
        {"colour + animation", true, false, true, GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST, 1, 0, 0, untouched, 0},
    };

    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        mesh->colorTexture = kind.colour ? colour : nullptr;
        mesh->bumpTexture = kind.bump ? bump : nullptr;
        mesh->animatedTexture = kind.animation ? &animation : nullptr;
        mesh->color = glm::vec4(0.1f, 0.2f, 0.3f, 0.4f);
        mesh->ambientColor = glm::vec4(0.5f, 0.6f, 0.7f, 0.8f);
        mesh->specularColor = glm::vec4(0.9f, 1.0f, 0.25f, 0.5f);
        mesh->shininess = 12.5f;

        // Every texture starts with filters the draw must overwrite (or keep), and every
        // unit with the bystander, so that what the draw binds is visible.
        for (GLuint t : {colour->id, bump->id, animation.textures[0], animation.textures[1], animation.textures[2],
                         bystander}) {
            setFilters(t, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST);
        }
        for (int unit : {0, 1, 3}) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, bystander);
        }
        glUseProgram(shader->program);
        for (const char* name : {"hasColorTexture", "hasBumpMapTexture"}) {
            glUniform1i(glGetUniformLocation(shader->program, name), untouched);
        }
        for (const char* name : {"color_texture", "bumpmap_texture"}) {
            glUniform1i(glGetUniformLocation(shader->program, name), untouched);
        }
        glActiveTexture(GL_TEXTURE3);

        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        mesh->draw(shader, kind.magFilter, kind.minFilter);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active - GL_TEXTURE0, kind.activeUnit);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        EXPECT_EQ(primitives, mesh->faceCount) << "faceCount x 3 indices drawn as triangles";

        GLuint program = shader->program;
        EXPECT_EQ(vec4Uniform(program, "color"), mesh->color);
        EXPECT_EQ(vec4Uniform(program, "ambientColor"), mesh->ambientColor);
        EXPECT_EQ(vec4Uniform(program, "specularColor"), mesh->specularColor);
        GLfloat shininess = 0.0f;
        glGetUniformfv(program, glGetUniformLocation(program, "shininess"), &shininess);
        EXPECT_EQ(shininess, 12.5f);
        EXPECT_EQ(intUniform(program, "hasColorTexture"), kind.hasColour);
        EXPECT_EQ(intUniform(program, "hasBumpMapTexture"), kind.hasBump);
        EXPECT_EQ(intUniform(program, "color_texture"), kind.colourSampler);
        EXPECT_EQ(intUniform(program, "bumpmap_texture"), kind.bumpSampler);

        GLuint onUnit0 = kind.animation ? animation.textures[1] : kind.colour ? colour->id : bystander;
        GLuint onUnit1 = kind.bump ? bump->id : bystander;
        EXPECT_EQ(binding(0), static_cast<GLint>(onUnit0));
        EXPECT_EQ(binding(1), static_cast<GLint>(onUnit1));
        EXPECT_EQ(binding(3), static_cast<GLint>(bystander));

        if (onUnit0 != bystander) {
            EXPECT_EQ(filtersOf(onUnit0), std::make_pair(kind.minFilter, kind.magFilter));
        }
        if (kind.animation && kind.colour) {
            EXPECT_EQ(filtersOf(colour->id), std::make_pair(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST))
                << "the hidden colour texture is not touched";
        }
        if (kind.bump) {
            EXPECT_EQ(filtersOf(bump->id), std::make_pair(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST))
                << "the bump map keeps its own filters";
        }
        EXPECT_EQ(filtersOf(bystander), std::make_pair(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST));

        GLint vertexArray = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        EXPECT_EQ(vertexArray, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(MeshDraw, DrawGeometryDrawsTheTrianglesWithoutTouchingUniformsOrTextures)
{
    mesh->colorTexture = colour;
    glUseProgram(shader->program);
    glUniform1i(glGetUniformLocation(shader->program, "hasColorTexture"), 5);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, bystander);

    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    mesh->drawGeometry(shader);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    EXPECT_EQ(primitives, 2u);
    EXPECT_EQ(intUniform(shader->program, "hasColorTexture"), 5);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    EXPECT_EQ(binding(3), static_cast<GLint>(bystander));
}
