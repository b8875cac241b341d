#include "shaders/LightingPassShader.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/GlContext.h"

namespace {

class LightingPassShaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_COMPATIBILITY_GL_CONTEXT();
        shader = new shaders::LightingPassShader();
        shader->bindAttributeLocations();
        shader->link();
        shader->validate();
        shader->queryUniformLocations();
        glUseProgram(shader->program);
    }
    void TearDown() override
    {
        if (shader != nullptr) {
            shader->release();
            delete shader;
        }
    }

    glm::vec3 vec3Uniform(const std::string& name) const
    {
        glm::vec3 value(0.0f);
        glGetUniformfv(shader->program, glGetUniformLocation(shader->program, name.c_str()), &value.x);
        return value;
    }
    float floatUniform(const std::string& name) const
    {
        float value = 0.0f;
        glGetUniformfv(shader->program, glGetUniformLocation(shader->program, name.c_str()), &value);
        return value;
    }
    int intUniform(const std::string& name) const
    {
        int value = -1;
        glGetUniformiv(shader->program, glGetUniformLocation(shader->program, name.c_str()), &value);
        return value;
    }

    shaders::LightingPassShader* shader = nullptr;
};

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(LightingPassShaderTest, TenLightsUploadTheFirstEightInEyeSpace)
{
    // A view that turns and moves: eye at (3, 2, 5) looking towards the origin.
    const glm::mat4 view = glm::lookAt(glm::vec3(3, 2, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    std::vector<Light> lights;
    for (int i = 0; i < 10; ++i) {
        const float f = static_cast<float>(i);
        lights.emplace_back(glm::vec3(f, 2.0f * f, -f), glm::vec3(0.1f * f, 0.2f, 0.3f),
                            glm::vec3(1.0f, 0.01f * f, 0.001f), 10.0f + f, glm::normalize(glm::vec3(1.0f, -f, 0.5f)));
    }
    shader->loadLights(lights, view);

    EXPECT_EQ(intUniform("numLights"), 8);
    for (int i = 0; i < 8; ++i) {
        const std::string prefix = "lights[" + std::to_string(i) + "]";
        const Light& light = lights[static_cast<size_t>(i)];
        expectNear(vec3Uniform(prefix + ".lightPositionEyeSpace"), glm::vec3(view * glm::vec4(light.position, 1.0f)));
        expectNear(vec3Uniform(prefix + ".lightColor"), light.colour);
        expectNear(vec3Uniform(prefix + ".attenuation"), light.attenuation);
        EXPECT_FLOAT_EQ(floatUniform(prefix + ".coneAngle"), light.coneAngle);
        // A rigid view turns directions like points, without moving them.
        expectNear(vec3Uniform(prefix + ".coneDirection"), glm::mat3(view) * light.coneDirection);
    }
}

TEST_F(LightingPassShaderTest, FewerLightsLeaveTheRestUntouched)
{
    std::vector<Light> one = {
        Light(glm::vec3(1, 2, 3), glm::vec3(1, 0, 0), glm::vec3(1, 0, 0), 180.0f, glm::vec3(0, 0, 1))};
    shader->loadLights(one, glm::mat4(1.0f));
    EXPECT_EQ(intUniform("numLights"), 1);
    expectNear(vec3Uniform("lights[0].lightPositionEyeSpace"), glm::vec3(1, 2, 3));
    expectNear(vec3Uniform("lights[1].lightColor"), glm::vec3(0.0f));

    shader->loadLights({}, glm::mat4(1.0f));
    EXPECT_EQ(intUniform("numLights"), 0);
}

TEST_F(LightingPassShaderTest, ConnectsTheSamplersToTheirUnits)
{
    shader->connectTextureUnits();
    const std::vector<std::pair<std::string, int>> units = {
        {"gPosition", 0},      {"gNormal", 1},        {"gAlbedoSpec", 2},
        {"shadowMap", 3},      {"gSurfaceNormal", 6}, {"gMaterialProps", 7},
        {"gShadowCoords", 8}};
    for (const auto& [name, unit] : units) {
        EXPECT_EQ(intUniform(name), unit) << name;
    }
    // The tangent frame's samplers (units 4 and 5) are declared but read by nobody since the
    // geometry pass stores the finished shading normal: the driver drops them, and their uploads
    // go nowhere. One read again must get its unit back in the list above.
    for (const char* unread : {"gTangent", "gBitangent"}) {
        EXPECT_EQ(glGetUniformLocation(shader->program, unread), -1) << unread;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
