// The GL contract of the nine programs: built from the run folder's shader files the way their
// owners build them, every name the classes look up is active with the type its upload call
// needs, attributes sit at the numbers of the vertex arrays and samplers on the owners' units.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fontRendering/FontShader.h"
#include "guis/GuiShader.h"
#include "shaders/BloomShader.h"
#include "shaders/EntityShader.h"
#include "shaders/GeometryPassShader.h"
#include "shaders/HorizontalBlurShader.h"
#include "shaders/LightingPassShader.h"
#include "shaders/VerticalBlurShader.h"
#include "shadows/ShadowShader.h"
#include "support/GlContext.h"

namespace {

struct Attribute {
    std::string name;
    GLint location;
    GLenum type;
};

struct Uniform {
    std::string name;
    GLenum type;
    int unit;  // for samplers: the unit the owner leaves it on; -1 for other uniforms
};

struct Contract {
    std::string name;
    std::function<shaders::ShaderProgram*()> make;
    // The owner's sampler constants, set after linking as the owner does.
    std::function<void(shaders::ShaderProgram*)> setConstants;
    std::vector<Attribute> attributes;
    std::vector<Uniform> uniforms;
    // Samplers the fragment file declares and the class looks up, but that the program no longer
    // reads, so the driver drops them (the lighting's tangent frame: the geometry pass now hands it
    // the finished shading normal). Each must stay declared under its name, and inactive: one that
    // is read again belongs back in `uniforms`, with its unit.
    std::vector<std::string> declaredUnread = {};
    std::string fragmentFile = "";
};

const std::vector<Attribute> meshAttributes = {{"position", 0, GL_FLOAT_VEC3},
                                               {"textureCoords", 1, GL_FLOAT_VEC2},
                                               {"normal", 2, GL_FLOAT_VEC3},
                                               {"tangent", 3, GL_FLOAT_VEC3}};
const std::vector<Attribute> quadAttributes = {{"position", 0, GL_FLOAT_VEC2}};

std::vector<Uniform> lightUniforms()
{
    std::vector<Uniform> result;
    for (int i = 0; i < 8; ++i) {
        const std::string prefix = "lights[" + std::to_string(i) + "]";
        result.push_back({prefix + ".lightPositionEyeSpace", GL_FLOAT_VEC3, -1});
        result.push_back({prefix + ".lightColor", GL_FLOAT_VEC3, -1});
        result.push_back({prefix + ".attenuation", GL_FLOAT_VEC3, -1});
        result.push_back({prefix + ".coneAngle", GL_FLOAT, -1});
        result.push_back({prefix + ".coneDirection", GL_FLOAT_VEC3, -1});
    }
    return result;
}

std::vector<Uniform> join(std::vector<Uniform> a, const std::vector<Uniform>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename T> std::function<shaders::ShaderProgram*()> maker()
{
    return [] { return new T(); };
}

void noConstants(shaders::ShaderProgram*) {}

std::vector<Contract> contracts()
{
    return {
        {"bloom",
         maker<shaders::BloomShader>(),
         [](shaders::ShaderProgram* p) {
             auto* s = static_cast<shaders::BloomShader*>(p);
             glUniform1i(s->originalTextureLocation, 0);
             glUniform1i(s->blurredTextureLocation, 1);
         },
         quadAttributes,
         {{"originalTexture", GL_SAMPLER_2D, 0}, {"blurredTexture", GL_SAMPLER_2D, 1}}},
        {"font",
         maker<fontRendering::FontShader>(),
         noConstants,
         {{"position", 0, GL_FLOAT_VEC2}, {"textureCoords", 1, GL_FLOAT_VEC2}},
         // The atlas is bound on unit 0, where the sampler stays by default.
         {{"color", GL_FLOAT_VEC3, -1}, {"translation", GL_FLOAT_VEC2, -1}, {"fontAtlas", GL_SAMPLER_2D, 0}}},
        {"geometry",
         maker<shaders::GeometryPassShader>(),
         [](shaders::ShaderProgram* p) {
             auto* s = static_cast<shaders::GeometryPassShader*>(p);
             glUniform1i(s->modelTextureLocation, 0);
             glUniform1i(s->normalMapLocation, 1);
             glUniform1i(s->alphaMapLocation, 2);
         },
         meshAttributes,
         {{"model", GL_FLOAT_MAT4, -1},
          {"projection", GL_FLOAT_MAT4, -1},
          {"view", GL_FLOAT_MAT4, -1},
          {"shineDamper", GL_FLOAT, -1},
          {"reflectivity", GL_FLOAT, -1},
          {"isTextured", GL_FLOAT, -1},
          {"modelColor", GL_FLOAT_VEC3, -1},
          {"enableTransparency", GL_FLOAT, -1},
          {"modelTexture", GL_SAMPLER_2D, 0},
          {"normalMap", GL_SAMPLER_2D, 1},
          {"alphaMap", GL_SAMPLER_2D, 2},
          {"shadeless", GL_FLOAT, -1},
          {"toShadowMapSpace", GL_FLOAT_MAT4, -1},
          {"shadowDistance", GL_FLOAT, -1}}},
        {"gui",
         maker<guis::GuiShader>(),
         noConstants,
         quadAttributes,
         {{"transformationMatrix", GL_FLOAT_MAT4, -1},
          {"bgr", GL_FLOAT, -1},
          {"normalizeColor", GL_FLOAT, -1},
          {"guiTexture", GL_SAMPLER_2D, 0}}},
        {"horizontal blur",
         maker<shaders::HorizontalBlurShader>(),
         noConstants,
         quadAttributes,
         {{"targetWidth", GL_FLOAT, -1}, {"blurSource", GL_SAMPLER_2D, 0}}},
        {"vertical blur",
         maker<shaders::VerticalBlurShader>(),
         noConstants,
         quadAttributes,
         {{"targetHeight", GL_FLOAT, -1}, {"blurSource", GL_SAMPLER_2D, 0}}},
        {"lighting", maker<shaders::LightingPassShader>(),
         [](shaders::ShaderProgram* p) { static_cast<shaders::LightingPassShader*>(p)->connectTextureUnits(); },
         quadAttributes,
         join({{"viewPos", GL_FLOAT_VEC3, -1},
               {"numLights", GL_INT, -1},
               {"shineDamper", GL_FLOAT, -1},
               {"reflectivity", GL_FLOAT, -1},
               {"minLight", GL_FLOAT, -1},
               {"lightFactor", GL_FLOAT, -1},
               {"shadeless", GL_FLOAT, -1},
               {"shadowMap", GL_SAMPLER_2D, 3},
               {"gPosition", GL_SAMPLER_2D, 0},
               {"gNormal", GL_SAMPLER_2D, 1},
               {"gAlbedoSpec", GL_SAMPLER_2D, 2},
               {"gSurfaceNormal", GL_SAMPLER_2D, 6},
               {"gMaterialProps", GL_SAMPLER_2D, 7},
               {"gShadowCoords", GL_SAMPLER_2D, 8},
               {"shadowMapSize", GL_INT, -1}},
              lightUniforms()),
         {"gTangent", "gBitangent"},
         shaders::LightingPassShader::fragmentFile},
        // Never drawn with: its samplers stay where the driver puts them.
        {"entity", maker<shaders::EntityShader>(), noConstants, meshAttributes,
         join({{"transformationMatrix", GL_FLOAT_MAT4, -1},
               {"projectionMatrix", GL_FLOAT_MAT4, -1},
               {"viewMatrix", GL_FLOAT_MAT4, -1},
               {"numLights", GL_INT, -1},
               {"shineDamper", GL_FLOAT, -1},
               {"reflectivity", GL_FLOAT, -1},
               {"useFakeLighting", GL_FLOAT, -1},
               {"skyColor", GL_FLOAT_VEC3, -1},
               {"isTextured", GL_FLOAT, -1},
               {"modelColor", GL_FLOAT_VEC3, -1},
               {"enableTransparency", GL_FLOAT, -1},
               {"modelTexture", GL_SAMPLER_2D, 0},
               {"normalMap", GL_SAMPLER_2D, 0},
               {"alphaMap", GL_SAMPLER_2D, 0},
               {"minLight", GL_FLOAT, -1},
               {"lightFactor", GL_FLOAT, -1},
               {"shadeless", GL_FLOAT, -1},
               {"toShadowMapSpace", GL_FLOAT_MAT4, -1},
               {"shadowMap", GL_SAMPLER_2D, 0},
               {"shadowDistance", GL_FLOAT, -1},
               {"shadowMapSize", GL_INT, -1}},
              lightUniforms())},
        // The caster's alpha map is bound on unit 0, where the sampler stays by default.
        {"shadow",
         maker<shadows::ShadowShader>(),
         noConstants,
         {{"in_position", 0, GL_FLOAT_VEC3}, {"in_textureCoords", 1, GL_FLOAT_VEC2}},
         {{"mvpMatrix", GL_FLOAT_MAT4, -1}, {"alphaMap", GL_SAMPLER_2D, 0}}},
    };
}

// The owner protocol: construct, bind attributes, link, validate, look up, constants.
std::unique_ptr<shaders::ShaderProgram> build(const Contract& contract)
{
    std::unique_ptr<shaders::ShaderProgram> program(contract.make());
    program->bindAttributeLocations();
    program->link();
    program->validate();
    program->queryUniformLocations();
    glUseProgram(program->program);
    contract.setConstants(program.get());
    glUseProgram(0);
    return program;
}

std::map<std::string, GLenum> activeUniforms(GLuint program)
{
    std::map<std::string, GLenum> result;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        result[name] = type;
    }
    return result;
}

std::map<std::string, GLenum> activeAttributes(GLuint program)
{
    std::map<std::string, GLenum> result;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        result[name] = type;
    }
    return result;
}

class ShaderContract : public ::testing::TestWithParam<Contract> {};

TEST_P(ShaderContract, BuildsWithEveryNameActiveAtItsPlace)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    const Contract& contract = GetParam();
    auto program = build(contract);
    ASSERT_NE(program->program, 0u);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    const auto attributes = activeAttributes(program->program);
    EXPECT_EQ(attributes.size(), contract.attributes.size()) << "no attribute beyond the vertex arrays'";
    for (const Attribute& attribute : contract.attributes) {
        auto found = attributes.find(attribute.name);
        ASSERT_NE(found, attributes.end()) << attribute.name << " is not active";
        EXPECT_EQ(found->second, attribute.type) << attribute.name;
        EXPECT_EQ(glGetAttribLocation(program->program, attribute.name.c_str()), attribute.location) << attribute.name;
    }

    const auto uniforms = activeUniforms(program->program);
    std::set<std::string> expected;
    for (const Uniform& uniform : contract.uniforms) {
        expected.insert(uniform.name);
        auto found = uniforms.find(uniform.name);
        ASSERT_NE(found, uniforms.end()) << uniform.name << " is not active";
        EXPECT_EQ(found->second, uniform.type) << uniform.name;
        if (uniform.unit >= 0) {
            GLint unit = -1;
            glGetUniformiv(program->program, glGetUniformLocation(program->program, uniform.name.c_str()), &unit);
            EXPECT_EQ(unit, uniform.unit) << uniform.name;
        }
    }
    for (const auto& [name, type] : uniforms) {
        EXPECT_TRUE(expected.count(name)) << name << " is active but nobody sets or binds it";
    }
    if (!contract.declaredUnread.empty()) {
        std::ifstream file(contract.fragmentFile);
        std::stringstream text;
        text << file.rdbuf();
        for (const std::string& name : contract.declaredUnread) {
            EXPECT_NE(text.str().find("uniform sampler2D " + name + ";"), std::string::npos)
                << name << " is not declared in " << contract.fragmentFile;
            EXPECT_EQ(uniforms.count(name), 0u) << name << " is read again: give it its unit in the contract";
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderContract, ::testing::ValuesIn(contracts()),
                         [](const ::testing::TestParamInfo<Contract>& info) {
                             std::string name;
                             for (char c : info.param.name) {
                                 if (c != ' ') {
                                     name += c;
                                 }
                             }
                             return name;
                         });

// Every location the classes keep was found: none of them is -1 after the look-up.
TEST(ShaderClasses, KeepAFoundLocationForEveryName)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    shaders::LightingPassShader lighting;
    lighting.bindAttributeLocations();
    lighting.link();
    lighting.queryUniformLocations();
    for (GLint location :
         {lighting.viewPosLocation, lighting.numLightsLocation, lighting.shineDamperLocation,
          lighting.reflectivityLocation, lighting.minLightLocation, lighting.lightFactorLocation,
          lighting.shadelessLocation, lighting.shadowMapLocation, lighting.gPositionLocation, lighting.gNormalLocation,
          lighting.gAlbedoSpecLocation, lighting.gSurfaceNormalLocation, lighting.gMaterialPropsLocation,
          lighting.gShadowCoordsLocation, lighting.shadowMapSizeLocation}) {
        EXPECT_NE(location, -1);
    }
    // Declared but no longer read (see the contract above): looked up as -1, which uploads ignore.
    EXPECT_EQ(lighting.gTangentLocation, -1);
    EXPECT_EQ(lighting.gBitangentLocation, -1);
    for (const auto* list :
         {&lighting.lightPositionEyeSpaceLocations, &lighting.lightColorLocations, &lighting.attenuationLocations,
          &lighting.coneAngleLocations, &lighting.coneDirectionLocations}) {
        ASSERT_EQ(list->size(), 8u);
        for (GLint location : *list) {
            EXPECT_NE(location, -1);
        }
    }
    lighting.release();
}

// Two programs of one class made from the same files are separate program objects.
TEST(ShaderClasses, TwoProgramsOfOneClassAreSeparate)
{
    REQUIRE_COMPATIBILITY_GL_CONTEXT();
    shaders::HorizontalBlurShader first;
    shaders::HorizontalBlurShader second;
    EXPECT_NE(first.program, second.program);
    EXPECT_NE(first.vertexShader, second.vertexShader);
    first.release();
    second.release();
    EXPECT_EQ(glIsProgram(first.program), GL_FALSE);
    EXPECT_EQ(glIsShader(first.vertexShader), GL_FALSE);
    EXPECT_EQ(glIsShader(second.fragmentShader), GL_FALSE);
}

}  // namespace

namespace {

// Owners may hold any of the programs through the base; deleting them there must reach the class.
TEST(ShaderClasses, AreDeletedThroughTheBaseSafely)
{
    EXPECT_TRUE(std::has_virtual_destructor_v<shaders::ShaderProgram>);
}

}  // namespace
